#include "game/shell/scene_flow.h"

namespace game {

engine::Scene* firstScene() {
    auto* scene = engine::Scene::create();
    scene->addChild(engine::Layer::create());
    return scene;
}

void resizeNode(engine::Node* node, float w, float h) {
    if (!node) return;
    node->setScaleX(w / node->getBoundingBox().size.width);
    node->setScaleY(h / node->getBoundingBox().size.height);
}

}  // namespace game
