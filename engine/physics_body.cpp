// Bodies and their shapes: geometry, mass, membership of a world and the sync with the node.
#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/physics_internal.h"
#include "engine/scene.h"

namespace engine {

using namespace physics_detail;

namespace {

// A weightless dynamic body would make the solver divide by zero; it gets unit mass.
constexpr double kFallbackMass = 1.0;
// A parent scaled to nothing still leaves the shapes this much of their size, so that
// Chipmunk never sees a polygon without area.
constexpr float kMinScale = 1e-4f;

// Keeps the sign, so a mirrored parent still mirrors: -0.00001 becomes -0.0001, and 0 becomes
// +0.0001. NaN and infinity count as unscaled.
float clampScale(float s) {
    if (!std::isfinite(s)) return 1;
    if (std::fabs(s) < kMinScale) return s < 0 ? -kMinScale : kMinScale;
    return s;
}

// The space's gravity arrives as the unnamed vector and is replaced by zero; damping and applied
// forces still work as usual.
void updateVelocityWithoutGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

// Non-dynamic bodies are placed by their node only; a velocity given to one pushes what it
// touches but does not move it.
void holdPosition(cpBody*, cpFloat) {}

// The test runs on the convex hull, so a concave outline passes, while points on one line, such as
// (0,0), (1,0), (2,0), leave a hull of two and fail.
bool validPolygon(const std::vector<Vec2>& points) {
    if (points.size() < 3) return false;
    std::vector<cpVect> v, hull(points.size());
    for (Vec2 p : points) {
        if (!isFinite(p)) return false;
        v.push_back(toCp(p));
    }
    int n = cpConvexHull(int(v.size()), v.data(), hull.data(), nullptr, 0);
    return n >= 3 && std::fabs(cpAreaForPoly(n, hull.data(), 0)) > 0;
}

}  // namespace

// ---- shapes ------------------------------------------------------------------------------

void PhysicsShape::CpShapeFree::operator()(cpShape* s) const { cpShapeFree(s); }

PhysicsShape::PhysicsShape(PhysicsBody* body, Type type, const PhysicsMaterial& material)
    : _body(body), _type(type), _material(material) {}

PhysicsShape::~PhysicsShape() = default;

// Always starts from the unscaled local geometry, so repeated scale changes don't pile up. The
// area changes too, so the caller has to mark the mass dirty.
void PhysicsShape::applyScale(float sx, float sy) {
    if (_type == Type::Polygon) {
        std::vector<cpVect> v;
        v.reserve(_localPoints.size());
        for (Vec2 p : _localPoints) v.push_back(cpv(double(p.x) * sx, double(p.y) * sy));
        // Chipmunk builds the hull again here, which restores the winding that a negative scale
        // turns round.
        cpPolyShapeSetVerts(_cp.get(), int(v.size()), v.data(), cpTransformIdentity);
    } else {
        // A circle can't become an ellipse, so it takes the mean of both scales: radius 10 under
        // scales 2 and 1 becomes 15. The offset still follows each axis.
        cpCircleShapeSetRadius(_cp.get(), double(_localRadius) * (std::fabs(sx) + std::fabs(sy)) / 2);
        cpCircleShapeSetOffset(_cp.get(), cpv(double(_localCentre.x) * sx, double(_localCentre.y) * sy));
    }
}

// Gives the hull Chipmunk holds, scaled and in body coordinates, which may have fewer points or
// another order than those passed at creation. A circle gives an empty list.
std::vector<Vec2> PhysicsShape::getPoints() const {
    std::vector<Vec2> out;
    if (_type != Type::Polygon) return out;
    int n = cpPolyShapeGetCount(_cp.get());
    out.reserve(size_t(n));  // asked for twice on every state line of a traced fight
    for (int i = 0; i < n; ++i) out.push_back(fromCp(cpPolyShapeGetVert(_cp.get(), i)));
    return out;
}

float PhysicsShape::getRadius() const { return _type == Type::Circle ? float(cpCircleShapeGetRadius(_cp.get())) : 0; }

float PhysicsShape::getArea() const {
    if (_type == Type::Circle) return float(cpAreaForCircle(0, cpCircleShapeGetRadius(_cp.get())));
    int n = cpPolyShapeGetCount(_cp.get());
    std::vector<cpVect> v(n);
    for (int i = 0; i < n; ++i) v[i] = cpPolyShapeGetVert(_cp.get(), i);
    return float(std::fabs(cpAreaForPoly(n, v.data(), 0)));
}

// The moment is taken about the body's origin, not the shape's own centre, so an offset adds to
// it: mass 2, radius 3, centre (4,0) gives 2 * (9/2 + 16) = 41. This lets applyMass() simply add
// the shapes up.
double PhysicsShape::momentFor(double mass) const {
    if (_type == Type::Circle)
        return cpMomentForCircle(mass, 0, cpCircleShapeGetRadius(_cp.get()), cpCircleShapeGetOffset(_cp.get()));
    int n = cpPolyShapeGetCount(_cp.get());
    std::vector<cpVect> v(n);
    for (int i = 0; i < n; ++i) v[i] = cpPolyShapeGetVert(_cp.get(), i);
    return cpMomentForPoly(mass, n, v.data(), cpvzero, 0);
}

// Recomputed from the body's present position and angle, so it is in scene coordinates and holds
// even between steps.
Rect PhysicsShape::getBoundingBox() const {
    cpBB bb = cpShapeCacheBB(_cp.get());
    return {float(bb.l), float(bb.b), float(bb.r - bb.l), float(bb.t - bb.b)};
}

// ---- creation ----------------------------------------------------------------------------

void PhysicsBody::CpBodyFree::operator()(cpBody* b) const { cpBodyFree(b); }

PhysicsBody::PhysicsBody() = default;

PhysicsBody::~PhysicsBody() {
    // A body leaves its world before its last reference goes (its node's exit, or the
    // world's own end); this only guards against a world that outlived that rule.
    if (_world && !_world->isLocked()) _world->removeBody(this);
    _shapeList.clear();
    _shapes.clear();  // shapes before the body they refer to
}

bool PhysicsBody::init() {
    // Mass 1 and an infinite moment are placeholders until applyMass() runs, which happens at the
    // latest when the body joins a world.
    _cp.reset(cpBodyNew(1, INFINITY));
    if (!_cp) return false;
    cpBodySetUserData(_cp.get(), this);
    return true;
}

// Keeps the unscaled points for applyScale(). The shape is not put into a space here:
// PhysicsWorld::addBody() does that for the whole list, so shapes are added before the body joins
// a world.
void PhysicsBody::addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material) {
    auto shape = std::unique_ptr<PhysicsShape>(new PhysicsShape(this, PhysicsShape::Type::Polygon, material));
    shape->_localPoints = points;
    std::vector<cpVect> v;
    for (Vec2 p : points) v.push_back(toCp(p));
    shape->_cp.reset(cpPolyShapeNew(_cp.get(), int(v.size()), v.data(), cpTransformIdentity, 0));
    cpShapeSetElasticity(shape->_cp.get(), material.restitution);
    cpShapeSetFriction(shape->_cp.get(), material.friction);
    // Contact callbacks get from the Chipmunk shape back to this object through the user data. The
    // address holds when _shapes grows, because the vector moves the owning pointers and not the
    // shapes.
    cpShapeSetUserData(shape->_cp.get(), shape.get());
    _shapeList.push_back(shape.get());
    _shapes.push_back(std::move(shape));
}

void PhysicsBody::addCircle(float radius, const Vec2& centre, const PhysicsMaterial& material) {
    auto shape = std::unique_ptr<PhysicsShape>(new PhysicsShape(this, PhysicsShape::Type::Circle, material));
    shape->_localCentre = centre;
    shape->_localRadius = radius;
    shape->_cp.reset(cpCircleShapeNew(_cp.get(), radius, toCp(centre)));
    cpShapeSetElasticity(shape->_cp.get(), material.restitution);
    cpShapeSetFriction(shape->_cp.get(), material.friction);
    cpShapeSetUserData(shape->_cp.get(), shape.get());
    _shapeList.push_back(shape.get());
    _shapes.push_back(std::move(shape));
}

// The offset is built into the vertices, so the body's origin stays at the node's position. Gives
// null for fewer than three points, a non-finite point or an outline without area.
PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    if (!points || count < 3) return nullptr;
    std::vector<Vec2> local;
    for (int i = 0; i < count; ++i) local.push_back(points[i] + offset);
    if (!validPolygon(local)) return nullptr;
    auto* body = engine::create<PhysicsBody>();
    if (body) body->addPolygon(local, material);
    return body;
}

// Centred on the offset: 40 by 20 gives corners at ±20 and ±10. A zero or NaN side is turned down
// by createPolygon().
PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    float w = size.width / 2, h = size.height / 2;
    Vec2 corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    return createPolygon(corners, 4, material, offset);
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values.
    if (!(radius > 0) || !std::isfinite(radius) || !isFinite(offset)) return nullptr;
    auto* body = engine::create<PhysicsBody>();
    if (body) body->addCircle(radius, offset, material);
    return body;
}

// The walls lie outside the given size, which stays free inside. For 100 by 50 with border 5 and
// no offset, the floor spans x -55 to 55 and y -30 to -25. Floor and ceiling reach over the side
// walls, so the corners are closed.
PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float borderWidth,
                                        const Vec2& offset) {
    if (!(size.width > 0) || !(size.height > 0) || !(borderWidth > 0) || !isFinite(offset)) return nullptr;
    float l = offset.x - size.width / 2, r = offset.x + size.width / 2;
    float b = offset.y - size.height / 2, t = offset.y + size.height / 2;
    float d = borderWidth;
    auto wall = [](float x0, float y0, float x1, float y1) {
        return std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    auto* body = engine::create<PhysicsBody>();
    if (!body) return nullptr;
    body->addPolygon(wall(l - d, b - d, r + d, b), material);  // floor
    body->addPolygon(wall(l - d, t, r + d, t + d), material);  // ceiling
    body->addPolygon(wall(l - d, b, l, t), material);          // left
    body->addPolygon(wall(r, b, r + d, t), material);          // right
    // Set directly, since the body has no world yet; addBody() passes the type on to Chipmunk.
    body->_dynamic = false;
    return body;
}

// ---- settings ----------------------------------------------------------------------------

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    _massDirty = true;
    reconcile();
}

// An explicit mass takes precedence over the densities; they then decide just how it is shared
// among the shapes for the moment.
void PhysicsBody::setMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) return;
    _massSet = true;
    _mass = mass;
    _massDirty = true;
    reconcile();
}

// Without an explicit mass this follows the present scale, as areas do. It can return 0 where
// applyMass() gives Chipmunk the fallback mass.
float PhysicsBody::getMass() const {
    if (_massSet) return _mass;
    double m = 0;
    for (auto& s : _shapes) m += double(s->_material.density) * s->getArea();
    return float(m);
}

// Takes effect at once, even during a step, because swapping the function doesn't change the
// space's contents.
void PhysicsBody::setGravityEnable(bool enable) {
    _gravity = enable;
    cpBodySetVelocityUpdateFunc(_cp.get(), _gravity ? cpBodyUpdateVelocity : updateVelocityWithoutGravity);
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (enable == _rotation) return;
    _rotation = enable;
    _massDirty = true;
    reconcile();
}

// During a step the removal waits, but reconcile() clears _desired at once, so new contacts of a
// disabled body are already ignored.
void PhysicsBody::setEnabled(bool enable) {
    if (enable == _enabled) return;
    _enabled = enable;
    reconcile();
}

// The masks are read from the shapes when a contact begins, so a change doesn't alter pairs
// already touching. Colliding needs each side's category in the other's collision mask.
void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    _category = mask;
    for (auto& s : _shapes) s->_category = mask;
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    _collision = mask;
    for (auto& s : _shapes) s->_collision = mask;
}

void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    _contactTest = mask;
    for (auto& s : _shapes) s->_contactTest = mask;
}

// A non-finite velocity is dropped and the old one stays, as NaN would spread through the solver.
void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (isFinite(velocity)) cpBodySetVelocity(_cp.get(), toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const { return fromCp(cpBodyGetVelocity(_cp.get())); }
Vec2 PhysicsBody::getPosition() const { return fromCp(cpBodyGetPosition(_cp.get())); }

// ---- node hooks and membership -----------------------------------------------------------

void PhysicsBody::attachedToNode(Node* node) {
    if (node == _node) return;
    _node = node;
    _needsSync = true;
    _parentValid = false;
    // The node's position then marks its middle, which is where the body's origin sits.
    if (node) node->setAnchorPoint({0.5f, 0.5f});
    reconcile();
}

void PhysicsBody::nodeEntered() {
    _needsSync = true;
    // The cached parent transform is keyed by a sum of versions, and different ancestors can give
    // the same sum (3 + 2 and 5), so it can't be relied on after entering.
    _parentValid = false;
    reconcile();
}

void PhysicsBody::nodeExited() { reconcile(); }

// Derived afresh from the settings, the node and its scene; null means the body belongs in no
// world.
PhysicsWorld* PhysicsBody::desiredWorld() const {
    if (!_enabled || !_node || !_node->isRunning()) return nullptr;
    Scene* scene = _node->getScene();
    return scene ? scene->getPhysicsWorld() : nullptr;
}

void PhysicsBody::reconcile() {
    // Removing a body runs separate callbacks, which may change this body again: each round
    // starts from its settings as they are then.
    for (;;) {
        PhysicsWorld* want = desiredWorld();
        // Recorded before the lock checks, so that contactBegan() sees the new wish while the
        // change itself is still waiting.
        _desired = want;
        // Both the world being left and the one being joined must be unlocked. The waiting world
        // calls reconcile() again once it is free.
        if (_world && _world->isLocked()) return _world->defer(this);
        if (want && want != _world && want->isLocked()) return want->defer(this);
        if (_world && _world != want) {
            _world->removeBody(this);
            // A move from one world to another takes two rounds: the first removes, the second
            // finds _world null and adds, unless a callback has changed the settings.
            continue;
        }
        if (_world) {
            // The type goes first, because changing it marks the mass dirty.
            applyType();
            if (_massDirty) applyMass();
        } else if (want) {
            want->addBody(this);
        }
        return;
    }
}

void PhysicsBody::applyType() {
    cpBody* b = _cp.get();
    cpBodyType type = _dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC;
    if (cpBodyGetType(b) != type) {
        cpBodySetType(b, type);
        // Chipmunk resets mass and moment when the type changes, so they have to be written again.
        _massDirty = true;
    }
    cpBodySetVelocityUpdateFunc(b, _gravity ? cpBodyUpdateVelocity : updateVelocityWithoutGravity);
    cpBodySetPositionUpdateFunc(b, _dynamic ? cpBodyUpdatePosition : holdPosition);
    // Chipmunk's own category filter stays open, since a pair may want contact events without
    // colliding; contactBegan() applies the masks instead.
    cpShapeFilter filter =
        cpShapeFilterNew(_dynamic ? CP_NO_GROUP : kNonDynamicGroup, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);
    for (auto& s : _shapes) cpShapeSetFilter(s->_cp.get(), filter);
}

void PhysicsBody::applyMass() {
    _massDirty = false;
    cpBody* b = _cp.get();
    // Chipmunk refuses a mass on a non-dynamic body. Its type may lag behind _dynamic while a
    // change waits; applyType() then marks the mass dirty again.
    if (!_dynamic || cpBodyGetType(b) != CP_BODY_TYPE_DYNAMIC) return;
    double weight = 0, area = 0;
    for (auto& s : _shapes) {
        double a = s->getArea();
        area += a;
        weight += a * s->_material.density;
    }
    double mass = _massSet ? double(_mass) : weight;
    if (!(mass > 0) || !std::isfinite(mass)) mass = kFallbackMass;
    double moment = INFINITY;
    if (_rotation) {
        // Each shape carries its share of the mass: by density times area, or by area alone
        // when every density is 0.
        moment = 0;
        for (auto& s : _shapes) {
            double a = s->getArea();
            // With areas 4 and 2 and densities 1 and 3 the weight is 10, so the shares are 0.4 and
            // 0.6; an explicit mass of 20 splits into 8 and 12.
            double share = weight > 0 ? a * s->_material.density / weight : (area > 0 ? a / area : 0);
            moment += s->momentFor(mass * share);
        }
        // An infinite moment keeps the body from turning, the same as with rotation switched off.
        if (!(moment > 0) || !std::isfinite(moment)) moment = INFINITY;
    }
    cpBodySetMass(b, mass);
    cpBodySetMoment(b, moment);
}

// ---- sync with the node ------------------------------------------------------------------

void PhysicsBody::refreshParent(uint64_t version) {
    const AffineTransform t = parentToScene(_node);
    _parentToScene = t;
    _sceneToParent = t.inverse();
    float sx = std::hypot(t.a, t.b);
    // The determinant over the x scale puts any mirroring into y. For a=0, b=2, c=-3, d=0 this
    // gives sx 2, sy 6/2 = 3 and an angle of 90 degrees. With sx 0 there is no x direction to
    // divide by or measure an angle from.
    float sy = sx > 0 ? (t.a * t.d - t.b * t.c) / sx : std::hypot(t.c, t.d);
    _parentAngle = sx > 0 ? std::atan2(t.b, t.a) : 0;
    sx = clampScale(sx);
    sy = clampScale(sy);
    // Reshapes just on a real change of scale; a parent that merely moves or turns leaves shapes
    // and mass alone.
    if (sx != _scaleX || sy != _scaleY) {
        _scaleX = sx;
        _scaleY = sy;
        for (auto& s : _shapes) s->applyScale(sx, sy);
        _massDirty = true;
    }
    _parentVersion = version;
    _parentValid = true;
}

void PhysicsBody::syncFromNode() {
    if (!_node) return;
    const uint64_t ancestors = ancestorVersion(_node);
    const unsigned own = _node->getTransformVersion();
    // With nothing changed on the node's side the body keeps Chipmunk's double values, instead of
    // taking back the node's rounded floats.
    if (!_needsSync && ancestors == _ancestorVersion && own == _nodeVersion) return;
    if (!_parentValid || ancestors != _parentVersion) refreshParent(ancestors);
    // Comes after refreshParent(), which marks the mass dirty when the scale changes.
    if (_massDirty) applyMass();
    Vec2 p = _parentToScene.apply(_node->getPosition());
    // Node rotation is in degrees and turns the opposite way to Chipmunk's radians: 90 under an
    // unturned parent becomes -pi/2.
    double angle = _parentAngle - double(_node->getRotation()) * kPi / 180;
    if (isFinite(p) && std::isfinite(angle)) {
        cpBodySetPosition(_cp.get(), toCp(p));
        if (angle != cpBodyGetAngle(_cp.get())) cpBodySetAngle(_cp.get(), angle);
    }
    // Recorded even when the values were not finite, so the body stays where it was until the node
    // or an ancestor changes again.
    _ancestorVersion = ancestors;
    _nodeVersion = own;
    _needsSync = false;
}

void PhysicsBody::writeBackToNode() {
    // A node that a callback moved during the step keeps that place; the body takes it
    // before the next step.
    if (!_node || !_node->isRunning() || _ancestorsMovedInStep || _needsSync ||
        _node->getTransformVersion() != _nodeVersion)
        return;
    // Parents are written first, so this is the parent as it is after the step.
    const uint64_t ancestors = ancestorVersion(_node);
    // A parent moved by its own body has a new version by now, so the local position is worked out
    // against its new place.
    if (!_parentValid || ancestors != _parentVersion) refreshParent(ancestors);
    Vec2 local = _sceneToParent.apply(fromCp(cpBodyGetPosition(_cp.get())));
    // Writing just real differences keeps a resting node's transform version unchanged, and with
    // it the cached transforms of bodies below it.
    if (isFinite(local) && local != _node->getPosition()) _node->setPosition(local);
    // With rotation off, the node keeps its own rotation.
    if (_rotation) {
        float degrees = float(-(cpBodyGetAngle(_cp.get()) - _parentAngle) * 180 / kPi);
        if (std::isfinite(degrees) && degrees != _node->getRotation()) _node->setRotation(degrees);
    }
    // Read after the writes above, so that they don't pass for an outside move and make the next
    // syncFromNode() overwrite the body.
    _nodeVersion = _node->getTransformVersion();
    _ancestorVersion = ancestors;
}

}  // namespace engine
