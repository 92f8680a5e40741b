// One line of the game's trace: a flat JSON object whose values are numbers, strings, true,
// false, null or arrays of numbers. Enough for the lab; anything else makes the line unreadable.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lab {

struct JsonValue {
    enum Kind { Null, Number, String, Bool, Array } kind = Null;
    double number = 0;  // also 0/1 for Bool
    std::string text;
    std::vector<double> items;
};

class JsonLine {
public:
    // False when the line is not such an object (it then holds nothing).
    bool parse(std::string_view line);
    bool has(const std::string& key) const { return _fields.count(key) != 0; }
    double number(const std::string& key, double fallback = 0) const;
    std::string text(const std::string& key) const;
    const JsonValue* get(const std::string& key) const;

private:
    std::map<std::string, JsonValue> _fields;
};

}  // namespace lab
