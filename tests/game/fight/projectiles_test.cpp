#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles.h"
#include "engine/progress.h"
#include "fight_driver.h"

using fighttest::Fight;
using fighttest::projectiles;
using game::HelloWorld;

// Lumek's projectile takes (3 + draw % 8) twice, three times after a full-gauge move, and
// nothing while the block button is held; each clears the big-power flag. It turns the player
// to face it and flies on, hitting no more.
TEST(FightProjectiles, ComputerProjectileHurtsTwiceOrThriceUnlessBlocked) {
    struct Case {
        const char* what;
        bool bigPower, blocked, playerFacesAway;
        uint32_t draw;
        float health;
        int aura;
        const char* shown;
    } cases[] = {
        {"normal", false, false, false, 5, 84, 480, "yoranpowerhit"},
        {"normal, the largest spread", false, false, false, 15, 80, 480, "yoranpowerhit"},
        {"big power", true, false, false, 5, 76, 480, "yoranpowerhit"},
        {"big power, the largest spread", true, false, true, 7, 70, 480, "yoranpowerhit"},
        {"blocked", true, true, false, 5, 100, 500, "yoranblockhigh"},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        game::computerBigPower = c.bigPower;
        game::blockFighter = c.blocked;
        f.player()->setFlippedX(c.playerFacesAway);
        f.random->arc = {c.draw};
        f.layer()->computerPowerThrow();
        for (int i = 0; i < 40 && f.random->arcTaken == 0 && f.hud()->fighterHealth == 100 &&
                        !fighttest::shows(f.player(), "yoranblockhigh");
             ++i)
            f.step(1);
        f.step(2);
        EXPECT_FLOAT_EQ(f.hud()->fighterHealth, c.health);
        EXPECT_FLOAT_EQ(f.hud()->fighterHealthBar->getPercentage(), c.health);
        EXPECT_EQ(game::fighterAura, c.aura);
        EXPECT_FALSE(game::computerBigPower) << "used up";
        EXPECT_FALSE(f.player()->isFlippedX()) << "turned to face the computer";
        EXPECT_TRUE(fighttest::shows(f.player(), c.shown));
        EXPECT_EQ(projectiles(f.layer(), 202).size(), 1u) << "it flies on";
        EXPECT_FLOAT_EQ(f.hud()->computerPower, 0) << "the computer gains nothing";
        // It may catch up with the knocked-back player, but one throw is one hit.
        game::blockFighter = false;
        f.random->arcFallback = 5;
        f.step(60);
        EXPECT_FLOAT_EQ(f.hud()->fighterHealth, c.health);
        f.random->arcFallback = 0;
    }
}

// The player's projectile always takes twice yoran's damage of 5, or three times after a
// full-gauge move, and is gone at once; the player earns 10 power in one order of the shapes.
TEST(FightProjectiles, PlayerProjectileAlwaysHurtsAndVanishes) {
    struct Case {
        bool bigPower;
        float health;
    } cases[] = {{false, 90}, {true, 85}};
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bigPower ? "big power" : "normal");
        f.fresh();
        f.settle();
        game::fighterBigPower = c.bigPower;
        f.layer()->fighterPowerThrow();
        for (int i = 0; i < 40 && f.hud()->computerHealth == 100; ++i) f.step(1);
        EXPECT_FLOAT_EQ(f.hud()->computerHealth, c.health);
        EXPECT_FALSE(game::fighterBigPower);
        f.step(1);
        EXPECT_TRUE(projectiles(f.layer(), 201).empty()) << "removed at the next step";
        EXPECT_TRUE(fighttest::shows(f.computer(), "lumekpowerhitcomputer"));
        EXPECT_EQ(game::computerAura, 480);
        EXPECT_FLOAT_EQ(f.hud()->computerHealthBar->getPercentage(), c.health);
        const float power = f.hud()->fighterPower;
        EXPECT_TRUE(power == 0 || power == 10) << power;
        EXPECT_EQ(f.layer()->fighterPowerGains, power == 10 ? 1 : 0);
        EXPECT_EQ(f.random->arcTaken, 0) << "no chance involved";
    }
}

// Two projectiles meeting halt there, burst, grow and fade, and are gone 0.8 s later; nobody
// is hurt.
TEST(FightProjectiles, ProjectilesMeetingCancelOut) {
    Fight f;
    f.fresh();
    f.settle();
    f.layer()->fighterPowerThrow();
    f.layer()->computerPowerThrow();
    size_t effects = 0;
    for (int i = 0; i < 30; ++i) {
        f.step(1);
        auto thrown = projectiles(f.layer(), 201);
        if (!thrown.empty() && !thrown[0]->getPhysicsBody()->isEnabled()) break;
    }
    auto mine = projectiles(f.layer(), 201), theirs = projectiles(f.layer(), 202);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_FALSE(mine[0]->getPhysicsBody()->isEnabled());
    EXPECT_FALSE(theirs[0]->getPhysicsBody()->isEnabled());
    for (engine::Node* child : f.layer()->getChildren())
        effects += dynamic_cast<engine::ParticleExplosion*>(child) != nullptr;
    EXPECT_EQ(effects, 1u) << "one burst";
    const engine::Vec2 halted = mine[0]->getPosition();
    f.step(10);
    EXPECT_EQ(mine[0]->getPosition(), halted);
    EXPECT_GT(mine[0]->getScale(), 1.5f) << "growing";
    f.step(38);
    EXPECT_EQ(projectiles(f.layer(), 201).size() + projectiles(f.layer(), 202).size(), 0u);
    EXPECT_FLOAT_EQ(f.hud()->fighterHealth, 100);
    EXPECT_FLOAT_EQ(f.hud()->computerHealth, 100);
}

namespace {

// Hands the fight layer a contact of two bodies, `first` as the contact's first shape.
bool touch(Fight& f, engine::Node* first, engine::Node* second) {
    engine::PhysicsContact contact(first->getPhysicsBody()->getFirstShape(), second->getPhysicsBody()->getFirstShape());
    return f.layer()->onContactBegin(contact);
}

}  // namespace

// In either order of the shapes a projectile does the same harm; only the player's power
// depends on it: the player's projectile earns 10 (a counted gain) when the computer's body is
// the contact's first shape, nothing when the projectile is. The player's projectile is always
// ignored by the physics and removed; the computer's collides and stays.
TEST(FightProjectiles, OrderOfShapesDecidesOnlyThePlayersPowerGain) {
    struct Case {
        const char* what;
        bool computerThrows, bodyFirst, collides;
        float fighterHealth, computerHealth, fighterPower;
        int gains;
        size_t left;  // projectiles of the thrower after the next step
    } cases[] = {
        {"player's, body first", false, true, false, 100, 90, 10, 1, 0},
        {"player's, projectile first", false, false, false, 100, 90, 0, 0, 0},
        {"computer's, body first", true, true, true, 88, 100, 0, 0, 1},
        {"computer's, projectile first", true, false, true, 88, 100, 0, 0, 1},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        f.random->arc = {3};  // lumek's 3 + 3 % 8, twice
        const int tag = c.computerThrows ? 202 : 201;
        if (c.computerThrows) f.layer()->computerPowerThrow();
        else f.layer()->fighterPowerThrow();
        engine::Node* projectile = projectiles(f.layer(), tag).back();
        engine::Node* body = c.computerThrows ? f.player() : f.computer();
        EXPECT_EQ(c.bodyFirst ? touch(f, body, projectile) : touch(f, projectile, body), c.collides);
        EXPECT_FLOAT_EQ(f.hud()->fighterHealth, c.fighterHealth);
        EXPECT_FLOAT_EQ(f.hud()->computerHealth, c.computerHealth);
        EXPECT_FLOAT_EQ(f.hud()->fighterPower, c.fighterPower);
        EXPECT_EQ(f.layer()->fighterPowerGains, c.gains);
        EXPECT_FLOAT_EQ(f.hud()->computerPower, 0) << "the computer gains nothing";
        f.step(1);
        EXPECT_EQ(projectiles(f.layer(), tag).size(), c.left);
    }
}
