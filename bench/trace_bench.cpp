// What the trace costs a fight: the same seeded headless fight (the computer's brain against
// a scripted player who punches, kicks, crouches, jumps and throws) stepped frame by frame,
// once with no trace and once writing a trace file with a state line every frame and every
// fight event (routine, hitbox, contact, knockout, projectile, brain). Both runs see the same
// frames. Reports the time per frame of each and the ratio of the traced run to the plain one,
// the median of five pairs run by turns (at most 1.5 is the target; the program fails above
// it).
//
//   build/bench/trace_bench [--benchmark_min_time=...]
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/runner.h"
#include "bench/console_reporter.h"
#include "engine/trace.h"

namespace {

constexpr double kTargetRatio = 1.5;
constexpr int kIntoTheFight = 450;  // past the versus screen and the round start
constexpr int kFrames = 1800;       // thirty seconds of fighting, timed

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tf-trace-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// The player's part: a button every 12 frames from the round start on (punch, kick, jump,
// power, then a crouching punch through the joystick), for the whole timed stretch.
std::string writeScript() {
    const std::string path = scratch("script.txt");
    std::ofstream out(path);
    struct Press {
        float x, y;
    };
    const Press buttons[] = {{896, 244}, {992, 340}, {992, 148}, {1088, 244}};
    int n = 0;
    for (int frame = kIntoTheFight; frame < kIntoTheFight + kFrames + 10; frame += 12, ++n) {
        if (n % 5 == 4) {
            // Hold down on the joystick for a crouch, punch from it, let go.
            out << "frame " << frame << " began 1 112 131\n";
            out << "frame " << frame + 2 << " began 2 896 244\n";
            out << "frame " << frame + 3 << " ended 2 896 244\n";
            out << "frame " << frame + 8 << " ended 1 112 131\n";
        } else {
            out << "frame " << frame << " tap " << buttons[n % 5].x << ' ' << buttons[n % 5].y << '\n';
        }
    }
    return path;
}

app::Options fightOptions(bool traced) {
    static const std::string script = writeScript();
    app::Options o;
    o.headless = true;
    o.seed = 7;
    o.fight = "yoran,lumek";
    o.script = script;
    o.writableDir = scratch("wd");
    if (traced) {
        o.trace = scratch("trace.jsonl");
        o.dumpEvery = 1;
    }
    return o;
}

// The whole process's processor time, every thread's (the trace writer's too), in seconds.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Each run's processor time per frame, all threads, from the first timed frame until its
// runner is gone (the writer has written the last line and stopped), by run name.
std::map<std::string, double> g_processPerFrame;

void runFight(benchmark::State& state, bool traced, const std::string& name) {
    double start = 0;
    {
        app::Runner runner(fightOptions(traced));
        if (!runner.ok()) {
            state.SkipWithError(runner.error().c_str());
            return;
        }
        runner.step(kIntoTheFight);
        start = processSeconds();
        for (auto _ : state) runner.frame();
    }
    g_processPerFrame[name] = (processSeconds() - start) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (traced) {
        std::error_code ec;
        state.counters["trace MB"] = double(std::filesystem::file_size(scratch("trace.jsonl"), ec)) / 1e6;
    }
}

// One fight state line, built and handed to a sink that keeps nothing: what the line itself
// costs, apart from the frame and the writer.
void BM_StateLine(benchmark::State& state) {
    app::Runner runner(fightOptions(false));
    runner.step(kIntoTheFight + 60);
    size_t bytes = 0;
    engine::trace::setSink([&bytes](const std::string& line) { bytes += line.size(); });
    for (auto _ : state) engine::trace::emitState();
    engine::trace::setSink(nullptr);
    state.counters["bytes"] = double(bytes) / double(state.iterations());
}

constexpr int kPairs = 5;

// Keeps each run's time per frame (real and this thread's processor time), by name.
class PairReporter : public TerminalAwareReporter {
public:
    std::map<std::string, std::pair<double, double>> perFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                perFrame[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

// The two kinds run by turns, pair after pair, so that both meet the same load of a shared
// machine; the verdict is the median of the pairs' ratios of real time.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (int i = 1; i <= kPairs; ++i) {
        for (bool traced : {false, true}) {
            const std::string name =
                std::string(traced ? "FightWithFullTrace/" : "FightWithoutTrace/") + std::to_string(i);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [traced, name](benchmark::State& st) { runFight(st, traced, name); })
                ->Iterations(kFrames)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("StateLine", BM_StateLine)->Unit(benchmark::kMicrosecond);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* name : {"script.txt", "trace.jsonl"}) std::filesystem::remove(scratch(name));
    std::error_code ec;
    std::filesystem::remove_all(scratch("wd"), ec);
    std::vector<double> real, cpu, all;
    for (int i = 1; i <= kPairs; ++i) {
        const std::string plainName = "FightWithoutTrace/" + std::to_string(i);
        const std::string tracedName = "FightWithFullTrace/" + std::to_string(i);
        const auto plain = reporter.perFrame.find(plainName);
        const auto traced = reporter.perFrame.find(tracedName);
        if (plain == reporter.perFrame.end() || traced == reporter.perFrame.end()) continue;
        real.push_back(traced->second.first / plain->second.first);
        cpu.push_back(traced->second.second / plain->second.second);
        all.push_back(g_processPerFrame[tracedName] / g_processPerFrame[plainName]);
    }
    if (real.empty()) return 0;  // filtered out
    // The writer thread works beside the frame, so the frame's real time leaves its work out
    // on a machine with a core to spare; the process's processor time counts it.
    const double ratio = std::max(median(real), median(all));
    std::printf(
        "fight frame with a full trace / without: %.2f real time, %.2f processor time of every thread "
        "(the trace writer's included), %.2f of the game's own thread (medians of %zu pairs); target at "
        "most %.2f for both of the first two: %s\n",
        median(real), median(all), median(cpu), real.size(), kTargetRatio, ratio <= kTargetRatio ? "OK" : "NOT MET");
    return ratio <= kTargetRatio ? 0 : 1;
}
