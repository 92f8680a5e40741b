// Timed actions. An action runs on one node; every running action advances by the fixed frame
// interval in the frame's action step. Durations are in seconds of game time.
//
// Create them with the static factories (MoveTo::create(0.5f, {100, 0})) and hand them to
// Node::runAction, which takes a reference.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;
class Animation;

// Progress comparisons allow for the rounding of summed frame intervals: 30 steps of 1/60 s
// reach 0.5 s exactly.
inline constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target) { _target = target; }
    // Called once when the action finishes or is stopped.
    virtual void stop() {}
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds; actions that never end report a negative duration.
    virtual float getDuration() const { return -1; }
    // The action a composite runs at the moment (a sequence's current step, a repeat's or an
    // ease's inner action), or null; what the trace looks into to name a running animation.
    virtual const Action* getRunningInner() const { return nullptr; }
    // The animation an animate action plays; null for every other action.
    virtual const Animation* getPlayedAnimation() const { return nullptr; }

    Node* getTarget() const { return _target; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Bookkeeping of the action manager.
    bool isStoppedInternal() const { return _stopped; }
    void markStoppedInternal() { _stopped = true; }

protected:
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    bool _stopped = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const override { return _duration; }
    // Time past the end handed to the next action of a sequence.
    virtual double overshoot() const = 0;

protected:
    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _elapsed >= _duration - kTimeEpsilon; }
    double overshoot() const override { return _elapsed > _duration ? _elapsed - _duration : 0; }
    // t in [0, 1].
    virtual void update(float t) = 0;

protected:
    bool initWithDuration(float d) {
        _duration = d < 0 ? 0 : d;
        return true;
    }
    double _elapsed = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        _done = false;
    }
    void step(float dt) override;
    bool isDone() const override { return _done; }
    double overshoot() const override { return _left; }
    virtual void execute() = 0;

private:
    bool _done = false;
    double _left = 0;
};

// ---- composition ---------------------------------------------------------------------

class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _current >= _actions.size(); }
    double overshoot() const override { return _left; }
    const Action* getRunningInner() const override { return current(); }

private:
    // The action running now; null once every action has run.
    FiniteTimeAction* current() const;
    std::vector<FiniteTimeAction*> _actions;
    size_t _current = 0;
    bool _currentStarted = false;
    double _left = 0;  // time past the end of the last action
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    bool init(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    const Action* getRunningInner() const override { return _inner; }

private:
    FiniteTimeAction* _inner = nullptr;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    bool init(float d) { return initWithDuration(d); }
    void update(float) override {}
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn) {
        _fn = std::move(fn);
        return true;
    }
    void execute() override {
        if (_fn) _fn();
    }

private:
    std::function<void()> _fn;
};

// A call that receives the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn) {
        _fn = std::move(fn);
        return true;
    }
    void execute() override {
        if (_fn) _fn(_target);
    }

private:
    std::function<void(Node*)> _fn;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup) {
        _cleanup = cleanup;
        return true;
    }
    void execute() override;

private:
    bool _cleanup = true;
};

// ---- movement, scale, rotation -------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    bool init(float d, const Vec2& delta) {
        _delta = delta;
        return initWithDuration(d);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    bool init(float d, const Vec2& position) {
        _end = position;
        return MoveBy::init(d, {});
    }
    void startWithTarget(Node* target) override;

private:
    Vec2 _end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    bool init(float d, float sx, float sy) {
        _endX = sx, _endY = sy;
        return initWithDuration(d);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1, _deltaX = 0, _deltaY = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    bool init(float d, float degrees) {
        _delta = degrees;
        return initWithDuration(d);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0, _start = 0;
};

// ---- opacity and colour --------------------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool init(float d, uint8_t opacity) {
        _to = opacity;
        return initWithDuration(d);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    bool init(float d, int16_t dr, int16_t dg, int16_t db) {
        _dr = dr, _dg = dg, _db = db;
        return initWithDuration(d);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The same change backwards.
    TintBy* reverse() const;

private:
    int16_t _dr = 0, _dg = 0, _db = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// ---- easing --------------------------------------------------------------------------

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;
    const Action* getRunningInner() const override { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
};

// Pulls back a little before going: f(t) = t^2 ((s + 1) t - s), s = 1.70158.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

// Bounces on the way out of the start position.
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

// ---- orbit camera ----------------------------------------------------------------------

// Turns the node's picture as if a camera orbited it on a sphere: the polar angle (from the
// axis out of the screen) runs from angleZ to angleZ + deltaAngleZ, the azimuth from angleX
// to angleX + deltaAngleX (degrees). Drawn as a 2D projection: the picture is foreshortened
// by cos(polar) along the azimuth's direction and mirrored while seen from behind, so it
// visibly spins and flips, and upright at polar 0 and 360. The radius values change only
// the apparent distance and are kept for completeness.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                               float deltaAngleX);
    bool init(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
              float deltaAngleX);
    void update(float t) override;

private:
    float _radius = 1, _deltaRadius = 0, _angleZ = 0, _deltaAngleZ = 0, _angleX = 0, _deltaAngleX = 0;
};

// ---- follow ----------------------------------------------------------------------------

// Moves the node it runs on (a layer) so that `followed` stays at the centre of the screen,
// without showing anything outside `boundary` (in the layer's coordinates). A zero-size
// boundary means no limit.
class Follow : public Action {
public:
    static Follow* create(Node* followed, const Rect& boundary = Rect());
    ~Follow() override;
    bool init(Node* followed, const Rect& boundary);
    void step(float dt) override;
    bool isDone() const override;

private:
    Node* _followed = nullptr;
    Rect _boundary;
};

}  // namespace engine
