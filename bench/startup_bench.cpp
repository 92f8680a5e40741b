// The game as a player starts it, measured from outside: launch to the first menu frame,
// resident memory in a fight, a whole headless minute, the loading screen's bar, and how
// evenly a window's frames come, headless and in a window on a virtual X server (Xvfb; the
// window figures are skipped, with a message, when it is not installed).
//
// Each run starts the real program with "--trace - --dump-every 1": a state line is written
// once each frame has been drawn (and shown, in a window), so the time a line arrives is the
// time its frame was done. The intervals between a window's frames are taken from the times
// the game records when asked (TF_FRAME_TIMES): the moment each present returned, the X
// server having copied the frame. A line's arrival also waits for the trace writer's thread
// and this program to be woken, which on a busy machine comes several ms late now and then
// and is no part of what a player sees (printed beside it as arrivals_late%). Every figure is
// the median of a few runs and is printed against its limit; the program fails when one is
// missed.
//
//   build/bench/startup_bench [--program PATH] [--benchmark_filter=Headless]
//
// --program measures another build of the game (an older one, to compare) instead of this
// tree's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/runner.h"
#include "bench/console_reporter.h"
#include "engine/director.h"
#include "engine/image_codec.h"
#include "engine/render_context.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/texture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kLateMs = 1.5;  // a frame interval longer than 16.67 + 1.5 ms is late

struct Limit {
    const char* figure;
    double limit;
    bool atMost;  // false: at least
    const char* unit;
};
const std::map<std::string, Limit> kLimits = {
    {"headless_launch", {"launch to the first menu frame, headless", 0.06, true, "s"}},
    {"headless_rss", {"resident memory, headless fight", 50, true, "MB"}},
    {"headless_speed", {"a whole headless 60-s run (--seconds 60)", 1000, false, "x real time"}},
    {"window_launch", {"launch to the first menu frame, window", 0.25, true, "s"}},
    {"window_rss", {"resident memory, window, a fight", 120, true, "MB"}},
    {"window_rss_ratio", {"window fight's memory against bare SDL's", 1.5, true, "times"}},
    {"window_late", {"window frame intervals more than 1.5 ms late", 1, true, "%"}},
    {"loading_first", {"loading screen in the first frame (screenshots)", 1, false, "yes"}},
    {"loading_full", {"loading screen's bar before the menu (screenshots)", 99, false, "%"}},
};

// One run of the game: when each state line arrived, the scene and bar of each, peak memory.
struct Run {
    bool ok = false;
    int status = -1;     // the exit status
    std::string errors;  // the start of its standard error
    double seconds = 0;  // launch to exit
    double maxRssMb = 0;
    struct Frame {
        double at;  // seconds since launch
        std::string scene;
        double progress = -1;
    };
    std::vector<Frame> frames;
    std::vector<double> shown;  // in a window: when each frame was shown, seconds (TF_FRAME_TIMES)
    double firstFrameOf(const std::string& scene) const {
        for (const Frame& f : frames)
            if (f.scene == scene) return f.at;
        return -1;
    }
};

std::string field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

std::string g_program = TF_TWELVEFISTS_BIN;

// A folder of its own for the counts and settings: a benchmark leaves the player's alone.
std::string benchFolder() {
    char dir[] = "/tmp/twelvefists-startup-bench-XXXXXX";
    return std::string(mkdtemp(dir) ? dir : "/tmp");
}

Run runGame(const std::vector<std::string>& args, const std::string& display, std::string writable = "") {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    static const std::string shared = benchFolder();
    if (writable.empty()) writable = shared;
    std::vector<std::string> all = {g_program};
    all.insert(all.end(), args.begin(), args.end());
    for (const char* a : {"--trace", "-", "--dump-every", "1"}) all.push_back(a);
    all.push_back("--writable-dir");
    all.push_back(writable);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(v);
    }
    char shownFile[] = "/tmp/twelvefists-startup-bench-shown-XXXXXX";
    const int shownFd = display.empty() ? -1 : mkstemp(shownFile);
    if (shownFd >= 0) env.push_back(std::string("TF_FRAME_TIMES=") + shownFile);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    env.push_back("SDL_AUDIODRIVER=dummy");  // the same silent device on every machine
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char errors[] = "/tmp/twelvefists-startup-bench-stderr-XXXXXX";
    const int errorsFd = mkstemp(errors);
    if (errorsFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errorsFd, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        if (shownFd >= 0) {
            close(shownFd);
            unlink(shownFile);
        }
        return run;
    }
    std::string pending;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line.find("\"event\":\"state\"") == std::string::npos) continue;
            const std::string progress = field(line, "progressValue");
            run.frames.push_back({at, field(line, "scene"), progress.empty() ? -1 : std::atof(progress.c_str())});
        }
    }
    close(out[0]);
    if (shownFd >= 0) {
        if (FILE* f = fdopen(shownFd, "r")) {
            for (double t; std::fscanf(f, "%lf", &t) == 1;) run.shown.push_back(t);
            std::fclose(f);
        } else {
            close(shownFd);
        }
        unlink(shownFile);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.maxRssMb = double(usage.ru_maxrss) / 1024;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.ok = run.status == 0;
    if (errorsFd >= 0) {
        // The last thing the game said on standard error, for a run that failed.
        char text[4096];
        const ssize_t n = pread(errorsFd, text, sizeof text - 1, 0);
        if (n > 0) run.errors.assign(text, size_t(n));
        close(errorsFd);
        unlink(errors);
    }
    return run;
}

// A virtual X server for the window runs, on a display number it picks itself.
struct VirtualDisplay {
    pid_t pid = 0;
    std::string display;
    VirtualDisplay() {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        const char* xvfb = nullptr;
        for (const char* c : candidates)
            if (access(c, X_OK) == 0) xvfb = c;
        if (!xvfb) return;
        int fd[2];
        if (pipe(fd) != 0) return;
        const std::string displayFd = std::to_string(fd[1]);
        const char* argv[] = {xvfb,  "-displayfd", displayFd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                              "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fd[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, xvfb, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fd[1]);
        char number[16] = {};
        ssize_t n = pid ? read(fd[0], number, sizeof number - 1) : 0;
        close(fd[0]);
        if (n > 0) {
            char name[24];
            std::snprintf(name, sizeof name, ":%d", std::atoi(number));
            display = name;
        }
    }
    ~VirtualDisplay() {
        if (!pid) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

VirtualDisplay& virtualDisplay() {
    static VirtualDisplay d;
    return d;
}

std::map<std::string, std::vector<double>> g_samples;
std::vector<std::string> g_notes;

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Says why a run is no use, and stops the benchmark.
void failed(benchmark::State& state, const char* what, const Run& r) {
    std::string said = r.errors.substr(0, r.errors.find('\n'));
    const std::string why = std::string(what) + " (exit status " + std::to_string(r.status) + ", " +
                            std::to_string(r.frames.size()) + " frames" + (said.empty() ? "" : ": " + said) + ")";
    state.SkipWithError(why.c_str());
}

void BM_HeadlessLaunchToMenu(benchmark::State& state) {
    for (auto _ : state) {
        Run r = runGame({"--headless", "--seconds", "1"}, "");
        const double menu = r.firstFrameOf("MenuScene");
        if (!r.ok || menu < 0) {
            failed(state, "the headless run did not reach the menu", r);
            return;
        }
        g_samples["headless_launch"].push_back(menu);
        state.SetIterationTime(menu);
    }
}

void BM_HeadlessFight(benchmark::State& state) {
    for (auto _ : state) {
        Run r = runGame({"--headless", "--seconds", "60", "--fight", "yoran,hakkor"}, "");
        if (!r.ok || r.firstFrameOf("HelloWorld") < 0) {
            failed(state, "the headless fight did not run", r);
            return;
        }
        g_samples["headless_rss"].push_back(r.maxRssMb);
        g_samples["headless_fight_speed"].push_back(60 / r.seconds);
        state.SetIterationTime(r.seconds);
        state.counters["MB"] = r.maxRssMb;
    }
}

void BM_HeadlessMinute(benchmark::State& state) {
    for (auto _ : state) {
        Run r = runGame({"--headless", "--seconds", "60"}, "");
        if (!r.ok || r.frames.size() < 3600) {
            failed(state, "the headless minute did not run", r);
            return;
        }
        g_samples["headless_speed"].push_back(60 / r.seconds);
        state.SetIterationTime(r.seconds);
    }
}

bool haveDisplay(benchmark::State& state) {
    if (!virtualDisplay().display.empty()) return true;
    state.SkipWithError("Xvfb is not installed (scripts/install-deps installs it): no window figures");
    return false;
}

void BM_WindowLaunchToMenu(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    for (auto _ : state) {
        Run r = runGame({"--seconds", "1"}, virtualDisplay().display);
        const double menu = r.firstFrameOf("MenuScene");
        if (!r.ok || menu < 0) {
            failed(state, "the window run did not reach the menu", r);
            return;
        }
        g_samples["window_launch"].push_back(menu);
        state.SetIterationTime(menu);
    }
}

// The same start with a 200-MB gamecontrollerdb.txt in the data folder (sparse: no disk
// used), which the game refuses unread; SDL reading it made the start 12 times slower.
void BM_WindowLaunchWithHugeMappings(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    static const std::string folder = [] {
        const std::string dir = benchFolder();
        const std::string file = dir + "/gamecontrollerdb.txt";
        if (FILE* f = std::fopen(file.c_str(), "w")) {
            std::fputs("03000000ffff0000ffff000001000000,Test Pad,a:b0,platform:Linux,\n", f);
            std::fclose(f);
        }
        if (truncate(file.c_str(), off_t(200) << 20) != 0) std::perror("truncate");
        return dir;
    }();
    for (auto _ : state) {
        Run r = runGame({"--seconds", "1"}, virtualDisplay().display, folder);
        const double menu = r.firstFrameOf("MenuScene");
        if (!r.ok || menu < 0) {
            failed(state, "the window run with a huge mapping file did not reach the menu", r);
            return;
        }
        g_samples["window_launch_huge_mappings"].push_back(menu);
        state.SetIterationTime(menu);
    }
}

void BM_WindowFight(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    for (auto _ : state) {
        Run r = runGame({"--fight", "yoran,hakkor", "--seconds", "10"}, virtualDisplay().display);
        if (!r.ok || r.frames.size() < 120) {
            failed(state, "the window fight did not run", r);
            return;
        }
        // Intervals between frames shown, after the first second (the window settling): the
        // game's own record of when each present returned, or (a build that keeps none) when
        // each frame's state line arrived here, which adds the wake-ups of the game's trace
        // writer and of this program, up to several ms each on a busy machine.
        std::vector<double> shown = r.shown;
        if (shown.empty())
            for (const Run::Frame& f : r.frames) shown.push_back(f.at);
        int late = 0, intervals = 0;
        double worst = 0;
        for (size_t i = 61; i < shown.size(); ++i) {
            const double ms = (shown[i] - shown[i - 1]) * 1000;
            worst = std::max(worst, ms);
            late += ms > kFrameMs + kLateMs;
            ++intervals;
        }
        // The same, timed by the arrival of the state lines: what the trace's readers see.
        int lateArrivals = 0;
        for (size_t i = 61; i < r.frames.size(); ++i)
            lateArrivals += (r.frames[i].at - r.frames[i - 1].at) * 1000 > kFrameMs + kLateMs;
        state.counters["arrivals_late%"] =
            100.0 * lateArrivals / std::max<size_t>(1, r.frames.size() - std::min<size_t>(r.frames.size(), 61));
        g_samples["window_rss"].push_back(r.maxRssMb);
        g_samples["window_late"].push_back(100.0 * late / std::max(1, intervals));
        state.counters["MB"] = r.maxRssMb;
        state.counters["late%"] = 100.0 * late / std::max(1, intervals);
        state.counters["worst_ms"] = worst;
        state.SetIterationTime(r.seconds);
    }
}

// The share of the loading screen's bar that a screenshot shows filled, in %, or -1 when the
// picture is not the loading screen (no red bar back or green bar along the bar's row). The
// bar is 340.8 x 38.4 at the bottom centre of 1136 x 640; its middle row is read.
double barShown(const std::string& file) {
    std::string error;
    auto bytes = engine::FileUtils::getInstance()->readFile(file, 64u << 20);
    engine::Image shot;
    if (!bytes || !engine::decodeImage(*bytes, shot, error) || shot.width != 1136 || shot.height != 640) return -1;
    int green = 0, red = 0, columns = 0;
    for (int x = 400; x < 736; ++x, ++columns) {
        const uint32_t p = shot.at(x, 640 - 19);
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        green += g > r + 40 && g > b + 40;
        red += r > g + 30 && r > b + 30;
    }
    if (green + red < columns * 9 / 10) return -1;
    return 100.0 * green / columns;
}

// The loading screen as a window shows it, frame by frame from the first: screenshots of the
// first 16 frames, the bar's fill read from each of those the loading screen drew. A seeded
// run (one load a frame) is shown beside it, as a check of the reading.
void BM_WindowLoadingScreen(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    const bool seeded = state.range(0) != 0;
    for (auto _ : state) {
        char dir[] = "/tmp/twelvefists-startup-bench-shots-XXXXXX";
        if (!mkdtemp(dir)) return;
        std::vector<std::string> args = {"--seconds", "0.3"};
        if (seeded) args.insert(args.end(), {"--seed", "1"});
        constexpr int kShots = 16;
        for (int i = 0; i < kShots; ++i) {
            args.push_back("--screenshot");
            args.push_back(std::string(dir) + "/" + std::to_string(i) + ".png");
            args.push_back("--at");
            args.push_back(std::to_string((i + 0.25) / 60));  // frame i
        }
        Run r = runGame(args, virtualDisplay().display);
        if (!r.ok) {
            failed(state, "the window run did not start", r);
            return;
        }
        std::vector<double> fills;
        for (int i = 0; i < kShots; ++i) {
            const std::string file = std::string(dir) + "/" + std::to_string(i) + ".png";
            const double fill = barShown(file);
            std::remove(file.c_str());
            if (fill < 0) break;  // the menu
            fills.push_back(fill);
        }
        rmdir(dir);
        if (!seeded) {
            g_samples["loading_first"].push_back(fills.empty() ? 0 : 1);
            g_samples["loading_full"].push_back(fills.empty() ? 0 : fills.back());
        }
        std::string bar = seeded ? "loading screen's bar in a seeded window's frames:"
                                 : "loading screen's bar in the window's frames:";
        for (double p : fills) bar += " " + std::to_string(int(p + 0.5)) + " %";
        if (fills.empty()) bar += " no frame showed the loading screen";
        g_notes.push_back(bar);
        state.SetIterationTime(r.seconds);
    }
}

// The picture files the window fight below draws (--fight yoran,hakkor for 10 s: the versus
// screen and the fight), found by playing it headless in this process and asking each frame's
// scene what it draws; full paths.
std::vector<std::string> fightPictures() {
    struct Files : engine::RenderContext {
        std::set<std::string> paths;
        void fillRect(const engine::AffineTransform&, const engine::Rect&, engine::Color4B) override {}
        void drawQuads(engine::Texture2D* t, const engine::QuadVertex*, size_t, engine::BlendMode) override {
            if (t && t->isFromFile()) paths.insert(t->getPath());
        }
    } files;
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.assets = TF_BENCH_ASSET_DIR;
    char dir[] = "/tmp/twelvefists-startup-bench-pictures-XXXXXX";
    o.writableDir = mkdtemp(dir) ? dir : "/tmp";
    o.fight = "yoran,hakkor";
    app::Runner runner(o);
    if (!runner.ok()) return {};
    for (int frame = 0; frame < 600; ++frame) {
        runner.frame();
        if (frame % 5) continue;
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            scene->visit(files, engine::AffineTransform::identity(), 1.0f, engine::Color3B::WHITE);
    }
    std::vector<std::string> out;
    for (const std::string& p : files.paths) out.push_back(engine::FileUtils::getInstance()->fullPathForFilename(p));
    return out;
}

// Peak resident memory of bare_window showing the pictures for the seconds, in MB (-1: failed).
double bareWindowMb(const std::vector<std::string>& pictures, double seconds, const std::string& display) {
    std::vector<std::string> all = {TF_BARE_WINDOW_BIN, std::to_string(seconds)};
    all.insert(all.end(), pictures.begin(), pictures.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return double(usage.ru_maxrss) / 1024;
}

// The window fight's memory against the bare program's, each the median of three runs.
void BM_WindowFightAgainstBareSDL(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    static const std::vector<std::string> pictures = fightPictures();
    if (pictures.empty()) {
        state.SkipWithError("the headless fight did not start (are the generated assets there?)");
        return;
    }
    for (auto _ : state) {
        std::vector<double> game, bare;
        for (int i = 0; i < 3; ++i) {
            Run r = runGame({"--fight", "yoran,hakkor", "--seconds", "10"}, virtualDisplay().display);
            if (!r.ok) {
                failed(state, "the window fight did not run", r);
                return;
            }
            game.push_back(r.maxRssMb);
            bare.push_back(bareWindowMb(pictures, 10, virtualDisplay().display));
            if (bare.back() < 0) {
                state.SkipWithError("bare_window did not run");
                return;
            }
        }
        const double g = median(game), b = median(bare);
        g_samples["window_rss_ratio"].push_back(g / b);
        g_notes.push_back("a window fight: " + std::to_string(int(g + 0.5)) + " MB, a bare SDL program showing its " +
                          std::to_string(pictures.size()) + " pictures: " + std::to_string(int(b + 0.5)) + " MB");
        state.counters["game_MB"] = g;
        state.counters["bare_MB"] = b;
        state.SetIterationTime(1);
    }
}

BENCHMARK(BM_HeadlessLaunchToMenu)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessMinute)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFight)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLaunchToMenu)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLaunchWithHugeMappings)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFight)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLoadingScreen)->Arg(0)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLoadingScreen)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFightAgainstBareSDL)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Our own option first: the benchmark library refuses what it does not know.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--program" && i + 1 < argc) {
            g_program = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    argc = int(rest.size());
    rest.push_back(nullptr);
    argv = rest.data();
    std::printf("measuring %s\n", g_program.c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TerminalAwareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool allMet = true;
    std::printf("\n");
    for (const std::string& note : g_notes) std::printf("%s\n", note.c_str());
    if (g_samples.count("headless_fight_speed"))
        std::printf("a whole headless 60-s fight (--fight yoran,hakkor): %.0f x real time\n",
                    median(g_samples["headless_fight_speed"]));
    for (const auto& [key, limit] : kLimits) {
        if (!g_samples.count(key)) continue;
        const double value = median(g_samples[key]);
        const bool met = limit.atMost ? value <= limit.limit : value >= limit.limit;
        allMet = allMet && met;
        std::printf("%-48s %10.3f %-12s (limit %s %g) %s\n", limit.figure, value, limit.unit,
                    limit.atMost ? "at most" : "at least", limit.limit, met ? "OK" : "MISSED");
    }
    // A huge gamecontrollerdb.txt is refused unread: the start stays within 10 % of its time.
    if (g_samples.count("window_launch_huge_mappings") && g_samples.count("window_launch")) {
        const double ratio = median(g_samples["window_launch_huge_mappings"]) / median(g_samples["window_launch"]);
        const bool met = ratio <= 1.1;
        allMet = allMet && met;
        std::printf("%-48s %10.3f %-12s (limit at most 1.1) %s\n", "launch with a 200-MB gamecontrollerdb.txt", ratio,
                    "x without", met ? "OK" : "MISSED");
    }
    return allMet ? 0 : 1;
}
