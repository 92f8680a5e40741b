// Where the game starts, and the node-resizing operation every screen uses.
#pragma once

#include "engine/node.h"
#include "engine/scene.h"

namespace game {

// The scene the application opens first (the loading screen).
engine::Scene* firstScene();

// Scales a node so that its bounding box in its parent becomes w x h (design units): the x
// scale from the box as it is, then the y scale from the box as it is then. A node of zero
// width or height gets an infinite scale.
void resizeNode(engine::Node* node, float w, float h);

}  // namespace game
