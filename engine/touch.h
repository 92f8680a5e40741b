// Touches and their dispatch.
//
// Locations are in design coordinates (origin bottom-left, y up). A touch that begins on an
// item of a menu belongs to that menu until it ends; every other touch goes to the
// all-at-once listeners, each of which receives the list of such touches per event.
// Listeners are bound to a node: they hear nothing while the node is out of a running scene,
// the top-most node (in drawing order) hears first, and they go away with the node's cleanup.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    void setTouchInfo(int id, Vec2 location);

private:
    int _id = 0;
    Vec2 _location;
};

class Event {};

class EventListener : public Ref {
public:
    Node* getNode() const { return _node; }
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    void setNodeInternal(Node* n) { _node = n; }
    bool isRemovedInternal() const { return _removed; }
    void markRemovedInternal() { _removed = true; }

private:
    Node* _node = nullptr;
    bool _enabled = true;
    bool _removed = false;
};

using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create() { return engine::create<EventListenerTouchAllAtOnce>(); }
    bool init() { return true; }
    TouchesCallback onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create() { return engine::create<EventListenerTouchOneByOne>(); }
    bool init() { return true; }
    // Return true to claim the touch: its moves and end then come here only.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchInput {
    int id;
    Vec2 location;  // design coordinates
};

class EventDispatcher {
public:
    ~EventDispatcher();
    // Takes a reference on the listener, bound to the node's place in the drawing order.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    // While off, queued input is dropped (touches already down are still tracked).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Queues one event (several touches of one phase) for the next frame's input step.
    void queueTouches(TouchPhase phase, const std::vector<TouchInput>& touches);
    // Queues one touch: touches of one phase queued one after another go out as one event.
    void queueTouch(TouchPhase phase, const TouchInput& touch);
    void queueBackKey() { _queue.push_back({Queued::BackKey, TouchPhase::Began, {}}); }
    // Queues a cancel of every touch that is down when it is dispatched: their ends were lost
    // (the game was in the background), and whoever holds them must let go.
    void queueCancelAllTouches() { _queue.push_back({Queued::CancelAll, TouchPhase::Cancelled, {}}); }
    // The input step: delivers everything queued, in order.
    void dispatchQueued();
    void dispatchTouches(TouchPhase phase, const std::vector<TouchInput>& touches);
    void dispatchBackKey();
    // The touches down that no menu has claimed (those the all-at-once listeners hear), by id.
    std::vector<TouchInput> unclaimedTouchesDown() const;
    // Enabled listeners whose node is in the running scene, in drawing order (or top first).
    std::vector<EventListener*> listenersInDrawOrder(bool topFirst);

private:
    struct Queued {
        enum Kind { Touches, BackKey, CancelAll } kind;
        TouchPhase phase;
        std::vector<TouchInput> touches;
    };
    void compact();
    // The steps of dispatchTouches.
    std::vector<Touch*> track(TouchPhase phase, const std::vector<TouchInput>& inputs);
    bool claim(Touch* touch, const std::vector<EventListener*>& listeners);
    bool deliverToMenu(TouchPhase phase, Touch* touch, const std::vector<EventListener*>& listeners);
    void deliverToAll(TouchPhase phase, const std::vector<Touch*>& unclaimed,
                      const std::vector<EventListener*>& listeners);
    void forget(const std::vector<Touch*>& touches);

    std::vector<EventListener*> _listeners;
    std::map<int, Touch*> _active;                        // touches down, by id
    std::map<int, EventListenerTouchOneByOne*> _claimed;  // touch id -> the listener that claimed it
    std::vector<Queued> _queue;
    bool _enabled = true;
    int _dispatching = 0;
};

}  // namespace engine
