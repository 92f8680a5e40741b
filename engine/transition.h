// Transitions: a scene that shows the outgoing and the incoming scene for a while, then hands
// over to the incoming one. Both stay alive (and the outgoing one keeps running) until then.
#pragma once

#include "engine/scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* inScene);
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    // The scene shown now: both kinds show the outgoing scene during the first half and the
    // incoming one during the second (null while there is no outgoing one).
    Scene* drawnScene() const { return getProgress() < 0.5f ? _outScene : _inScene; }
    // "fade", "rotozoom"
    virtual const char* kind() const = 0;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Called by the scene runner when it makes this transition the running scene.
    void setOutScene(Scene* out);
    // The incoming scene survives this transition's teardown (the runner keeps it).
    void keepInScene() { _finished = true; }
    void visit(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity,
               Color3B parentColor) override;

protected:
    // The incoming scene's part begins at this progress (the outgoing is shown before it).
    virtual void visitScenes(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity,
                             Color3B parentColor, float progress) = 0;
    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0;
    double _elapsed = 0;
    bool _finished = false;
};

// Through black: the outgoing scene darkens during the first half, the incoming one brightens
// during the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    bool init(float duration, Scene* scene) { return initWithDuration(duration, scene); }
    const char* kind() const override { return "fade"; }

protected:
    void visitScenes(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity, Color3B parentColor,
                     float progress) override;
};

// The outgoing scene spins away into the distance during the first half, the incoming one
// spins in from it during the second.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene);
    bool init(float duration, Scene* scene) { return initWithDuration(duration, scene); }
    const char* kind() const override { return "rotozoom"; }

protected:
    void visitScenes(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity, Color3B parentColor,
                     float progress) override;
};

}  // namespace engine
