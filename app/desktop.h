// The window mode: an SDL window whose events (app/sdl_input.h) drive the game, stepped frame
// by frame. The desktop's own loop and the browser's frame callback run the same step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/frame_clock.h"
#include "app/options.h"
#include "app/settings.h"

struct SDL_Window;

namespace engine {
class SceneRenderer;
class View;
}  // namespace engine

namespace app {

class Runner;
class SdlInput;

class DesktopGame {
public:
    // Opens SDL, the game and its window. On failure, says why on standard error, sets
    // *status to the exit status (2 for bad usage, 1 otherwise) and gives null.
    static std::unique_ptr<DesktopGame> open(const Options& options, int* status);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    enum class Step { Ran, Waiting, Over };
    // One turn of the loop: hands the pending events to the game, then runs the frames whose
    // time has come (app/frame_clock.h), drawing the last. A frame counts as due when it is at
    // most `slackSeconds` early (a browser's frame callback comes at the display's rate, give
    // or take a little); `atLeastOne` runs one anyway (a loop paced by the display's blank).
    Step step(double slackSeconds = 0, bool atLeastOne = false);

    // Closes the window's renderer, the controllers and the sound device; the run's exit status.
    int finish();

    Runner& runner() { return *_runner; }
    SdlInput& input() { return *_input; }
    SDL_Window* window() const { return _window; }
    engine::SceneRenderer* renderer() const { return _renderer; }
    // Seconds until the next frame is due (negative when it is late).
    double secondsUntilDue() const;
    // The next frame is due now (after the pacing changed its clock).
    void restartClock();

private:
    DesktopGame() = default;
    void toggleFullscreen();
    // Into or out of the desktop's full screen; false (said in the log) when SDL refuses.
    bool setFullscreen(bool on);
    void toggleMute();
    void keep(const Settings& settings);
    void applyWindowSettings(const Settings& next);
    static void loadControllerMappings();
    // The steps of open(), once the runner has started.
    bool openWindow(const Options& options, const Settings& settings, engine::View* view, int& w, int& h);
    void startMedia(const Settings& settings);
    void connectInput(const Settings& settings, engine::View* view, int w, int h);

    struct SdlSession;
    std::unique_ptr<SdlSession> _sdl;  // first in, last out: SDL_Quit after everything else
    std::unique_ptr<Runner> _runner;
    SDL_Window* _window = nullptr;
    int _windowedW = 0, _windowedH = 0;  // the window's size before full screen
    engine::SceneRenderer* _renderer = nullptr;
    std::unique_ptr<SdlInput> _input;
    double seconds() const;  // the steady clock
    FrameClock _clock;
    bool _finished = true;  // until open() has opened everything
    int _status = 0;
};

// The largest gamecontrollerdb.txt read.
inline constexpr size_t kMostMappingBytes = 16u << 20;
// Adds the controller mappings of a file in the community format to SDL's; a file that is
// too large, unreadable or holds no mapping is said on standard error. The mappings added,
// or -1 when the file was not read.
int loadControllerMappings(const std::string& file);

// Runs the game in a window until it is closed; the exit status.
int runDesktop(const Options& options);

}  // namespace app
