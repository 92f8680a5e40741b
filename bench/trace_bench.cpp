// What the trace costs a fight: the same seeded headless fight (the computer's brain against
// a scripted player who punches, kicks, crouches, jumps and throws) stepped frame by frame,
// once with no trace and once writing a trace file with a state line every frame and every
// fight event (routine, hitbox, contact, knockout, projectile, brain). Both runs see the same
// frames. Reports the time per frame of each and the ratio of the traced run to the plain one,
// from the median of five runs each (at most 1.5 is the target; the program fails above it).
//
//   build/bench/trace_bench [--benchmark_min_time=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/runner.h"
#include "bench/console_reporter.h"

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

void runFight(benchmark::State& state, bool traced) {
    app::Runner runner(fightOptions(traced));
    if (!runner.ok()) {
        state.SkipWithError(runner.error().c_str());
        return;
    }
    runner.step(kIntoTheFight);
    for (auto _ : state) runner.frame();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (traced) {
        std::error_code ec;
        state.counters["trace MB"] = double(std::filesystem::file_size(scratch("trace.jsonl"), ec)) / 1e6;
    }
}

void BM_FightWithoutTrace(benchmark::State& state) { runFight(state, false); }
void BM_FightWithFullTrace(benchmark::State& state) { runFight(state, true); }

BENCHMARK(BM_FightWithoutTrace)->Iterations(kFrames)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightWithFullTrace)->Iterations(kFrames)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Keeps the median time per frame of each benchmark for the ratio printed at the end.
class MedianReporter : public TerminalAwareReporter {
public:
    std::map<std::string, double> perFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                perFrame[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* name : {"script.txt", "trace.jsonl"}) std::filesystem::remove(scratch(name));
    std::error_code ec;
    std::filesystem::remove_all(scratch("wd"), ec);
    auto& t = reporter.perFrame;
    if (!t.count("BM_FightWithoutTrace") || !t.count("BM_FightWithFullTrace")) return 0;  // filtered out
    const double ratio = t["BM_FightWithFullTrace"] / t["BM_FightWithoutTrace"];
    std::printf("fight frame with a full trace / without: %.2f (median of five runs; target at most %.2f): %s\n", ratio,
                kTargetRatio, ratio <= kTargetRatio ? "OK" : "NOT MET");
    return ratio <= kTargetRatio ? 0 : 1;
}
