// Scenes (plain or with a physics world) and layers.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create() { return engine::create<Scene>(); }
    // A scene whose world steps every frame; bodies of its nodes join it.
    static Scene* createWithPhysics() { return engine::create<Scene>(WithPhysics{}); }
    Scene();
    ~Scene() override;
    bool init() override;
    bool initWithPhysics();
    // The set-up engine::create calls for a scene with a world.
    struct WithPhysics {};
    bool init(WithPhysics) { return initWithPhysics(); }
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld.get(); }
    virtual bool isTransition() const { return false; }

private:
    std::unique_ptr<PhysicsWorld> _physicsWorld;
};

class Layer : public Node {
public:
    static Layer* create() { return engine::create<Layer>(); }
    Layer();
    bool init() override;
    // The back key reaches layers that enabled it; they ignore it unless they override
    // keyBackClicked.
    void setKeypadEnabled(bool enabled) { _keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return _keypadEnabled; }
    virtual void keyBackClicked() {}

private:
    bool _keypadEnabled = false;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color) { return engine::create<LayerColor>(color); }
    bool init(const Color4B& color);
    void draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) override;
};

// The class name of the game's own layer in a scene ("MenuScene"): the first child that is not
// a plain engine container; the inner scene's during a transition; empty for none.
std::string sceneLayerName(Scene* scene);

}  // namespace engine
