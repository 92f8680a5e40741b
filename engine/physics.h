// Rigid bodies over Chipmunk2D. (Placeholder: bodies attach to nodes; the world steps.)
#pragma once

#include "engine/ref.h"

namespace engine {

class Node;
class Scene;

class PhysicsBody : public Ref {
public:
    Node* getNode() const { return _node; }
    // Hooks called by the node that owns the body.
    void attachedToNode(Node* node) { _node = node; }
    void nodeEntered() {}
    void nodeExited() {}

private:
    Node* _node = nullptr;
};

struct RenderContext;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene* scene) : _scene(scene) {}
    void step(float) {}
    // Non-zero: the renderer calls debugDraw after drawing the scene.
    int getDebugDrawMask() const { return 0; }
    void debugDraw(RenderContext&) const {}
    Scene* getScene() const { return _scene; }

private:
    Scene* _scene;
};

}  // namespace engine
