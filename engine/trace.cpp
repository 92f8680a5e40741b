#include "engine/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/director.h"

namespace engine::trace {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
StateProvider& stateProvider() {
    static StateProvider p;
    return p;
}
long g_frame = 0;
}  // namespace

std::string escape(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // Shortest form that reads back as the same float (the game's values are floats).
    char buf[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (float(std::strtod(buf, nullptr)) == float(v)) break;
    }
    return buf;
}

void Fields::key(std::string_view k) {
    if (!_body.empty()) _body += ',';
    _body += escape(k);
    _body += ':';
}

Fields& Fields::add(std::string_view k, std::string_view value) {
    key(k);
    _body += escape(value);
    return *this;
}

Fields& Fields::add(std::string_view k, double value) {
    key(k);
    _body += number(value);
    return *this;
}

Fields& Fields::add(std::string_view k, long long value) {
    key(k);
    _body += std::to_string(value);
    return *this;
}

Fields& Fields::add(std::string_view k, bool value) {
    key(k);
    _body += value ? "true" : "false";
    return *this;
}

Fields& Fields::addRaw(std::string_view k, std::string_view json) {
    key(k);
    _body += json;
    return *this;
}

void setSink(Sink s) { sink() = std::move(s); }
bool enabled() { return bool(sink()); }
void setFrame(long f) { g_frame = f; }
long frame() { return g_frame; }

void emit(std::string_view event, const Fields& fields) {
    if (!sink()) return;
    std::string line = "{\"frame\":" + std::to_string(g_frame) + ",\"event\":" + escape(event);
    if (!fields.body().empty()) line += "," + fields.body();
    line += "}";
    sink()(line);
}

void setStateProvider(StateProvider p) { stateProvider() = std::move(p); }

void emitState() {
    if (!sink()) return;
    Fields f;
    f.add("scene", Director::getInstance()->getRunningSceneName());
    if (stateProvider()) stateProvider()(f);
    emit("state", f);
}

}  // namespace engine::trace
