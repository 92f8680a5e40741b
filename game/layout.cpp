#include "game/layout.h"

#include "engine/node.h"

namespace game {

void resizeNode(engine::Node* node, float w, float h) {
    if (!node) return;
    // A node with no size (a picture that did not load) keeps its scale: dividing by its
    // zero width would give it an infinite scale and every node placed from it no position.
    const float width = node->getBoundingBox().size.width;
    if (width != 0) node->setScaleX(w / width);
    const float height = node->getBoundingBox().size.height;
    if (height != 0) node->setScaleY(h / height);
}

}  // namespace game
