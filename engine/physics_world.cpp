// The world a physics scene owns: the Chipmunk space, the frame's step, contacts and their
// listeners, changes deferred while the space is busy, and the debug outlines.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics.h"
#include "engine/physics_internal.h"
#include "engine/render_context.h"
#include "engine/scene.h"

namespace engine {

using namespace physics_detail;

namespace {

// Every contact listener alive, in the order they were made. Never destroyed, so that a
// listener released during the process's exit still finds it.
std::vector<EventListenerPhysicsContact*>& contactListeners() {
    static auto* list = new std::vector<EventListenerPhysicsContact*>();
    return *list;
}

// Marks an arbiter whose begin the listeners heard, so that they hear its separate too.
char g_heard;

// Debian's Chipmunk is a debug build that prints a banner on standard output the first time
// a space is made. The game's standard output is part of what it shows (and of its trace),
// so that one banner goes to /dev/null.
cpSpace* newSpaceQuietly() {
    static bool announced = false;
    if (announced) return cpSpaceNew();
    announced = true;
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    if (saved >= 0 && devNull >= 0) dup2(devNull, STDOUT_FILENO);
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (devNull >= 0) close(devNull);
    return space;
}

constexpr Color4B kDynamicColor{40, 220, 90, 255};
constexpr Color4B kStaticColor{255, 150, 30, 255};
constexpr int kCircleSegments = 16;

}  // namespace

// ---- listeners ---------------------------------------------------------------------------

EventListenerPhysicsContact::EventListenerPhysicsContact() { contactListeners().push_back(this); }

EventListenerPhysicsContact::~EventListenerPhysicsContact() {
    auto& list = contactListeners();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---- Chipmunk's callbacks ----------------------------------------------------------------

struct PhysicsWorld::Callbacks {
    static cpBool begin(cpArbiter* arb, cpSpace*, cpDataPointer world) {
        return static_cast<PhysicsWorld*>(world)->contactBegan(arb) ? cpTrue : cpFalse;
    }
    static cpBool preSolve(cpArbiter*, cpSpace*, cpDataPointer) { return cpTrue; }
    static void postSolve(cpArbiter*, cpSpace*, cpDataPointer) {}
    static void separate(cpArbiter* arb, cpSpace*, cpDataPointer world) {
        static_cast<PhysicsWorld*>(world)->contactSeparated(arb);
    }
};

// ---- the world ---------------------------------------------------------------------------

void PhysicsWorld::CpSpaceFree::operator()(cpSpace* s) const { cpSpaceFree(s); }

PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene), _space(newSpaceQuietly()) {
    cpSpaceSetGravity(_space.get(), cpv(0, -980));
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space.get());
    handler->beginFunc = Callbacks::begin;
    handler->preSolveFunc = Callbacks::preSolve;
    handler->postSolveFunc = Callbacks::postSolve;
    handler->separateFunc = Callbacks::separate;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
    // The scene's nodes have left (a scene is destroyed only after its exit); take out what
    // is still here without calling anyone back.
    _dying = true;
    ++_lock;
    for (PhysicsBody* body : _bodies) {
        for (PhysicsShape* s : body->_shapeList)
            if (cpShapeGetSpace(s->_cp.get()) == _space.get()) cpSpaceRemoveShape(_space.get(), s->_cp.get());
        if (cpBodyGetSpace(body->_cp.get()) == _space.get()) cpSpaceRemoveBody(_space.get(), body->_cp.get());
        body->_world = nullptr;
        if (body->_desired == this) body->_desired = nullptr;
    }
    _bodies.clear();
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (Pending& p : pending) {
        if (p.body->_pendingIn == this) p.body->_pendingIn = nullptr;
        if (p.body->_desired == this) p.body->_desired = nullptr;
    }
    pending.clear();
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (isFinite(gravity)) cpSpaceSetGravity(_space.get(), toCp(gravity));
}

Vec2 PhysicsWorld::getGravity() const { return fromCp(cpSpaceGetGravity(_space.get())); }

void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || _lock > 0) return;
    for (PhysicsBody* body : _bodies) body->syncFromNode();
    lock();
    const double h = double(dt) / kSubsteps;
    for (int i = 0; i < kSubsteps; ++i) cpSpaceStep(_space.get(), h);
    // Whether an ancestor moved during the step is judged before any node is written.
    for (PhysicsBody* body : _bodies)
        if (body->_dynamic && body->_node)
            body->_ancestorsMovedInStep = ancestorVersion(body->_node) != body->_ancestorVersion;
    for (PhysicsBody* body : _bodies)
        if (body->_dynamic) body->writeBackToNode();
    unlock();
    if (_afterStep) _afterStep();
}

// ---- membership --------------------------------------------------------------------------

void PhysicsWorld::unlock() {
    if (--_lock == 0 && !_pending.empty() && !_dying) flushPending();
}

void PhysicsWorld::defer(PhysicsBody* body) {
    if (body->_pendingIn) return;  // already waiting; its turn re-reads every setting
    body->_pendingIn = this;
    _pending.push_back({RefPtr<PhysicsBody>(body), RefPtr<Node>(body->_node)});
}

void PhysicsWorld::flushPending() {
    while (!_pending.empty() && _lock == 0) {
        std::vector<Pending> batch;
        batch.swap(_pending);
        for (Pending& p : batch) {
            if (p.body->_pendingIn == this) p.body->_pendingIn = nullptr;
            p.body->reconcile();
        }
        // Releasing the batch may free nodes removed during the step, and their bodies.
    }
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    body->_world = this;
    body->_desired = this;
    body->applyType();
    body->_needsSync = true;
    body->_parentValid = false;
    body->syncFromNode();
    if (body->_massDirty) body->applyMass();
    cpSpaceAddBody(_space.get(), body->_cp.get());
    for (PhysicsShape* s : body->_shapeList) cpSpaceAddShape(_space.get(), s->_cp.get());
    int depth = 0;
    for (const Node* p = body->_node->getParent(); p; p = p->getParent()) ++depth;
    body->_depth = depth;
    auto at = std::upper_bound(_bodies.begin(), _bodies.end(), depth,
                               [](int d, const PhysicsBody* b) { return d < b->_depth; });
    _bodies.insert(at, body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    // Chipmunk calls separate for every pair the body's shapes were in.
    lock();
    for (PhysicsShape* s : body->_shapeList)
        if (cpShapeGetSpace(s->_cp.get()) == _space.get()) cpSpaceRemoveShape(_space.get(), s->_cp.get());
    if (cpBodyGetSpace(body->_cp.get()) == _space.get()) cpSpaceRemoveBody(_space.get(), body->_cp.get());
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), body), _bodies.end());
    body->_world = nullptr;
    unlock();
}

// ---- contacts ----------------------------------------------------------------------------

bool PhysicsWorld::contactBegan(cpArbiter* arb) {
    cpArbiterSetUserData(arb, nullptr);
    CP_ARBITER_GET_SHAPES(arb, a, b);
    auto* sa = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
    auto* sb = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
    if (_dying || !sa || !sb) return false;
    // A body disabled or removed earlier in this step is out already, though Chipmunk still
    // holds it until the step is over.
    if (sa->_body->_desired != this || sb->_body->_desired != this) return false;
    const bool collide = (sa->_category & sb->_collision) && (sb->_category & sa->_collision);
    const bool heard = (sa->_category & sb->_contactTest) || (sb->_category & sa->_contactTest);
    if (!heard) return collide;
    cpArbiterSetUserData(arb, &g_heard);
    PhysicsContact contact(sa, sb);
    const bool keep = dispatch(contact, true);
    return collide && keep;
}

void PhysicsWorld::contactSeparated(cpArbiter* arb) {
    if (cpArbiterGetUserData(arb) != &g_heard) return;
    cpArbiterSetUserData(arb, nullptr);
    if (_dying) return;
    CP_ARBITER_GET_SHAPES(arb, a, b);
    auto* sa = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
    auto* sb = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
    if (!sa || !sb) return;
    PhysicsContact contact(sa, sb);
    dispatch(contact, false);
}

bool PhysicsWorld::dispatch(PhysicsContact& contact, bool begin) {
    auto hears = [this](EventListenerPhysicsContact* l) {
        Node* n = l->getNode();
        return n && !l->isRemovedInternal() && l->isEnabled() && n->isRunning() && n->getScene() == _scene;
    };
    std::vector<EventListenerPhysicsContact*> listeners;
    for (EventListenerPhysicsContact* l : contactListeners())
        if (hears(l) && (begin ? bool(l->onContactBegin) : bool(l->onContactSeparate))) listeners.push_back(l);
    for (EventListenerPhysicsContact* l : listeners) l->retain();
    bool keep = true;
    for (EventListenerPhysicsContact* l : listeners) {
        if (!hears(l)) continue;  // its node left during an earlier callback
        // A copy: the callback may replace itself.
        if (begin) {
            auto callback = l->onContactBegin;
            if (callback && !callback(contact)) keep = false;
        } else {
            auto callback = l->onContactSeparate;
            if (callback) callback(contact);
        }
    }
    for (EventListenerPhysicsContact* l : listeners) l->release();
    return keep;
}

// ---- debug outlines ----------------------------------------------------------------------

std::vector<PhysicsWorld::DebugSegment> PhysicsWorld::debugSegments() const {
    std::vector<DebugSegment> out;
    const AffineTransform root = _scene ? _scene->getNodeToParentTransform() : AffineTransform{};
    for (const PhysicsBody* body : _bodies) {
        const Color4B color = _debugColors ? _debugColors(*body) : body->_dynamic ? kDynamicColor : kStaticColor;
        cpBody* cb = body->_cp.get();
        auto world = [&](cpVect local) { return root.apply(fromCp(cpBodyLocalToWorld(cb, local))); };
        for (const PhysicsShape* s : body->_shapeList) {
            if (s->_type == PhysicsShape::Type::Polygon) {
                int n = cpPolyShapeGetCount(s->_cp.get());
                for (int i = 0; i < n; ++i)
                    out.push_back({world(cpPolyShapeGetVert(s->_cp.get(), i)),
                                   world(cpPolyShapeGetVert(s->_cp.get(), (i + 1) % n)), color});
            } else {
                cpVect c = cpCircleShapeGetOffset(s->_cp.get());
                double r = cpCircleShapeGetRadius(s->_cp.get());
                auto rim = [&](int i) {
                    double t = 2 * kPi * i / kCircleSegments;
                    return world(cpv(c.x + r * std::cos(t), c.y + r * std::sin(t)));
                };
                for (int i = 0; i < kCircleSegments; ++i) out.push_back({rim(i), rim(i + 1), color});
                out.push_back({world(c), rim(0), color});  // shows the turn
            }
        }
    }
    return out;
}

void PhysicsWorld::debugDraw(RenderContext& ctx) const {
    if (_debugDrawMask == kDebugDrawNone) return;
    for (const DebugSegment& s : debugSegments()) ctx.drawSegment(s.a, s.b, s.color);
}

}  // namespace engine
