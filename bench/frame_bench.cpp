// The engine's frame step with many nodes, each running a move and a repeating sequence.
// The per-node time must stay flat as the count grows; 10,000 moving nodes must step in
// well under 2 ms per frame in a release build.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(FrameStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
