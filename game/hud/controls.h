// Where the running fight's on-screen controls are, so that the desktop shell can press them
// with the touches a finger would make.
#pragma once

#include <string>

#include "engine/geometry.h"

namespace game {

// The design-coordinate centre of a control of the running fight's HUD: "left", "right",
// "up", "down" (joystick arrows), "punch", "kick", "power", "jump", "block" (the block area)
// and "pause". False, *where untouched, when no fight is on show or the control is not.
bool controlPoint(const std::string& control, engine::Vec2* where);

}  // namespace game
