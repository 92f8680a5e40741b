// The scene runner: one running scene, replaced (never stacked) by the next, and the fixed
// frame step.
//
// One frame (mainLoop), in this order:
//   1. a pending scene replacement takes effect;
//   2. queued input is dispatched (touches, back key);
//   3. the action step;
//   4. scheduled routines;
//   5. the physics step of the running scene's world, with its contact callbacks;
//   6. the autorelease pool drains and the frame is drawn (if a renderer is set).
// Pausing freezes 3 to 5; input and menus stay live. Stopping the animation (background)
// skips whole frames until it is started again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_services.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Director : public FrameServices {
public:
    static Director* getInstance();
    // Tears everything down and starts afresh (tests and the shell's restart).
    static void reset();

    View* getView() const override { return _view; }
    void setView(View* view);
    // Seconds of game time per frame; 1/60 unless set.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _interval; }
    Size getVisibleSize() const override;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame; code after the call still runs in the
    // old scene's callback.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const override { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }
    // The class name of the running scene's own layer ("MenuScene"), the inner scene's during
    // a transition; empty when nothing runs.
    std::string getRunningSceneName() const override;

    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void stopAnimation();
    void startAnimation();
    // Asks the shell to stop after this frame.
    void end() { _ended = true; }
    bool hasEnded() const { return _ended; }

    // One frame of the fixed step (does nothing while the animation is stopped); `draw`
    // false skips the drawing (a shell catching up on game time draws only its last frame).
    void mainLoop(bool draw = true);
    // Frames stepped since start (frames skipped in the background do not count).
    long getTotalFrames() const override { return _frames; }

    Scheduler* getScheduler() const override { return _scheduler.get(); }
    ActionManager* getActionManager() const override { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const override { return _eventDispatcher.get(); }

    void setRenderer(SceneRenderer* renderer) { _renderer = renderer; }
    SceneRenderer* getRenderer() const { return _renderer; }

    // Called by a transition when its time is up: at the start of the next frame the inner
    // scene becomes the running one.
    void finishTransition(Scene* transition) override;

private:
    Director();
    ~Director();
    void setNextScene();
    void applyTransitionFinish();
    static void tearDown(Scene* scene);

    View* _view = nullptr;
    double _interval = 1.0 / 60;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _paused = false, _animating = true, _ended = false;
    long _frames = 0;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    SceneRenderer* _renderer = nullptr;
    Scene* _finishingTransition = nullptr;
};

}  // namespace engine
