#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles.h"
#include "engine/progress.h"
#include "fight_driver.h"

using fighttest::Fight;
using fighttest::projectiles;
using game::HelloWorld;

// The throw comes 0.96 s into the power move and costs 100 from a full gauge, 50 otherwise
// (never below 0); the projectile starts 60 % of the thrower's width ahead, a tenth of its
// height above its centre, and heads one visible width on at the centre's height.
TEST(FightPower, ThrowCostsItsPriceAndLaunchesAheadOfTheThrower) {
    struct Case {
        const char* what;
        bool computer;
        float power, powerAfter;
        float x;  // the thrower's place; the player stays at 284, the computer at 852
        bool mirrored;
    } cases[] = {
        {"player at 70", false, 70, 20, 284, false},
        {"player at 100", false, 100, 0, 284, false},
        {"player at 99", false, 99, 49, 284, false},
        {"player at 30", false, 30, 0, 284, false},
        {"computer at 100", true, 100, 0, 852, true},
        {"computer at 60", true, 60, 10, 852, true},
        {"computer facing left at 900", true, 40, 0, 900, true},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.place(284, c.x == 900 ? 900 : 852);
        engine::Sprite* thrower = c.computer ? f.computer() : f.player();
        const int tag = c.computer ? 202 : 201;
        float& power = c.computer ? f.hud()->computerPower : f.hud()->fighterPower;
        power = c.power;
        const size_t sounds = testgame::sounds(f.runner).size();
        (f.layer()->*(c.computer ? &HelloWorld::makeComputerPower : &HelloWorld::makeFighterPower))();
        f.step(57);
        EXPECT_TRUE(projectiles(f.layer(), tag).empty());
        EXPECT_FLOAT_EQ(power, c.power) << "nothing is spent before the throw";
        const engine::Vec2 at = thrower->getPosition();
        const engine::Size box = thrower->getBoundingBox().size;
        f.step(1);
        EXPECT_FLOAT_EQ(power, c.powerAfter);
        auto thrown = projectiles(f.layer(), tag);
        ASSERT_EQ(thrown.size(), 1u);
        engine::Node* p = thrown[0];
        const float ahead = c.mirrored ? -1.0f : 1.0f;
        EXPECT_NEAR(p->getPositionX(), at.x + ahead * box.width * 0.6f, 1);
        EXPECT_NEAR(p->getPositionY(), at.y + box.height * 0.1f, 1);
        EXPECT_NEAR(p->getScale(), box.height * 0.4f / 100, 1e-4);
        EXPECT_FLOAT_EQ(p->getPhysicsBody()->getMass(), 20);
        EXPECT_NEAR(p->getPhysicsBody()->getFirstShape()->getRadius(), box.width / 4, 0.01);
        EXPECT_EQ(p->getLocalZOrder(), 4);
        const float startX = p->getPositionX();
        f.step(5);  // still in the open: 5/60 of the way to one visible width on
        EXPECT_NEAR(p->getPositionX(), startX + (at.x + ahead * 1136 - startX) * 5 / 60, 1);
        f.step(1);
        if (c.computer) {
            EXPECT_FLOAT_EQ(f.hud()->computerPowerBar->getPercentage(), c.powerAfter);
        }
        std::vector<std::string> played;
        auto all = testgame::sounds(f.runner);
        for (size_t i = sounds; i < all.size(); ++i) played.push_back(all[i].file);
        const std::vector<std::string> pair =
            c.computer ? std::vector<std::string>{"res/sounds/bluepower.mp3", "res/sounds/monsterthrow2.mp3"}
                       : std::vector<std::string>{"res/sounds/zap.mp3", "res/sounds/monsterthrow1.mp3"};
        ASSERT_GE(played.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(played.end() - 2, played.end()), pair);
    }
}

// The throw rides on the thrower's sprite: a hit reaction before it comes cancels it, with no
// cost and no sound.
TEST(FightPower, HitReactionBeforeTheThrowCancelsIt) {
    Fight f;
    f.fresh();
    f.hud()->fighterPower = 70;
    f.layer()->makeFighterPower();
    EXPECT_TRUE(game::fighterStartingPower);
    f.step(30);
    game::fighterIdle = true;
    f.layer()->makeFighterPowerHit();
    f.step(60);
    EXPECT_TRUE(projectiles(f.layer(), 201).empty());
    EXPECT_FLOAT_EQ(f.hud()->fighterPower, 70);
    EXPECT_EQ(testgame::countSounds(f.runner, "res/sounds/zap.mp3"), 1) << "only the versus screen's";
    EXPECT_FALSE(game::fighterStartingPower) << "the reaction's end clears it";
}

// A projectile nothing stops flies one visible width on from where the thrower stood in one
// second, level but for its even sink to the thrower's centre line, and removes itself there:
// from a facing-left thrower at x = 900 that is x = -236.
TEST(FightPower, UnstoppedProjectileRemovesItselfOneWidthOn) {
    for (bool computer : {true, false}) {
        SCOPED_TRACE(computer ? "computer facing left" : "player facing left");
        Fight f;
        f.fresh();
        // The thrower on the right, so that the walking tick turns it to face left.
        if (computer) f.place(284, 900);
        else f.place(900, -150);
        engine::Sprite* thrower = computer ? f.computer() : f.player();
        engine::Sprite* other = computer ? f.player() : f.computer();
        ASSERT_TRUE(thrower->isFlippedX());
        other->getPhysicsBody()->setEnabled(false);  // out of the way
        const int tag = computer ? 202 : 201;
        (f.layer()->*(computer ? &HelloWorld::makeComputerPower : &HelloWorld::makeFighterPower))();
        f.step(58);
        const engine::Vec2 at = thrower->getPosition();
        ASSERT_EQ(projectiles(f.layer(), tag).size(), 1u);
        engine::RefPtr<engine::Node> p(projectiles(f.layer(), tag)[0]);
        // Level flight: the move alone, sinking evenly from the start height to the thrower's
        // centre line (gravity on its body used to pull it down to the floor on the way).
        const float startY = at.y + thrower->getBoundingBox().size.height * 0.1f;
        for (int frame = 1; frame <= 59; ++frame) {
            f.step(1);
            ASSERT_EQ(projectiles(f.layer(), tag).size(), 1u) << "still flying at frame " << frame;
            EXPECT_NEAR(p->getPositionY(), startY + (at.y - startY) * float(frame) / 60, 0.5f) << "frame " << frame;
        }
        f.step(1);
        EXPECT_TRUE(projectiles(f.layer(), tag).empty()) << "gone after one second";
        EXPECT_NEAR(p->getPositionX(), at.x - 1136, 5);
        EXPECT_NEAR(p->getPositionY(), at.y, 2) << "it ends on the thrower's centre line";
    }
}
