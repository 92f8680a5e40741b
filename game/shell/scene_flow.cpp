#include "game/shell/scene_flow.h"

#include "engine/director.h"
#include "engine/sprite_frame.h"
#include "engine/transition.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"
#include "game/roster/roster.h"
#include "game/setup/fight_against.h"
#include "game/shell/load_scene.h"
#include "game/shell/logo_video.h"
#include "game/shell/menu_scene.h"

namespace game {

engine::Scene* firstScene() { return LoadScene::createScene(); }

engine::Scene* splashScene() { return Logovideo::createScene(); }

bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out) {
    const int player = rosterIndexOf(stem1.c_str());
    const int computer = rosterIndexOf(stem2.c_str());
    if (player < 0 || computer < 0 || !out) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(assets::sheetList(stem1));
    frames->addSpriteFramesWithFile(assets::sheetList(stem2));
    HelperScene* registry = HelperScene::getInstance();
    registry->updateFighter1(registry->getFighterWithIndex(player));
    registry->updateFighter2(registry->getFighterWithIndex(computer));
    chosenDifficulty = 1;
    *out = FightAgainst::createScene(chosenDifficulty, 1, 0, 0);
    return *out != nullptr;
}

namespace sceneflow {

namespace {
void fadeTo(float seconds, engine::Scene* next) {
    if (next) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, next));
}
}  // namespace

void nextRound(const char* fighterStem, const char* computerStem, int difficulty, int round, int fighterWins,
               int computerWins) {
    fadeTo(0.5f, HelloWorld::createScene(fighterStem, computerStem, difficulty, round, fighterWins, computerWins));
}

void wonMatchToVersus() { fadeTo(0.5f, FightAgainst::createScene(fighterName, computerName, difficultyVal, 1, 0, 0)); }

void lostMatchToMenu() { fadeTo(0.5f, MenuScene::createScene()); }

void pauseToPlayAgain() { fadeTo(0.5f, FightAgainst::createScene(fighterName, computerName, difficultyVal, 1, 0, 0)); }

void pauseToMenu() { fadeTo(0.5f, MenuScene::createScene()); }

}  // namespace sceneflow

}  // namespace game
