// The engine's frame step with many nodes, each running a move and a repeating sequence.
// The per-node time must stay flat as the count grows (no size above 1.5 times the cost at
// 1,000 nodes) and 10,000 moving nodes must step in under 2 ms a frame in a release build. Each
// size runs five times; the program ends with a line per size, from the median of its runs, and
// "OK" (status 0) or "NOT MET" (status 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/console_reporter.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace {

void FrameStep(benchmark::State& state) {
    const int count = int(state.range(0));
    engine::Director::reset();
    auto* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
        auto* n = engine::Node::create();
        n->setContentSize({10, 10});
        layer->addChild(n, i % 7);
        n->runAction(engine::MoveBy::create(1000, {500, 100}));
        n->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.5f, 2), engine::ScaleTo::create(0.5f, 1), engine::CallFunc::create([] {})})));
    }
    director->runWithScene(scene);
    director->mainLoop();
    for (auto _ : state) director->mainLoop();
    state.counters["nodes"] = count;
    // Seconds per node and frame (printed with SI prefixes: "25n" is 25 ns).
    state.counters["per_node"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Director::reset();
}

constexpr double kFlatness = 1.5;      // no size's cost per node above 1.5 x that of 1,000
constexpr double kLargestFrameMs = 2;  // 10,000 nodes in under 2 ms a frame

// Keeps the frame time (seconds) of every repetition of each size for the verdict.
class FlatnessReporter : public TerminalAwareReporter {
public:
    std::map<int, std::vector<double>> frameSeconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                const std::string name = r.benchmark_name();
                const int nodes = std::stoi(name.substr(name.find('/') + 1));
                frameSeconds[nodes].push_back(r.real_accumulated_time / double(r.iterations));
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of the repetitions: a repetition that other work on the machine slowed down
    // does not decide the verdict.
    std::map<int, double> medians() const {
        std::map<int, double> out;
        for (auto [nodes, samples] : frameSeconds) {
            std::sort(samples.begin(), samples.end());
            const size_t n = samples.size();
            out[nodes] = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
        }
        return out;
    }
};

}  // namespace

BENCHMARK(FrameStep)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FlatnessReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto t = reporter.medians();
    if (!t.count(1000)) return 0;  // filtered out: nothing to compare with
    const double reference = t[1000] / 1000;
    bool ok = true;
    for (auto [nodes, seconds] : t) {
        const double ratio = seconds / nodes / reference;
        std::printf("%6d nodes: %6.1f ns a node, %.2f x the cost at 1,000 (limit %.1f)\n", nodes,
                    seconds / nodes * 1e9, ratio, kFlatness);
        ok = ok && ratio <= kFlatness;
    }
    if (t.count(10000)) {
        std::printf("10,000 nodes: %.2f ms a frame (limit %.0f)\n", t[10000] * 1e3, kLargestFrameMs);
        ok = ok && t[10000] * 1e3 < kLargestFrameMs;
    }
    std::printf("%s\n", ok ? "OK" : "NOT MET");
    return ok ? 0 : 1;
}
