// Reading trace lines back in tests, with nlohmann's JSON library. Its parser is strict (it
// refuses trailing commas, bare control characters, bytes that are not UTF-8 and lone
// surrogate escapes), so a test that parses a line also checks that the line is valid. The
// ordered flavour keeps members in the order written.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace testjson {

using Json = nlohmann::ordered_json;

// Parses a text that a test expects to be valid; a failed parse gives a null value and the
// reason in `error` (when given; empty after a good parse).
inline Json parse(std::string_view text, std::string* error = nullptr) {
    if (error) error->clear();
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {  // a parse error, or a number out of range
        if (error) *error = e.what();
        return Json();
    }
}

}  // namespace testjson
