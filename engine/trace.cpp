#include "engine/trace.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/frame_services.h"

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

// The length of the start of `text` that goes into a JSON string as it is, checked eight
// bytes at a time: a word goes as it is when none of its bytes is a control character, a
// quote, a backslash, DEL or above.
size_t plainPrefix(std::string_view text) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [](uint64_t w) { return (w - ones) & ~w & highs; };
    size_t plain = 0;
    for (; plain + 8 <= text.size(); plain += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + plain, 8);
        const uint64_t special = (w & highs) | ((w - ones * 0x20) & ~w & highs) | hasZero(w ^ (ones * 0x22)) |
                                 hasZero(w ^ (ones * 0x5C)) | hasZero(w ^ (ones * 0x7F));
        if (special) break;
    }
    while (plain < text.size()) {
        const unsigned char c = text[plain];
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
        ++plain;
    }
    return plain;
}

[[maybe_unused]] bool isPlain(std::string_view text) { return plainPrefix(text) == text.size(); }

// Appends `text` as a quoted JSON string.
void appendEscaped(std::string& out, std::string_view text) {
    // Most texts (keys, names, file paths) need no escape at all: one copy, quotes around.
    const size_t plain = plainPrefix(text);
    const size_t at = out.size();
    if (plain == text.size()) {
        out.resize(at + text.size() + 2);
        char* p = out.data() + at;
        *p = '"';
        std::memcpy(p + 1, text.data(), text.size());
        p[text.size() + 1] = '"';
        return;
    }
    out += '"';
    out.append(text.data(), plain);
    for (size_t i = plain; i < text.size();) {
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
    out += '"';
}
}  // namespace

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendEscaped(out, text);
    return out;
}

namespace {
constexpr size_t kNumberRoom = Fields::kNumberRoom;
}  // namespace

char* Fields::writeLong(char* p, long long v) { return std::to_chars(p, p + kNumberRoom, v).ptr; }

// Whole numbers are told by a conversion rather than a rounding (a call where the processor
// has no rounding instruction of its own); the same numbers, the same text.
char* Fields::writeNumber(char* p, double v) {
    char* const end = p + kNumberRoom;
    if (!std::isfinite(v)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    if (std::fabs(v) < 1e15) {
        const long long whole = (long long)v;
        if (double(whole) == v) return writeWhole(p, whole);
    }
#if defined(__cpp_lib_to_chars)
    if (std::fabs(v) <= std::numeric_limits<float>::max()) {
        // Most of a state line's fractions are the frame before's (a fighter standing, the
        // arena not scrolling): the last few hundred floats written are kept with their text.
        struct Written {
            uint32_t bits = 0xffffffffu;  // a NaN: never kept
            uint8_t size = 0;
            char text[19];
        };
        thread_local Written written[256];
        const float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Written& w = written[(bits * 2654435761u) >> 24];
        if (w.bits != bits) {
            const size_t n = size_t(std::to_chars(w.text, w.text + sizeof w.text, f).ptr - w.text);
            if (n == 0 || n > sizeof w.text) return std::to_chars(p, end, f).ptr;
            w.bits = bits;
            w.size = uint8_t(n);
        }
        std::memcpy(p, w.text, sizeof w.text);  // room for kNumberRoom is there
        return p + w.size;
    }
    return std::to_chars(p, end, v).ptr;
#else
    // A C++ library without floating-point to_chars (the browser build's): the fewest digits
    // that read back as the same value, as to_chars gives.
    char buf[64];
    const bool single = std::fabs(v) <= std::numeric_limits<float>::max();
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (single ? std::strtof(buf, nullptr) == float(v) : std::strtod(buf, nullptr) == v) break;
    }
    const size_t n = std::min(std::strlen(buf), kNumberRoom);
    std::memcpy(p, buf, n);
    return p + n;
#endif
}

namespace {
void appendNumber(std::string& out, double v) {
    char buf[kNumberRoom];
    out.append(buf, Fields::writeNumber(buf, v));
}
}  // namespace

std::string number(double v) {
    std::string out;
    appendNumber(out, v);
    return out;
}

std::string box(const Rect& r) {
    std::string out = "[";
    for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) {
        if (out.size() > 1) out += ',';
        appendNumber(out, v);
    }
    return out += ']';
}

bool Fields::plainKey(std::string_view k) { return isPlain(k); }

void Fields::grow(size_t n) { _body.resize(std::max(_body.size() * 2, _size + n + 256)); }

// The key, then `text` as it is.
void Fields::keyThen(std::string_view k, std::string_view text) {
    char* p = key(room(k.size() + 4 + text.size()), k);
    std::memcpy(p, text.data(), text.size());
    _size = size_t(p + text.size() - _body.data());
}

Fields& Fields::add(std::string_view k, std::string_view value) {
    if (plainPrefix(value) != value.size()) {
        std::string quoted;
        appendEscaped(quoted, value);
        keyThen(k, quoted);
        return *this;
    }
    char* p = key(room(k.size() + 6 + value.size()), k);
    *p++ = '"';
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '"';
    _size = size_t(p - _body.data());
    return *this;
}

void setSink(Sink s) { sink() = std::move(s); }
bool enabled() { return bool(sink()); }
void setFrame(long f) { g_frame = f; }

void emit(std::string_view event, const Fields& fields) {
    if (!sink()) return;
    // One buffer for every line: the sink copies what it keeps.
    static std::string line;
    line.clear();
    line += "{\"frame\":";
    char frameText[24];
    line.append(frameText, std::to_chars(frameText, frameText + sizeof frameText, g_frame).ptr);
    line += ",\"event\":";
    appendEscaped(line, event);
    if (!fields.body().empty()) {
        line += ',';
        line += fields.body();
    }
    line += '}';
    sink()(line);
}

void setStateProvider(StateProvider p) { stateProvider() = std::move(p); }

void emitState() {
    if (!sink()) return;
    // Reused: a state line every frame allocates nothing once it has grown (about 1.3 KB in a
    // fight).
    static Fields f;
    f.clear();
    f.add("scene", frameServices().getRunningSceneName());
    if (stateProvider()) stateProvider()(f);
    emit("state", f);
}

}  // namespace engine::trace
