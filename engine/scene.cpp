/*
 * Sizes scenes and layers to the visible area, fills colour layers through the render context, and
 * names the game's own layer in a scene. Each richer init runs the plainer one first and stops if
 * it fails.
 */
#include "engine/scene.h"

#include "engine/frame_services.h"
#include "engine/physics.h"
#include "engine/render_context.h"
#include "engine/transition.h"

namespace engine {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = {0.5f, 0.5f};
}

// Defined here because the header only forward-declares PhysicsWorld, and unique_ptr needs the
// complete type to delete it.
Scene::~Scene() = default;

bool Scene::init() {
    setContentSize(frameServices().getVisibleSize());
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    _physicsWorld = std::make_unique<PhysicsWorld>(this);
    return true;
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = {0.5f, 0.5f};
}

bool Layer::init() {
    setContentSize(frameServices().getVisibleSize());
    return true;
}

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init()) return false;
    _color = {color.r, color.g, color.b};
    _opacity = color.a;
    return true;
}

void LayerColor::draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) {
    // The cast drops the fraction: opacity 0.5 gives 127.5, so alpha 127. Opacity must stay within
    // 0 to 1 to fit the byte.
    ctx.fillRect(world, {0, 0, _contentSize.width, _contentSize.height},
                 {color.r, color.g, color.b, uint8_t(opacity * 255)});
}

// The fight scene's backdrop is a plain layer: not the scene's own.
std::string sceneLayerName(Scene* scene) {
    if (!scene) return {};
    if (scene->isTransition()) return sceneLayerName(static_cast<TransitionScene*>(scene)->getInScene());
    scene->sortChildrenIfNeeded();
    const Node* best = nullptr;
    for (const Node* child : scene->getChildren()) {
        const std::string& name = child->getClassName();
        if (name == "Node" || name == "Layer" || name == "LayerColor" || name == "Scene") continue;
        // The lowest order of arrival wins, whatever the list order; on a tie the child met first
        // stays.
        if (!best || child->getOrderOfArrival() < best->getOrderOfArrival()) best = child;
    }
    // With only plain containers inside, the scene's own class name is returned.
    return best ? best->getClassName() : scene->getClassName();
}

}  // namespace engine
