// A strict reader of one JSON text (RFC 8259), for tests that look into trace lines: it
// refuses anything a strict parser would (trailing commas, bare control characters, bytes
// that are not UTF-8, lone surrogate escapes), so a test that parses a line also checks that
// the line is valid.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testjson {

// Turns one JSON text into a tree of Value nodes by recursive descent, stopping at the first
// violation. A Reader walks the text with a single position: value() looks at the next byte and
// hands over to the matching parser, and array() and object() call value() again for their
// contents. Each parser returns false on failure and its callers pass that straight up, while the
// Reader keeps the message and byte position. A Value has a member for each kind of content, and
// `kind` says which one counts. parse() wraps this for tests that just want the tree.
struct Value {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> object;  // in the order written

    bool isNull() const { return kind == Null; }
    // The member of that key, or null (a static null Value) when there is none.
    const Value& operator[](std::string_view key) const {
        // A linear search in written order, so of duplicate keys the first one wins. A Value that
        // is not an object has no members and gives the null too, which lets lookups be chained
        // through absent levels.
        for (const auto& [k, v] : object)
            if (k == key) return v;
        static const Value none;
        return none;
    }
    // at() throws std::out_of_range for a bad index, and also for a Value that is not an array, as
    // its vector is empty.
    const Value& operator[](size_t i) const { return array.at(i); }
    // Tells a member written as null from one that is absent; operator[] gives a null Value for
    // both.
    bool has(std::string_view key) const {
        for (const auto& kv : object)
            if (kv.first == key) return true;
        return false;
    }
    // Elements of an array or members of an object, duplicates counted; 0 for the other kinds, a
    // string included.
    size_t size() const { return kind == Array ? array.size() : object.size(); }
};

// Good for one read() only, as the position and the error are never reset.
class Reader {
public:
    explicit Reader(std::string_view text) : _s(text) {}

    // The value, or nullopt with error() saying where the text went wrong.
    std::optional<Value> read() {
        Value v;
        if (!value(v)) return std::nullopt;
        blank();
        // The value has to be the whole text: "1 2" parses the 1, skips the blank and fails here
        // at byte 2.
        if (_i != _s.size()) return fail("text after the value");
        return v;
    }
    const std::string& error() const { return _error; }

private:
    std::nullopt_t fail(const char* what) {
        // Only the first failure is recorded. It comes from the innermost parser, nearest to the
        // fault, and a caller that reports again on the way out can't overwrite it.
        if (_error.empty()) _error = std::string(what) + " at byte " + std::to_string(_i);
        return std::nullopt;
    }
    // The same as fail() for the parsers that return bool.
    bool bad(const char* what) {
        fail(what);
        return false;
    }
    void blank() {
        while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\t' || _s[_i] == '\n' || _s[_i] == '\r')) ++_i;
    }
    bool literal(std::string_view word) {
        // substr() stops at the end of the text, so a cut-off word such as "tru" compares unequal
        // instead of reading past it.
        if (_s.substr(_i, word.size()) != word) return bad("bad literal");
        _i += word.size();
        return true;
    }
    bool value(Value& v) {
        blank();
        if (_i >= _s.size()) return bad("missing value");
        switch (_s[_i]) {
            case 'n': v.kind = Value::Null; return literal("null");
            case 't': v.kind = Value::Bool, v.boolean = true; return literal("true");
            case 'f': v.kind = Value::Bool, v.boolean = false; return literal("false");
            case '"': v.kind = Value::String; return string(v.string);
            case '[': return array(v);
            case '{': return object(v);
            // Anything that opens no other kind lands here, so a stray letter or bracket is
            // reported as "bad number".
            default: return number(v);
        }
    }
    // Checks the grammar by hand and leaves only the conversion to strtod, which alone would also
    // take forms such as "0x1F", "inf" or ".5".
    bool number(Value& v) {
        const size_t start = _i;
        auto digits = [&] {
            size_t n = 0;
            while (_i < _s.size() && _s[_i] >= '0' && _s[_i] <= '9') ++_i, ++n;
            return n;
        };
        if (_i < _s.size() && _s[_i] == '-') ++_i;
        // A leading zero stands alone: "012" ends after the 0, and the caller then fails on the 1
        // that follows.
        if (_i < _s.size() && _s[_i] == '0')
            ++_i;
        else if (!digits())
            return bad("bad number");
        // The comma expression steps over the point before it asks for digits, so "1." fails at
        // byte 2.
        if (_i < _s.size() && _s[_i] == '.' && (++_i, !digits())) return bad("bad fraction");
        if (_i < _s.size() && (_s[_i] == 'e' || _s[_i] == 'E')) {
            ++_i;
            if (_i < _s.size() && (_s[_i] == '+' || _s[_i] == '-')) ++_i;
            if (!digits()) return bad("bad exponent");
        }
        v.kind = Value::Number;
        v.number = std::strtod(std::string(_s.substr(start, _i - start)).c_str(), nullptr);
        return true;
    }
    bool hex4(unsigned& out) {
        if (_i + 4 > _s.size()) return bad("short \\u escape");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            char c = _s[_i++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') out |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= unsigned(c - 'A' + 10);
            else return bad("bad \\u escape");
        }
        return true;
    }
    // Appends a code point as UTF-8, in one to four bytes by its size: 0xE9 becomes C3 A9.
    static void put(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
        }
    }
    // One UTF-8 sequence of the raw text, checked as strictly as the standard asks.
    bool utf8(std::string& out) {
        // Past the end this yields 0, which is below every continuation range, so a sequence cut
        // off by the end of the text fails the range checks below.
        const auto b = [&](size_t k) { return _i + k < _s.size() ? (unsigned char)_s[_i + k] : 0u; };
        const unsigned c = b(0);
        size_t n = 0;
        // Only the second byte has a range that depends on the first. Raising `lo` after E0 and F0
        // refuses overlong forms, lowering `hi` after ED refuses encoded surrogates (ED A0 80
        // would be U+D800), and lowering it after F4 stops at U+10FFFF.
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        else return bad("byte that is not UTF-8");
        if (b(1) < lo || b(1) > hi) return bad("byte that is not UTF-8");
        for (size_t k = 2; k < n; ++k)
            if (b(k) < 0x80 || b(k) > 0xBF) return bad("byte that is not UTF-8");
        out.append(_s.substr(_i, n));
        _i += n;
        return true;
    }
    // Called with the position on the opening quote, for values and keys alike, so object keys are
    // stored with their escapes decoded.
    bool string(std::string& out) {
        ++_i;  // the opening quote
        while (true) {
            if (_i >= _s.size()) return bad("unterminated string");
            const unsigned char c = _s[_i];
            if (c == '"') {
                ++_i;
                return true;
            }
            if (c < 0x20) return bad("control character in a string");
            if (c >= 0x80) {
                if (!utf8(out)) return false;
                continue;
            }
            ++_i;
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (_i >= _s.size()) return bad("unterminated escape");
            const char e = _s[_i++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    // A low half is only valid right after a high one, where the branch below
                    // consumes it.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return bad("lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (_s.substr(_i, 2) != "\\u") return bad("lone high surrogate");
                        _i += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return bad("lone high surrogate");
                        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    put(out, cp);
                    break;
                }
                default: return bad("bad escape");
            }
        }
    }
    bool array(Value& v) {
        v.kind = Value::Array;
        ++_i;
        blank();
        // "]" is accepted without an element only here. After a comma the loop goes straight to
        // value(), which refuses the "]" of "[1,]".
        if (_i < _s.size() && _s[_i] == ']') return ++_i, true;
        while (true) {
            v.array.emplace_back();
            if (!value(v.array.back())) return false;
            blank();
            if (_i < _s.size() && _s[_i] == ',') {
                ++_i;
                continue;
            }
            if (_i < _s.size() && _s[_i] == ']') return ++_i, true;
            return bad("expected , or ]");
        }
    }
    bool object(Value& v) {
        v.kind = Value::Object;
        ++_i;
        blank();
        if (_i < _s.size() && _s[_i] == '}') return ++_i, true;
        while (true) {
            blank();
            // Also what refuses a trailing comma: in {"a":1,} the "}" stands where the next key
            // should be.
            if (_i >= _s.size() || _s[_i] != '"') return bad("expected a key");
            std::string key;
            if (!string(key)) return false;
            blank();
            if (_i >= _s.size() || _s[_i] != ':') return bad("expected :");
            ++_i;
            // The member is added first and parsed in place, so the nested value needs no copy.
            v.object.emplace_back(std::move(key), Value());
            if (!value(v.object.back().second)) return false;
            blank();
            if (_i < _s.size() && _s[_i] == ',') {
                ++_i;
                continue;
            }
            if (_i < _s.size() && _s[_i] == '}') return ++_i, true;
            return bad("expected , or }");
        }
    }

    // A view, not a copy: the text must outlive the Reader.
    std::string_view _s;
    size_t _i = 0;
    std::string _error;
};

// Parses a text that a test expects to be valid; a failed parse gives a null Value and the
// reason in `error` (when given).
inline Value parse(std::string_view text, std::string* error = nullptr) {
    Reader reader(text);
    auto v = reader.read();
    // Cleared on success, so a string reused between calls keeps no old reason.
    if (error) *error = v ? std::string() : reader.error();
    return v ? std::move(*v) : Value();
}

}  // namespace testjson
