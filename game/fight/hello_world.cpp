#include "game/fight/hello_world.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "game/assets.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"
#include "game/hud/game_hud.h"
#include "game/layout.h"
#include "game/roster/helper_scene.h"

namespace game {

engine::Scene* HelloWorld::createScene(const char* fighterStem, const char* computerStem, int difficulty, int round,
                                       int fighterWins, int computerWins) {
    // The callers may hand in fighterName and computerName themselves: copy before writing.
    const std::string fighter = fighterStem ? fighterStem : "";
    const std::string computer = computerStem ? computerStem : "";
    copyName(fighterName, fighter.c_str());
    copyName(computerName, computer.c_str());
    currentRound = round;
    currentFighterWon = fighterWins;
    currentComputerWon = computerWins;
    auto* scene = engine::Scene::createWithPhysics();
    if (!scene) return nullptr;
    difficultyVal = difficulty;
    HelloWorld* layer = create();
    _fightLayer = layer;
    if (layer) scene->addChild(layer, 1, tags::kFightLayer);
    // The fight layer was built while _hud still named the previous fight's HUD (or none).
    _hud = GameHud::create();
    skyLayer = engine::Layer::create();
    scene->addChild(skyLayer, 0);
    scene->getPhysicsWorld()->setDebugDrawMask(engine::PhysicsWorld::kDebugDrawNone);
    if (layer) {
        layer->setPhyWorld(scene->getPhysicsWorld());
        scene->getPhysicsWorld()->setAfterStep([keep = engine::RefPtr<HelloWorld>(layer)] {
            if (keep->isRunning()) keep->afterPhysicsStep();
        });
    }
    if (_hud) scene->addChild(_hud, 2);
    if (trainingMode)
        if (auto* training = TrainingLayer::create()) scene->addChild(training, 3);
    if (layer) fillGround(skyLayer, layer);
    return scene;
}

// The arena ends 0.225 H above the screen's bottom, and the band below it would be black: the
// backdrop draws the arena's ground on to the bottom, its lowest strip mirrored (so that the
// seam at the floor is continuous), and keeps it under the arena as the fight layer scrolls.
// The arena, its floor and everything on it stay where they are.
void HelloWorld::fillGround(engine::Layer* backdrop, HelloWorld* layer) {
    engine::Sprite* stage = layer->stageSprite;
    if (!backdrop || !stage || !stage->getTexture()) return;
    const engine::Size shown = stage->getTexture()->getContentSize();  // the arena shows all of it
    const engine::Rect box = stage->getBoundingBox();
    const float bottom = box.getMinY();
    if (shown.width <= 0 || shown.height <= 0 || bottom <= 0) return;
    auto* ground = engine::Sprite::createWithTexture(stage->getTexture());
    if (!ground) return;
    const float strip = shown.height * 0.15f;
    ground->setTextureRect({0, shown.height - strip, shown.width, strip});
    game::resizeNode(ground, box.size.width, bottom + 1);  // one unit under the floor's edge
    ground->setScaleY(-ground->getScaleY());               // mirrored: the seam at the floor is seamless
    ground->setPosition(box.getMidX(), (bottom + 1) / 2);
    backdrop->addChild(ground, 0, kGroundTag);
    backdrop->schedule(
        [layer, ground](float) {
            if (_fightLayer != layer || !layer->stageSprite) return;
            ground->setPositionX(layer->getPositionX() + layer->stageSprite->getPositionX());
        },
        0, "ground");
}

HelloWorld::~HelloWorld() {
    // Nothing may reach a fight layer whose scene is gone.
    if (_fightLayer == this) _fightLayer = nullptr;
}

bool HelloWorld::init() {
    fighterWon = false;
    if (!Layer::init()) return false;
    fighterPowerGains = 0;
    up = left = right = down = false;
    gameOverCheck = false;
    fighterBigPower = computerBigPower = false;
    fighterJumping = computerJumping = false;
    gamePause = true;
    fighterAura = computerAura = 500;
    originFighterY = originComputerY = 0;

    HelperScene* registry = HelperScene::getInstance();
    fighterInfo = recordFor(registry->fighter1, fighterName);
    computerInfo = recordFor(registry->fighter2, computerName);

    loadGameContent();
    setStage();
    createFighter();
    createComputer();

    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesBegan(t, e); };
    touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesMoved(t, e); };
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesEnded(t, e); };
    touches->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesCancelled(t, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* contacts = engine::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
    contacts->onContactSeparate = [this](engine::PhysicsContact& c) { onContactSeparate(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(contacts, this);

    schedule([this](float dt) { roundStart(dt); }, 2.5f, "roundStart");
    schedule([this](float dt) { walkingTick(dt); }, 0.02f, "walkingTick");
    return true;
}

// The registry's pick; a scene built for stems without picks (the shell's tools, tests) takes
// the roster record of that stem, or the defaults of a plain record.
Fighter* HelloWorld::recordFor(Fighter* picked, const char* stem) {
    if (picked) return picked;
    HelperScene* registry = HelperScene::getInstance();
    for (int i = 0; i < registry->getFighterCount(); ++i) {
        Fighter* f = registry->getFighterWithIndex(i);
        if (f && f->name && std::strcmp(f->name, stem) == 0) return f;
    }
    _standInRecords.emplace_back(Fighter::create());
    return _standInRecords.back().get();
}

void HelloWorld::setPhyWorld(engine::PhysicsWorld* world) {
    physicsWorld = world;
    if (world) world->setGravity({0, -980});
}

void HelloWorld::loadGameContent() {
    loadFighterAnimations(fighterName);
    loadComputerAnimations(computerName);
}

void HelloWorld::loadFighterAnimations(const char* stem) {
    HelperScene::getInstance()->loadFighterAnimations(stem, "");
}

void HelloWorld::loadComputerAnimations(const char* stem) {
    HelperScene::getInstance()->loadFighterAnimations(stem, "computer");
}

void HelloWorld::resizeNode(engine::Node* node, float w, float h) { game::resizeNode(node, w, h); }

// One of three arenas, twice the visible width by 1.5 times its height; its edge body's
// bottom wall is the floor, 0.225 H above the screen's bottom.
void HelloWorld::setStage() {
    const Visible v = visibleArea();
    stageSprite = engine::Sprite::create(assets::kArenas[engine::lrand48() % 3]);
    const engine::Size wanted(2 * v.W, 1.5f * v.H);
    // A picture that did not load has no size to scale; the arena keeps its place and walls.
    const bool shown = stageSprite->getContentSize().width > 0 && stageSprite->getContentSize().height > 0;
    if (shown) resizeNode(stageSprite, wanted.width, wanted.height);
    stageSprite->setPosition(v.ox + v.W / 2, v.oy + (v.H * 1.5f) * 0.65f);
    engine::log("stage pos Y:%f", stageSprite->getPositionY());

    const engine::Size walls = shown ? stageSprite->getBoundingBox().size : wanted;
    auto* edge = engine::PhysicsBody::createEdgeBox(walls, engine::PhysicsMaterial{100, 0, 100}, 20);
    edge->setDynamic(false);
    edge->setMass(1);
    edge->setGravityEnable(false);
    edge->setTag(tags::kArenaEdge);
    stageSprite->setPhysicsBody(edge);
    addChild(stageSprite, 0);
}

}  // namespace game
