// XML property lists (".plist"), as sprite sheets and particle definitions are written.
//
// Read: <plist> around one value; <dict> (<key> then value, repeated), <array>, <string>,
// <integer>, <real>, <true/>, <false/>, <data> (kept as its base64 text), <date> (as text).
// Anything else is an error. Nesting is limited to 32 levels and a file to 8 MB and 200000
// values, so a hostile file is refused before it costs much.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct PlistEntry;

struct PlistValue {
    enum class Type { String, Integer, Real, Bool, Dict, Array, Data, Date };
    Type type = Type::String;
    std::string text;              // String, Data (base64 text), Date; the source text of numbers
    double number = 0;             // Integer, Real, Bool (0 or 1)
    std::vector<PlistEntry> dict;  // in file order
    std::vector<PlistValue> array;

    bool isDict() const { return type == Type::Dict; }
    bool isNumber() const { return type == Type::Integer || type == Type::Real || type == Type::Bool; }
    // Entry of a dictionary, or null.
    const PlistValue* find(std::string_view key) const;
    // Lenient readers for the flat keys of definition files: a number written as a string
    // ("12.5") reads as that number; anything unreadable gives the fallback.
    double numberOr(std::string_view key, double fallback) const;
    bool boolOr(std::string_view key, bool fallback) const;
    std::string stringOr(std::string_view key, const std::string& fallback) const;
};

// A dictionary's key and value (a named pair: a std::pair of the still incomplete PlistValue
// is not allowed inside PlistValue itself).
struct PlistEntry {
    std::string first;
    PlistValue second;
};

inline constexpr size_t kMaxPlistBytes = 8u << 20;
inline constexpr int kMaxPlistDepth = 32;
inline constexpr size_t kMaxPlistValues = 200000;

// Parses a whole file; false with a reason on any fault.
bool parsePlist(std::string_view xml, PlistValue& root, std::string& error);
// Reads and parses an asset; on a fault reports one asset-error line and gives nothing.
std::optional<PlistValue> loadPlistAsset(const std::string& relativePath);

// "{x,y}" and "{{x,y},{w,h}}" as sprite sheets write points, sizes and rectangles.
bool parseVec2(std::string_view text, Vec2& out);
bool parseSize(std::string_view text, Size& out);
bool parseRect(std::string_view text, Rect& out);

// The folder part of a relative path, with its trailing slash ("res/images/"), or "".
std::string directoryOf(const std::string& path);

}  // namespace engine
