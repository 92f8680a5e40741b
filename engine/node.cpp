/*
 * Keeps the node tree and its drawing order, and works out where each node lies. A parent holds a
 * counted reference on each child, while the child points back with a plain pointer that detaching
 * clears. Tree changes only mark the child list unsorted; visit sorts it, then passes transforms
 * and opacity down. Walks that run callbacks go over a retained copy of the list, because
 * callbacks may add or remove nodes. Actions, schedules and listeners are handled by the managers
 * from frameServices, with the node as target.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "engine/action.h"
#include "engine/frame_services.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/render_context.h"
#include "engine/touch.h"

namespace engine {

namespace {
unsigned g_orderOfArrival = 0;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node::Node() = default;

// Runs neither onExit nor cleanup; it only cuts the links that would otherwise point at freed
// memory. A child may live on through another holder's reference, so its parent pointer is cleared
// before it is released.
Node::~Node() {
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    FrameServices& runner = frameServices();
    runner.getActionManager()->forgetTarget(this);
    runner.getScheduler()->unscheduleAll(this);
    if (!_listeners.empty()) runner.getEventDispatcher()->removeEventListenersForTarget(this);
    if (_physicsBody) {
        _physicsBody->attachedToNode(nullptr);
        _physicsBody->release();
    }
}

// ---- tree --------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : INVALID_TAG);
}
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    if (child->_parent || child == this) {
        std::fprintf(stderr,
                     "engine: addChild of a node that already has a parent (or to itself); "
                     "remove it from its parent first\n");
        return;
    }
    insertChild(child, z, tag);
}

void Node::insertChild(Node* child, int z, int tag) {
    child->retain();
    child->_parent = this;
    child->_localZOrder = z;
    child->_tag = tag;
    child->_orderOfArrival = ++g_orderOfArrival;
    _children.push_back(child);
    _childrenNeedSort = true;
    // Entering comes last, so that the child's onEnter already sees its parent, z, tag and place
    // in the list.
    if (_running) child->onEnter();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    // Keep the child alive through its own exit and clean-up callbacks.
    child->retain();
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // The callbacks may have changed the list, which invalidates the first iterator, so the child
    // is looked up anew. If it is gone, a nested removal has already dropped the list's reference
    // and it must not be dropped twice.
    it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->_parent == this) detachChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The copy stays valid while detachChild erases from the real list, and the extra references
    // keep a child that a callback removes alive until its turn, when the parent test skips it.
    auto children = _children;
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        if (c->_parent == this) detachChild(c, cleanup);
        c->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = z;
    // A fresh number puts the child after its siblings of equal z even if z is unchanged: with A
    // (arrival 1) and B (arrival 2) both at z 0, reordering A to 0 draws it after B.
    child->_orderOfArrival = ++g_orderOfArrival;
    _childrenNeedSort = true;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenNeedSort) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

// ---- geometry ----------------------------------------------------------------------------

void Node::setPosition(float x, float y) {
    _position = {x, y};
    onTransformChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    onTransformChanged();
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    onTransformChanged();
}

void Node::setScaleX(float s) {
    _scaleX = s;
    onTransformChanged();
}

void Node::setScaleY(float s) {
    _scaleY = s;
    onTransformChanged();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    onTransformChanged();
}

void Node::setOrbitAngles(float angleX, float angleZ) {
    _orbitX = angleX;
    _orbitZ = angleZ;
    // Unlike the setters above, this leaves the transform version alone, as the turn is no part of
    // getNodeToParentTransform.
    _orbiting = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // translate(position) * rotate(-rotation) * scale * translate(-anchorInPoints)
    Vec2 anchor = _ignoreAnchorPointForPosition ? Vec2{} : getAnchorPointInPoints();
    // The field counts clockwise degrees, while cos and sin turn anticlockwise with y up.
    float rad = -_rotation * kPi / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    AffineTransform t;
    t.a = c * _scaleX;
    t.b = s * _scaleX;
    t.c = -s * _scaleY;
    t.d = c * _scaleY;
    // Chosen so that the anchor lands on _position. With size 100 x 50, anchor (0.5, 0.5), scale
    // 2, no rotation and position (200, 100), the shift is (100, 50), and the anchor (50, 25) goes
    // to 2 * 50 + 100 = 200 and 2 * 25 + 50 = 100.
    t.tx = _position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = _position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect({0, 0, _contentSize.width, _contentSize.height});
}

Rect Node::getTouchZone() const {
    const Rect box = getBoundingBox();
    const TouchMargins& m = _touchMargins;
    // The origin moves by the left and bottom margins, so the size must take both sides: a 20 x 20
    // box at (10, 10) with left 5, right 5 and top 10 becomes 30 x 30 at (5, 10).
    return {box.origin.x - m.left, box.origin.y - m.bottom, box.size.width + m.left + m.right,
            box.size.height + m.bottom + m.top};
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

// For "N4game9LoadSceneE" the loop reads 4 and "game", then 9 and "LoadScene", and stops at the E.
// The name must fit this form to its last character, otherwise the input is returned whole.
std::string classNameOfType(const char* mangled) {
    // <length><identifier>, or N<length><identifier>...E for a name in namespaces (or in a
    // class): the last identifier is the class's own. No general demangler for this: the
    // browser's program would carry 44 KB of one.
    const std::string_view m(mangled);
    const bool nested = !m.empty() && m[0] == 'N';
    size_t at = nested ? 1 : 0;
    std::string_view last;
    do {
        if (at >= m.size() || m[at] < '1' || m[at] > '9') return mangled;
        size_t length = 0;
        // Giving up once the number exceeds the whole name's length also keeps a long run of
        // digits from overflowing it.
        for (; at < m.size() && m[at] >= '0' && m[at] <= '9'; ++at)
            if ((length = length * 10 + size_t(m[at] - '0')) > m.size()) return mangled;
        if (length > m.size() - at) return mangled;
        last = m.substr(at, length);
        at += length;
    } while (nested && at < m.size() && m[at] != 'E');
    if (nested && (at >= m.size() || m[at++] != 'E')) return mangled;
    if (at != m.size()) return mangled;
    return std::string(last);
}

const std::string& Node::getClassName() const {
    // Worked out once per class: the trace asks for names on every state line and tree.
    static std::unordered_map<const std::type_info*, std::string> names;
    const std::type_info& type = typeid(*this);
    auto found = names.find(&type);
    if (found != names.end()) return found->second;
    return names.emplace(&type, classNameOfType(type.name())).first->second;
}

// ---- actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    frameServices().getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { frameServices().getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { frameServices().getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) {
    if (Action* a = getActionByTag(tag)) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* a : _actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const { return _actions.size(); }

// ---- scheduling --------------------------------------------------------------------------

void Node::schedule(const ScheduleCallback& cb, float interval, const std::string& key) {
    frameServices().getScheduler()->schedule(this, key, cb, interval, false);
}

void Node::scheduleOnce(const ScheduleCallback& cb, float delay, const std::string& key) {
    frameServices().getScheduler()->schedule(this, key, cb, delay, true);
}

void Node::unschedule(const std::string& key) { frameServices().getScheduler()->unschedule(this, key); }
void Node::unscheduleAllCallbacks() { frameServices().getScheduler()->unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return frameServices().getScheduler()->isScheduled(this, key); }

// ---- physics -----------------------------------------------------------------------------

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    if (body) body->retain();
    // A running node takes the old body out before detaching it, and attaches the new one before
    // entering it, so a body has its node during both calls.
    if (_physicsBody) {
        if (_running) _physicsBody->nodeExited();
        _physicsBody->attachedToNode(nullptr);
        _physicsBody->release();
    }
    _physicsBody = body;
    if (_physicsBody) {
        _physicsBody->attachedToNode(this);
        if (_running) _physicsBody->nodeEntered();
    }
}

// ---- lifecycle ---------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered: a child that a callback adds meanwhile is then entered
    // at once by insertChild, and the _running test below keeps the loop from entering it again.
    _running = true;
    if (_physicsBody) _physicsBody->nodeEntered();
    auto children = _children;
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        if (c->_parent == this && !c->_running) c->onEnter();
        c->release();
    }
}

void Node::onExit() {
    _running = false;
    if (_physicsBody) _physicsBody->nodeExited();
    auto children = _children;
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        if (c->_parent == this && c->_running) c->onExit();
        c->release();
    }
}

// Leaves the tree and the running state as they are. Unlike in onEnter and onExit, the loop has no
// parent test, so a child that a callback removes during it is still cleaned up.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (!_listeners.empty()) frameServices().getEventDispatcher()->removeEventListenersForTarget(this);
    auto children = _children;
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        c->cleanup();
        c->release();
    }
}

// ---- drawing -----------------------------------------------------------------------------

AffineTransform Node::getOrbitViewTransform() const {
    if (!_orbiting) return {};
    // The picture as a camera sees it from the sphere point at polar angle z and azimuth
    // x, looking at the anchor with y up: foreshortened by cos z along the azimuth's
    // direction and mirrored while seen from behind. At z = 0 (and 360) it is upright
    // whatever x is, so a repeated full turn loops without a jump.
    const float z = _orbitZ * kPi / 180.0f, x = _orbitX * kPi / 180.0f;
    // For z = 60 and x = 0 degrees the eye is about (0.87, 0, 0.5), which leads to rx = 0.5, ux =
    // 0 and uy = 1: half the width at full height.
    const float ex = std::sin(z) * std::cos(x), ey = std::sin(z) * std::sin(x), ez = std::cos(z);
    // The camera's right axis is up x eye; straight above or below it (eye along y) the
    // picture is seen edge on.
    const float len = std::sqrt(ez * ez + ex * ex);
    // Edge on, the division would be by nearly zero; the fixed axis then leaves ux at 0 and uy
    // close to 0.
    const float rx = len > 1e-6f ? ez / len : 1, rz = len > 1e-6f ? -ex / len : 0;
    // Its up axis is eye x right; only the parts in the picture's plane matter.
    const float ux = ey * rz, uy = ez * rx - ex * rz;
    Vec2 a = getAnchorPointInPoints();
    return {rx, ux, 0, uy, a.x - rx * a.x, a.y - (ux * a.x + uy * a.y)};
}

void Node::visit(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity, Color3B parentColor) {
    if (!_visible) return;
    // Must come before the loops, which rely on ascending z: children below 0 are drawn first,
    // then the node itself, then the rest.
    sortChildrenIfNeeded();
    AffineTransform world = parentWorld * getNodeToParentTransform();
    // Multiplied on the right, the turn acts in the node's own coordinates before the node is
    // placed in its parent.
    if (_orbiting) world = world * getOrbitViewTransform();
    float opacity = parentOpacity * (_opacity / 255.0f);
    Color3B color{uint8_t(_color.r * parentColor.r / 255), uint8_t(_color.g * parentColor.g / 255),
                  uint8_t(_color.b * parentColor.b / 255)};
    size_t i = 0;
    // Children are handed parentColor rather than color, which keeps this node's tint off them.
    // The index is shared with the last loop, which carries on where this one stops.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(ctx, world, opacity, parentColor);
    draw(ctx, world, opacity, color);
    for (; i < _children.size(); ++i) _children[i]->visit(ctx, world, opacity, parentColor);
}

}  // namespace engine
