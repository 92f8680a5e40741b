#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"

namespace engine {

// ---- Scheduler ---------------------------------------------------------------------------

Scheduler::~Scheduler() {
    for (Timer* t : _timers) delete t;
}

Timer* Scheduler::find(const Node* target, const std::string& key) const {
    for (Timer* t : _timers)
        if (!t->dead && t->target == target && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, const ScheduleCallback& cb, float interval, bool once) {
    if (Timer* t = find(target, key)) {
        t->interval = interval;
        t->callback = cb;
        t->once = once;
        return;
    }
    auto* t = new Timer{target, key, cb, interval, 0, 0, once, false};
    _timers.push_back(t);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) {
        t->dead = true;
        _dirty = true;
    }
}

void Scheduler::unscheduleAll(Node* target) {
    for (Timer* t : _timers)
        if (t->target == target && !t->dead) {
            t->dead = true;
            _dirty = true;
        }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, key) != nullptr; }

void Scheduler::update(float dt) {
    const size_t n = _timers.size();  // routines scheduled during this step wait a frame
    for (size_t i = 0; i < n; ++i) {
        Timer* t = _timers[i];
        if (t->dead) continue;
        Node* target = t->target;
        if (target && !target->isRunning()) continue;
        t->elapsed += dt;
        t->since += dt;
        if (t->elapsed < t->interval - kTimeEpsilon) continue;
        // At most one call a frame, with the time since the last one. The remainder counts
        // towards the next call, so that a routine of t seconds runs on average every t
        // (0.02 s at 60 frames a second: five calls in six frames, 50 a second); a debt of
        // more than one interval (a routine shorter than a frame) is dropped.
        const float elapsed = float(t->since);
        t->since = 0;
        if (t->interval > 0) {
            t->elapsed -= t->interval;
            if (t->elapsed >= t->interval - kTimeEpsilon) t->elapsed = std::fmod(t->elapsed, double(t->interval));
            if (t->elapsed < 0) t->elapsed = 0;
        } else {
            t->elapsed = 0;
        }
        if (t->once) {
            t->dead = true;
            _dirty = true;
        }
        // The callback may unschedule itself or remove its node: keep both valid.
        ScheduleCallback cb = t->callback;
        if (target) target->retain();
        cb(elapsed);
        if (target) target->release();
    }
    compact();
}

void Scheduler::compact() {
    if (!_dirty) return;
    _dirty = false;
    auto it = std::remove_if(_timers.begin(), _timers.end(), [](Timer* t) {
        if (!t->dead) return false;
        delete t;
        return true;
    });
    _timers.erase(it, _timers.end());
}

// ---- ActionManager -------------------------------------------------------------------------

// Nodes can outlive the manager (a reset of the scene runner while the game still holds
// them): they must not reach the actions through their own lists afterwards.
ActionManager::~ActionManager() {
    for (Action* a : _actions)
        if (!a->isStoppedInternal()) {
            a->markStoppedInternal();
            if (Node* target = a->getTarget()) target->actionsInternal().clear();
        }
    for (Action* a : _actions) a->release();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->retain();
    _actions.push_back(action);
    target->actionsInternal().push_back(action);
    action->startWithTarget(target);
}

void ActionManager::finish(Action* action) {
    if (action->isStoppedInternal()) return;
    action->markStoppedInternal();
    _dirty = true;
    if (Node* target = action->getTarget()) {
        auto& list = target->actionsInternal();
        list.erase(std::remove(list.begin(), list.end(), action), list.end());
    }
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (action) finish(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto list = target->actionsInternal();  // copy: finish() edits the node's list
    for (Action* a : list) finish(a);
}

void ActionManager::forgetTarget(Node* target) {
    for (Action* a : target->actionsInternal()) {
        a->markStoppedInternal();
        _dirty = true;
    }
    target->actionsInternal().clear();
}

void ActionManager::update(float dt) {
    const size_t n = _actions.size();  // actions started during this step begin next frame
    for (size_t i = 0; i < n; ++i) {
        Action* a = _actions[i];
        if (a->isStoppedInternal()) continue;
        Node* target = a->getTarget();
        if (!target->isRunning()) continue;
        target->retain();
        a->retain();
        a->step(dt);
        if (!a->isStoppedInternal() && a->isDone()) finish(a);
        a->release();
        target->release();
    }
    compact();
}

void ActionManager::compact() {
    if (!_dirty) return;
    _dirty = false;
    std::vector<Action*> done;
    auto it = std::remove_if(_actions.begin(), _actions.end(), [&](Action* a) {
        if (!a->isStoppedInternal()) return false;
        done.push_back(a);
        return true;
    });
    _actions.erase(it, _actions.end());
    for (Action* a : done) a->release();  // may free captured state; the list is consistent now
}

}  // namespace engine
