#include "app/desktop.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "app/keys.h"
#include "app/media.h"
#include "app/runner.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/view.h"

namespace app {

namespace {

constexpr int kMouseTouchId = 0;
constexpr int kFingerTouchBase = 1;  // finger touches get ids from here

struct SdlSession {
    bool ok = false;
    SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0; }
    ~SdlSession() { SDL_Quit(); }
};

struct Window {
    SDL_Window* window = nullptr;
    ~Window() {
        if (window) SDL_DestroyWindow(window);
    }
};

}  // namespace

int runDesktop(const Options& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    SdlSession sdl;
    // Without a display SDL falls back to drivers that show nothing; a player would see a
    // game that seems to hang, so only take them when asked for by name.
    const char* driver = sdl.ok ? SDL_GetCurrentVideoDriver() : nullptr;
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
                     !SDL_getenv("SDL_VIDEODRIVER");
    if (!sdl.ok || invisible) {
        std::fprintf(stderr, "twelvefists: cannot open a window: %s\n(use --headless to run without a display)\n",
                     sdl.ok ? "no display found (DISPLAY and WAYLAND_DISPLAY are not set)" : SDL_GetError());
        return 1;
    }
    Runner runner(options);
    if (!runner.ok()) {
        std::fprintf(stderr, "twelvefists: %s\n", runner.error().c_str());
        if (runner.usageError()) std::fprintf(stderr, "%s", usage().c_str());
        return runner.usageError() ? 2 : 1;
    }
    auto* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    const std::string title = view ? view->getTitle() : "My Game";

    Window win;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640, flags);
    if (!win.window) {
        std::fprintf(stderr, "twelvefists: cannot open a window: %s\n(use --headless to run without a display)\n",
                     SDL_GetError());
        return 1;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(win.window, &w, &h);
    if (view) view->setFrameSize(float(w), float(h));
    engine::SceneRenderer* renderer = createWindowRenderer(win.window);
    director->setRenderer(renderer);
    engine::Audio::getInstance()->openDevice();

    KeyControls keys(runner);
    std::vector<SDL_GameController*> controllers;
    bool mouseDown = false;
    auto toDesign = [&](float px, float py) {
        return view ? view->convertToDesign(px, py) : engine::Vec2{px, 640 - py};
    };
    const double frameSeconds = director->getAnimationInterval();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            if (view) view->setFrameSize(float(e.window.data1), float(e.window.data2));
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            keys.releaseAll();
                            runner.background();
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_FOCUS_GAINED: runner.foreground(); break;
                        default: break;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                        mouseDown = true;
                        auto p = toDesign(float(e.button.x), float(e.button.y));
                        runner.touch(engine::TouchPhase::Began, kMouseTouchId, p.x, p.y);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown) {
                        auto p = toDesign(float(e.motion.x), float(e.motion.y));
                        runner.touch(engine::TouchPhase::Moved, kMouseTouchId, p.x, p.y);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        auto p = toDesign(float(e.button.x), float(e.button.y));
                        runner.touch(engine::TouchPhase::Ended, kMouseTouchId, p.x, p.y);
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Finger positions come as fractions of the window.
                    float fw = view ? view->getFrameSize().width : float(w);
                    float fh = view ? view->getFrameSize().height : float(h);
                    auto p = toDesign(e.tfinger.x * fw, e.tfinger.y * fh);
                    int id = kFingerTouchBase + int(e.tfinger.fingerId % 1000);
                    auto phase = e.type == SDL_FINGERDOWN   ? engine::TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                                          : engine::TouchPhase::Moved;
                    runner.touch(phase, id, p.x, p.y);
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        runner.back();
                        break;
                    }
                    keys.handle(e);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers.push_back(c);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                        runner.back();
                        break;
                    }
                    keys.handle(e);
                    break;
                default: keys.handle(e); break;
            }
        }
        if (quit) break;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) {
            SDL_Delay(1);
            continue;
        }
        // Fixed steps of game time; after a stall, catch up a little instead of racing.
        next += Uint64(frameSeconds * double(freq));
        if (now > next + Uint64(0.25 * double(freq))) next = now;
        if (!runner.frame()) break;
    }
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    director->setRenderer(nullptr);
    destroyWindowRenderer(renderer);
    engine::Audio::getInstance()->closeDevice();
    return runner.exitStatus();
}

}  // namespace app
