// Rigid bodies over Chipmunk2D: the world a physics scene owns, bodies on nodes, and contact
// callbacks.
//
// Units are the scene's: points, seconds, points per second; gravity in points per second
// squared (the fight uses (0, -980), y up).
//
// A body belongs to one node. Its shapes are given in the coordinate space of the node's
// parent, relative to the node's position: a body made from a node's bounding-box size matches
// what the node shows, and a body on a child of a scaled sprite scales with that sprite.
// Attaching a body puts the node's anchor at its centre.
//
// A body is in its scene's world while its node is in a running scene that has one and the
// body is enabled; a disabled body takes part in nothing. Before each step, a body whose node
// (or an ancestor of it) was moved since the last step takes the node's place; after the step,
// a dynamic body writes its place back to its node. A non-dynamic body follows its node (it
// rides along on its parent sprite) and pushes dynamic bodies without being pushed; two
// non-dynamic bodies never touch each other.
//
// Contacts: a pair collides when each one's category meets the other's collision mask; the
// scene's contact listeners hear of it when either's category meets the other's contact-test
// mask. Inside a callback game code may remove nodes, enable and disable bodies, add nodes
// with bodies and start actions: every change to the world waits until the step is over, and
// a removed node stays alive until then.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/touch.h"

struct cpBody;
struct cpShape;
struct cpSpace;
struct cpArbiter;

namespace engine {

class Node;
class Scene;
class PhysicsBody;
class PhysicsWorld;
struct RenderContext;

struct PhysicsMaterial {
    float density = 0.1f;      // mass per square point
    float restitution = 0.5f;  // bounce: 0 none, 1 fully elastic (multiplied with the other's)
    float friction = 0.5f;     // Coulomb coefficient (multiplied with the other's)
};

inline constexpr uint32_t kPhysicsAllBits = 0xFFFFFFFFu;

// ---- shapes ------------------------------------------------------------------------------

// One convex piece of a body; the body owns it.
class PhysicsShape {
public:
    enum class Type { Circle, Polygon };

    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;
    ~PhysicsShape();

    PhysicsBody* getBody() const { return _body; }
    Type getType() const { return _type; }
    const PhysicsMaterial& getMaterial() const { return _material; }

    // The vertices as they are in the world now (the parent's scale applied), relative to the
    // body's position and before its rotation. A circle has none.
    std::vector<Vec2> getPoints() const;
    // A circle's radius, a polygon's 0.
    float getRadius() const;
    // Area in square points, as the shape is now.
    float getArea() const;
    // World bounds where the body is now.
    Rect getBoundingBox() const;

    void setCategoryBitmask(uint32_t mask) { _category = mask; }
    uint32_t getCategoryBitmask() const { return _category; }
    void setCollisionBitmask(uint32_t mask) { _collision = mask; }
    uint32_t getCollisionBitmask() const { return _collision; }
    void setContactTestBitmask(uint32_t mask) { _contactTest = mask; }
    uint32_t getContactTestBitmask() const { return _contactTest; }

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    struct CpShapeFree {
        void operator()(cpShape* s) const;
    };
    PhysicsShape(PhysicsBody* body, Type type, const PhysicsMaterial& material);
    // Rebuilds the Chipmunk geometry for the parent's scale (sx, sy).
    void applyScale(float sx, float sy);
    // Moment of inertia about the body's origin for a given mass, at the current scale.
    double momentFor(double mass) const;

    PhysicsBody* _body;
    Type _type;
    PhysicsMaterial _material;
    // A polygon's points as given at creation: the parent's coordinates, relative to the node's
    // position.
    std::vector<Vec2> _localPoints;
    Vec2 _localCentre;       // circle
    float _localRadius = 0;  // circle
    uint32_t _category = kPhysicsAllBits, _collision = kPhysicsAllBits, _contactTest = 0;
    std::unique_ptr<cpShape, CpShapeFree> _cp;
};

// ---- bodies ------------------------------------------------------------------------------

class PhysicsBody : public Ref {
public:
    // A convex polygon from its vertices (any winding; the convex hull is taken).
    static PhysicsBody* createPolygon(const Vec2* points, int count, const PhysicsMaterial& material = {},
                                      const Vec2& offset = Vec2());
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = {}, const Vec2& offset = Vec2());
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {}, const Vec2& offset = Vec2());
    // Four walls of thickness `borderWidth` just outside a rectangle of `size` centred on the
    // node, so that the rectangle's edges are the inner faces. Not dynamic.
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = {}, float borderWidth = 1,
                                      const Vec2& offset = Vec2());

    PhysicsBody();
    ~PhysicsBody() override;
    bool init();

    PhysicsShape* getFirstShape() const { return _shapeList.empty() ? nullptr : _shapeList.front(); }

    // Dynamic bodies move under forces and write their place back to their node; others
    // follow their node. New bodies are dynamic (edge boxes are not).
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    // Until set, the mass is the sum of density times area over the shapes.
    void setMass(float mass);
    float getMass() const;
    void setGravityEnable(bool enable);
    // Off: the body never turns (its moment is infinite).
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotation; }
    // A disabled body is out of the world.
    void setEnabled(bool enable);
    bool isEnabled() const { return _enabled; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    // Set on every shape of the body. Defaults: all, all, none.
    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const { return _category; }
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const { return _collision; }
    void setContactTestBitmask(uint32_t mask);
    uint32_t getContactTestBitmask() const { return _contactTest; }

    // Points per second.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // The body's place in the world (the scene's coordinates).
    Vec2 getPosition() const;

    Node* getNode() const { return _node; }
    // The world that holds the body now (null while it is out of every world).
    PhysicsWorld* getWorld() const { return _world; }

    // Hooks called by the node that owns the body.
    void attachedToNode(Node* node);
    void nodeEntered();
    void nodeExited();

private:
    friend class PhysicsWorld;
    struct CpBodyFree {
        void operator()(cpBody* b) const;
    };
    void addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material);
    void addCircle(float radius, const Vec2& centre, const PhysicsMaterial& material);
    PhysicsWorld* desiredWorld() const;
    // Brings the body's membership, type and mass in line with its settings, now or (while
    // the world steps) once the step is over.
    void reconcile();
    void applyType();
    void applyMass();
    // Parent-to-scene transform and its parts, cached while no ancestor moves.
    void refreshParent(uint64_t ancestorVersion);
    // Before a step: take the node's place if it moved.
    void syncFromNode();
    // After a step: a dynamic body's place goes back to its node.
    void writeBackToNode();

    std::unique_ptr<cpBody, CpBodyFree> _cp;
    std::vector<std::unique_ptr<PhysicsShape>> _shapes;
    std::vector<PhysicsShape*> _shapeList;
    Node* _node = nullptr;
    PhysicsWorld* _world = nullptr;    // whose space holds the body
    PhysicsWorld* _desired = nullptr;  // where it belongs, as last worked out
    PhysicsWorld* _pendingIn = nullptr;
    bool _dynamic = true, _gravity = true, _rotation = true, _enabled = true;
    bool _massSet = false, _massDirty = true;
    float _mass = 0;
    int _tag = 0;
    uint32_t _category = kPhysicsAllBits, _collision = kPhysicsAllBits, _contactTest = 0;
    int _depth = 0;

    // Sync bookkeeping: the node's and its ancestors' transform versions when the body last
    // took (or gave) its place.
    bool _needsSync = true;
    unsigned _nodeVersion = 0;
    uint64_t _ancestorVersion = 0;
    bool _ancestorsMovedInStep = false;
    bool _parentValid = false;
    uint64_t _parentVersion = 0;
    AffineTransform _parentToScene, _sceneToParent;
    float _parentAngle = 0;          // radians, counter-clockwise
    float _scaleX = 1, _scaleY = 1;  // the parent's scale, applied to the shapes
};

// ---- contacts ----------------------------------------------------------------------------

class PhysicsContact {
public:
    // The world makes one for each pair that begins or stops touching; a test may make one
    // to hand a listener a pair in an order of its choosing.
    PhysicsContact(PhysicsShape* a, PhysicsShape* b) : _a(a), _b(b) {}
    // Which shape is first is the physics engine's choice.
    PhysicsShape* getShapeA() const { return _a; }
    PhysicsShape* getShapeB() const { return _b; }

private:
    PhysicsShape* _a;
    PhysicsShape* _b;
};

// Hears the contacts of the world of its node's scene while that node is in a running scene.
// Register it with addEventListenerWithSceneGraphPriority.
class EventListenerPhysicsContact : public EventListener {
public:
    static EventListenerPhysicsContact* create() { return engine::create<EventListenerPhysicsContact>(); }
    EventListenerPhysicsContact();
    ~EventListenerPhysicsContact() override;
    bool init() { return true; }

    // true: the pair collides as usual; false: it is ignored until the two separate.
    std::function<bool(PhysicsContact&)> onContactBegin;
    // Once for every pair whose begin was heard, when they part (or one leaves the world).
    std::function<void(PhysicsContact&)> onContactSeparate;
};

// ---- the world ---------------------------------------------------------------------------

class PhysicsWorld {
public:
    static constexpr int kDebugDrawNone = 0;
    static constexpr int kDebugDrawShapes = 1;

    struct DebugSegment {
        Vec2 a, b;
        Color4B color;
    };

    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene* getScene() const { return _scene; }
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;

    // Non-zero: outlines of every shape are drawn over the scene. Off by default.
    void setDebugDrawMask(int mask) { _debugDrawMask = mask; }
    int getDebugDrawMask() const { return _debugDrawMask; }
    // The outlines in design coordinates (dynamic bodies green, others orange), whatever
    // the mask; debugDraw hands them to the renderer when the mask is set.
    std::vector<DebugSegment> debugSegments() const;
    void debugDraw(RenderContext& ctx) const;
    // The colour of each body's outlines instead (empty: the defaults above).
    void setDebugColors(std::function<Color4B(const PhysicsBody&)> colors) { _debugColors = std::move(colors); }

    // One frame: sync the bodies with their nodes, step the simulation `kSubsteps` times
    // over dt, write dynamic bodies back, then apply the changes made by the callbacks.
    void step(float dt);
    static constexpr int kSubsteps = 1;
    // Called at the end of every step, once the dynamic bodies' places are back on their
    // nodes and the callbacks' changes are applied: for a rule the frame must show that the
    // simulation would otherwise break within the frame (a node moved here takes its body
    // along before the next step). Empty: nothing.
    void setAfterStep(std::function<void()> afterStep) { _afterStep = std::move(afterStep); }

    // Bodies in the world now, parents before children.
    const std::vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    // True while the simulation runs (its callbacks included).
    bool isLocked() const { return _lock > 0; }

private:
    friend class PhysicsBody;
    struct Callbacks;
    struct CpSpaceFree {
        void operator()(cpSpace* s) const;
    };
    void lock() { ++_lock; }
    void unlock();
    void defer(PhysicsBody* body);
    void flushPending();
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    bool contactBegan(cpArbiter* arb);
    void contactSeparated(cpArbiter* arb);
    // Calls the listeners of this world's scene; false when any begin callback said so.
    bool dispatch(PhysicsContact& contact, bool begin);

    struct Pending {
        RefPtr<PhysicsBody> body;
        RefPtr<Node> node;
    };

    Scene* _scene;
    std::unique_ptr<cpSpace, CpSpaceFree> _space;
    std::vector<PhysicsBody*> _bodies;
    std::vector<Pending> _pending;
    int _lock = 0;
    bool _dying = false;
    int _debugDrawMask = kDebugDrawNone;
    std::function<Color4B(const PhysicsBody&)> _debugColors;
    std::function<void()> _afterStep;
};

}  // namespace engine
