#include "game/shell/scene_flow.h"

namespace game {

engine::Scene* firstScene() {
    auto* scene = engine::Scene::create();
    scene->addChild(engine::Layer::create());
    return scene;
}

// Placeholders until the screens land.
engine::Scene* splashScene() { return firstScene(); }
bool prepareFight(const std::string&, const std::string&, engine::Scene**) { return false; }
const char* const* rosterStems() {
    static const char* const stems[] = {nullptr};
    return stems;
}
void registerStateDump() {}

void resizeNode(engine::Node* node, float w, float h) {
    if (!node) return;
    node->setScaleX(w / node->getBoundingBox().size.width);
    node->setScaleY(h / node->getBoundingBox().size.height);
}

}  // namespace game
