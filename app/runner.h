// Runs the game frame by frame with the fixed interval: the headless mode, the frame logic
// of the window mode, and the driver of the game tests.
//
// Frame f: script input of frame f is queued, the engine steps one frame, then a `tree` of
// frame f writes its tree event, a `dump` (or --dump-every) its state line, and screenshots of
// frame f are taken. Trace lines go to the file from a writer thread (app/trace_writer.h), each
// whole and within about a millisecond, so a run that hangs or is killed keeps its trace. The trace's "frame"
// counts these frames from 0, also while the game is in the background (when the engine
// steps nothing).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/player_bot.h"
#include "app/replay.h"
#include "app/script.h"
#include "app/settings.h"
#include "app/touch_input.h"
#include "app/trace_writer.h"
#include "engine/touch.h"
#include "game/fight/match_state.h"

namespace engine {
class Application;
class Scene;
}  // namespace engine

namespace app {

class Runner final : public TouchInput {
public:
    // Sets up the engine services from the options and launches the game. On failure
    // (unreadable script, unknown fighter, trace file that cannot be written) error() says
    // what is wrong and usageError() whether it is bad usage.
    explicit Runner(const Options& options, bool captureTrace = false);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    bool usageError() const { return _usageError; }

    // One frame (drawn unless `draw` is false). Returns false once the run is over (quit, a
    // frame or time limit, end()).
    bool frame(bool draw = true);
    // Runs until the run is over; the exit status.
    int run();
    // Ends the run (if it is not over yet) and gives its exit status: 1 when a screenshot
    // could not be written or its time was never reached.
    int exitStatus();
    long frameNumber() const { return _frame; }
    // The seed of the run's draws: --seed's, or the launch's own.
    uint64_t seed() const { return _seed; }
    // The frame as the trace counts it: a replay's playback counts from the frame its match
    // began at in the run that recorded it.
    long traceFrame() const { return _frame + _frameOffset; }

    // ---- replays ---------------------------------------------------------------------
    // Where every match's replay is kept: "replays/" in the writable folder.
    std::string replayFolder() const;
    // The replay being played back (--replay), or null.
    const Replay* playback() const { return _playback ? &*_playback : nullptr; }
    // Watching a replay: paused, frame() runs nothing (the picture stays) but the steps
    // asked for; at a speed of 0.5 a frame every other call, at 2 two frames a call. The
    // player's own touches, keys and lifecycle never reach a replay's match.
    enum class PlaybackCommand { Pause, Step, Slower, Faster, NextRound };
    void playbackCommand(PlaybackCommand command);
    double playbackSpeed() const { return _playbackSpeed; }

    // ---- input, as a finger or the shell gives it (recorded with --record) -------------
    void touch(engine::TouchPhase phase, int id, float x, float y) override;
    void tap(float x, float y);
    void background();
    void foreground();
    void back();
    void dump();
    void tree();
    void quit();

    // ---- settings (settings.ini, or --settings) ----------------------------------------
    // The settings in force: the file's, with what the player changed while playing (a
    // change that could not be saved still lasts for this run).
    const Settings& settings() const { return _live; }
    // Writes changed settings back (see saveSettings); false with *error when it cannot.
    bool saveSettings(const Settings& settings, std::string* error);
    // Puts settings in force (sound, level, scaling, and through the window's hook the rest)
    // and saves them; a save that fails is said once on standard error.
    void applySettings(const Settings& settings);
    // The window's part of applying settings (full screen, the touch overlay).
    void setApplyHook(std::function<void(const Settings&)> hook) { _applyHook = std::move(hook); }
    // Whether the settings screen offers full screen (a window that can fill the screen).
    void setFullscreenRow(bool shown) { _fullscreenRow = shown; }

    // ---- for tests -------------------------------------------------------------------
    void step(int frames = 1);
    void stepSeconds(double seconds);
    const std::vector<std::string>& traceLines() const { return _captured; }
    // Captured lines whose "event" is the given one.
    std::vector<std::string> traceEvents(const std::string& event) const;

private:
    // Set-up steps of the constructor, in this order.
    bool loadReplay();
    void startWatching(const std::string& path);
    void beginWatching(const std::string& path, Replay replay, bool readOk, std::string error);
    void waitToWatch();
    bool giveUpWaitToWatch();
    void stopWatching();
    bool runFrame(bool draw = true);
    void skipToNextRound();
    bool setUpPaths();
    bool loadScript();
    bool openTrace();
    bool launch();
    // The steps of launch(), in this order.
    std::string useDataFolder();
    void loadPlayerSettings(const std::string& dataFolder);
    bool chooseLevelAndBot();
    void setGameHooks();
    bool openFirstScreen();
    bool fail(std::string message, bool usage = false);
    void offerSettings();

    void apply(const ScriptEvent& e);
    void record(const ScriptEvent& e);
    void queueTouch(engine::TouchPhase phase, const engine::TouchInput& input);
    void queueTapEnds();
    void writeTrace(const std::string& line);
    void finishRun();
    void matchStarting(const std::string& fighter, const std::string& computer);
    void finishRecording(long endTraceFrame);

    Options _options;
    uint64_t _seed = 0;  // of the game's draws, the particles' and the bot's
    std::string _error;
    bool _usageError = false;
    std::unique_ptr<engine::Application> _app;
    std::unique_ptr<PlayerBot> _bot;  // --bot
    std::vector<ScriptEvent> _script;
    size_t _nextScript = 0;
    long _frame = 0;
    long _frameLimit = -1;
    bool _finished = false, _stateWritten = false;
    bool _dumpThisFrame = false, _treeThisFrame = false, _quitThisFrame = false;
    bool _background = false;
    bool _failed = false;
    std::vector<bool> _shotTaken;  // per --screenshot
    int _nextTapId = 100000;
    std::vector<std::pair<long, engine::TouchInput>> _tapEnds;
    std::unique_ptr<TraceWriter> _traceWriter;
    int _savedStdout = -1;
    FILE* _recordFile = nullptr;
    bool _capture = false;
    std::vector<std::string> _captured;
    SettingsFile _settings;
    // Replays: the one played back, and the match being recorded.
    std::optional<Replay> _playback;
    bool _playbackBegun = false;
    std::string _playbackFolder;  // the played-back match's own writable folder
    long _frameOffset = 0;
    std::optional<Replay> _recording;
    bool _inFrame = false, _launching = false;
    bool _applyingScript = false;
    // Watching a kept replay inside the run (the menu's list): what comes back at its end.
    struct Watch {
        bool on = false, over = false;
        std::string writable, folder;
        std::vector<ScriptEvent> script;
        size_t nextScript = 0;
        game::Difficulty difficulty = game::Difficulty::Normal;
        long end = 0;  // the frame after its last
    } _watch;
    std::string _pendingWatch;  // the script's (or replay's) input, not the player's
    // A replay asked for while its match's files are still coming (the browser): it begins
    // once they are in, on the screen that asked (held here) showing the wait meanwhile.
    struct WaitToWatch {
        std::string path;
        Replay replay;
        engine::Scene* screen = nullptr;
        std::vector<std::string> files;
    };
    std::optional<WaitToWatch> _waitToWatch;
    bool _playbackPaused = false;
    int _playbackSteps = 0;
    double _playbackSpeed = 1, _playbackCredit = 0;
    Settings _live;
    std::function<void(const Settings&)> _applyHook;
    bool _fullscreenRow = true;
    bool _saveFailureSaid = false;
};

}  // namespace app
