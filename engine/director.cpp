/*
 * Runs one scene at a time and advances it by a fixed step per frame. replaceScene and
 * finishTransition only note a request; mainLoop applies it at the start of the next frame, so a
 * scene is not torn down beneath its own callback. The pending and the running scene each hold one
 * reference, which setNextScene moves from one to the other without a new retain. The finishing
 * transition is a bare pointer, good only for comparison until it proves to be the running scene.
 */
#include "engine/director.h"

#include "engine/action.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch.h"
#include "engine/trace.h"
#include "engine/transition.h"
#include "engine/view.h"

namespace engine {

namespace {
// Never destroyed: nodes that outlive everything (the game's registry) still reach it at exit.
Director*& instance() {
    static Director* director = nullptr;
    return director;
}

}  // namespace

Director* Director::getInstance() {
    auto& d = instance();
    if (!d) d = new Director();
    return d;
}

FrameServices& frameServices() { return *Director::getInstance(); }

void Director::reset() {
    auto& d = instance();
    if (!d) return;
    // A pending scene was never entered, so it is released without onExit or cleanup.
    if (d->_nextScene) d->_nextScene->release();
    d->_nextScene = nullptr;
    if (d->_runningScene) tearDown(d->_runningScene);
    d->_runningScene = nullptr;
    d->_finishingTransition = nullptr;
    // Drained while the old managers are still in place, so objects freed here can still reach
    // them.
    AutoreleasePool::drain();
    if (d->_view) d->_view->release();
    d->_view = nullptr;
    // Nodes still alive elsewhere (held by the game) unregister through the old managers;
    // keep the object and only renew its state.
    d->_scheduler = std::make_unique<Scheduler>();
    d->_actionManager = std::make_unique<ActionManager>();
    d->_eventDispatcher = std::make_unique<EventDispatcher>();
    d->_paused = false;
    d->_animating = true;
    d->_ended = false;
    d->_frames = 0;
    d->_interval = 1.0 / 60;
    // The renderer is not owned and is forgotten here; it must be set again before anything is
    // drawn.
    d->_renderer = nullptr;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    if (_view) _view->release();
}

void Director::setView(View* view) {
    if (view == _view) return;
    // The new view is retained before the old one is released, in case the old one holds the last
    // reference to it. Null just clears the view.
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

void Director::setAnimationInterval(double interval) {
    // Zero, negative and NaN intervals are ignored and the previous one stays.
    if (interval > 0) _interval = interval;
}

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size{1136, 640}; }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2{}; }

// Even the first scene waits for the next mainLoop before it is entered.
void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retained before the earlier request is released, so asking twice for the same scene does not
    // free it. Of several requests in one frame, the last wins.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

std::string Director::getRunningSceneName() const { return sceneLayerName(_runningScene); }

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }
void Director::stopAnimation() { _animating = false; }
void Director::startAnimation() { _animating = true; }

void Director::finishTransition(Scene* transition) { _finishingTransition = transition; }

// Drops the runner's reference, so the scene may be gone on return. It exits before cleanup, and
// only if it is still running.
void Director::tearDown(Scene* scene) {
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
}

void Director::applyTransitionFinish() {
    Scene* t = _finishingTransition;
    _finishingTransition = nullptr;
    // The comparison comes first on purpose: a transition that was replaced meanwhile may already
    // be freed, and `t` is only dereferenced once it is known to be the running scene.
    if (!t || t != _runningScene || !t->isTransition()) return;
    auto* transition = static_cast<TransitionScene*>(t);
    Scene* in = transition->getInScene();
    // This becomes the runner's own reference; the incoming scene must outlive the transition that
    // held it.
    in->retain();
    _runningScene = in;
    tearDown(transition);  // exits and cleans the outgoing scene, not the incoming one
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before any callback runs, so a replaceScene made in onExit or onEnter is kept for
    // the next frame.
    _nextScene = nullptr;
    Scene* old = _runningScene;
    // While the old scene is torn down, getRunningScene returns null.
    _runningScene = nullptr;

    if (next->isTransition()) {
        auto* transition = static_cast<TransitionScene*>(next);
        Scene* out = old;
        if (old && old->isTransition()) {
            // Replaced mid-transition: its incoming scene is the one leaving now.
            auto* previous = static_cast<TransitionScene*>(old);
            out = previous->getInScene();
            // Keeps the scene alive between the end of the old transition and its handover to the
            // new one.
            out->retain();
            previous->keepInScene();
            tearDown(previous);  // out scene of the old transition goes, its incoming stays
            previous = nullptr;
            transition->setOutScene(out);
            out->release();
        } else {
            // Null when no scene ran before, which is why mainLoop tests the out scene before
            // using its world.
            transition->setOutScene(out);
            if (old) old->release();  // the transition holds it now
        }
        _runningScene = transition;
        trace::emit("scene", trace::Fields()
                                 .add("scene", sceneLayerName(transition))
                                 .add("transition", transition->kind())
                                 .add("duration", double(transition->getDuration())));
        transition->onEnter();
        return;
    }

    if (old) tearDown(old);
    _runningScene = next;
    // Reported before onEnter, so events the new scene causes while entering follow its own line
    // in the trace.
    trace::emit("scene",
                trace::Fields().add("scene", sceneLayerName(next)).add("transition", "none").add("duration", 0));
    next->onEnter();
}

void Director::mainLoop(bool draw) {
    if (!_animating) return;
    ++_frames;
    const float dt = float(_interval);

    // The finish goes first: if a replacement is pending too, setNextScene then finds the plain
    // inner scene and not a transition to unpick.
    if (_finishingTransition) applyTransitionFinish();
    if (_nextScene) setNextScene();

    _eventDispatcher->dispatchQueued();

    // Tested once, after input: a pause made by a touch freezes this very frame, while one made by
    // an action still lets the scheduler and physics finish it.
    if (!_paused) {
        _actionManager->update(dt);
        _scheduler->update(dt);
        if (_runningScene) {
            if (PhysicsWorld* w = _runningScene->getPhysicsWorld()) w->step(dt);
            // A transition wraps two scenes, each of which may have its own world; both are
            // stepped so that neither freezes while it is shown.
            if (_runningScene->isTransition()) {
                auto* t = static_cast<TransitionScene*>(_runningScene);
                if (t->getInScene()->getPhysicsWorld()) t->getInScene()->getPhysicsWorld()->step(dt);
                if (t->getOutScene() && t->getOutScene()->getPhysicsWorld())
                    t->getOutScene()->getPhysicsWorld()->step(dt);
            }
        }
    }

    // Runs in paused frames and undrawn ones too, so released objects do not pile up.
    AutoreleasePool::drain();
    if (draw && _renderer && _runningScene) _renderer->render(_runningScene);
}

}  // namespace engine
