#include "app/browser.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/sdl_input.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/system.h"
#include "engine/view.h"

namespace app {

namespace {

struct BrowserRun {
    Options options;
    std::unique_ptr<DesktopGame> game;
    unsigned long savedWrites = 0;
    double savedAt = 0;  // ms
    bool over = false;
    bool watching = false;  // a replay plays back (the page shows its controls)
};

BrowserRun* g_run = nullptr;
constexpr double kSaveEveryMs = 2000;

// The storage is read back from IndexedDB before the game starts; a failure only costs the
// counts of earlier visits, so the game starts anyway.
void mountStorage(const char* dir) {
    EM_ASM(
        {
            var dir = UTF8ToString($0);
            try {
                FS.mkdir(dir);
            } catch (e) {
            }
            FS.mount(IDBFS, {}, dir);
            Module.tfStorageReady = false;
            FS.syncfs(
                true, function(err) {
                    if (err) console.error("twelvefists: cannot read the saved counts: " + err);
                    Module.tfStorageReady = true;
                });
            // Leaving the page may be the last chance a phone gives it.
            document.addEventListener(
                "visibilitychange", function() {
                    if (document.visibilityState == "hidden" && Module.tfStorageReady) Module.tfSave();
                });
            window.addEventListener(
                "pagehide", function() {
                    if (Module.tfStorageReady) Module.tfSave();
                });
            // Writes the folder to IndexedDB in one transaction; one save at a time, and one
            // more when files were written while it ran.
            Module.tfSave = function() {
                if (Module.tfSaving) {
                    Module.tfSaveAgain = true;
                    return;
                }
                Module.tfSaving = true;
                FS.syncfs(
                    false, function(err) {
                        Module.tfSaving = false;
                        if (err) console.error("twelvefists: cannot save the won and lost counts: " + err);
                        if (Module.tfSaveAgain) {
                            Module.tfSaveAgain = false;
                            Module.tfSave();
                        }
                    });
            };
        },
        dir);
}

bool storageReady() {
    return EM_ASM_INT({ return Module.tfStorageReady ? 1 : 0; }) != 0;
}

// Saves as soon as the game has written a file, and every few seconds whatever else was
// written there (the settings); a save that finds nothing changed writes nothing.
void saveIfWritten(BrowserRun& run) {
    const unsigned long writes = engine::FileUtils::getInstance()->writtenFiles();
    const double now = emscripten_get_now();
    if (writes == run.savedWrites && now - run.savedAt < kSaveEveryMs) return;
    // A match kept as a replay (a file written) can be shared from now on.
    if (writes != run.savedWrites && run.game && !listReplays(run.game->runner().replayFolder()).empty())
        EM_ASM({
            var b = document.getElementById("share");
            if (b) b.hidden = false;
        });
    run.savedWrites = writes;
    run.savedAt = now;
    EM_ASM({ Module.tfSave(); });
}

// The run is over (--frames, --seconds, a script's quit): the loop stops, the sound too, and
// the last picture stays on the page.
void end(BrowserRun& run, int status) {
    run.over = true;
    emscripten_cancel_main_loop();
    engine::Audio::getInstance()->closeDevice();
    run.savedAt = -kSaveEveryMs;
    saveIfWritten(run);
    EM_ASM(
        {
            if (Module.tfEnded) Module.tfEnded($0);
        },
        status);
}

// The page's shape and safe area, every frame (a phone turns, a browser's bars come and go):
// a screen more than 10 % off 16:9 shows the picture letterboxed (round buttons would become
// ovals), and the HUD keeps its controls inside the insets shell.js reads from the page's CSS.
void fitToPage(const Settings& settings) {
    engine::View* view = engine::Director::getInstance()->getView();
    if (!view) return;
    const engine::Size frame = view->getFrameSize();
    const float shape = frame.width / frame.height / (16.0f / 9);
    view->setLetterbox(settings.scaling == Scaling::Letterbox || shape > 1.1f || shape < 1 / 1.1f);
    float insets[4] = {};
    EM_ASM(
        {
            var s = Module.tfSafeInsets || {};
            HEAPF32[($0 >> 2) + 0] = s.left || 0;
            HEAPF32[($0 >> 2) + 1] = s.right || 0;
            HEAPF32[($0 >> 2) + 2] = s.top || 0;
            HEAPF32[($0 >> 2) + 3] = s.bottom || 0;
        },
        insets);
    view->setSafeInsets({insets[0], insets[1], insets[2], insets[3]});
}

void frame() {
    BrowserRun& run = *g_run;
    if (run.over) return;
    if (!run.game) {
        if (!storageReady()) return;
        int status = 0;
        run.game = DesktopGame::open(run.options, &status);
        if (!run.game) {
            end(run, status);
            return;
        }
        run.game->input().setVisibilityIsBackground(true);
        if (run.game->runner().settings().haptics)
            engine::setVibrator([](int ms) {
                EM_ASM(
                    {
                        if (Module.tfVibrate) Module.tfVibrate($0);
                    },
                    ms);
            });
        EM_ASM({ document.title = "Twelve Fists"; });  // SDL names the page after the window
        run.savedWrites = engine::FileUtils::getInstance()->writtenFiles();
    }
    fitToPage(run.game->runner().settings());
    // The page's frames come at the display's rate, a little early or late: a game frame is
    // due when at most a third of a frame early. A 120-Hz display then runs one every other
    // callback, and a page held to 40 frames a second runs one or two a callback.
    DesktopGame::Step step = run.game->step(0.33 / 60);
    // The page's replay controls show while any replay plays: one from a link, from the
    // replays list or from the result card.
    if (const bool watching = run.game->runner().playback() != nullptr; watching != run.watching) {
        run.watching = watching;
        EM_ASM(
            {
                if (Module.tfWatching) Module.tfWatching($0 != 0);
            },
            watching ? 1 : 0);
    }
    saveIfWritten(run);
    if (step == DesktopGame::Step::Over) end(run, run.game->runner().exitStatus());
}

}  // namespace

// The page's "share": the newest replay's link goes into the address (without loading it
// again) and, where the browser allows, onto the clipboard; 0 when there is no replay yet.
extern "C" EMSCRIPTEN_KEEPALIVE int tf_share() {
    if (!g_run || !g_run->game) return 0;
    const std::string folder = g_run->game->runner().replayFolder();
    const auto names = listReplays(folder);
    if (names.empty()) return 0;
    auto text = engine::FileUtils::getInstance()->readFile(folder + "/" + names.front(), kReplayMaxBytes);
    if (!text) return 0;
    ReplayParse parsed = parseReplay(*text, versionText());
    if (!parsed.replay) return 0;
    const std::string fragment = replayFragment(*parsed.replay);
    EM_ASM(
        {
            var link = location.origin + location.pathname + UTF8ToString($0);
            history.replaceState(null, "", link);
            if (navigator.clipboard) navigator.clipboard.writeText(link).catch(function(){});
        },
        fragment.c_str());
    return 1;
}

// The page's replay controls: 0 pause, 1 a frame, 2 slower, 3 faster, 4 the next round.
extern "C" EMSCRIPTEN_KEEPALIVE void tf_playback(int command) {
    if (!g_run || !g_run->game || command < 0 || command > 4) return;
    g_run->game->runner().playbackCommand(Runner::PlaybackCommand(command));
}

void endedBeforeGame(int status) {
    EM_ASM(
        {
            if (Module.tfEnded) Module.tfEnded($0);
        },
        status);
}

int runInBrowser(const Options& options) {
    g_run = new BrowserRun;  // lives as long as the page
    g_run->options = options;
    if (g_run->options.writableDir.empty()) g_run->options.writableDir = kBrowserSaveDir;
    mountStorage(g_run->options.writableDir.c_str());
    // The browser calls frame() before each repaint; this call never returns.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}

}  // namespace app

#endif  // __EMSCRIPTEN__
