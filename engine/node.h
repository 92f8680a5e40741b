// The node tree: every visible thing (scene, layer, sprite, label, menu) is a Node.
//
// A parent holds one reference on each child. Children are drawn in z-order, then in order
// of addition. Position is the anchor point's place in the parent's coordinates; the anchor
// is given in fractions of the content size ((0.5, 0.5) is the centre).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;
class Scene;
class PhysicsBody;
class EventListener;
struct RenderContext;

using ScheduleCallback = std::function<void(float)>;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create() { return engine::create<Node>(); }
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- tree ------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // cleanup: also stop the child's actions, schedules and listeners (recursively).
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    // The scene this node is in, or null.
    Scene* getScene() const;
    bool isRunning() const { return _running; }

    // ---- geometry --------------------------------------------------------------------
    void setPosition(float x, float y);
    void setPosition(const Vec2& p) { setPosition(p.x, p.y); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(x, _position.y); }
    void setPositionY(float y) { setPosition(_position.x, y); }
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // The orbit-camera action's turn (degrees): the picture drawn as seen from a camera at
    // polar angle angleZ and azimuth angleX about the anchor (see OrbitCamera). Until first
    // set the picture is flat.
    void setOrbitAngles(float angleX, float angleZ);
    float getOrbitAngleX() const { return _orbitX; }
    float getOrbitAngleZ() const { return _orbitZ; }
    bool isOrbiting() const { return _orbiting; }
    // How the orbit turn maps the node's own coordinates as drawn (identity until set); it
    // applies to the node and its children.
    AffineTransform getOrbitViewTransform() const;
    // Bounding box in the parent's coordinates (includes scale and rotation).
    Rect getBoundingBox() const;
    // The area a finger may touch the node in: its bounding box, grown on each side by the
    // margins (parent units), so that a small picture still takes a thumb. It moves with the
    // node; the trace's tree gives it as "zone" where margins are set.
    struct TouchMargins {
        float left = 0, right = 0, bottom = 0, top = 0;
    };
    void setTouchMargins(const TouchMargins& margins) { _touchMargins = margins, _hasTouchMargins = true; }
    bool hasTouchMargins() const { return _hasTouchMargins; }
    Rect getTouchZone() const;
    AffineTransform getNodeToParentTransform() const;
    // Goes up by one on every change of position, anchor, size, scale or rotation, so that
    // followers (physics bodies) can tell whether code or an action moved the node.
    unsigned getTransformVersion() const { return _transformVersion; }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }

    // ---- looks -----------------------------------------------------------------------
    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }
    // Visible itself and through every ancestor.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    // Children are drawn with this node's opacity multiplied in; they never take its tint.

    // ---- identity --------------------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    int getLocalZOrder() const { return _localZOrder; }
    unsigned getOrderOfArrival() const { return _orderOfArrival; }
    // The class name of the object, without namespace ("LoadScene").
    const std::string& getClassName() const;

    // ---- actions ---------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // In the order they were run; an action stopped during this frame's step is still listed
    // (marked stopped) until the step ends.
    const std::vector<Action*>& getRunningActions() const { return _actions; }

    // ---- scheduling ------------------------------------------------------------------
    // Calls `callback` every `interval` seconds of game time with the time elapsed since the
    // previous call; the first call comes `interval` seconds after scheduling. Scheduling the
    // same key again changes its interval.
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ---- physics ---------------------------------------------------------------------
    // Takes a reference on the body; the body joins the world when this node enters a
    // running scene that has one. Null detaches the current body.
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }

    // ---- lifecycle -------------------------------------------------------------------
    // Entering a running scene: resumes this node's actions, schedules and listeners.
    virtual void onEnter();
    // Leaving it: pauses them (they stop for good on cleanup).
    virtual void onExit();
    // Stops every action, schedule and listener of this node and its children.
    virtual void cleanup();

    // ---- drawing ---------------------------------------------------------------------
    // Walks the tree in drawing order; `parentWorld` is the parent's node-to-world transform.
    virtual void visit(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity,
                       Color3B parentColor);
    // Draws this node only (children are drawn by visit).
    virtual void draw(RenderContext&, const AffineTransform& /*world*/, float /*opacity*/, Color3B /*color*/) {}

    // Internal: bookkeeping used by the action manager and the event dispatcher.
    std::vector<Action*>& actionsInternal() { return _actions; }
    std::vector<EventListener*>& listenersInternal() { return _listeners; }
    void sortChildrenIfNeeded() const;

protected:
    virtual void onTransformChanged() { ++_transformVersion; }
    void insertChild(Node* child, int z, int tag);
    void detachChild(Node* child, bool cleanup);

    // The tree.
    Node* _parent = nullptr;
    std::vector<Node*> mutable _children;
    bool mutable _childrenNeedSort = false;
    int _tag = INVALID_TAG;
    std::string _name;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    // Place and shape.
    Vec2 _position;
    Vec2 _anchorPoint;
    // Layers and scenes place their origin at their position, whatever the anchor.
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _rotation = 0;
    float _orbitX = 0, _orbitZ = 0;
    bool _orbiting = false;
    TouchMargins _touchMargins;
    bool _hasTouchMargins = false;
    unsigned _transformVersion = 0;
    // Looks.
    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color;
    // Life in the running scene.
    bool _running = false;
    std::vector<Action*> _actions;
    std::vector<EventListener*> _listeners;
    PhysicsBody* _physicsBody = nullptr;
};

// A class's name without its namespaces from the compiler's name of its type (typeid's, in
// the Itanium C++ ABI's form): "6Sprite" and "N4game9LoadSceneE" give "Sprite" and
// "LoadScene". A name of another form (a template, a class local to a function) comes back
// as it is.
std::string classNameOfType(const char* mangled);

}  // namespace engine
