// Where the game starts, and the node-resizing operation every screen uses.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/scene.h"

namespace game {

// The scene the application opens first (the loading screen).
engine::Scene* firstScene();
// The first logo splash (the shell's --start splash).
engine::Scene* splashScene();
// Preloads both fighters' sheets, fills the registry's player and computer slots and builds
// the versus screen for them (the shell's --fight); false for an unknown stem.
bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out);
// The twelve fighter stems in roster order, ending with null.
const char* const* rosterStems();
// Installs the trace's state line: the process-wide match variables and, in a fight, the HUD's
// four gauge values.
void registerStateDump();

// Scales a node so that its bounding box in its parent becomes w x h (design units): the x
// scale from the box as it is, then the y scale from the box as it is then. A node of zero
// width or height gets an infinite scale.
void resizeNode(engine::Node* node, float w, float h);

}  // namespace game
