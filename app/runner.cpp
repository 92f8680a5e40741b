#include "app/runner.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/media.h"
#include "app/settings_screen.h"
#include "engine/asset_stream.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "game/fight/match_hooks.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/roster/roster.h"
#include "game/setup/file_wait.h"
#include "game/shell/app_delegate.h"
#include "game/shell/menu_scene.h"
#include "game/shell/scene_flow.h"
#include "game/ui/panel.h"

namespace app {

namespace {

// The watch request for the match just played (the result card's).
constexpr const char* kJustPlayed = "*";

// A seed of the launch's own, from the clock and the process, so that two launches differ
// (the C library's lrand48 unseeded gave every launch the same arena, taunt and computer).
// Below 2^53, so that it reads back exactly from the trace as a JSON number.
uint64_t launchSeed() {
    uint64_t z = uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^ (uint64_t(getpid()) << 40) ^
                 uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;  // splitmix64's finish, to spread the bits
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return (z ^ (z >> 31)) & ((uint64_t(1) << 53) - 1);
}

// A file name from the command line as a message quotes it: whole (the player needs all of
// it to find the file), control bytes escaped.
std::string path(const std::string& name) { return engine::quoted(name, 4096); }

}  // namespace

// The shell's set-up, step by step: each step sets _error (and _usageError for bad usage) and
// returns false when the run cannot start; nothing after a failed step runs.
Runner::Runner(const Options& options, bool captureTrace) : _options(options), _capture(captureTrace) {
    resetMediaCaches();
    engine::Director::reset();
    if (loadReplay() && setUpPaths() && loadScript() && openTrace()) launch();
}

bool Runner::fail(std::string message, bool usage) {
    _error = std::move(message);
    _usageError = usage;
    return false;
}

namespace {

// The count a result file starts with, or none when there is no such file (or no count).
std::optional<int> readCount(const std::string& path) {
    auto text = engine::FileUtils::getInstance()->readFile(path, 4096);
    if (!text) return std::nullopt;
    size_t i = text->find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos || (*text)[i] < '0' || (*text)[i] > '9') return std::nullopt;
    long long v = 0;
    for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9' && v <= INT32_MAX; ++i)
        v = v * 10 + ((*text)[i] - '0');
    return v > INT32_MAX ? INT32_MAX : int(v);
}

// The generators' state as a match begins. A run without --seed draws from the system's
// generators, whose state cannot be kept: they are replaced by seeded ones from here on. A
// source of a test's own is left alone, and the match is not recorded (false).
bool saveRandomState(uint64_t (&state)[3]) {
    uint64_t game[2];
    if (!engine::randomSource().saveState(game)) return false;
    state[0] = game[0];
    state[1] = game[1];
    state[2] = engine::ParticleSystem::randomState();
    return true;
}

void restoreRandomState(const uint64_t (&state)[3]) {
    auto source = engine::makeSeededRandom(0);
    const uint64_t game[2] = {state[0], state[1]};
    source->restoreState(game);
    engine::setRandomSource(std::move(source));
    engine::ParticleSystem::seedRandom(state[2]);
}

std::string versionNumber() {
    const std::string text = versionText();
    const std::string prefix = "twelvefists ";
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : "0";
}

}  // namespace

// --replay: the match's settings become the run's (its fighters, seed and level), its input
// the script, and a folder of its own the writable one, holding the counts the match began
// with, so that the result it writes is the one it wrote and the player's counts stay.
// A replay from a file or a link, checked whole (its carried values included); the error
// says what is wrong, naming the file.
static std::optional<Replay> readReplayFrom(const std::string& source, std::string& error) {
    namespace fs = std::filesystem;
    ReplayParse parsed;
    if (looksLikeReplayLink(source)) {
        parsed = parseReplayLink(source, versionText());
        if (!parsed.replay) error = "the replay link cannot be played: " + parsed.error;
    } else {
        std::error_code ec;
        auto text = engine::FileUtils::getInstance()->readFile(source, kReplayMaxBytes);
        if (!text) {
            error = "cannot read the replay \"" + source + "\": " +
                    (!fs::exists(source, ec)        ? "no such file"
                     : fs::is_directory(source, ec) ? "it is a folder"
                     : fs::is_regular_file(source, ec) && fs::file_size(source, ec) > kReplayMaxBytes
                         ? "larger than " + std::to_string(kReplayMaxBytes >> 20) + " MB"
                         : "it cannot be read");
            return std::nullopt;
        }
        parsed = parseReplay(*text, versionText());
        if (!parsed.replay) error = "the replay \"" + source + "\" cannot be played: " + parsed.error;
    }
    if (!parsed.replay) return std::nullopt;
    std::string why;
    const std::string before = game::saveCarriedState();
    if (!game::restoreCarriedState(parsed.replay->carried, &why)) {
        error = "the replay \"" + source.substr(0, 60) + "\" cannot be played: " + why;
        return std::nullopt;
    }
    game::restoreCarriedState(before, nullptr);
    return parsed.replay;
}

// A temporary folder holding the counts a replay's match began with; empty when none can be made.
static std::string makeResultFolder(const Replay& replay) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "twelvefists-replay-XXXXXX").string();
    if (ec || !mkdtemp(folder.data())) return {};
    auto* files = engine::FileUtils::getInstance();
    const std::string sep = folder.back() == '/' ? "" : "/";
    if (replay.won) files->writeStringToFileUntraced(std::to_string(*replay.won), folder + sep + "\\lastWon.txt");
    if (replay.lost) files->writeStringToFileUntraced(std::to_string(*replay.lost), folder + sep + "\\lastLost.txt");
    return folder;
}

bool Runner::loadReplay() {
    const std::string& source = _options.replay;
    if (source.empty()) return true;
    std::string error;
    std::optional<Replay> read = readReplayFrom(source, error);
    if (!read) return fail(error);
    Replay& replay = *read;
    const std::string folder = makeResultFolder(replay);
    if (folder.empty()) return fail("cannot make a folder for the replay's results");
    _playbackFolder = folder;

    _options.fight = replay.fighter + "," + replay.computer;
    _options.seed = replay.seed;  // the trace's seed line as it was; the state comes back with the match
    _options.difficulty = replay.difficulty;
    _options.difficultyGiven = true;
    _options.writableDir = folder;
    _script = replay.events;
    _frameOffset = replay.start;
    _playback = std::move(replay);
    return true;
}

// "replay-000012-yoran-lumek.replay" -> "12  yoran vs lumek"
static std::string replayTitle(const std::string& name) {
    std::string rest = name.substr(7, name.size() - 7 - 7);  // past "replay-", before ".replay"
    const auto dash = rest.find('-');
    const std::string number = std::to_string(std::strtoul(rest.c_str(), nullptr, 10));
    std::string stems = dash == std::string::npos ? rest : rest.substr(dash + 1);
    if (auto second = stems.find('-'); second != std::string::npos) stems.replace(second, 1, " vs ");
    return number + "  " + stems;
}

// Watching a kept replay from the menus: from the end of this frame, the match plays as it
// was recorded (the player's input and the session's script held back), its results in a
// folder of its own; at its end the menu comes back.
// In the browser its match's files may still be coming: the frames of a replay are its
// inputs' clock, so it begins only once they are all in, the screen that asked showing the
// wait until then.
void Runner::startWatching(const std::string& path) {
    std::string error;
    std::optional<Replay> read = readReplayFrom(path, error);
    giveUpWaitToWatch();  // another replay asked for while one waits
    if (read) {
        std::vector<std::string> files = game::filesOfAMatch(read->fighter, read->computer);
        engine::Scene* screen = engine::Director::getInstance()->getRunningScene();
        if (screen && !engine::stream::progressOf(files).allIn) {
            engine::stream::bringFirst(files, true);
            screen->retain();
            _waitToWatch = WaitToWatch{path, std::move(*read), screen, std::move(files)};
            waitToWatch();
            return;
        }
    }
    beginWatching(path, read ? std::move(*read) : Replay{}, read.has_value(), error);
}

// Each frame while a replay waits: it begins once its files are in; the wait goes with the
// screen that asked (left by its back button, say).
void Runner::waitToWatch() {
    WaitToWatch& wait = *_waitToWatch;
    if (engine::Director::getInstance()->getRunningScene() != wait.screen) {
        giveUpWaitToWatch();
        return;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    if (!game::filesAreIn(wait.screen, wait.files, origin.x + size.width / 2, [] {})) return;
    WaitToWatch ready = std::move(wait);
    _waitToWatch.reset();
    ready.screen->release();
    beginWatching(ready.path, std::move(ready.replay), true, "");
}

bool Runner::giveUpWaitToWatch() {
    if (!_waitToWatch) return false;
    if (engine::Director::getInstance()->getRunningScene() == _waitToWatch->screen)
        game::endFileWait(_waitToWatch->screen);
    _waitToWatch->screen->release();
    _waitToWatch.reset();
    engine::stream::bringTheRest();  // held for the match's files
    return true;
}

void Runner::beginWatching(const std::string& path, Replay replay, bool readOk, std::string error) {
    std::optional<Replay> read;
    if (readOk) read = std::move(replay);
    const std::string folder = read ? makeResultFolder(*read) : "";
    if (!read || folder.empty()) {
        if (read) error = "cannot make a folder for the replay's results";
        engine::warn("twelvefists: %s", error.c_str());
        // Said on the screen too (the list stays under it), the file by its name alone.
        const std::string name = std::filesystem::path(path).filename().string();
        if (const size_t at = error.find(path); at != std::string::npos) error.replace(at, path.size(), name);
        if (!error.empty()) error[0] = char(std::toupper((unsigned char)error[0]));
        game::showProblem("Cannot play this replay", error);
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    finishRecording(traceFrame() + 1);
    _watch = Watch{true,
                   false,
                   files->getWritablePath(),
                   folder,
                   std::move(_script),
                   _nextScript,
                   game::computerDifficulty,
                   _frame + 1 + read->length};
    files->setWritablePath(folder);
    _script = read->events;
    for (ScriptEvent& e : _script) e.frame += _frame + 1;
    _nextScript = 0;
    const game::Level* level = game::levelNamed(read->difficulty);
    game::computerDifficulty = level ? level->difficulty : game::Difficulty::Normal;
    _playback = std::move(read);
    _playbackBegun = false;
    _playbackPaused = false;
    _playbackSpeed = 1;
    _playbackCredit = 0;
    engine::Scene* versus = nullptr;
    auto* director = engine::Director::getInstance();
    director->resume();
    if (!game::prepareFight(_playback->fighter, _playback->computer, &versus) || !versus) {
        stopWatching();
        return;
    }
    game::sceneflow::launchToVersus(versus, _playback->enterFade);
}

void Runner::stopWatching() {
    if (!_watch.on) return;
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(_watch.writable);
    std::error_code ec;
    std::filesystem::remove_all(_watch.folder, ec);
    _script = std::move(_watch.script);
    _nextScript = _watch.nextScript;
    game::computerDifficulty = _watch.difficulty;
    _playback.reset();
    _playbackPaused = false;
    _playbackSpeed = 1;
    _watch = Watch{};
    auto* director = engine::Director::getInstance();
    director->resume();
    game::sceneflow::playbackToMenu();
}

std::string Runner::replayFolder() const {
    // No data folder, no replays (never a "replays" folder wherever the game was started).
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    return writable.empty() ? std::string() : writable + "replays";
}

// A match begins (its versus screen is being made): the one recorded so far is kept, and the
// new one starts from a seed of its own. Played back, the replay's seed and carried values
// come back at this same point, so everything the match draws is drawn again.
void Runner::matchStarting(const std::string& fighter, const std::string& computer) {
    if (_playback) {
        if (_playbackBegun) {
            // The next match: the replay is over.
            if (_watch.on) _watch.over = true;
            else _quitThisFrame = true;
            return;
        }
        _playbackBegun = true;
        game::restoreCarriedState(_playback->carried, nullptr);
        restoreRandomState(_playback->random);
        return;
    }
    // The versus screen is shown from the next frame on, or from frame 0 at the launch.
    const long start = traceFrame() + (_inFrame ? 1 : 0);
    finishRecording(start);
    Replay r;
    r.version = versionNumber();
    r.seed = _seed;
    if (!saveRandomState(r.random)) return;  // a test's own random source: nothing to replay
    r.fighter = fighter;
    r.computer = computer;
    r.difficulty = game::levelOf(game::computerDifficulty).name;
    r.enterFade = !_launching;
    r.start = start;
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    if (!writable.empty()) {
        r.won = readCount(writable + "\\lastWon.txt");
        r.lost = readCount(writable + "\\lastLost.txt");
    }
    r.carried = game::saveCarriedState();
    _recording = std::move(r);
}

// The match recorded so far ends before the given trace frame; it is kept with the others.
void Runner::finishRecording(long endTraceFrame) {
    if (!_recording) return;
    Replay r = std::move(*_recording);
    _recording.reset();
    r.length = endTraceFrame - r.start;
    if (r.length <= 0 || replayFolder().empty()) return;
    saveReplay(replayFolder(), r);
}

// The asset tree, the writable folder and the screenshots' folders; then the random source
// and the loading mode, which depend on nothing else.
bool Runner::setUpPaths() {
    namespace fs = std::filesystem;
    const Options& options = _options;
    auto* files = engine::FileUtils::getInstance();
    std::error_code ec;
    if (!options.assets.empty() && !fs::is_directory(options.assets, ec))
        return fail("--assets: " + path(options.assets) + " " +
                        (fs::exists(options.assets, ec) ? "is not a folder" : "does not exist"),
                    true);
    if (!options.assets.empty() && !fs::is_directory(fs::path(options.assets) / "res", ec))
        return fail("--assets: " + path(options.assets) + " holds no asset tree (it has no res/ folder)", true);
    engine::setLogToStderr(options.verbose);
    std::string assets = options.assets.empty() ? findAssetDir() : options.assets;
    if (assets.empty()) {
        // Without its pictures the game would open on a black screen and seem to hang.
        std::string where;
        for (const std::string& dir : assetSearchPath()) where += " \"" + dir + "\"";
        return fail("no asset tree found; looked in" + where + " (give one with --assets DIR)");
    }
    files->setAssetRoot(assets);
    if (!options.writableDir.empty()) {
        // The won and lost counts would otherwise be lost without a word at the end of a match.
        std::error_code made;
        fs::create_directories(options.writableDir, made);
        if (!fs::is_directory(options.writableDir, ec))
            return fail("cannot make the writable folder " + path(options.writableDir) +
                        (fs::exists(options.writableDir, ec) ? ": it is a file"
                         : made                              ? ": " + made.message()
                                                             : ""));
        if (access(options.writableDir.c_str(), W_OK | X_OK) != 0)
            return fail("the writable folder " + path(options.writableDir) + " is not writable");
        files->setWritablePath(options.writableDir);
    }
    for (const auto& shot : options.screenshots) {
        fs::path folder = fs::path(shot.file).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, ec) || access(folder.c_str(), W_OK | X_OK) != 0 ||
            fs::is_directory(shot.file, ec))
            return fail("cannot write the screenshot " + path(shot.file));
    }
    _shotTaken.assign(options.screenshots.size(), false);
    // Every run draws from a seeded generator: --seed's, or the launch's own (written in the
    // trace's first line, so that any run can be played again with --seed).
    _seed = options.seed ? *options.seed : launchSeed();
    engine::setRandomSource(engine::makeSeededRandom(_seed));
    prepareDeterministicLoading(options.headless || options.seed.has_value(), _seed, options.headless);
    return true;
}

// The script to play, and the checks on the recording (which is opened only by launch()).
bool Runner::loadScript() {
    namespace fs = std::filesystem;
    const Options& options = _options;
    std::error_code ec;
    if (!options.script.empty()) {
        auto text = engine::FileUtils::getInstance()->readFile(options.script, 64u << 20);
        if (!text)
            return fail(
                "cannot read the script " + path(options.script) + ": " +
                    (!fs::exists(options.script, ec)        ? "no such file"
                     : fs::is_directory(options.script, ec) ? "it is a folder"
                     : fs::is_regular_file(options.script, ec) && fs::file_size(options.script, ec) > (64u << 20)
                         ? "larger than 64 MB"
                         : "it cannot be read"),
                true);
        auto parsed = parseScript(*text);
        if (!parsed.error.empty()) return fail("script " + path(options.script) + ", " + parsed.error, true);
        _script = std::move(parsed.events);
    }
    if (!options.record.empty()) {
        auto same = [&](const std::string& other) {
            if (other.empty() || other == "-") return false;
            std::error_code e1, e2;
            if (fs::equivalent(options.record, other, e1)) return true;
            return fs::weakly_canonical(options.record, e1) == fs::weakly_canonical(other, e2) && !e1 && !e2;
        };
        if (same(options.script) || same(options.trace))
            return fail("--record " + path(options.record) + " would overwrite the " +
                            (same(options.script) ? "script it plays" : "trace"),
                        true);
        // The recording is opened once nothing else can fail (see launch()), so that a run that
        // does not start leaves an earlier recording of that name alone.
        if (fs::is_directory(options.record, ec))
            return fail("cannot write the recording " + path(options.record) + ": it is a folder");
    }
    return true;
}

// The trace file (or standard output) and the sink every trace line goes through.
bool Runner::openTrace() {
    const Options& options = _options;
    FILE* file = nullptr;
    if (options.trace == "-") {
        // The trace owns standard output; anything else printed there goes to standard error.
        std::fflush(stdout);
        _savedStdout = dup(STDOUT_FILENO);
        file = _savedStdout >= 0 ? fdopen(_savedStdout, "w") : nullptr;
        dup2(STDERR_FILENO, STDOUT_FILENO);
        engine::setStdoutToTraceOnly(true);
    } else if (!options.trace.empty()) {
        file = std::fopen(options.trace.c_str(), "w");
        if (!file) return fail("cannot write the trace " + path(options.trace));
    }
    if (file) _traceWriter = std::make_unique<TraceWriter>(file);
    engine::trace::setFrame(traceFrame());
    if (_traceWriter || _capture) engine::trace::setSink([this](const std::string& line) { writeTrace(line); });
    else engine::trace::setSink(nullptr);
    // A played-back match that came from the selection found this line long written.
    if (!_playback || !_playback->enterFade)
        engine::trace::emit("seed", engine::trace::Fields().addRaw("seed", std::to_string(_seed)));
    game::registerStateDump();
    return true;
}

// The settings (their problems go into the trace, open by now), the frame limit, the game
// itself, its first screen (--fight, --start), then the recording.
bool Runner::launch() {
    const std::string dataFolder = useDataFolder();
    loadPlayerSettings(dataFolder);
    if (_options.frames >= 0) _frameLimit = _options.frames;
    if (_options.seconds >= 0) {
        long f = std::lround(_options.seconds * 60);
        _frameLimit = _frameLimit < 0 ? f : std::min(_frameLimit, f);
    }
    if (!chooseLevelAndBot()) return false;
    setGameHooks();
    if (_playback) {
        const long left = _playback->length;
        _frameLimit = _frameLimit < 0 ? left : std::min(_frameLimit, left);
    }
    _app = std::make_unique<game::AppDelegate>();
    _app->applicationDidFinishLaunching();
    if (!openFirstScreen()) return false;
    if (!_options.record.empty()) {
        _recordFile = std::fopen(_options.record.c_str(), "w");
        if (!_recordFile) return fail("cannot write the recording " + path(_options.record));
        std::fputs("# twelvefists input recording: replay with --script\n", _recordFile);
    }
    return true;
}

// The folder the counts, the replays and the settings go in ("": none), rid of what a killed
// game left half-written there.
std::string Runner::useDataFolder() {
    auto* files = engine::FileUtils::getInstance();
    if (_options.writableDir.empty()) {
        // The player's data folder, as --writable-dir's is checked: one that cannot be made or
        // written is said now, and the game plays on without counting (never into the working
        // folder, where the counts would be lost or scattered).
        if (const std::string why = files->writableProblem(); !why.empty()) {
            const std::string where = files->getWritablePath();
            engine::warn(
                "twelvefists: cannot use the data folder%s%s: %s; the won and lost matches are not "
                "counted in this run, no replays are kept and the settings are not saved",
                where.empty() ? "" : " ", where.empty() ? "" : engine::quoted(where, 4096).c_str(), why.c_str());
            files->giveUpWritablePath(why);
        }
    }
    const std::string dataFolder = files->getWritablePath();
    // What a killed game left half-written is removed (a minute old at least: never a live one's).
    if (!dataFolder.empty()) {
        engine::removeStaleTemporaries(dataFolder);
        engine::removeStaleTemporaries(dataFolder + "replays");
    }
    return dataFolder;
}

void Runner::loadPlayerSettings(const std::string& dataFolder) {
    _settings = loadSettings(!_options.settings.empty() ? _options.settings
                             : dataFolder.empty()       ? std::string()
                                                        : dataFolder + "settings.ini");
    if (!_settings.path.empty()) {
        // A settings file kept elsewhere (--settings, or a link) has its own folder to tidy.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::weakly_canonical(_settings.path, ec);
        if (!ec && real.parent_path() != std::filesystem::weakly_canonical(dataFolder, ec).parent_path())
            engine::removeStaleTemporaries(real.parent_path().string(), real.filename().string());
    }
    reportSettingsProblems(_settings);
    _live = _settings.settings;
    offerSettings();
}

// The computer's level and the player's bot, before the first fight is made.
bool Runner::chooseLevelAndBot() {
    // --difficulty, else the settings' difficulty.
    const std::string& level = _options.difficultyGiven ? _options.difficulty : _settings.settings.difficulty;
    const game::Level* row = game::levelNamed(level);
    game::computerDifficulty = row ? row->difficulty : game::Difficulty::Normal;
    if (!_options.bot.empty()) {
        _bot = makePlayerBot(_options.bot, _seed);
        if (!_bot) return fail("--bot: unknown bot " + engine::quoted(_options.bot), true);
    }
    return true;
}

// Where a match begins, and the kept replays the menu lists and plays.
void Runner::setGameHooks() {
    game::setMatchStartHook([this](const char* fighter, const char* computer) { matchStarting(fighter, computer); });
    game::setReplayHooks(
        [this] {
            std::vector<game::ReplayListing> out;
            for (const std::string& name : listReplays(replayFolder())) out.push_back({name, replayTitle(name)});
            return out;
        },
        [this](const std::string& id) {
            // A name of the list only, never a path; "" the match just played.
            if (id.empty()) _pendingWatch = kJustPlayed;
            else if (id.find('/') == std::string::npos && id.rfind("replay-", 0) == 0) _pendingWatch = id;
        });
    game::setGiveUpWatchHook([this] { return giveUpWaitToWatch(); });
}

// --fight's versus screen, or --start's splash screens (else the application's first scene).
bool Runner::openFirstScreen() {
    const Options& options = _options;
    if (!options.fight.empty()) {
        auto comma = options.fight.find(',');
        engine::Scene* versus = nullptr;
        _launching = true;
        // A match that came from the selection found the roster made and its lines written
        // long before; its playback makes them again, unseen.
        const bool quiet = _playback && _playback->enterFade && (_traceWriter || _capture);
        if (quiet) engine::trace::setSink(nullptr);
        const bool prepared =
            game::prepareFight(options.fight.substr(0, comma), options.fight.substr(comma + 1), &versus);
        if (quiet) engine::trace::setSink([this](const std::string& line) { writeTrace(line); });
        _launching = false;
        if (!prepared || !versus) {
            std::string stems;
            for (const char* const* s = game::rosterStems(); *s; ++s)
                stems += std::string(stems.empty() ? "" : ", ") + *s;
            return fail("--fight: unknown fighter in " + engine::quoted(options.fight) + "; the fighters are " + stems,
                        true);
        }
        // A played-back match comes in as it came in when it was played.
        game::sceneflow::launchToVersus(versus, _playback && _playback->enterFade);
    } else if (options.start == "splash") {
        game::sceneflow::launchToSplash();
    }
    return true;
}

bool Runner::saveSettings(const Settings& settings, std::string* error) {
    _live = settings;
    return app::saveSettings(_settings, settings, error);
}

// The game's settings screen and how-to page read the settings through these: its rows, the
// choice the player takes, and the names of each control's keys.
void Runner::offerSettings() {
    for (game::Control c : game::kAllControls) {
        std::string names;
        for (SDL_Keycode k : _live.keys[size_t(c)]) names += (names.empty() ? "" : ", ") + keyName(k);
        game::setControlKeys(c, names);
    }
    game::setSettingsHost({
        [this] { return settingRows(_live, _fullscreenRow); },
        [this](size_t row, int choice) { applySettings(withChoice(_live, row, choice, _fullscreenRow)); },
    });
}

void Runner::applySettings(const Settings& next) {
    auto* audio = engine::Audio::getInstance();
    audio->setPlayerLevels(float(next.musicVolume) / 100, float(next.effectsVolume) / 100);
    audio->setMuted(next.muted);
    if (const game::Level* level = game::levelNamed(next.difficulty)) game::computerDifficulty = level->difficulty;
    if (engine::View* view = engine::Director::getInstance()->getView())
        view->setLetterbox(next.scaling == Scaling::Letterbox);
    if (_applyHook) _applyHook(next);
    if (next == _live) return;
    std::string error;
    if (saveSettings(next, &error) || _saveFailureSaid) return;
    _saveFailureSaid = true;
    const std::string& path = _settings.path;
    std::fprintf(stderr, "twelvefists: the settings are not saved%s%s: %s; the change lasts for this run\n",
                 path.empty() ? "" : " to ", path.c_str(), error.c_str());
}

Runner::~Runner() {
    finishRun();
    game::setMatchStartHook(nullptr);
    game::setReplayHooks(nullptr, nullptr);
    game::setGiveUpWatchHook(nullptr);
    giveUpWaitToWatch();
    if (_watch.on) {
        engine::FileUtils::getInstance()->setWritablePath(_watch.writable);
        std::error_code ec;
        std::filesystem::remove_all(_watch.folder, ec);
    }
    if (!_playbackFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_playbackFolder, ec);
    }
    game::setSettingsHost({});  // it reads this runner's settings
    engine::trace::setSink(nullptr);
    engine::Audio::getInstance()->resumeSuspended();  // a run that ends in the background
    resetMediaCaches();
    engine::Director::reset();
    if (_recordFile) std::fclose(_recordFile);
    if (_traceWriter) _traceWriter->close();
    if (_savedStdout >= 0) {
        // fclose closed the saved descriptor; standard output stays on standard error.
        engine::setStdoutToTraceOnly(false);
    }
}

void Runner::writeTrace(const std::string& line) {
    if (_capture) _captured.push_back(line);
    if (_traceWriter) _traceWriter->write(line);
}

std::vector<std::string> Runner::traceEvents(const std::string& event) const {
    std::vector<std::string> out;
    const std::string key = "\"event\":" + engine::trace::escape(event);
    for (const auto& l : _captured)
        if (l.find(key) != std::string::npos) out.push_back(l);
    return out;
}

void Runner::record(const ScriptEvent& e) {
    if (_recording && traceFrame() >= _recording->start &&
        (e.kind != ScriptEvent::Dump && e.kind != ScriptEvent::Tree && e.kind != ScriptEvent::Quit)) {
        ScriptEvent input = e;
        input.frame = traceFrame() - _recording->start;
        _recording->events.push_back(input);
    }
    if (!_recordFile) return;
    ScriptEvent copy = e;
    copy.frame = _frame;
    std::fputs(formatScriptEvent(copy).c_str(), _recordFile);
    std::fputc('\n', _recordFile);
    std::fflush(_recordFile);
}

void Runner::apply(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Began: touch(engine::TouchPhase::Began, e.id, e.location.x, e.location.y); break;
        case ScriptEvent::Moved: touch(engine::TouchPhase::Moved, e.id, e.location.x, e.location.y); break;
        case ScriptEvent::Ended: touch(engine::TouchPhase::Ended, e.id, e.location.x, e.location.y); break;
        case ScriptEvent::Tap: tap(e.location.x, e.location.y); break;
        case ScriptEvent::Background: background(); break;
        case ScriptEvent::Foreground: foreground(); break;
        case ScriptEvent::Back: back(); break;
        case ScriptEvent::Dump: dump(); break;
        case ScriptEvent::Tree: tree(); break;
        case ScriptEvent::Quit: quit(); break;
    }
}

void Runner::touch(engine::TouchPhase phase, int id, float x, float y) {
    if (_playback && !_applyingScript) return;  // a replay's match is as it was played
    ScriptEvent::Kind kind = phase == engine::TouchPhase::Began   ? ScriptEvent::Began
                             : phase == engine::TouchPhase::Moved ? ScriptEvent::Moved
                                                                  : ScriptEvent::Ended;
    record({_frame, kind, id, {x, y}});
    queueTouch(phase, {id, {x, y}});
}

void Runner::tap(float x, float y) {
    if (_playback && !_applyingScript) return;
    record({_frame, ScriptEvent::Tap, 0, {x, y}});
    int id = _nextTapId++;
    queueTouch(engine::TouchPhase::Began, {id, {x, y}});
    _tapEnds.push_back({_frame + 1, {id, {x, y}}});
}

// What was touched or let go before this still reaches the game (the key controls let go of
// every held key on the way out); a touch still down then is cancelled, since its end will
// be lost, so that no menu item waits for it.
void Runner::background() {
    if (_playback && !_applyingScript) return;
    record({_frame, ScriptEvent::Background, 0, {}});
    if (_background) return;
    queueTapEnds();
    engine::Director::getInstance()->getEventDispatcher()->queueCancelAllTouches();
    _background = true;
    engine::Audio::getInstance()->suspend();  // the shell's, not the game's: it never touches the sound
    _app->applicationDidEnterBackground();
}

void Runner::foreground() {
    if (_playback && !_applyingScript) return;
    record({_frame, ScriptEvent::Foreground, 0, {}});
    if (!_background) return;
    _background = false;
    engine::Audio::getInstance()->resumeSuspended();
    _app->applicationWillEnterForeground();
}

void Runner::dump() {
    record({_frame, ScriptEvent::Dump, 0, {}});
    _dumpThisFrame = true;
}

void Runner::tree() {
    record({_frame, ScriptEvent::Tree, 0, {}});
    _treeThisFrame = true;
}

void Runner::quit() {
    record({_frame, ScriptEvent::Quit, 0, {}});
    _quitThisFrame = true;
}

void Runner::back() {
    if (_playback && !_applyingScript) return;
    record({_frame, ScriptEvent::Back, 0, {}});
    engine::Director::getInstance()->getEventDispatcher()->queueBackKey();
}

// Touches go straight into the dispatcher's queue, which sends each run of one phase as one
// event at the next input step. In the background nothing is queued: the touches are lost
// as on a phone.
void Runner::queueTouch(engine::TouchPhase phase, const engine::TouchInput& input) {
    if (!_background) engine::Director::getInstance()->getEventDispatcher()->queueTouch(phase, input);
}

// A tap lets go in the frame after it touched.
void Runner::queueTapEnds() {
    for (auto it = _tapEnds.begin(); it != _tapEnds.end();) {
        if (it->first <= _frame) {
            queueTouch(engine::TouchPhase::Ended, it->second);
            it = _tapEnds.erase(it);
        } else {
            ++it;
        }
    }
}

void Runner::playbackCommand(PlaybackCommand command) {
    if (!_playback) return;
    switch (command) {
        case PlaybackCommand::Pause: _playbackPaused = !_playbackPaused; break;
        case PlaybackCommand::Step:
            if (_playbackPaused) ++_playbackSteps;
            break;
        case PlaybackCommand::Slower: _playbackSpeed = std::max(0.5, _playbackSpeed / 2); break;
        case PlaybackCommand::Faster: _playbackSpeed = std::min(2.0, _playbackSpeed * 2); break;
        case PlaybackCommand::NextRound: skipToNextRound(); break;
    }
}

// Runs the replay on, undrawn, to the first frame of its next fight scene (a round), or to
// its end.
void Runner::skipToNextRound() {
    auto* director = engine::Director::getInstance();
    engine::Scene* from = director->getRunningScene();
    engine::SceneRenderer* renderer = director->getRenderer();
    director->setRenderer(nullptr);
    while (!_finished) {
        if (!runFrame()) break;
        engine::Scene* now = director->getRunningScene();
        if (now != from && now && !now->isTransition() && director->getRunningSceneName() == "HelloWorld") break;
        if (now && now->isTransition() && director->getRunningSceneName() == "HelloWorld" && now != from) from = now;
    }
    director->setRenderer(renderer);
}

bool Runner::frame(bool draw) {
    if (_finished || !ok()) return false;
    if (_playback) {
        // Paused: nothing runs but a step asked for. Slower or faster: frames at that rate.
        if (_playbackPaused) {
            if (_playbackSteps == 0) return true;
            --_playbackSteps;
            return runFrame(draw);
        }
        _playbackCredit += _playbackSpeed;
        bool going = true;
        while (going && _playbackCredit >= 1) {
            _playbackCredit -= 1;
            going = runFrame(draw);
        }
        return going;
    }
    return runFrame(draw);
}

bool Runner::runFrame(bool draw) {
    if (_finished || !ok()) return false;
    if (_frameLimit >= 0 && _frame >= _frameLimit) {
        finishRun();
        return false;
    }
    engine::trace::setFrame(traceFrame());
    _applyingScript = true;
    while (_nextScript < _script.size() && _script[_nextScript].frame <= _frame) apply(_script[_nextScript++]);
    _applyingScript = false;
    if (_bot && !_background && !_playback) _bot->frame(*this, _frame);
    queueTapEnds();

    auto* director = engine::Director::getInstance();
    _inFrame = true;
    director->mainLoop(draw);
    _inFrame = false;
    // The match being recorded is over once another screen shows (the menu after a lost
    // match, the selection, ...): the frame that shows it is the match's last.
    if (_recording && !director->getNextScene()) {
        const std::string name = director->getRunningSceneName();
        if (name != "FightAgainst" && name != "HelloWorld") finishRecording(traceFrame() + 1);
    }

    for (double at : _options.treeAt)
        if (std::lround(at * 60) == _frame) _treeThisFrame = true;
    if (_treeThisFrame) engine::trace::emitTree();
    if (_options.dumpEvery > 0 && traceFrame() % _options.dumpEvery == 0) _dumpThisFrame = true;
    if (_dumpThisFrame) engine::trace::emitState();
    _dumpThisFrame = _treeThisFrame = false;
    for (size_t i = 0; i < _options.screenshots.size(); ++i) {
        const auto& shot = _options.screenshots[i];
        if (std::lround(shot.at * 60) != _frame) continue;
        _shotTaken[i] = true;
        if (!saveScreenshot(shot.file)) _failed = true;  // saveScreenshot said why
    }

    if (!_pendingWatch.empty()) {
        std::string id = std::move(_pendingWatch);
        _pendingWatch.clear();
        if (id == kJustPlayed) {
            finishRecording(traceFrame() + 1);  // kept now, to be the newest
            const auto kept = listReplays(replayFolder());
            id = kept.empty() ? "" : kept.front();
        }
        if (!id.empty()) startWatching(replayFolder() + "/" + id);
    } else if (_waitToWatch) {
        waitToWatch();
    } else if (_watch.on && (_watch.over || _frame + 1 >= _watch.end)) {
        stopWatching();
    }
    ++_frame;
    if (_quitThisFrame || director->hasEnded() || (_frameLimit >= 0 && _frame >= _frameLimit)) finishRun();
    return !_finished;
}

int Runner::run() {
    if (!ok()) return _usageError ? 2 : 1;
    while (frame()) {
    }
    return exitStatus();
}

int Runner::exitStatus() {
    if (!ok()) return _usageError ? 2 : 1;
    finishRun();
    return _failed ? 1 : 0;
}

void Runner::step(int frames) {
    for (int i = 0; i < frames && frame(); ++i) {
    }
}

void Runner::stepSeconds(double seconds) { step(int(std::lround(seconds * 60))); }

void Runner::finishRun() {
    if (_finished) return;
    _finished = true;
    if (!ok() || _stateWritten) return;
    _stateWritten = true;
    for (size_t i = 0; i < _options.screenshots.size(); ++i) {
        if (_shotTaken[i]) continue;
        const auto& shot = _options.screenshots[i];
        std::fprintf(stderr,
                     "twelvefists: the screenshot \"%s\" at %s s (frame %ld) was not taken: the run stopped "
                     "after %ld frames\n",
                     shot.file.c_str(), engine::trace::number(shot.at).c_str(), std::lround(shot.at * 60), _frame);
        _failed = true;
    }
    finishRecording(traceFrame());
    engine::trace::setFrame(_frame > 0 ? traceFrame() - 1 : traceFrame());
    engine::trace::emitState();
}

}  // namespace app
