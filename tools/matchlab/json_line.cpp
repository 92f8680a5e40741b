/*
 * Parses one line of trace into a map of typed values and answers lookups on it. JsonLine::parse
 * drives a Reader, whose methods move a single index forward through the text and return false on
 * failure; a failed parse leaves the map empty. number and text give a default when the key is
 * absent or holds another kind, so a caller that must tell a missing value from a zero needs has
 * or get.
 */
#include "json_line.h"

#include <cstdlib>

namespace lab {

namespace {

// A failed read can leave the index partway through a value, so the caller has to give up rather
// than try another form.
struct Reader {
    std::string_view s;
    size_t i = 0;

    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    }
    // Apart from skipping blanks, nothing is consumed on a mismatch, so it also serves as the test
    // for an optional comma or closing bracket.
    bool eat(char c) {
        blanks();
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    bool string(std::string& out) {
        if (!eat('"')) return false;
        out.clear();
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) return false;
            c = s[i++];
            switch (c) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (i + 4 > s.size()) return false;
                    const unsigned code = unsigned(std::strtoul(std::string(s.substr(i, 4)).c_str(), nullptr, 16));
                    i += 4;
                    // The lab reads names and numbers; other characters only need to survive.
                    if (code < 0x80) out += char(code);
                    else out += '?';
                    break;
                }
                default: out += c;
            }
        }
        // The loop also stops at the end of the text; this tells a closed string from an
        // unfinished one.
        return eat('"');
    }
    bool number(double& out) {
        blanks();
        char* end = nullptr;
        // strtod needs a terminated string, which a view does not promise, so at most 40
        // characters are copied for it.
        const std::string copy(s.substr(i, std::min<size_t>(40, s.size() - i)));
        out = std::strtod(copy.c_str(), &end);
        if (end == copy.c_str()) return false;
        i += size_t(end - copy.c_str());
        return true;
    }
    bool word(std::string_view w) {
        blanks();
        if (s.substr(i, w.size()) != w) return false;
        i += w.size();
        return true;
    }
    bool value(JsonValue& v) {
        blanks();
        if (i >= s.size()) return false;
        const char c = s[i];
        // The kind is set before the text is read, so a failed value may be half filled; parse
        // throws it away.
        if (c == '"') return v.kind = JsonValue::String, string(v.text);
        if (c == 't') return v.kind = JsonValue::Bool, v.number = 1, word("true");
        if (c == 'f') return v.kind = JsonValue::Bool, v.number = 0, word("false");
        if (c == 'n') return v.kind = JsonValue::Null, word("null");
        if (c == '[') {
            ++i;
            v.kind = JsonValue::Array;
            if (eat(']')) return true;
            do {
                double d = 0;
                if (!number(d)) return false;
                v.items.push_back(d);
            } while (eat(','));
            return eat(']');
        }
        // Whatever is left must be a number; a nested object ends up here and fails.
        v.kind = JsonValue::Number;
        return number(v.number);
    }
};

}  // namespace

bool JsonLine::parse(std::string_view line) {
    _fields.clear();
    Reader r{line};
    if (!r.eat('{')) return false;
    if (r.eat('}')) return true;
    do {
        std::string key;
        JsonValue v;
        if (!r.string(key) || !r.eat(':') || !r.value(v)) {
            _fields.clear();
            return false;
        }
        // When a key appears twice, the last value wins.
        _fields[key] = std::move(v);
    } while (r.eat(','));
    if (!r.eat('}')) {
        _fields.clear();
        return false;
    }
    return true;
}

const JsonValue* JsonLine::get(const std::string& key) const {
    auto it = _fields.find(key);
    return it == _fields.end() ? nullptr : &it->second;
}

double JsonLine::number(const std::string& key, double fallback) const {
    const JsonValue* v = get(key);
    // A Bool reads as a number too, so "on": true gives 1; a string gives the fallback even if it
    // holds digits.
    return v && (v->kind == JsonValue::Number || v->kind == JsonValue::Bool) ? v->number : fallback;
}

std::string JsonLine::text(const std::string& key) const {
    const JsonValue* v = get(key);
    return v && v->kind == JsonValue::String ? v->text : std::string();
}

}  // namespace lab
