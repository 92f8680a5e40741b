/*
 * Turns the XML text of a property list into a tree of PlistValue, and reads the brace-and-comma
 * strings found in such trees. loadPlistAsset fetches the bytes and passes them to parsePlist,
 * which checks size and tag count, has pugixml build a document, and lets a Converter copy that
 * document recursively into the tree. The tree owns copies of its strings, so it outlives the
 * document. A failure travels up as false plus a message, and only loadPlistAsset reports it. The
 * geometry readers work apart from this, eating a string_view from the front piece by piece.
 */
#include "engine/plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/system.h"

namespace engine {

namespace {

// The whole text must be one number, with white space allowed around it: " 12.5\n" gives 12.5,
// while "12px" fails because parsing stops at the 'p'. `out` is left alone on failure.
bool parseNumber(std::string_view text, double& out) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string s(text);
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    s = s.substr(b, e - b + 1);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // ERANGE catches "1e999"; the isfinite test catches "inf" and "nan", which strtod accepts
    // without an error.
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A name or text of the file as a message quotes it: at most 20 characters.
std::string clip(const char* text) {
    std::string s(text);
    return s.size() > 20 ? s.substr(0, 20) + "..." : s;
}

// State of one conversion. `values` runs on through the whole recursion, and `error` is set where
// the fault is found; the outer calls just return false and leave it as it is.
struct Converter {
    size_t values = 0;
    std::string error;

    // Fills `out`, which must be freshly constructed because children are appended to it. After a
    // failure it holds whatever was built so far.
    bool convert(const pugi::xml_node& node, PlistValue& out, int depth) {
        // The top value has depth 1, so 32 nested levels pass and the 33rd is refused. This also
        // bounds the recursion on the stack.
        if (depth > kMaxPlistDepth) {
            error = "property list nested more than " + std::to_string(kMaxPlistDepth) + " levels deep";
            return false;
        }
        // Containers count as well as their contents, but keys do not: a <dict> of two strings
        // adds 3.
        if (++values > kMaxPlistValues) {
            error = "property list holds more than " + std::to_string(kMaxPlistValues) + " values";
            return false;
        }
        const char* name = node.name();
        if (!std::strcmp(name, "dict")) {
            out.type = PlistValue::Type::Dict;
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                if (std::strcmp(c.name(), "key") != 0) {
                    error = "<" + clip(c.name()) + "> where a <key> was expected in a <dict>";
                    return false;
                }
                // The next element is the value, whatever its name. In <key>a</key><key>b</key>
                // the second <key> is taken as the value of "a" and then refused as an unknown
                // element.
                pugi::xml_node v = c.next_sibling();
                while (v && v.type() != pugi::node_element) v = v.next_sibling();
                if (!v) {
                    error = "key \"" + clip(c.child_value()) + "\" has no value";
                    return false;
                }
                // The entry is appended first and filled in place, which spares copying a finished
                // subtree. The reference stays good because the recursion appends only to the
                // child's own vectors. Duplicate keys are all kept.
                out.dict.push_back(PlistEntry{c.child_value(), PlistValue()});
                if (!convert(v, out.dict.back().second, depth + 1)) return false;
                // Moves on to the value, so that the loop's next step lands behind it instead of
                // reading the value as a key.
                c = v;
            }
            return true;
        }
        if (!std::strcmp(name, "array")) {
            out.type = PlistValue::Type::Array;
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                out.array.emplace_back();
                if (!convert(c, out.array.back(), depth + 1)) return false;
            }
            return true;
        }
        if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
            out.type = PlistValue::Type::Bool;
            out.number = name[0] == 't' ? 1 : 0;
            return true;
        }
        // Set before the type is known, since all the remaining kinds keep their text. An empty
        // element gives an empty string.
        out.text = node.child_value();
        if (!std::strcmp(name, "string")) {
            out.type = PlistValue::Type::String;
            return true;
        }
        if (!std::strcmp(name, "data")) {
            out.type = PlistValue::Type::Data;
            return true;
        }
        if (!std::strcmp(name, "date")) {
            out.type = PlistValue::Type::Date;
            return true;
        }
        if (!std::strcmp(name, "integer") || !std::strcmp(name, "real")) {
            out.type = name[0] == 'i' ? PlistValue::Type::Integer : PlistValue::Type::Real;
            if (!parseNumber(out.text, out.number)) {
                error = std::string("<") + name + "> holds \"" + clip(out.text.c_str()) + "\", not a number";
                return false;
            }
            return true;
        }
        error = "unknown element <" + clip(name) + ">";
        return false;
    }
};

// Skips spaces; then expects `c`.
bool expect(std::string_view& s, char c) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// Collects a run of characters that may occur in a number, then lets parseNumber judge it: "12,5}"
// stops at the comma and gives 12, while "1-2" is collected whole and refused.
bool number(std::string_view& s, float& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    size_t n = 0;
    while (n < s.size() && n < 32 && (std::strchr("+-.eE0123456789", s[n]) != nullptr)) ++n;
    double v;
    // The magnitude is checked as a double, before narrowing to float.
    if (n == 0 || !parseNumber(s.substr(0, n), v) || std::fabs(v) > 1e7) return false;
    out = float(v);
    s.remove_prefix(n);
    return true;
}

// Each step eats its part of `s` from left to right, leaving it just behind the closing brace so
// that parseRect can carry on from there.
bool pair(std::string_view& s, float& a, float& b) {
    return expect(s, '{') && number(s, a) && expect(s, ',') && number(s, b) && expect(s, '}');
}

// Takes the view by value, so the caller's position does not move.
bool atEnd(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    return s.empty();
}

}  // namespace

// Scans in file order, so the first of several equal keys wins. The pointer leads into this
// value's own vector and is good only while that stays unchanged.
const PlistValue* PlistValue::find(std::string_view key) const {
    for (auto& [k, v] : dict)
        if (k == key) return &v;
    return nullptr;
}

double PlistValue::numberOr(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    if (!v) return fallback;
    // Bool counts as a number here, so <true/> reads as 1.
    if (v->isNumber()) return v->number;
    double parsed;
    if (v->type == Type::String && parseNumber(v->text, parsed)) return parsed;
    return fallback;
}

bool PlistValue::boolOr(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    if (!v) return fallback;
    if (v->isNumber()) return v->number != 0;
    // The spelling must match exactly: "yes" gives the fallback. So do dictionaries and arrays,
    // whose text stays empty.
    if (v->text == "true" || v->text == "YES" || v->text == "1") return true;
    if (v->text == "false" || v->text == "NO" || v->text == "0") return false;
    return fallback;
}

// Numbers are not turned into strings: <integer>5</integer> gives the fallback, although its text
// is "5".
std::string PlistValue::stringOr(std::string_view key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    if (!v || (v->type != Type::String && v->type != Type::Data)) return fallback;
    return v->text;
}

bool parsePlist(std::string_view xml, PlistValue& root, std::string& error) {
    if (xml.size() > kMaxPlistBytes) {
        error = "property list larger than " + std::to_string(kMaxPlistBytes) + " bytes";
        return false;
    }
    // Count the elements before building anything: a file of nothing but opening tags
    // would otherwise make the XML tree itself enormous.
    size_t tags = 0;
    // A dictionary entry such as <key>a</key><string>b</string> has four '<', hence the factor: up
    // to 800000 pass here, and Converter does the exact count later.
    for (char c : xml)
        if (c == '<' && ++tags > 4 * kMaxPlistValues) {
            error = "property list holds more than " + std::to_string(kMaxPlistValues) + " values";
            return false;
        }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string("not a readable XML property list (") + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return false;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        error = "not a property list (no <plist> element)";
        return false;
    }
    pugi::xml_node value = plist.first_child();
    while (value && value.type() != pugi::node_element) value = value.next_sibling();
    if (!value) {
        error = "empty property list";
        return false;
    }
    Converter c;
    // Drops what the caller's `root` held, as convert() appends. Failures before this point leave
    // `root` untouched.
    root = PlistValue();
    if (!c.convert(value, root, 1)) {
        error = c.error;
        return false;
    }
    return true;
}

std::optional<PlistValue> loadPlistAsset(const std::string& path) {
    auto data = FileUtils::getInstance()->readAsset(path, kMaxPlistBytes);
    if (!data) return std::nullopt;
    PlistValue root;
    std::string error;
    if (!parsePlist(*data, root, error)) {
        reportAssetError(path, error);
        return std::nullopt;
    }
    // parsePlist accepts any kind of value at the top, such as an <array>.
    if (!root.isDict()) {
        reportAssetError(path, "property list does not hold a <dict> at its top");
        return std::nullopt;
    }
    return root;
}

// Reads into locals, so `out` changes only when the whole text fits; "{3,4}x" is refused by atEnd.
bool parseVec2(std::string_view s, Vec2& out) {
    float x, y;
    if (!pair(s, x, y) || !atEnd(s)) return false;
    out = {x, y};
    return true;
}

bool parseSize(std::string_view s, Size& out) {
    Vec2 v;
    if (!parseVec2(s, v)) return false;
    out = {v.x, v.y};
    return true;
}

// For "{{2,3},{40,50}}" the first pair leaves ",{40,50}}", and the last expect takes the outer
// brace.
bool parseRect(std::string_view s, Rect& out) {
    float x, y, w, h;
    if (!expect(s, '{') || !pair(s, x, y) || !expect(s, ',') || !pair(s, w, h) || !expect(s, '}') || !atEnd(s))
        return false;
    out = {x, y, w, h};
    return true;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine
