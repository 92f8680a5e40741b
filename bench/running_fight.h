// A fight under way, for the benchmarks that measure one: the game headless on the generated
// asset tree, seeded, taken past the versus screen until the fight layer is there.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/runner.h"
#include "game/fight/match_state.h"

// `stems` as --fight takes them ("yoran,lumek"); `name` gives the run a writable folder of its
// own. Null when the game does not start (the generated assets are missing) or no fight comes.
inline std::unique_ptr<app::Runner> startFight(const std::string& stems, const std::string& name) {
    const std::string writable = (std::filesystem::temp_directory_path() / ("twelvefists_" + name)).string() + "/";
    std::filesystem::create_directories(writable);
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.assets = TF_BENCH_ASSET_DIR;
    o.writableDir = writable;
    o.fight = stems;
    auto runner = std::make_unique<app::Runner>(o);
    if (!runner->ok()) return nullptr;
    for (int i = 0; i < 60 * 20 && !game::_fightLayer; ++i) runner->frame();
    if (!game::_fightLayer) return nullptr;
    return runner;
}
