#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/media.h"
#include "engine/image_codec.h"
#include "engine/particles.h"
#include "engine/texture.h"
#include "fight_driver.h"
#include "game/roster/helper_scene.h"

using fighttest::Fight;
using game::HelloWorld;

// Created paused with the joystick let go; the round starts 2.5 s after the layer enters its
// scene, clearing the pause and starting the computer brain, once.
TEST(FightScene, RoundStartsTwoAndAHalfSecondsAfterTheLayerEnters) {
    app::Runner r(fighttest::fightOptions(fighttest::freshWritableDir()), true);
    ASSERT_TRUE(r.ok()) << r.error();
    game::up = game::left = game::right = game::down = true;
    HelloWorld* layer = nullptr;
    for (int i = 0; i < 600 && !(layer && layer->isRunning()); ++i) {
        r.step(1);
        layer = testgame::shownLayer<HelloWorld>();
    }
    ASSERT_TRUE(layer && layer->isRunning());
    EXPECT_FALSE(game::up || game::left || game::right || game::down) << "a held direction is let go";
    EXPECT_TRUE(game::gamePause);
    EXPECT_FALSE(layer->isScheduled("computerBrain"));
    EXPECT_TRUE(layer->isScheduled("walkingTick"));
    r.step(148);  // the layer's 149th frame
    EXPECT_TRUE(game::gamePause);
    r.step(1);  // its 150th: 2.5 s
    EXPECT_FALSE(game::gamePause);
    EXPECT_TRUE(layer->isScheduled("computerBrain"));
    EXPECT_FALSE(layer->isScheduled("roundStart")) << "it runs once";
}

// A new fight scene starts from a clean slate whatever the last round left behind: the flags
// it resets itself, those the two idle routines clear and the HUD's; what the screens hand
// each other is left alone.
TEST(FightScene, CreationResetsTheFightStateAndLeavesTheRestAlone) {
    app::Runner r(fighttest::fightOptions(fighttest::freshWritableDir()), true);
    struct Flag {
        const char* name;
        bool* flag;
        bool after;
    } flags[] = {
        {"fighterWon", &game::fighterWon, false},
        {"up", &game::up, false},
        {"down", &game::down, false},
        {"left", &game::left, false},
        {"right", &game::right, false},
        {"gameOverCheck", &game::gameOverCheck, false},
        {"fighterBigPower", &game::fighterBigPower, false},
        {"computerBigPower", &game::computerBigPower, false},
        {"fighterJumping", &game::fighterJumping, false},
        {"computerJumping", &game::computerJumping, false},
        {"gamePause", &game::gamePause, true},
        {"walking", &game::walking, false},
        {"sitting", &game::sitting, false},
        {"fighterIdle", &game::fighterIdle, true},
        {"fighterStartingPower", &game::fighterStartingPower, false},
        {"computerSitting", &game::computerSitting, false},
        {"computerIdle", &game::computerIdle, true},
        {"blockFighter", &game::blockFighter, false},
    };
    for (const Flag& f : flags) *f.flag = !f.after;
    game::fighterAura = game::computerAura = 3;
    game::chosenDifficulty = 7;
    game::difficultyValAgainst = 5;
    game::copyName(game::fighterNameAgainst, "kept");

    engine::RefPtr<engine::Scene> scene(HelloWorld::createScene("yoran", "lumek", 2, 3, 1, 1));
    ASSERT_NE(game::_fightLayer, nullptr);
    for (const Flag& f : flags) EXPECT_EQ(*f.flag, f.after) << f.name;
    EXPECT_EQ(game::fighterAura, 500);
    EXPECT_EQ(game::computerAura, 500);
    EXPECT_EQ(game::_fightLayer->fighterPowerGains, 0);
    EXPECT_EQ(game::difficultyVal, 2);
    EXPECT_EQ(game::chosenDifficulty, 7);
    EXPECT_EQ(game::difficultyValAgainst, 5);
    EXPECT_STREQ(game::fighterNameAgainst, "kept");
}

// The arena, both combatants with their bodies, hit boxes and shadows, as they are made.
TEST(FightScene, CombatantsStartFacingEachOtherInTheArena) {
    app::Runner r(fighttest::fightOptions(fighttest::freshWritableDir()), true);
    engine::RefPtr<engine::Scene> scene(HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
    HelloWorld* layer = game::_fightLayer;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scene->getChildByTag(111), layer);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    EXPECT_EQ(game::_hud->getLocalZOrder(), 2);
    EXPECT_EQ(game::skyLayer->getLocalZOrder(), 0);
    EXPECT_EQ(layer->physicsWorld, scene->getPhysicsWorld());
    EXPECT_EQ(scene->getPhysicsWorld()->getGravity(), engine::Vec2(0, -980));

    const engine::Rect arena = layer->stageSprite->getBoundingBox();
    EXPECT_NEAR(arena.size.width, 2272, 0.01);
    EXPECT_NEAR(arena.size.height, 960, 0.01);
    EXPECT_NEAR(layer->stageSprite->getPositionX(), 568, 0.01);
    EXPECT_NEAR(layer->stageSprite->getPositionY(), 624, 0.01);
    EXPECT_EQ(layer->stageSprite->getPhysicsBody()->getTag(), 1010);
    EXPECT_FALSE(layer->stageSprite->getPhysicsBody()->isDynamic());

    struct Side {
        const char* who;
        engine::Sprite* sprite;
        engine::Sprite* shadow;
        float x, shadowWidthFactor;
        bool mirrored;
        int tag, z, shadowTag;
        std::vector<int> hitBoxes;
    } sides[] = {
        {"player", layer->fighterSprite, layer->fighterShadow, 284, 1.0f, false, 101, 4, 9234, {301, 401, 501, 601}},
        {"computer", layer->computerSprite, layer->computerShadow, 852, 0.8f, true, 102, 3, 9232, {302, 402, 502, 602}},
    };
    for (const Side& s : sides) {
        SCOPED_TRACE(s.who);
        EXPECT_NEAR(s.sprite->getPositionX(), s.x, 0.01);
        EXPECT_NEAR(s.sprite->getScaleX(), 2.56, 1e-5);
        EXPECT_NEAR(s.sprite->getScaleY(), 2.56, 1e-5);
        EXPECT_EQ(s.sprite->isFlippedX(), s.mirrored) << "each faces the other";
        EXPECT_EQ(s.sprite->getTag(), s.tag);
        EXPECT_EQ(s.sprite->getLocalZOrder(), s.z);
        // Standing on its box's bottom a quarter of the screen up, before it falls to the floor.
        const engine::Rect box = s.sprite->getBoundingBox();
        EXPECT_NEAR(box.getMinY(), 160, 0.01);
        engine::PhysicsBody* body = s.sprite->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getTag(), s.tag);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_FALSE(body->isRotationEnabled());
        EXPECT_FLOAT_EQ(body->getMass(), 1);
        EXPECT_EQ(body->getContactTestBitmask(), engine::kPhysicsAllBits);

        EXPECT_NEAR(s.shadow->getPositionY(), 179.2, 0.01);
        EXPECT_NEAR(s.shadow->getPositionX(), s.x, 0.01);
        EXPECT_NEAR(s.shadow->getBoundingBox().size.width, box.size.width * s.shadowWidthFactor, 0.01);
        EXPECT_NEAR(s.shadow->getBoundingBox().size.height, box.size.height * 0.16, 0.01);
        EXPECT_EQ(s.shadow->getTag(), s.shadowTag);
        EXPECT_EQ(s.shadow->getLocalZOrder(), 2);

        for (int tag : s.hitBoxes) {
            SCOPED_TRACE(tag);
            engine::Node* hitBox = s.sprite->getChildByTag(tag);
            ASSERT_NE(hitBox, nullptr);
            EXPECT_FALSE(hitBox->isVisible());
            ASSERT_NE(hitBox->getPhysicsBody(), nullptr);
            EXPECT_FALSE(hitBox->getPhysicsBody()->isEnabled());
            EXPECT_EQ(hitBox->getPhysicsBody()->getTag(), tag);
            EXPECT_EQ(hitBox->getPhysicsBody()->isDynamic(), tag / 100 == 6) << "only the crouching kick falls";
            EXPECT_FLOAT_EQ(hitBox->getPhysicsBody()->getMass(), 50);
            EXPECT_NEAR(hitBox->getBoundingBox().size.width, 30, 0.01);
        }
    }
    EXPECT_FLOAT_EQ(game::originFighterY, 317.44f);
    EXPECT_FLOAT_EQ(game::originComputerY, layer->computerSprite->getPositionY());
    for (engine::ParticleSystem* aura : {layer->fighterAura1, layer->computerAura1})
        EXPECT_FLOAT_EQ(aura->getEmissionRate(), 500);
    for (engine::ParticleSystem* aura : {layer->fighterAura2, layer->computerAura2})
        EXPECT_FLOAT_EQ(aura->getEmissionRate(), 50);
    EXPECT_EQ(layer->fighterAura1->getParent(), nullptr) << "kept, never drawn";
    scene.reset();
    engine::AutoreleasePool::drain();
    EXPECT_EQ(game::_fightLayer, nullptr) << "nothing points at a fight layer that is gone";
}

// One of the three arenas, by the one draw the fight scene takes.
TEST(FightScene, ArenaIsOneOfThreePictures) {
    app::Runner r(fighttest::fightOptions(fighttest::freshWritableDir()), true);
    struct Case {
        long draw;
        int picture;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {2147483647, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        auto source = std::make_unique<fighttest::ScriptedRandom>();
        source->lrand = {c.draw};
        const fighttest::ScriptedRandom* draws = source.get();
        engine::setRandomSource(std::move(source));
        engine::RefPtr<engine::Scene> scene(HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
        // A replay from a seed relies on the scene taking exactly this one draw.
        EXPECT_EQ(draws->lrandTaken, 1);
        EXPECT_EQ(draws->arcTaken, 0);
        char expected[32];
        std::snprintf(expected, sizeof expected, "backscape/test%d.jpg", c.picture);
        const std::string path = game::_fightLayer->stageSprite->getTexture()->getPath();
        EXPECT_NE(path.find(expected), std::string::npos) << path;
    }
    engine::setRandomSource(nullptr);
}

// While a fight runs, the state line carries the HUD's four gauge values; once the fight is
// gone, it no longer does.
TEST(FightScene, StateLineCarriesTheGaugesWhileAFightRuns) {
    Fight f;
    f.hud()->fighterPower = 30;
    f.hud()->computerHealth = 72.5f;
    f.runner.dump();
    f.step(1);
    std::string line = f.runner.traceEvents("state").back();
    EXPECT_EQ(testgame::field(line, "scene"), "HelloWorld");
    EXPECT_EQ(testgame::field(line, "fighterHealth"), "100");
    EXPECT_EQ(testgame::field(line, "computerHealth"), "72.5");
    EXPECT_EQ(testgame::field(line, "fighterPower"), "30");
    EXPECT_EQ(testgame::field(line, "computerPower"), "0");

    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    f.step(2);
    EXPECT_EQ(game::_fightLayer, nullptr);
    f.runner.dump();
    f.step(1);
    line = f.runner.traceEvents("state").back();
    EXPECT_EQ(line.find("\"fighterHealth\""), std::string::npos);
}

// Stems the registry holds no pick for and whose pictures are missing still make a fight that
// runs: the defaults of a plain record, combatants that show nothing.
TEST(FightScene, AFightWithoutPicksOrPicturesStillRuns) {
    Fight f(true);
    auto* registry = game::HelperScene::getInstance();
    game::Fighter* picks[2] = {registry->fighter1, registry->fighter2};
    registry->updateFighter1(nullptr);
    registry->updateFighter2(nullptr);
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene("nobody", "lumek", 1, 1, 0, 0));
    f.step(1);
    ASSERT_NE(f.layer(), nullptr);
    EXPECT_EQ(f.layer()->fighterInfo->damage, 5) << "a plain record's defaults";
    EXPECT_STREQ(f.layer()->computerInfo->name, "lumek") << "the roster's record of the stem";
    EXPECT_EQ(f.player()->getContentSize().width, 0);
    f.hud()->fighterPower = 100;
    f.hud()->computerPower = 100;
    f.layer()->makeFighterPower();
    f.layer()->makeComputerPower();
    f.random->arcFallback = 99;
    f.step(600);  // the round starts, the brain acts, both throw
    EXPECT_NE(f.layer(), nullptr);
    registry->updateFighter1(picks[0]);
    registry->updateFighter2(picks[1]);
}

// Before the round starts both fall from a quarter of the screen onto the arena's floor,
// 0.225 of the height up, and come to rest there under their shadows.
TEST(FightScene, CombatantsComeToRestOnTheArenaFloor) {
    Fight f;
    f.step(120);
    for (engine::Sprite* sprite : {f.player(), f.computer()}) {
        SCOPED_TRACE(sprite->getTag());
        EXPECT_NEAR(sprite->getBoundingBox().getMinY(), 144, 0.5);
        EXPECT_NEAR(sprite->getPositionX(), sprite == f.player() ? 284 : 852, 0.5) << "straight down";
    }
}

// Under the arena's floor (0.225 H above the bottom) the backdrop draws the arena's ground on
// to the screen's bottom; it stays under the arena as the fight layer scrolls, and the arena,
// its floor and the fighters stay where they were.
TEST(FightScene, TheGroundFillsTheScreenUnderTheArena) {
    app::Options o = testgame::headlessOptions();
    o.fight = "yoran,lumek";
    o.writableDir = testing::TempDir() + "tf_ground_wd";
    app::Runner r(o, true);
    ASSERT_NE(testgame::stepUntilSettled<game::HelloWorld>(r, 600), nullptr);
    game::HelloWorld* layer = game::_fightLayer;
    engine::Node* ground = game::skyLayer->getChildByTag(game::HelloWorld::kGroundTag);
    ASSERT_NE(ground, nullptr);
    const engine::Rect arena = layer->stageSprite->getBoundingBox();
    EXPECT_NEAR(arena.getMinY(), 640 * 0.225f, 0.01) << "the floor where it was";
    const engine::Rect box = ground->getBoundingBox();
    EXPECT_NEAR(box.getMinY(), 0, 0.01);
    EXPECT_NEAR(box.getMaxY(), arena.getMinY() + 1, 0.01);
    EXPECT_NEAR(box.size.width, arena.size.width, 0.01);
    layer->setPositionX(-200);
    r.step(1);
    EXPECT_NEAR(ground->getPositionX(), layer->convertToWorldSpace(layer->stageSprite->getPosition()).x, 0.01);

    const std::string shot = o.writableDir + "/ground.png";
    ASSERT_TRUE(app::saveScreenshot(shot));
    engine::Image image;
    std::string error;
    auto bytes = engine::FileUtils::getInstance()->readFile(shot);
    ASSERT_TRUE(bytes && engine::decodeImage(*bytes, image, error)) << error;
    size_t black = 0, band = 0;
    for (int y = 640 - 140; y < 640; ++y)
        for (int x = 0; x < 1136; ++x, ++band) black += (image.pixels[size_t(y) * 1136 + size_t(x)] & 0xffffff) == 0;
    EXPECT_LT(black, band / 100) << "no black band under the fight";
}
