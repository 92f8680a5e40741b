// Where the game starts, the shell's direct ways into the screens, and the node-resizing
// operation every screen uses.
#pragma once

#include <string>

#include "engine/node.h"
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

// The twelve roster stems in roster order, followed by a null.
const char* const* rosterStems();

// Installs the trace's state line: the process-wide match variables and, in a fight, the
// HUD's four gauge values.
void registerStateDump();

// Scales a node so that its bounding box in its parent becomes w x h (design units): the x
// scale from the box as it is, then the y scale from the box as it is then. A node of zero
// width or height keeps its scale in that direction.
void resizeNode(engine::Node* node, float w, float h);

}  // namespace game
