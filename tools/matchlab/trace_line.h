// One line of the game's trace, read with nlohmann's JSON library, and the two ways the lab
// reads a field of it: a number (true and false count as 1 and 0) or a text, each with a
// fallback when the field is missing or of another kind.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lab {

class TraceLine {
public:
    // False when the line is not a JSON object (it then holds nothing).
    bool parse(std::string_view line);
    bool has(const std::string& key) const { return _json.contains(key); }
    double number(const std::string& key, double fallback = 0) const;
    // A number as a whole one (frames, tags, flags): 0 when it is missing, not finite or
    // beyond any count a game writes, so that a broken line never overflows a cast.
    long whole(const std::string& key) const;
    std::string text(const std::string& key) const;

private:
    nlohmann::ordered_json _json = nlohmann::ordered_json::object();
};

}  // namespace lab
