// One frame of a running fight, headless, as the game runs it: the computer brain, the walking
// tick, both fighters' actions, the physics world with its hit boxes and contacts, the
// projectiles and the particle effects (auras, blood), everything but drawing. The player is
// played by a fixed pattern of punches, kicks, jumps, power moves and walks, and both health
// gauges are refilled before each frame so that the round never ends.
//
// The frame's cost must stay under 0.1 % of the 16.67 ms a frame has at 60 frames a second
// (16.7 us: what a headless run at 1,000 times real time has for a frame); the rest of the
// budget is the drawing's (render_bench) and the system's. The benchmark runs five times; the
// program ends with the median frame time against the budget and "OK" (status 0) or
// "NOT MET" (status 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/console_reporter.h"
#include "bench/running_fight.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60;
constexpr double kShareLimit = 0.001;  // of the budget

// yoran against lumek, past the versus screen and the round start, the brain running.
struct RunningFight {
    std::unique_ptr<app::Runner> runner;
    long frame = 0;

    RunningFight() : runner(startFight("yoran,lumek", "frame_bench")) {
        if (!ready()) return;
        // The 2.5 s before the round starts, and a little more.
        for (int i = 0; i < 60 * 4; ++i) step();
    }

    bool ready() const { return runner && game::_fightLayer && game::_hud; }

    // What a player might do: something every 10 frames, walking towards the computer now
    // and then.
    void play() {
        game::HelloWorld* layer = game::_fightLayer;
        switch (frame % 240) {
            case 0: layer->makeFighterPunch(); break;
            case 20: layer->makeFighterKick(); break;
            case 40: game::right = true; break;
            case 90: game::right = false; break;
            case 100: layer->makeFighterJump(); break;
            case 160: layer->makeFighterPower(); break;
            case 220: game::down = true, layer->makeFighterSit(); break;
            case 230: layer->makeFighterSitKick(), game::down = false; break;
            default: break;
        }
    }

    void step() {
        game::_hud->fighterHealth = game::_hud->computerHealth = 100;
        play();
        runner->frame();
        ++frame;
    }
};

RunningFight& fight() {
    static RunningFight f;
    return f;
}

void FightFrame(benchmark::State& state) {
    RunningFight& f = fight();
    if (!f.ready()) {
        state.SkipWithError("the fight did not start (are the generated assets there?)");
        return;
    }
    for (auto _ : state) f.step();
}

// Keeps the frame time (seconds) of every repetition for the verdict.
class BudgetReporter : public TerminalAwareReporter {
public:
    std::vector<double> frameSeconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                frameSeconds.push_back(r.real_accumulated_time / double(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of the repetitions: a repetition that other work on the machine slowed down
    // does not decide the verdict.
    double median() const {
        std::vector<double> s = frameSeconds;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

}  // namespace

BENCHMARK(FightFrame)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.frameSeconds.empty()) {
        std::printf("no fight frame measured\nNOT MET\n");
        return 1;
    }
    const double us = reporter.median() * 1e6, budgetUs = kBudgetMs * 1e3;
    const bool ok = us / budgetUs <= kShareLimit;
    std::printf("a fight frame: %.2f us, %.3f %% of the %.2f ms budget (limit %.1f %%, %.1f us)\n%s\n", us,
                us / budgetUs * 100, kBudgetMs, kShareLimit * 100, kShareLimit * budgetUs, ok ? "OK" : "NOT MET");
    return ok ? 0 : 1;
}
