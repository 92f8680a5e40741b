#include "game/fight/hello_world.h"

#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"

namespace game {

engine::Scene* HelloWorld::createScene(const char* fighterStem, const char* computerStem, int difficulty, int round,
                                       int fighterWins, int computerWins) {
    copyName(fighterName, fighterStem);
    copyName(computerName, computerStem);
    currentRound = round;
    currentFighterWon = fighterWins;
    currentComputerWon = computerWins;
    auto* scene = engine::Scene::createWithPhysics();
    if (!scene) return nullptr;
    difficultyVal = difficulty;
    HelloWorld* layer = create();
    _fightLayer = layer;
    if (layer) scene->addChild(layer, 1, 111);
    skyLayer = engine::Layer::create();
    scene->addChild(skyLayer, 0);
    if (layer) layer->setPhyWorld(scene->getPhysicsWorld());
    return scene;
}

// The arena, the combatants and the HUD join here as the fight is built.
bool HelloWorld::init() {
    fighterWon = false;
    if (!Layer::init()) return false;
    fighterPowerGains = 0;
    up = left = right = down = false;
    gameOverCheck = fighterBigPower = computerBigPower = false;
    fighterJumping = computerJumping = false;
    gamePause = true;
    fighterAura = computerAura = 500;
    originFighterY = originComputerY = 0;
    HelperScene* registry = HelperScene::getInstance();
    fighterInfo = registry->fighter1;
    computerInfo = registry->fighter2;
    return true;
}

}  // namespace game
