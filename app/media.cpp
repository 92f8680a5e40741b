#include "app/media.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <memory>

#include "engine/director.h"
#include "engine/media.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace app {

void prepareDeterministicLoading(bool deterministic, uint64_t seed, bool headless) {
    engine::TextureCache::setDeterministic(deterministic);
    engine::TextureCache::setHeadless(headless);
    // Particles draw from a generator of their own, so effects never change the game's draws;
    // seeding it makes pictures of a replay the same too.
    engine::ParticleSystem::seedRandom(seed);
}

void resetMediaCaches() {
    engine::TextureCache::getInstance()->cancelAsyncLoads();
    engine::purgeCachedData();
}

bool saveScreenshot(const std::string& file) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // The offscreen renderer is made once and kept: it keeps its uploaded textures.
    static std::unique_ptr<engine::Renderer> renderer;
    // A failed creation leaves this null, so the next screenshot tries again.
    if (!renderer) renderer = engine::Renderer::createOffscreen(1136, 640);
    if (!renderer) {
        std::fprintf(stderr, "twelvefists: cannot make the software renderer for \"%s\"\n", file.c_str());
        return false;
    }
    // Without a running scene nothing is drawn, but the file is still written.
    if (scene) renderer->render(scene);
    if (!renderer->savePNG(file)) {
        std::fprintf(stderr, "twelvefists: cannot write the screenshot \"%s\"\n", file.c_str());
        return false;
    }
    return true;
}

bool canDrawWindow() {
#ifdef __EMSCRIPTEN__
    // A context (WebGL 1, as SDL asks for) of a canvas of its own, given back at once.
    return EM_ASM_INT({
        var canvas = document.createElement("canvas");
        var gl = canvas.getContext("webgl") || canvas.getContext("experimental-webgl");
        if (!gl) return 0;
        var lose = gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
        return 1;
    });
#else
    return true;
#endif
}

// Ownership passes to the caller, who must give the pointer to destroyWindowRenderer().
engine::SceneRenderer* createWindowRenderer(void* sdlWindow) {
    return engine::Renderer::createForWindow(sdlWindow).release();
}

void destroyWindowRenderer(engine::SceneRenderer* renderer) { delete renderer; }

bool windowRendererWaitsForVsync(engine::SceneRenderer* renderer) {
    auto* r = dynamic_cast<engine::Renderer*>(renderer);
    return r && r->presentsOnVsync();
}

void setWindowRendererBeforePresent(engine::SceneRenderer* renderer, std::function<void()> wait) {
    if (auto* r = dynamic_cast<engine::Renderer*>(renderer)) r->setBeforePresent(std::move(wait));
}

void setWindowRendererAfterPresent(engine::SceneRenderer* renderer, std::function<void()> shown) {
    if (auto* r = dynamic_cast<engine::Renderer*>(renderer)) r->setAfterPresent(std::move(shown));
}

// A renderer of another kind cannot be switched, so it counts as not waiting: asking for off gives
// true, asking for on gives false.
bool setWindowRendererVsync(engine::SceneRenderer* renderer, bool on) {
    auto* r = dynamic_cast<engine::Renderer*>(renderer);
    return r ? r->setVsync(on) : !on;
}

void setWindowOverlay(engine::SceneRenderer* renderer, std::function<void(engine::RenderContext&)> overlay) {
    if (auto* r = dynamic_cast<engine::Renderer*>(renderer)) r->setOverlay(std::move(overlay));
}

}  // namespace app
