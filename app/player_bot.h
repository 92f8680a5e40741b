// What the runner knows of a player bot (--bot NAME, app/bot.h): one is made by its name and
// plays once a frame, pressing the HUD's controls through the touch input as a finger would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/touch_input.h"

namespace app {

class PlayerBot {
public:
    virtual ~PlayerBot() = default;
    // Called once a frame before that frame's input goes out.
    virtual void frame(TouchInput& input, long frameNumber) = 0;
};

// The bot of that name (see Bot::create), or null: a name it does not know.
std::unique_ptr<PlayerBot> makePlayerBot(const std::string& name, uint64_t seed);

}  // namespace app
