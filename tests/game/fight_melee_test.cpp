/*
 * Drives attacks in a running fight and checks what a single contact between a striking limb's box
 * and a body does to health, aura, power, animation and printed output. The first test walks a
 * table: each row puts both fighters in a stance, fixes the random draw, starts the attack, aims
 * its hit box and steps to the contact. The stances are globals of the game, so each row sets them
 * between renewing the fight and starting the attack. The second test uses the same driver to show
 * which contacts take no draw.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/particles.h"
#include "engine/progress.h"
#include "fight_driver.h"

using fighttest::aimAt;
using fighttest::Fight;
using game::HelloWorld;

namespace {

using Routine = void (HelloWorld::*)();

// Only Lands changes what is expected of the aura, power gains, blood and output. Blocked and
// Ducked share those expectations, and a busy defender's block even shows the same idle picture as
// a duck.
enum class Outcome { Lands, Blocked, Ducked };

}  // namespace

// A draw from 0 to 99 above the defender's threshold lands (lumek's threshold is its rating 80,
// yoran's a third of 20, 6); otherwise the defender blocks, if free. A crouching defender lets
// a standing punch pass over it; kicks and crouching attacks reach it all the same.
TEST(FightMelee, LandsWhenTheDrawBeatsTheBlockRatingAndIsBlockedOtherwise) {
    struct Case {
        const char* what;
        bool computerAttacks;
        Routine attack;
        // The attacker's child that serves as hit box, and the frames from the start of the attack
        // until its draw has been taken: 5 for a standing punch, 9 for a standing kick, 6 for the
        // crouching attacks.
        int tag, onFrame;
        uint32_t draw;
        bool attackerCrouches, victimCrouches, victimBusy;
        Outcome outcome;
        float health;       // the victim's after the attack
        float power;        // the attacker's
        int aura;           // the victim's
        const char* shown;  // the victim's animation
    } cases[] = {
        {"punch lands", false, &HelloWorld::makeFighterPunch, 301, 5, 81, false, false, false, Outcome::Lands, 95, 10,
         497, "lumekpunchhitcomputer"},
        {"punch blocked", false, &HelloWorld::makeFighterPunch, 301, 5, 80, false, false, false, Outcome::Blocked, 100,
         0, 500, "lumekblockhighcomputer"},
        {"punch over a crouch", false, &HelloWorld::makeFighterPunch, 301, 5, 99, false, true, false, Outcome::Ducked,
         100, 0, 500, "lumekidlecomputer"},
        {"block of a busy defender", false, &HelloWorld::makeFighterPunch, 301, 5, 0, false, false, true,
         Outcome::Blocked, 100, 0, 500, "lumekidlecomputer"},
        {"kick lands", false, &HelloWorld::makeFighterKick, 501, 9, 81, false, false, false, Outcome::Lands, 95, 15,
         496, "lumekkickhitcomputer"},
        {"kick reaches a crouch", false, &HelloWorld::makeFighterKick, 501, 9, 81, false, true, false, Outcome::Lands,
         95, 15, 496, "lumekkickhitcomputer"},
        {"kick blocked", false, &HelloWorld::makeFighterKick, 501, 9, 80, false, false, false, Outcome::Blocked, 100, 0,
         500, "lumekblockhighcomputer"},
        {"crouching punch lands", false, &HelloWorld::makeFighterSitPunch, 401, 6, 99, true, false, false,
         Outcome::Lands, 95, 10, 497, "lumeksithitcomputer"},
        {"crouching punch blocked", false, &HelloWorld::makeFighterSitPunch, 401, 6, 0, true, false, false,
         Outcome::Blocked, 100, 0, 500, "lumekblocklowcomputer"},
        {"crouching kick lands", false, &HelloWorld::makeFighterSitKick, 601, 6, 81, true, true, false, Outcome::Lands,
         95, 10, 496, "lumeksithitcomputer"},
        {"computer punch lands", true, &HelloWorld::makeComputerPunch, 302, 5, 7, false, false, false, Outcome::Lands,
         95.5f, 0, 497, "yoranpunchhit"},
        {"computer punch blocked", true, &HelloWorld::makeComputerPunch, 302, 5, 6, false, false, false,
         Outcome::Blocked, 100, 0, 500, "yoranblockhigh"},
        {"computer punch over a crouch", true, &HelloWorld::makeComputerPunch, 302, 5, 99, false, true, false,
         Outcome::Ducked, 100, 0, 500, "yoranidle"},
        {"computer kick lands", true, &HelloWorld::makeComputerKick, 502, 9, 7, false, false, false, Outcome::Lands,
         95.5f, 10, 497, "yorankickhit"},
        {"computer crouching punch lands", true, &HelloWorld::makeComputerSitPunch, 402, 6, 50, true, true, false,
         Outcome::Lands, 96.4f, 10, 497, "yoransithit"},
        {"computer crouching punch blocked", true, &HelloWorld::makeComputerSitPunch, 402, 6, 6, true, false, false,
         Outcome::Blocked, 100, 0, 500, "yoranblocklow"},
        {"computer crouching kick lands", true, &HelloWorld::makeComputerSitKick, 602, 6, 7, true, false, false,
         Outcome::Lands, 96.4f, 10, 496, "yoransithit"},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        engine::Sprite* attacker = c.computerAttacks ? f.computer() : f.player();
        engine::Sprite* victim = c.computerAttacks ? f.player() : f.computer();
        (c.computerAttacks ? game::computerSitting : game::sitting) = c.attackerCrouches;
        (c.computerAttacks ? game::sitting : game::computerSitting) = c.victimCrouches;
        // Written only for a busy victim; the other rows keep the state that settling left. With a
        // draw of 0 the busy victim still blocks, but its picture stays idle.
        if (c.victimBusy) (c.computerAttacks ? game::fighterIdle : game::computerIdle) = false;
        // Must be in place before the contact, which consumes it: against lumek 81 lands and 80 is
        // blocked, against yoran 7 and 6.
        f.random->arc = {c.draw};
        // Counted before the attack so that the check at the end of the row sees only the lines
        // this attack printed.
        const size_t printed = f.runner.traceEvents("stdout").size();

        (f.layer()->*c.attack)();
        engine::Node* hitBox = attacker->getChildByTag(c.tag);
        aimAt(hitBox, victim);
        f.step(c.onFrame);
        // Holds for blocked, ducked and busy rows too: the draw is taken whatever becomes of the
        // contact.
        EXPECT_EQ(f.random->arcTaken, 1) << "one contact, one draw";
        // A fifth child on the attacker counts as blood. It is sampled here, at the contact,
        // because later frames may change the children; the check follows below.
        const bool blood = attacker->getChildrenCount() > 4;
        f.step(1);
        EXPECT_TRUE(fighttest::shows(victim, c.shown));
        // The bars, counters and emitters are read 15 frames after the contact check, a standing
        // punch thus at frame 20.
        f.step(14);

        game::GameHud* hud = f.hud();
        const float health = c.computerAttacks ? hud->fighterHealth : hud->computerHealth;
        EXPECT_FLOAT_EQ(health, c.health);
        auto* healthBar = c.computerAttacks ? hud->fighterHealthBar : hud->computerHealthBar;
        EXPECT_FLOAT_EQ(healthBar->getPercentage(), c.health);
        EXPECT_EQ(c.computerAttacks ? game::fighterAura : game::computerAura, c.aura);
        HelloWorld* layer = f.layer();
        engine::ParticleSystem* first = c.computerAttacks ? layer->fighterAura1 : layer->computerAura1;
        engine::ParticleSystem* second = c.computerAttacks ? layer->fighterAura2 : layer->computerAura2;
        const bool lands = c.outcome == Outcome::Lands;
        // The two emitters start at different rates, so a landed punch takes the first from 500
        // down to 497 but the second from 50 up to 497.
        EXPECT_FLOAT_EQ(first->getEmissionRate(), lands ? float(c.aura) : 500);
        EXPECT_FLOAT_EQ(second->getEmissionRate(), lands ? float(c.aura) : 50) << "a hit sets both to the counter";
        if (c.computerAttacks) {
            EXPECT_FLOAT_EQ(hud->computerPower, c.power);
            // The computer's punch raises the player's power in one order of the shapes only,
            // never as one of the player's counted gains.
            EXPECT_TRUE(hud->fighterPower == 0 || (c.tag == 302 && hud->fighterPower == 10)) << hud->fighterPower;
            EXPECT_EQ(f.layer()->fighterPowerGains, 0);
        } else {
            EXPECT_FLOAT_EQ(hud->fighterPower, c.power);
            EXPECT_EQ(f.layer()->fighterPowerGains, c.outcome == Outcome::Lands ? 1 : 0);
        }
        EXPECT_EQ(blood, lands) << "blood beside the striking limb";
        // Landed kicks print this same line, and exactly once.
        EXPECT_EQ(fighttest::printedSince(f.runner, printed),
                  lands ? std::vector<std::string>{"Detected Punch"} : std::vector<std::string>{});
        EXPECT_FALSE(game::gameOverCheck);
    }
}

// The two bodies pressing on each other, a box against its own owner and a switched-off box
// inside the other fighter are ordinary collisions: no draw, no hit.
TEST(FightMelee, OtherPairsAreOrdinaryCollisions) {
    Fight f;
    f.fresh();
    // The centres start 196 apart; the last check allows the bodies to shift, but not to come
    // within 150.
    f.place(284, 480);  // pressed together
    f.step(30);
    // No kick has been started, so this box is off although it lies inside the opponent.
    aimAt(f.player()->getChildByTag(501), f.computer());  // switched off
    f.layer()->makeFighterPunch();
    // Aimed after the punch starts, so the live box meets its own fighter during the frames that
    // follow.
    aimAt(f.player()->getChildByTag(301), f.player());  // on its own owner
    f.step(30);
    // Blocked and ducked contacts also take a draw, so zero here means that no contact was treated
    // as an attack, which unchanged health alone would not prove.
    EXPECT_EQ(f.random->arcTaken, 0);
    EXPECT_FLOAT_EQ(f.hud()->fighterHealth, 100);
    EXPECT_FLOAT_EQ(f.hud()->computerHealth, 100);
    EXPECT_GT(f.computer()->getPositionX() - f.player()->getPositionX(), 150) << "the bodies keep apart";
}
