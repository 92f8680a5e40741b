// What the shell sets up of the engine's media back ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace app {

// Headless and seeded runs get texture loads that complete at fixed frames; the particle
// effects' own generator starts from `seed`. Headless runs decode no pixels but those a
// screenshot draws.
void prepareDeterministicLoading(bool deterministic, uint64_t seed, bool headless = false);
// Forgets queued loads and cached media, so that a new run starts as the first did.
void resetMediaCaches();
// Renders the running scene with the software renderer into a PNG; false (with a message on
// standard error) when that fails.
bool saveScreenshot(const std::string& file);

}  // namespace app

namespace engine {
class SceneRenderer;
struct RenderContext;
}  // namespace engine

namespace app {

// Whether a window's frames can be drawn here at all: always on the desktop (SDL's software
// renderer stands in for a missing graphics device); in a browser only with WebGL, as the
// browser build carries no software renderer.
bool canDrawWindow();
// A renderer drawing into the shell's window (an SDL_Window*); null when none can be made.
engine::SceneRenderer* createWindowRenderer(void* sdlWindow);
// Whether the window renderer's frames wait for the display's vertical blank; asking for it
// to stop waiting (or start) is answered true when it does as asked.
bool windowRendererWaitsForVsync(engine::SceneRenderer* renderer);
bool setWindowRendererVsync(engine::SceneRenderer* renderer, bool on);
// What the window renderer does just before it shows a frame (empty: nothing).
void setWindowRendererBeforePresent(engine::SceneRenderer* renderer, std::function<void()> wait);
// What the window renderer does as soon as a frame has been shown (empty: nothing).
void setWindowRendererAfterPresent(engine::SceneRenderer* renderer, std::function<void()> shown);
void destroyWindowRenderer(engine::SceneRenderer* renderer);
// Draws `overlay` over each frame of a window renderer, after the scene.
void setWindowOverlay(engine::SceneRenderer* renderer, std::function<void(engine::RenderContext&)> overlay);

}  // namespace app
