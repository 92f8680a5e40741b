/*
 * Turns frame time into changes on a node. Interval actions add up the time and pass a progress
 * value to update(), which computes the property from start values read in startWithTarget(), so
 * that call must come before the first step(). Sequence and RepeatForever drive other actions
 * through start, step and stop, and carry the time left over from a finished one into the next
 * within the same frame. Eases bend the progress before their inner action sees it. Actions held
 * inside others are retained in init() and released in the destructor.
 */
#include "engine/action.h"

#include <cmath>

#include "engine/frame_services.h"
#include "engine/node.h"

namespace engine {

// ---- base classes ----------------------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    float t = 1;
    // The epsilon is the same as in isDone(), so the step that finishes the action passes exactly
    // 1 and the node lands on its end value. At 0.25 s of 0.5 s, t is 0.5; a zero duration gives 1
    // on the first step.
    if (_duration > 0 && _elapsed < _duration - kTimeEpsilon) t = float(_elapsed / _duration);
    update(t < 0 ? 0 : t);
}

void ActionInstant::step(float dt) {
    if (_done) return;
    // Set before execute(), so a step made from inside the call returns at once. An instant takes
    // no time, so the whole dt is left over for the next action.
    _done = true;
    _left = dt;
    execute();
}

// ---- Sequence --------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return engine::create<Sequence>(actions); }

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    _duration = 0;
    for (auto* a : actions) {
        // Null entries are skipped, so they add neither a step nor any duration. An empty list
        // makes a sequence that is done from the start.
        if (!a) continue;
        a->retain();
        _actions.push_back(a);
        _duration += a->getDuration();
    }
    return true;
}

Sequence::~Sequence() {
    for (auto* a : _actions) a->release();
}

FiniteTimeAction* Sequence::current() const { return _current < _actions.size() ? _actions[_current] : nullptr; }

// Starts no child here: step() starts each one when its turn comes, so it reads the node as the
// previous action left it.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
    _left = 0;
}

void Sequence::stop() {
    // Only a child that was started gets a stop, and clearing the flag keeps a second call from
    // stopping it again.
    if (FiniteTimeAction* a = current(); a && _currentStarted) a->stop();
    _currentStarted = false;
}

void Sequence::step(float dt) {
    // A 0.5 s delay standing at 0.49 s and given 0.02 s ends about 0.01 s over; the next action
    // starts in this frame with that 0.01 s.
    double remaining = dt;
    // A call inside the sequence may stop it (or remove its node); keep ourselves alive.
    retain();
    while (FiniteTimeAction* a = current()) {
        if (_stopped) break;
        if (!_currentStarted) {
            a->startWithTarget(_target);
            _currentStarted = true;
        }
        a->step(float(remaining));
        if (_stopped || !a->isDone()) break;
        remaining = a->overshoot();
        a->stop();
        _currentStarted = false;
        ++_current;
    }
    // Counts as overshoot only once the last action has finished; before that it is just the time
    // given to the running child.
    _left = remaining;
    // May drop the last reference, so no member can be touched after it.
    release();
}

// ---- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) { return engine::create<RepeatForever>(action); }

bool RepeatForever::init(FiniteTimeAction* action) {
    // Refusing null here lets the other methods use _inner without a check.
    if (!action) return false;
    _inner = action;
    _inner->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() { _inner->stop(); }

void RepeatForever::step(float dt) {
    retain();
    _inner->step(dt);
    // Restart as often as the frame's time covers; an action of no duration runs once a frame.
    while (!_stopped && _inner->isDone()) {
        // Read before the restart, which sets the inner action's elapsed time back to zero. An
        // inner action of 0.1 s given 0.25 s leaves 0.15, then 0.05, and so starts three times in
        // one frame.
        double over = _inner->overshoot();
        _inner->stop();
        _inner->startWithTarget(_target);
        // An inner action of no duration hands back all the time it gets, so without this exit the
        // loop would not end.
        if (over <= kTimeEpsilon || _inner->getDuration() <= 0) break;
        _inner->step(float(over));
    }
    release();
}

// ---- simple actions --------------------------------------------------------------------

DelayTime* DelayTime::create(float d) { return engine::create<DelayTime>(d); }
CallFunc* CallFunc::create(std::function<void()> fn) { return engine::create<CallFunc>(std::move(fn)); }
CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return engine::create<CallFuncN>(std::move(fn)); }
RemoveSelf* RemoveSelf::create(bool cleanup) { return engine::create<RemoveSelf>(cleanup); }

void RemoveSelf::execute() {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

MoveBy* MoveBy::create(float d, const Vec2& delta) { return engine::create<MoveBy>(d, delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Moves made by others during the action (another move, physics) add up with ours.
    Vec2 current = _target->getPosition();
    // What others moved since our last write shifts the start point. If we wrote x = 50 and
    // someone pushed the node to 60, the start moves by 10 and the rest of the path with it.
    Vec2 diff = current - _previous;
    _start = _start + diff;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}

MoveTo* MoveTo::create(float d, const Vec2& position) { return engine::create<MoveTo>(d, position); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, so init() passes a zero delta. From 30 to 100 it is 70; a
    // push from elsewhere during the move shifts the end point too.
    _delta = _end - target->getPosition();
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return engine::create<ScaleTo>(d, sx, sy); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) { return engine::create<ScaleBy>(d, sx, sy); }

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // Here _endX and _endY hold factors, not final scales, which is why ScaleTo's start is
    // bypassed. Scale 2 with factor 1.5 gives a delta of 1 and ends at 3.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

RotateBy* RotateBy::create(float d, float degrees) { return engine::create<RotateBy>(d, degrees); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // Written from the stored start each time, so unlike MoveBy, a rotation set by others
    // meanwhile is overwritten.
    if (_target) _target->setRotation(_start + _delta * t);
}

FadeTo* FadeTo::create(float d, uint8_t opacity) { return engine::create<FadeTo>(d, opacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    // Rounds to the nearest step: halfway from 255 to 0 is 127.5, which becomes 128.
    if (_target) _target->setOpacity(uint8_t(std::lround(_from + (float(_to) - _from) * t)));
}

// Starts from the node's current opacity, not from 0.
FadeIn* FadeIn::create(float d) { return engine::create<FadeIn>(d, uint8_t(255)); }

FadeOut* FadeOut::create(float d) { return engine::create<FadeOut>(d, uint8_t(0)); }

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) { return engine::create<TintBy>(d, dr, dg, db); }

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B& c = target->getColor();
    _fromR = c.r, _fromG = c.g, _fromB = c.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    auto channel = [t](int from, int delta) {
        long v = std::lround(from + delta * double(t));
        // Offsets may lead out of the byte range: 200 + 100 stops at 255 instead of wrapping.
        return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    _target->setColor({channel(_fromR, _dr), channel(_fromG, _dg), channel(_fromB, _db)});
}

// The new action starts from the colour the node has by then, so the two cancel out only if no
// channel was clamped.
TintBy* TintBy::reverse() const { return TintBy::create(_duration, int16_t(-_dr), int16_t(-_dg), int16_t(-_db)); }

// ---- easing ----------------------------------------------------------------------------

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    _inner = inner;
    _inner->retain();
    // The ease keeps the time itself and calls the inner update() directly; the inner step() is
    // not used, so its own elapsed time stays at zero.
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() { _inner->stop(); }

void ActionEase::update(float t) { _inner->update(ease(t)); }

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return engine::create<EaseBackIn>(inner); }

float EaseBackIn::ease(float t) const {
    constexpr float s = 1.70158f;
    // The ends are returned as they are, so rounding can't miss the end value. In between the
    // result can be negative, about -0.088 at t = 0.5, so the inner update() gets values below 0.
    return (t == 0 || t == 1) ? t : t * t * ((s + 1) * t - s);
}

namespace {
// Four parabolas that meet at height 1; each subtraction centres one on its low point, at 0, 0.75,
// 0.9375 and 0.984375.
float bounceTime(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) { return engine::create<EaseBounceIn>(inner); }

// The bounce run backwards and upside down: t = 0.5 gives 1 - 0.765625 = 0.234375.
float EaseBounceIn::ease(float t) const { return (t == 0 || t == 1) ? t : 1 - bounceTime(1 - t); }

// ---- orbit camera ----------------------------------------------------------------------

OrbitCamera* OrbitCamera::create(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    return engine::create<OrbitCamera>(d, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
}

bool OrbitCamera::init(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                       float deltaAngleX) {
    _radius = radius, _deltaRadius = deltaRadius;
    _angleZ = angleZ, _deltaAngleZ = deltaAngleZ;
    _angleX = angleX, _deltaAngleX = deltaAngleX;
    return initWithDuration(d);
}

void OrbitCamera::update(float t) {
    // The angles come from the arguments alone, so nothing is read from the node at the start. The
    // azimuth goes first here, unlike in create().
    if (_target) _target->setOrbitAngles(_angleX + _deltaAngleX * t, _angleZ + _deltaAngleZ * t);
}

// ---- follow ----------------------------------------------------------------------------

Follow* Follow::create(Node* followed, const Rect& boundary) { return engine::create<Follow>(followed, boundary); }

bool Follow::init(Node* followed, const Rect& boundary) {
    if (!followed) return false;
    _followed = followed;
    // Keeps the node valid for isDone() and step() even after the scene has let go of it.
    _followed->retain();
    _boundary = boundary;
    return true;
}

Follow::~Follow() {
    if (_followed) _followed->release();
}

bool Follow::isDone() const { return !_followed->isRunning(); }

void Follow::step(float) {
    if (!_target) return;
    Size screen = frameServices().getVisibleSize();
    Vec2 half{screen.width / 2, screen.height / 2};
    Vec2 p = half - _followed->getPosition();
    if (_boundary.size.width > 0 && _boundary.size.height > 0) {
        // The range of layer positions that keeps the screen inside the boundary. With a screen
        // 800 wide and a boundary from 0 to 2000, x stays within -1200 and 0; a node at 1900 asks
        // for -1500 and gets -1200.
        float left = -(_boundary.getMaxX() - screen.width), right = -_boundary.getMinX();
        float bottom = -(_boundary.getMaxY() - screen.height), top = -_boundary.getMinY();
        // A boundary narrower than the screen turns the range around, which std::clamp does not
        // allow. Both limits become their middle, which centres the boundary: 600 on a screen of
        // 800 gives x = 100.
        if (right < left) right = left = (left + right) / 2;
        if (top < bottom) top = bottom = (top + bottom) / 2;
        p.x = std::clamp(p.x, left, right);
        p.y = std::clamp(p.y, bottom, top);
    }
    _target->setPosition(p);
}

}  // namespace engine
