// Sizing nodes on the screen: the one resize operation every screen uses.
#pragma once

namespace engine {
class Node;
}

namespace game {

// Scales a node so that its bounding box in its parent becomes w x h (design units): the x
// scale from the box as it is, then the y scale from the box as it is then. A node of zero
// width or height keeps its scale in that direction.
void resizeNode(engine::Node* node, float w, float h);

}  // namespace game
