#include "engine/touch.h"

#include <algorithm>

#include "engine/frame_services.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine {

void Touch::setTouchInfo(int id, Vec2 location) {
    _id = id;
    _location = location;
}

// Nodes can outlive the dispatcher (a reset of the scene runner): detach them from their
// listeners first.
EventDispatcher::~EventDispatcher() {
    for (auto& [id, t] : _active) t->release();
    for (EventListener* l : _listeners) {
        if (Node* n = l->getNode()) n->listenersInternal().clear();
        l->setNodeInternal(nullptr);
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->getNode()) return;
    listener->retain();
    listener->setNodeInternal(node);
    _listeners.push_back(listener);
    node->listenersInternal().push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || listener->isRemovedInternal()) return;
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    listener->markRemovedInternal();
    if (Node* n = listener->getNode()) {
        auto& own = n->listenersInternal();
        own.erase(std::remove(own.begin(), own.end(), listener), own.end());
    }
    listener->setNodeInternal(nullptr);
    for (auto c = _claimed.begin(); c != _claimed.end();)
        c = (c->second == listener) ? _claimed.erase(c) : std::next(c);
    if (_dispatching == 0) compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto own = node->listenersInternal();
    for (EventListener* l : own) removeEventListener(l);
}

void EventDispatcher::compact() {
    auto it = std::remove_if(_listeners.begin(), _listeners.end(), [](EventListener* l) {
        if (!l->isRemovedInternal()) return false;
        l->release();
        return true;
    });
    _listeners.erase(it, _listeners.end());
}

std::vector<TouchInput> EventDispatcher::unclaimedTouchesDown() const {
    std::vector<TouchInput> down;
    for (const auto& [id, t] : _active)
        if (!_claimed.count(id)) down.push_back({id, t->getLocation()});
    return down;
}

void EventDispatcher::queueTouches(TouchPhase phase, const std::vector<TouchInput>& touches) {
    if (!touches.empty()) _queue.push_back({Queued::Touches, phase, touches});
}

void EventDispatcher::queueTouch(TouchPhase phase, const TouchInput& touch) {
    if (!_queue.empty() && _queue.back().kind == Queued::Touches && _queue.back().phase == phase)
        _queue.back().touches.push_back(touch);
    else _queue.push_back({Queued::Touches, phase, {touch}});
}

void EventDispatcher::dispatchQueued() {
    auto queue = std::move(_queue);
    _queue.clear();
    for (auto& q : queue) {
        if (q.kind == Queued::BackKey) {
            dispatchBackKey();
        } else if (q.kind == Queued::CancelAll) {
            std::vector<TouchInput> down;
            for (const auto& [id, t] : _active) down.push_back({id, t->getLocation()});
            if (!down.empty()) dispatchTouches(TouchPhase::Cancelled, down);
        } else {
            dispatchTouches(q.phase, q.touches);
        }
    }
}

// Listeners whose node is in the running scene, in drawing order (or its reverse).
std::vector<EventListener*> EventDispatcher::listenersInDrawOrder(bool topFirst) {
    std::vector<EventListener*> ordered;
    Scene* scene = frameServices().getRunningScene();
    if (!scene) return ordered;
    std::vector<const Node*> order;
    auto walk = [&](auto&& self, const Node* n) -> void {
        n->sortChildrenIfNeeded();
        const auto& children = n->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) self(self, children[i]);
        order.push_back(n);
        for (; i < children.size(); ++i) self(self, children[i]);
    };
    walk(walk, scene);
    for (const Node* n : order) {
        auto& own = const_cast<Node*>(n)->listenersInternal();
        for (EventListener* l : own)
            if (l->isEnabled() && !l->isRemovedInternal() && n->isRunning()) ordered.push_back(l);
    }
    if (topFirst) std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// One event: the touches are tracked (made, moved), a new one is offered to the menus (the
// one-by-one listeners) to claim, each is delivered to the menu that holds it or, with the
// other unclaimed ones, to the all-at-once listeners, and an end or a cancel forgets them.
void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchInput>& inputs) {
    if (!_enabled) return;
    ++_dispatching;
    const std::vector<Touch*> touches = track(phase, inputs);
    const std::vector<EventListener*> listeners = listenersInDrawOrder(true);
    for (EventListener* l : listeners) l->retain();

    std::vector<Touch*> unclaimed;
    for (Touch* t : touches) {
        const bool menuHasIt = phase == TouchPhase::Began ? claim(t, listeners) : deliverToMenu(phase, t, listeners);
        if (!menuHasIt) unclaimed.push_back(t);
    }
    if (!unclaimed.empty()) deliverToAll(phase, unclaimed, listeners);

    for (EventListener* l : listeners) l->release();
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) forget(touches);
    for (Touch* t : touches) t->release();
    if (--_dispatching == 0) compact();
}

// The event's touches, each with a reference for the event: a begin makes a new touch, a move
// or an end updates the one down under that id (those of a touch never begun are ignored).
std::vector<Touch*> EventDispatcher::track(TouchPhase phase, const std::vector<TouchInput>& inputs) {
    std::vector<Touch*> touches;
    for (const TouchInput& in : inputs) {
        Touch* t = nullptr;
        auto it = _active.find(in.id);
        if (phase == TouchPhase::Began) {
            if (it != _active.end()) {  // a begin for a touch we think is down: its end was lost
                if (auto c = _claimed.find(in.id); c != _claimed.end()) {
                    // The menu holding it lets go, or it would wait for that end for ever.
                    EventListenerTouchOneByOne* one = c->second;
                    _claimed.erase(c);
                    one->retain();
                    if (one->onTouchCancelled) one->onTouchCancelled(it->second, nullptr);
                    one->release();
                }
                it->second->release();
                _active.erase(it);
            }
            t = new Touch();
            _active[in.id] = t;
            t->setTouchInfo(in.id, in.location);
        } else {
            if (it == _active.end()) continue;
            t = it->second;
            t->setTouchInfo(in.id, in.location);
        }
        t->retain();
        touches.push_back(t);
    }
    return touches;
}

// Offers a new touch to the menus, top first; the first that takes it holds it until it ends.
bool EventDispatcher::claim(Touch* t, const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) {
        auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l);
        if (!one || l->isRemovedInternal() || !one->onTouchBegan) continue;
        if (one->onTouchBegan(t, nullptr)) {
            if (!one->isRemovedInternal()) _claimed[t->getID()] = one;
            return true;
        }
    }
    return false;
}

// A move or an end of a claimed touch goes to its menu only; false when no menu holds it.
bool EventDispatcher::deliverToMenu(TouchPhase phase, Touch* t, const std::vector<EventListener*>& listeners) {
    auto c = _claimed.find(t->getID());
    if (c == _claimed.end()) return false;
    EventListenerTouchOneByOne* one = c->second;
    one->retain();
    // A menu whose scene no longer takes input (it is fading out, or a transition is on) only
    // lets go: an item of a screen on its way out is never activated.
    const bool live = std::find(listeners.begin(), listeners.end(), one) != listeners.end();
    if (phase == TouchPhase::Moved) {
        if (live && one->onTouchMoved) one->onTouchMoved(t, nullptr);
    } else {
        _claimed.erase(c);
        auto& cb = phase == TouchPhase::Ended && live ? one->onTouchEnded : one->onTouchCancelled;
        if (cb) cb(t, nullptr);
    }
    one->release();
    return true;
}

// The unclaimed touches of the event, as one list, to every all-at-once listener.
void EventDispatcher::deliverToAll(TouchPhase phase, const std::vector<Touch*>& unclaimed,
                                   const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) {
        auto* all = dynamic_cast<EventListenerTouchAllAtOnce*>(l);
        if (!all || l->isRemovedInternal()) continue;
        const TouchesCallback* cb = nullptr;
        switch (phase) {
            case TouchPhase::Began: cb = &all->onTouchesBegan; break;
            case TouchPhase::Moved: cb = &all->onTouchesMoved; break;
            case TouchPhase::Ended: cb = &all->onTouchesEnded; break;
            case TouchPhase::Cancelled: cb = &all->onTouchesCancelled; break;
        }
        if (*cb) (*cb)(unclaimed, nullptr);
    }
}

// Ended or cancelled touches are no longer down (unless a listener began a new one under the
// same id meanwhile).
void EventDispatcher::forget(const std::vector<Touch*>& touches) {
    for (Touch* t : touches) {
        auto it = _active.find(t->getID());
        if (it != _active.end() && it->second == t) {
            _active.erase(it);
            t->release();
        }
    }
}

// As touches, the back key reaches no screen while a transition runs: both scenes are in the
// running one then, and each would answer it (the menu on its way out asking to quit while the
// screen coming in goes back to it).
void EventDispatcher::dispatchBackKey() {
    if (!_enabled) return;
    Scene* scene = frameServices().getRunningScene();
    if (!scene || scene->isTransition()) return;
    std::vector<Layer*> layers;
    auto walk = [&](auto&& self, Node* n) -> void {
        if (auto* layer = dynamic_cast<Layer*>(n); layer && layer->isKeypadEnabled() && layer->isRunning())
            layers.push_back(layer);
        for (Node* c : n->getChildren()) self(self, c);
    };
    walk(walk, scene);
    for (Layer* l : layers) l->retain();
    for (Layer* l : layers) {
        l->keyBackClicked();
        l->release();
    }
}

}  // namespace engine
