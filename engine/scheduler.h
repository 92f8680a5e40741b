// Scheduled routines and the action step's bookkeeping.
//
// Both keep one list in the order things were added, so that a frame runs them in that order;
// anything added during a step starts with the next frame's step. Entries of nodes that are
// not in a running scene (or are paused) wait.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

class Action;

struct Timer {
    Node* target = nullptr;  // null for engine-wide routines
    std::string key;
    ScheduleCallback callback;
    float interval = 0;
    double elapsed = 0;  // towards the next call; keeps the remainder past each call
    double since = 0;    // since the last call: what the callback is given
    bool once = false;
    bool dead = false;
};

class Scheduler {
public:
    ~Scheduler();
    void schedule(Node* target, const std::string& key, const ScheduleCallback& cb, float interval, bool once);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Advances every routine by dt and calls those whose interval has elapsed.
    void update(float dt);
    size_t size() const { return _timers.size(); }

private:
    Timer* find(const Node* target, const std::string& key) const;
    void compact();
    std::vector<Timer*> _timers;
    std::vector<Timer*> _global;  // routines of no node
    bool _dirty = false;
};

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Called by a node's destructor: its actions end without touching it.
    void forgetTarget(Node* target);
    void update(float dt);
    size_t size() const { return _actions.size(); }

private:
    void finish(Action* action);
    void compact();
    std::vector<Action*> _actions;
    bool _dirty = false;
};

}  // namespace engine
