/*
 * Builds scenes for the caller to put on screen; prepareFight also loads two sprite sheets and
 * fills the registry's slots before it creates the versus scene.
 */
#include "game/shell/scene_flow.h"

#include "engine/sprite_frame.h"
#include "game/assets.h"
#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"
#include "game/roster/roster.h"
#include "game/setup/fight_against.h"
#include "game/shell/load_scene.h"
#include "game/shell/logo_video.h"

namespace game {

engine::Scene* firstScene() { return LoadScene::createScene(); }

engine::Scene* splashScene() { return Logovideo::createScene(); }

bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out) {
    const int player = rosterIndexOf(stem1.c_str());
    const int computer = rosterIndexOf(stem2.c_str());
    // Checked before any sheet is loaded or slot changed, so a refusal leaves the registry and
    // chosenDifficulty as they were.
    if (player < 0 || computer < 0 || !out) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(assets::sheetList(stem1));
    frames->addSpriteFramesWithFile(assets::sheetList(stem2));
    HelperScene* registry = HelperScene::getInstance();
    registry->updateFighter1(registry->getFighterWithIndex(player));
    registry->updateFighter2(registry->getFighterWithIndex(computer));
    // This overwrites the shared difficulty, which stays at 1 after the call.
    chosenDifficulty = 1;
    *out = FightAgainst::createScene(chosenDifficulty, 1, 0, 0);
    return *out != nullptr;
}

}  // namespace game
