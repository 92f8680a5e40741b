// Where the shell's own controls (the keys, a controller, the bots) press the game's touches,
// as a finger would: the runner, which also records them for a replay of the input.
#pragma once

#include "engine/touch.h"

namespace app {

class TouchInput {
public:
    // A touch of `id` at (x, y) in design coordinates.
    virtual void touch(engine::TouchPhase phase, int id, float x, float y) = 0;

protected:
    ~TouchInput() = default;
};

}  // namespace app
