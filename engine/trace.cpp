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

namespace {
// The length of the well-formed UTF-8 sequence at the start of `s` (1 to 4), or 0 when its
// first byte does not begin one (a stray continuation byte, an overlong form, a surrogate,
// a code point past U+10FFFF, a sequence cut short).
size_t utf8Length(std::string_view s) {
    auto byte = [&](size_t i) { return i < s.size() ? (unsigned char)s[i] : 0u; };
    auto tail = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return byte(i) >= lo && byte(i) <= hi; };
    const unsigned c = byte(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return tail(1, lo, hi) && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return tail(1, lo, hi) && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}
}  // namespace

std::string escape(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        if (c >= 0x80) {
            // Valid UTF-8 goes through as it is; any other byte becomes the character of its
            // value (\u00XX), so that the line stays valid UTF-8 and the byte is still told.
            const size_t n = utf8Length(text.substr(i));
            if (n) {
                out.append(text.data() + i, n);
                i += n;
                continue;
            }
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
        ++i;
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
