// The trace: a stream of JSON lines of what a player would observe (scene changes, sounds,
// music, log and standard-output lines, result-file writes, asset errors, state dumps).
// Off until the shell gives it a sink; emitting costs nothing then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace engine::trace {

// Builds the fields of one JSON object, in insertion order. Keys are names of the code's own
// (plain ASCII, written as they are); values are escaped.
class Fields {
public:
    Fields& add(std::string_view key, std::string_view value);
    Fields& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view key, const std::string& value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view key, double value);
    Fields& add(std::string_view key, float value) { return add(key, double(value)); }
    Fields& add(std::string_view key, int value) { return add(key, (long long)value); }
    Fields& add(std::string_view key, long value) { return add(key, (long long)value); }
    Fields& add(std::string_view key, unsigned value) { return add(key, (long long)value); }
    Fields& add(std::string_view key, long long value);
    Fields& add(std::string_view key, bool value);
    // A value that is already JSON (an object or array).
    Fields& addRaw(std::string_view key, std::string_view json);
    std::string_view body() const { return {_body.data(), _size}; }  // "k":v,"k2":v2 (no braces)
    void clear() { _size = 0; }

private:
    // Room for at least `n` more bytes after the body; the body's end.
    char* room(size_t n);
    char* key(char* at, std::string_view k);
    void keyThen(std::string_view k, std::string_view text);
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
