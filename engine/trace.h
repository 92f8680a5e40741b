// The trace: a stream of JSON lines of what a player would observe (scene changes, sounds,
// music, log and standard-output lines, result-file writes, asset errors, state dumps).
// Off until the shell gives it a sink; emitting costs nothing then.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace engine::trace {

// Builds the fields of one JSON object, in insertion order. Keys are names of the code's own
// (plain ASCII, written as they are); values are escaped.
//
// A state line has some fifty fields, written every frame of a traced fight: each field is
// written straight into room made once for it, its key with its comma, quotes and colon in
// one go (inline, so that a key given as a literal is copied as a constant), and whole
// numbers (most of a state line's values: counters, flags) without a call.
class Fields {
public:
    Fields& add(std::string_view key, std::string_view value);
    Fields& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view key, const std::string& value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view k, double value) {
        char* p = key(room(k.size() + 4 + kNumberRoom), k);
        _size = size_t(writeNumber(p, value) - _body.data());
        return *this;
    }
    Fields& add(std::string_view k, float value) { return add(k, double(value)); }
    Fields& add(std::string_view k, int value) { return add(k, (long long)value); }
    Fields& add(std::string_view k, long value) { return add(k, (long long)value); }
    Fields& add(std::string_view k, unsigned value) { return add(k, (long long)value); }
    Fields& add(std::string_view k, long long value) {
        char* p = key(room(k.size() + 4 + kNumberRoom), k);
        _size = size_t(writeWhole(p, value) - _body.data());
        return *this;
    }
    Fields& add(std::string_view k, bool value) {
        char* p = key(room(k.size() + 4 + 5), k);
        std::memcpy(p, value ? "true" : "false", 5);
        _size = size_t(p + (value ? 4 : 5) - _body.data());
        return *this;
    }
    // A value that is already JSON (an object or array).
    Fields& addRaw(std::string_view k, std::string_view json) {
        char* p = key(room(k.size() + 4 + json.size()), k);
        std::memcpy(p, json.data(), json.size());
        _size = size_t(p + json.size() - _body.data());
        return *this;
    }
    std::string_view body() const { return {_body.data(), _size}; }  // "k":v,"k2":v2 (no braces)
    void clear() { _size = 0; }

    // The most any number takes ("null", a whole number, or the shortest form of a float or
    // double).
    static constexpr size_t kNumberRoom = 32;
    // Writes `v` at `p` (at most kNumberRoom bytes); returns the end. The shortest form that
    // reads back as the same float (the game's values are floats); whole numbers without a
    // point; null for what JSON cannot hold.
    static char* writeNumber(char* p, double v);

private:
    // Room for at least `n` more bytes after the body; the body's end.
    char* room(size_t n) {
        if (_body.size() - _size < n) grow(n);
        return _body.data() + _size;
    }
    void grow(size_t n);
    char* key(char* p, std::string_view k) {
        assert(plainKey(k) && "trace keys are plain ASCII names");
        if (_size) *p++ = ',';
        *p++ = '"';
        std::memcpy(p, k.data(), k.size());
        p += k.size();
        p[0] = '"';
        p[1] = ':';
        return p + 2;
    }
    void keyThen(std::string_view k, std::string_view text);  // the key, then `text` as it is
    static char* writeWhole(char* p, long long v) {
        if (v >= 0 && v < 10) {  // flags and small counters
            *p = char('0' + v);
            return p + 1;
        }
        return writeLong(p, v);
    }
    static char* writeLong(char* p, long long v);
    static bool plainKey(std::string_view k);
    // The buffer only grows (a state line every frame allocates nothing once it has grown),
    // and only its first _size bytes are the body.
    std::string _body;
    size_t _size = 0;
};

std::string escape(std::string_view text);  // quoted JSON string
std::string number(double value);           // shortest exact form: 1, 0.5, 2.56
std::string box(const Rect& r);             // [x,y,width,height]

using Sink = std::function<void(const std::string& line)>;
void setSink(Sink sink);
bool enabled();
// The "frame" of every line: the shell's frame counter.
void setFrame(long frame);
// Writes {"frame":F,"event":"<event>",<fields>}.
void emit(std::string_view event, const Fields& fields = Fields());

// The "tree" event: the running scene's nodes depth-first in drawing order, each with its
// class, tag, z, position, box in the scene's design coordinates, looks and what it runs;
// during a transition, the one scene it draws.
void emitTree();
}  // namespace engine::trace
namespace engine {
class Node;
}
namespace engine::trace {
// One node and everything under it as a JSON object, boxes relative to the node's parent.
std::string describeTree(const Node& root);

// State dumps: providers add fields to the state line ("scene" comes first).
using StateProvider = std::function<void(Fields&)>;
void setStateProvider(StateProvider provider);
void emitState();

}  // namespace engine::trace
