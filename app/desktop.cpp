#include "app/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/media.h"
#include "app/runner.h"
#include "app/sdl_input.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/system.h"
#include "engine/view.h"
#include "game/ui/panel.h"

namespace app {

struct DesktopGame::SdlSession {
    bool ok = false;
    SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0; }
    ~SdlSession() { SDL_Quit(); }
};

std::unique_ptr<DesktopGame> DesktopGame::open(const Options& options, int* status) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    std::unique_ptr<DesktopGame> game(new DesktopGame);
    game->_sdl = std::make_unique<SdlSession>();
    const bool sdlOk = game->_sdl->ok;
    // Without a display SDL falls back to drivers that show nothing; a player would see a
    // game that seems to hang, so only take them when asked for by name.
    const char* driver = sdlOk ? SDL_GetCurrentVideoDriver() : nullptr;
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
                     !SDL_getenv("SDL_VIDEODRIVER");
    auto noWindow = [status](const char* why) {
        std::fprintf(stderr, "twelvefists: cannot open a window: %s\n(use --headless to run without a display)\n", why);
        *status = 1;
        return std::unique_ptr<DesktopGame>();
    };
    if (!sdlOk || invisible)
        return noWindow(sdlOk ? "no display found (DISPLAY and WAYLAND_DISPLAY are not set)" : SDL_GetError());
    game->_runner = std::make_unique<Runner>(options);
    Runner& runner = *game->_runner;
    if (!runner.ok()) {
        std::fprintf(stderr, "twelvefists: %s\n", runner.error().c_str());
        if (runner.usageError()) std::fprintf(stderr, "%s", usage().c_str());
        *status = runner.usageError() ? 2 : 1;
        return nullptr;
    }
    auto* director = engine::Director::getInstance();
    engine::View* view = director->getView();

    const Settings& settings = runner.settings();
    int w = 0, h = 0;
    if (!game->openWindow(options, settings, view, w, h)) return noWindow(SDL_GetError());
    game->startMedia(settings);
    game->connectInput(settings, view, w, h);
    game->_clock = FrameClock(director->getAnimationInterval());
    game->_clock.restart(game->seconds());
    game->_finished = false;  // from here on finish() has something to close
    *status = 0;
    return game;
}

// The window at the view's size (the full screen when asked for), the view fitted to it; its
// size in w x h.
bool DesktopGame::openWindow(const Options& options, const Settings& settings, engine::View* view, int& w, int& h) {
    const std::string title = view ? view->getTitle() : "My Game";
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen || settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640, flags);
    if (!_window) return false;
    SDL_GetWindowSize(_window, &w, &h);
    if (view) view->setFrameSize(float(w), float(h));
    if (view) view->setLetterbox(settings.scaling == Scaling::Letterbox);
#ifndef __EMSCRIPTEN__
    // A thumb's 9 mm on this screen (a browser keeps the view's 48 CSS pixels).
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) dpi = 96;
    if (view) view->setMinimumTouchPixels(9 / 25.4f * dpi);
#endif
    return true;
}

// The window's renderer and the sound device, at the settings' levels.
void DesktopGame::startMedia(const Settings& settings) {
    _renderer = createWindowRenderer(_window);
    engine::Director::getInstance()->setRenderer(_renderer);
    auto* audio = engine::Audio::getInstance();
    audio->openDevice();
    audio->setPlayerLevels(float(settings.musicVolume) / 100, float(settings.effectsVolume) / 100);
    audio->setMuted(settings.muted);
}

// The window's events to the runner, the shell's keys, the settings' changes to the window and
// the touch overlay drawn over the game.
void DesktopGame::connectInput(const Settings& settings, engine::View* view, int w, int h) {
    loadControllerMappings();
    Runner& runner = *_runner;
    _input = std::make_unique<SdlInput>(runner, view, float(w), float(h));
    SdlInput* input = _input.get();
    DesktopGame* self = this;
    input->setFadeControls(settings.overlay == TouchOverlay::Fade);
    input->setShellKeys({[self] { self->toggleFullscreen(); }, [self] { self->toggleMute(); }});
    runner.setApplyHook([self](const Settings& next) { self->applyWindowSettings(next); });
#ifdef __EMSCRIPTEN__
    runner.setFullscreenRow(false);  // the page asks for the full screen at the first touch
#endif
    setWindowOverlay(_renderer, [input](engine::RenderContext& ctx) { input->draw(ctx); });
}

DesktopGame::~DesktopGame() {
    finish();
    if (_window) SDL_DestroyWindow(_window);
}

// Game time follows the clock in fixed steps: as many frames as are due (at most four, then
// time slips), only the last of them drawn. The events go to the first.
DesktopGame::Step DesktopGame::step(double slackSeconds, bool atLeastOne) {
    if (_finished) return Step::Over;
    if (!_input->poll()) return Step::Over;
    const int frames = _clock.due(seconds(), slackSeconds, atLeastOne);
    if (frames == 0) return Step::Waiting;
    _input->applyOverlay();
    for (int i = 0; i < frames; ++i)
        if (!_runner->frame(i + 1 == frames)) return Step::Over;
    return Step::Ran;
}

double DesktopGame::seconds() const {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// F11 and Alt+Enter: the desktop's full screen (the view stays an exact fit of the window,
// or its letterbox), kept in the settings for the next start.
void DesktopGame::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!setFullscreen(!full)) return;
    Settings next = _runner->settings();
    next.fullscreen = !full;
    keep(next);
}

// Out of full screen the window gets its size from before back. Under an X server with no
// window manager nothing resizes the window either way, but SDL takes the screen's size for
// it and keeps it on leaving: the renderer went on drawing a picture of the screen's size,
// of which the window showed the top-left part until the player resized it.
bool DesktopGame::setFullscreen(bool on) {
    if (on) SDL_GetWindowSize(_window, &_windowedW, &_windowedH);
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::log("fullscreen: %s", SDL_GetError());
        return false;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (!on && _windowedW > 0 && _windowedH > 0 && (w != _windowedW || h != _windowedH)) {
        SDL_SetWindowSize(_window, _windowedW, _windowedH);
        SDL_GetWindowSize(_window, &w, &h);
    }
    if (engine::View* view = engine::Director::getInstance()->getView()) view->setFrameSize(float(w), float(h));
    return true;
}

void DesktopGame::toggleMute() {
    auto* audio = engine::Audio::getInstance();
    audio->setMuted(!audio->isMuted());
    game::showSign(audio->isMuted() ? "Sound off" : "Sound on");
    Settings next = _runner->settings();
    next.muted = audio->isMuted();
    keep(next);
}

// Settings changed by the shell keys are written at once; a file the game could not read
// entirely, or one the player made read-only, is theirs, so the change then lasts for this
// run only (said once, by the runner).
void DesktopGame::keep(const Settings& settings) { _runner->applySettings(settings); }

// The settings screen's full screen and touch overlay (the runner applies the rest).
void DesktopGame::applyWindowSettings(const Settings& next) {
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full != next.fullscreen) setFullscreen(next.fullscreen);
    if (_input) _input->setFadeControls(next.overlay == TouchOverlay::Fade);
}

namespace {

// Whether a mappings file has a line that looks like one (a 32-digit GUID, a comma): SDL
// counts only mappings new to it, so a file of controllers it knows already adds none.
bool holdsAMapping(const std::string& text) {
    engine::TextLines lines(text);
    for (std::string_view line; lines.next(line);)
        if (line.size() > 33 && line[32] == ',' && line.find_first_not_of("0123456789abcdefABCDEF") == 32) return true;
    return false;
}

}  // namespace

int loadControllerMappings(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The community's whole file is about half a megabyte; one of hundreds would only slow
    // the start down (SDL reads it all, line by line), and is no mapping file.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > kMostMappingBytes) {
        engine::warn("twelvefists: %s: larger than %zu MB, so not a controller mapping file; it is not read",
                     file.c_str(), kMostMappingBytes >> 20);
        return -1;
    }
    std::string text, reason;
    bool tooLarge = false;
    const auto status = engine::readRegularFile(
        file,
        [&](std::string_view piece) {
            tooLarge = text.size() + piece.size() > kMostMappingBytes;
            if (!tooLarge) text.append(piece);
            return !tooLarge;
        },
        reason);
    if (status == engine::FileReadStatus::Missing) return 0;
    if (status == engine::FileReadStatus::Unreadable || tooLarge) {
        engine::warn("twelvefists: %s: %s; it is not read", file.c_str(),
                     tooLarge ? "it grew past 16 MB while read" : reason.c_str());
        return -1;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    const int added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
    if (added < 0) engine::warn("twelvefists: %s: %s", file.c_str(), engine::excerpt(SDL_GetError(), 200).c_str());
    else if (added == 0 && !holdsAMapping(text))  // SDL skips what it cannot read without a word
        engine::warn(
            "twelvefists: %s: no controller mapping for this system in it (the community format: "
            "GUID,name,a:b0,... one controller a line, with platform:Linux)",
            file.c_str());
    else engine::log("controllers: %d mappings from %s", added, file.c_str());
    return added;
}

// The community's controller mappings (gamecontrollerdb.txt) in the writable folder, if the
// player put one there: controllers SDL does not know by itself then work too.
void DesktopGame::loadControllerMappings() {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    if (folder.empty()) return;
    const std::string file = folder + "gamecontrollerdb.txt";
    if (!engine::FileUtils::getInstance()->isFileExist(file)) return;
    app::loadControllerMappings(file);
}

int DesktopGame::finish() {
    if (_finished) return _status;
    _finished = true;
    setWindowOverlay(_renderer, nullptr);  // it draws the input's highlight
    _input.reset();                        // closes the controllers
    engine::Director::getInstance()->setRenderer(nullptr);
    destroyWindowRenderer(_renderer);
    _renderer = nullptr;
    engine::Audio::getInstance()->closeDevice();
    _status = _runner->exitStatus();
    return _status;
}

double DesktopGame::secondsUntilDue() const { return _clock.secondsUntilDue(seconds()); }

void DesktopGame::restartClock() { _clock.restart(seconds()); }

namespace {

// Frames are paced by one clock: the display's vertical blank when the renderer waits for it
// at the game's 60 Hz, the system timer otherwise, never both (sleeping to a timer and then
// waiting for the blank made a tenth of the frames late).
class FramePacer {
public:
    explicit FramePacer(DesktopGame& game) : _game(game) {
        SDL_DisplayMode mode{};
        const bool sixty =
            SDL_GetWindowDisplayMode(game.window(), &mode) == 0 && mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
        _vsync = sixty && windowRendererWaitsForVsync(game.renderer());
        if (!_vsync) useTheTimer();
        _last = SDL_GetPerformanceCounter();
    }

    // One turn of the loop; false once the run is over.
    bool turn() {
        if (_vsync) {
            // Every frame is due: showing it waits for the blank.
            if (_game.step(0.5 / 60, true) == DesktopGame::Step::Over) return false;
            watchTheBlank();
            return true;
        }
        const DesktopGame::Step s = _game.step();
        if (s == DesktopGame::Step::Over) return false;
        if (s == DesktopGame::Step::Waiting) {
            // Sleep to the frame's time: the system's timer wakes within some 0.1 ms (polling
            // with 1-ms sleeps came up to a millisecond late).
            const double wait = std::min(_game.secondsUntilDue(), 0.05);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        return true;
    }

private:
    // A present that stops waiting (a hidden window, a driver that drops vsync) would run
    // the game fast: after half a second of frames far shorter than the display's, the
    // timer takes over.
    void watchTheBlank() {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds = double(now - _last) / double(SDL_GetPerformanceFrequency());
        _last = now;
        _quick = seconds < 0.7 / 60 ? _quick + 1 : 0;
        if (_quick < 30) return;
        _vsync = false;
        useTheTimer();
        _game.restartClock();
    }

    // Paced by the timer, a drawn frame is shown when the next frame is due, as a display's
    // blank would show it, rather than as soon as it is drawn: a frame takes 1.5 to 3.5 ms
    // to step and draw, but 7 to 11 ms in a fade between scenes and more on a busy machine,
    // and showing at once (or at any fixed time inside the frame that a long one can pass)
    // would pass that spread on to the intervals between frames. The next frame is stepped
    // right after the present.
    void useTheTimer() {
        setWindowRendererVsync(_game.renderer(), false);
        const double frame = engine::Director::getInstance()->getAnimationInterval();
        setWindowRendererBeforePresent(_game.renderer(), [this, frame] {
            const double wait = std::min(_game.secondsUntilDue(), frame);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        });
    }

    DesktopGame& _game;
    bool _vsync = false;
    Uint64 _last = 0;
    int _quick = 0;
};

// For the benchmarks (TF_FRAME_TIMES=FILE): the moment each frame was shown, on the steady
// clock in seconds, one a line, written at the end of the run. A frame counts as shown when
// its present returns: the X server has then copied it into the screen (the present waits
// for that). Kept in memory meanwhile, so that recording costs the frames nothing.
class FrameTimes {
public:
    explicit FrameTimes(DesktopGame& game) : _file(SDL_getenv("TF_FRAME_TIMES") ? SDL_getenv("TF_FRAME_TIMES") : "") {
        if (_file.empty()) return;
        _shown.reserve(1 << 16);
        setWindowRendererAfterPresent(game.renderer(), [this] {
            if (_shown.size() < kMost) _shown.push_back(std::chrono::steady_clock::now().time_since_epoch());
        });
    }
    void write() const {
        if (_file.empty()) return;
        FILE* f = std::fopen(_file.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "twelvefists: cannot write the frame times to %s\n", _file.c_str());
            return;
        }
        for (auto t : _shown) std::fprintf(f, "%.6f\n", std::chrono::duration<double>(t).count());
        std::fclose(f);
    }

private:
    static constexpr size_t kMost = 60 * 60 * 60;  // an hour of frames
    std::string _file;
    std::vector<std::chrono::steady_clock::duration> _shown;
};

}  // namespace

int runDesktop(const Options& options) {
    int status = 0;
    std::unique_ptr<DesktopGame> game = DesktopGame::open(options, &status);
    if (!game) return status;
    FramePacer pacer(*game);
    FrameTimes times(*game);
    while (pacer.turn()) {
    }
    setWindowRendererAfterPresent(game->renderer(), nullptr);
    status = game->finish();
    times.write();
    return status;
}

}  // namespace app
