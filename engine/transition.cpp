/*
 * Shows one of two scenes at a time and moves from the outgoing to the incoming one by elapsed
 * time. visit turns that time into a progress value and passes it to the subclass's visitScenes,
 * which picks and draws the scene. onEnter starts the tick that counts the time and asks the frame
 * services to finish. While _finished is false, onExit and cleanup take the incoming scene down
 * with the transition; once it is true they leave it alone.
 */
#include "engine/transition.h"

#include <algorithm>

#include "engine/frame_services.h"
#include "engine/render_context.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    _duration = duration < 0 ? 0 : duration;
    _inScene = inScene;
    _inScene->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

void TransitionScene::setOutScene(Scene* out) {
    // Retaining first matters when the same scene is set again: the release can't then drop its
    // last reference.
    if (out) out->retain();
    if (_outScene) _outScene->release();
    _outScene = out;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete, which also avoids dividing by zero. Otherwise 0.125 s of
    // 0.5 s gives 0.25.
    if (_duration <= 0) return 1;
    return float(std::min(1.0, _elapsed / _duration));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _elapsed = 0;
    _inScene->onEnter();
    // The hand-over happens when the duration has passed, counted by the scheduler so that a
    // paused or backgrounded game holds the transition too.
    schedule(
        [this](float dt) {
            _elapsed += dt;
            // Summed frame times can land just short of the duration; the tolerance saves waiting
            // one more frame.
            if (!_finished && _elapsed >= _duration - 1e-6) {
                // Set before the call, so that an onExit or cleanup during it already spares the
                // incoming scene.
                _finished = true;
                frameServices().finishTransition(this);
            }
        },
        0, "transition");
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    if (_inScene->isRunning() && !_finished) _inScene->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_outScene) _outScene->cleanup();
    if (!_finished) _inScene->cleanup();
}

void TransitionScene::visit(RenderContext& ctx, const AffineTransform& parentWorld, float parentOpacity,
                            Color3B parentColor) {
    visitScenes(ctx, parentWorld, parentOpacity, parentColor, getProgress());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return engine::create<TransitionFade>(duration, scene);
}

void TransitionFade::visitScenes(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color,
                                 float t) {
    Size s = frameServices().getVisibleSize();
    float black;
    if (t < 0.5f) {
        if (_outScene) _outScene->visit(ctx, world, opacity, color);
        // At t = 0.25 black is 0.5, an alpha of 127. Both halves meet at full black at t = 0.5,
        // which hides the switch.
        black = t * 2;
    } else {
        _inScene->visit(ctx, world, opacity, color);
        black = (1 - t) * 2;
    }
    ctx.fillRect(world, {0, 0, s.width, s.height}, {0, 0, 0, uint8_t(std::clamp(black, 0.0f, 1.0f) * 255)});
}

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* scene) {
    return engine::create<TransitionRotoZoom>(duration, scene);
}

void TransitionRotoZoom::visitScenes(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color,
                                     float t) {
    Size s = frameServices().getVisibleSize();
    // Two turns while shrinking to nothing, then back: the scene spins about its centre.
    auto spun = [&](Scene* scene, float k) {
        if (!scene) return;
        // k = 0 is full size and upright; k = 0.5 is half size after one turn. The floor keeps the
        // matrix invertible at k = 1.
        float scale = std::max(0.001f, 1 - k), angle = 720 * k * 3.14159265f / 180;
        float c = std::cos(angle) * scale, sn = std::sin(angle) * scale;
        float cx = s.width / 2, cy = s.height / 2;
        // The last two entries shift the turned and scaled centre back onto (cx, cy), so that
        // point stays put.
        AffineTransform spin{c, -sn, sn, c, cx - (c * cx + sn * cy), cy - (-sn * cx + c * cy)};
        scene->visit(ctx, world * spin, opacity, color);
    };
    if (t < 0.5f) spun(_outScene, t * 2);
    else spun(_inScene, (1 - t) * 2);
}

}  // namespace engine
