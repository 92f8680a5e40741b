/*
 * Parses one trace line without throwing, then answers field lookups from the kept object, with
 * fallbacks for missing or mismatched fields.
 */
#include "trace_line.h"

#include <cmath>

namespace lab {

bool TraceLine::parse(std::string_view line) {
    _json = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (_json.is_object()) return true;
    // Valid JSON such as [1] lands here too; the empty object makes later lookups find nothing.
    _json = nlohmann::ordered_json::object();
    return false;
}

double TraceLine::number(const std::string& key, double fallback) const {
    const auto it = _json.find(key);
    if (it == _json.end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return fallback;
}

long TraceLine::whole(const std::string& key) const {
    const double v = number(key);
    // The cast truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    return std::isfinite(v) && std::fabs(v) < 1e15 ? long(v) : 0;
}

std::string TraceLine::text(const std::string& key) const {
    const auto it = _json.find(key);
    return it != _json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace lab
