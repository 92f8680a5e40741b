/*
 * Scenes and layers start as nodes of the visible design size; a scene can also own a physics
 * world, and a colour layer fills its content rectangle.
 */
#include "engine/scene.h"

#include "engine/director.h"
#include "engine/physics.h"
#include "engine/render_context.h"

namespace engine {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = {0.5f, 0.5f};
}

Scene::~Scene() = default;

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    // Made after init, so the world is handed a scene that already has its size.
    _physicsWorld = std::make_unique<PhysicsWorld>(this);
    return true;
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = {0.5f, 0.5f};
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init()) return false;
    _color = {color.r, color.g, color.b};
    _opacity = color.a;
    return true;
}

void LayerColor::draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) {
    // The fraction is cut, not rounded: an opacity of 0.5 gives alpha 127.
    ctx.fillRect(world, {0, 0, _contentSize.width, _contentSize.height},
                 {color.r, color.g, color.b, uint8_t(opacity * 255)});
}

}  // namespace engine
