// Input scripts: what --script plays and --record writes.
//
//   # comment
//   at 1.5 tap 568 128        seconds of game time (the nearest frame) ...
//   frame 90 began 1 100 200  ... or a frame number
//   frame 91 moved 1 120 200
//   frame 92 ended 1 120 200
//   at 3 background | foreground | back | dump | tree | quit
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace app {

struct ScriptEvent {
    enum Kind { Began, Moved, Ended, Tap, Background, Foreground, Back, Dump, Tree, Quit };
    long frame = 0;
    Kind kind = Dump;
    int id = 0;
    engine::Vec2 location;
};

struct ScriptParse {
    std::vector<ScriptEvent> events;  // sorted by frame, file order kept within a frame
    std::string error;                // "line 3: ..." when the script is malformed
};

ScriptParse parseScript(const std::string& text);
// One line of a recorded script (without newline).
std::string formatScriptEvent(const ScriptEvent& e);

}  // namespace app
