// Where the game starts and the shell's direct ways into the screens.
#pragma once

#include <string>

#include "engine/scene.h"

namespace game {

// The scene the application opens first: the loading screen.
engine::Scene* firstScene();
// The first splash screen; the chain leads on to the loading screen.
engine::Scene* splashScene();

// Straight to the versus screen for two roster stems: loads both fighters' sprite sheets,
// fills the registry's player and computer slots and builds the versus scene into *out.
// False (and *out untouched) when either stem is not in the roster.
bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out);

}  // namespace game
