/*
 * These tests drive a scripted fight and check what a contact between two fighters does to health,
 * power, aura, animations and trace output. The first two let real attack routines run frame by
 * frame until the physics reports a contact; the later ones build the contact themselves through
 * touch() and read the result at once. One Fight serves a whole test, so fresh() and settle() come
 * before the changes a row makes. The random source is scripted next, because the draw decides
 * between a hit and a block, and it must be in place before the contact happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles.h"
#include "engine/progress.h"
#include "fight_driver.h"

using fighttest::aimAt;
using fighttest::Fight;
using game::HelloWorld;

namespace {

using Routine = void (HelloWorld::*)();

// Blocked and Ducked both leave health, power and aura alone; they differ in the defender's
// animation, since a ducked punch plays no block. A ducked punch still takes its draw.
enum class Outcome { Lands, Blocked, Ducked };

}  // namespace

// A draw from 0 to 99 above the defender's threshold lands (lumek's threshold is its rating 80,
// yoran's a third of 20, 6); otherwise the defender blocks, if free. A crouching defender lets
// a standing punch pass over it; kicks and crouching attacks reach it all the same.
TEST(FightMelee, LandsWhenTheDrawBeatsTheBlockRatingAndIsBlockedOtherwise) {
    // In the first row the draw 81 beats lumek's 80, so health goes from 100 to 95, the attacker's
    // power from 0 to 10 and the victim's aura from 500 to 497. With a draw of 80 nothing changes
    // but the animation. The computer's hits cost yoran 4.5 standing and 3.6 crouching, hence 95.5
    // and 96.4.
    struct Case {
        const char* what;
        bool computerAttacks;
        Routine attack;
        // The hundreds of the tag give the limb: 3 punch, 4 crouching punch, 5 kick, 6 crouching
        // kick. The last digit gives the owner, 1 for the player and 2 for the computer. onFrame
        // is the number of frames stepped before the draw is checked.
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
    // One fight is shared by the rows, while the expected health, power, aura and draw count are
    // absolute numbers. A row therefore depends on fresh() having wiped what the row before it
    // did.
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        engine::Sprite* attacker = c.computerAttacks ? f.computer() : f.player();
        engine::Sprite* victim = c.computerAttacks ? f.player() : f.computer();
        (c.computerAttacks ? game::computerSitting : game::sitting) = c.attackerCrouches;
        (c.computerAttacks ? game::sitting : game::computerSitting) = c.victimCrouches;
        // A defender that is not idle still takes no damage from a low draw, but it does not
        // switch to its block animation, so the busy row expects the idle one.
        if (c.victimBusy) (c.computerAttacks ? game::fighterIdle : game::computerIdle) = false;
        // Exactly one draw is queued, matching the single draw expected by the contact frame.
        f.random->arc = {c.draw};
        // The trace keeps growing over the rows, so printed lines and vibrations are counted
        // before the attack and compared as differences afterwards.
        const size_t printed = f.runner.traceEvents("stdout").size();
        const size_t buzzes = f.runner.traceEvents("vibrate").size();

        (f.layer()->*c.attack)();
        // The striking box is a child of the attacker, found by its tag. It is aimed after the
        // attack routine has been called and before the first frame is stepped, so the contact
        // comes from the physics step itself.
        engine::Node* hitBox = attacker->getChildByTag(c.tag);
        aimAt(hitBox, victim);
        f.step(c.onFrame);
        EXPECT_EQ(f.random->arcTaken, 1) << "one contact, one draw";
        // A fighter carries four hit boxes as children, so a fifth child is the blood. It is
        // sampled on the contact frame, before the next 15 frames can change the children.
        const bool blood = attacker->getChildrenCount() > 4;
        f.step(1);
        // The reaction is looked for one frame after the contact frame, before the remaining
        // frames can move the animation on.
        EXPECT_TRUE(fighttest::shows(victim, c.shown));
        // Running on to 15 frames past the contact shows that one attack counts once: a second hit
        // from the same box would take the health below the expected value.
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
        // Without a hit the two effects keep their different starting rates, 500 and 50. A hit
        // writes the aura counter to both, so a landed punch leaves 497 on each.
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
        // The same line is printed for a landed kick as for a landed punch, so its text does not
        // tell the attacks apart. Blocked and ducked attacks print nothing.
        EXPECT_EQ(fighttest::printedSince(f.runner, printed),
                  lands ? std::vector<std::string>{"Detected Punch"} : std::vector<std::string>{});
        EXPECT_FALSE(game::gameOverCheck);
        EXPECT_EQ(f.runner.traceEvents("vibrate").size() - buzzes, lands && c.computerAttacks ? 1u : 0u)
            << "the player feels a hit taken, not one dealt";
    }
}

// The two bodies pressing on each other, a box against its own owner and a switched-off box
// inside the other fighter are ordinary collisions: no draw, no hit.
TEST(FightMelee, OtherPairsAreOrdinaryCollisions) {
    Fight f;
    f.fresh();
    // The centres start 196 apart, and after the frames below they must still be more than 150
    // apart, so the bodies may settle against each other but not slide through.
    f.place(284, 480);  // pressed together
    f.step(30);
    // No kick routine is called here, so this box stays disabled and lies in the other fighter
    // without causing a contact that counts.
    aimAt(f.player()->getChildByTag(501), f.computer());  // switched off
    f.layer()->makeFighterPunch();
    aimAt(f.player()->getChildByTag(301), f.player());  // on its own owner
    f.step(30);
    // Both an attempted hit and a block take a draw, so a count of 0 rules out a block as well,
    // which the two health checks alone could not.
    EXPECT_EQ(f.random->arcTaken, 0);
    EXPECT_FLOAT_EQ(f.hud()->fighterHealth, 100);
    EXPECT_FLOAT_EQ(f.hud()->computerHealth, 100);
    EXPECT_GT(f.computer()->getPositionX() - f.player()->getPositionX(), 150) << "the bodies keep apart";
}

namespace {

// Hands the fight layer a contact of two bodies, `first` as the contact's first shape, as the
// physics step would when they begin to touch.
bool touch(Fight& f, engine::Node* first, engine::Node* second) {
    // The contact goes straight to the layer's handler, so neither the position of the nodes nor
    // whether their bodies are enabled matters, and no frame has to pass. Both nodes need a body
    // with at least one shape. The result is the handler's answer: true lets the physics collide
    // the pair, false makes it ignore the pair.
    engine::PhysicsContact contact(first->getPhysicsBody()->getFirstShape(), second->getPhysicsBody()->getFirstShape());
    return f.layer()->onContactBegin(contact);
}

// The power-level sounds played since the sound count `from`.
std::vector<std::string> powerSoundsSince(const app::Runner& r, size_t from) {
    // The sound list covers the whole run, so the caller notes its length before acting and passes
    // it as `from`. Finding the prefix at position 0 is a starts-with test, which leaves out other
    // sounds such as those of the hit.
    std::vector<std::string> out;
    const auto all = testgame::sounds(r);
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].file.rfind("res/sounds/repo", 0) == 0) out.push_back(all[i].file);
    return out;
}

using Pick = engine::Node* (*)(Fight&);

// The pickers are functions rather than stored nodes because the case table is built before the
// fight exists, and because a projectile has to be thrown anew for each contact.
engine::Node* playerBody(Fight& f) { return f.player(); }
engine::Node* computerBody(Fight& f) { return f.computer(); }
engine::Node* arenaEdge(Fight& f) { return f.layer()->stageSprite; }
// The tag is a template argument so that each box gets a plain function of its own, which fits the
// Pick pointer type; a lambda capturing the tag would not.
template <int Tag>
engine::Node* playerBox(Fight& f) {
    return f.player()->getChildByTag(Tag);
}
template <int Tag>
engine::Node* computerBox(Fight& f) {
    return f.computer()->getChildByTag(Tag);
}
// Throwing directly skips the power gauge, which is not filled here. The throw has to come first,
// since back() needs a non-empty list, and the last entry is taken as the new projectile.
engine::Node* playerProjectile(Fight& f) {
    f.layer()->fighterPowerThrow();
    return fighttest::projectiles(f.layer(), 201).back();
}
engine::Node* computerProjectile(Fight& f) {
    f.layer()->computerPowerThrow();
    return fighttest::projectiles(f.layer(), 202).back();
}

}  // namespace

// Each pair in both orders: only the player's projectile reaching the computer is ignored by
// the physics; every other pair collides, and only the combat pairs change a gauge or draw.
TEST(FightContacts, OnlyThePlayersProjectileOnTheComputerIsIgnored) {
    // collides is what the handler must return, not whether anyone is hurt: the computer's
    // projectile costs the player 12 health and still collides. The player's projectile takes 10
    // from the computer without any draw, so it cannot be blocked.
    struct Case {
        const char* what;
        Pick a, b;
        bool collides;
        float fighterHealth, computerHealth;
        int draws;
    } cases[] = {
        {"the two bodies", playerBody, computerBody, true, 100, 100, 0},
        {"a body and the arena", playerBody, arenaEdge, true, 100, 100, 0},
        {"a hit box and the arena", playerBox<301>, arenaEdge, true, 100, 100, 0},
        {"two hit boxes", playerBox<601>, computerBox<302>, true, 100, 100, 0},
        {"a hit box and its owner", computerBox<502>, computerBody, true, 100, 100, 0},
        {"the player's projectile and the player", playerProjectile, playerBody, true, 100, 100, 0},
        {"the computer's projectile and the computer", computerProjectile, computerBody, true, 100, 100, 0},
        {"a projectile and the arena", computerProjectile, arenaEdge, true, 100, 100, 0},
        {"a projectile and a hit box", playerProjectile, computerBox<302>, true, 100, 100, 0},
        {"the player's projectile on the computer", playerProjectile, computerBody, false, 100, 90, 0},
        {"the computer's projectile on the player", computerProjectile, playerBody, true, 88, 100, 1},
        {"the player's punch on the computer", playerBox<301>, computerBody, true, 100, 95, 1},
        {"the computer's crouching kick on the player", computerBox<602>, playerBody, true, 96.4f, 100, 1},
    };
    Fight f;
    // Thirteen pairs in two orders give 26 contacts. The physics does not promise which shape
    // comes first, so the outcome has to be the same both ways for these columns.
    for (const Case& c : cases)
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", second first" : ", first first"));
            f.fresh();
            f.settle();
            // As a fallback rather than a queued value, 99 answers however many draws are taken.
            // It beats both thresholds, and 99 % 8 = 3 is part of the 12 health lost to the
            // computer's projectile.
            f.random->arcFallback = 99;  // lands; lumek's projectile adds 99 % 8
            // The nodes are picked in separate statements after fresh() and settle(), so a
            // projectile is thrown into the fight that the contact is then handed to.
            engine::Node* a = c.a(f);
            engine::Node* b = c.b(f);
            const bool collides = swapped ? touch(f, b, a) : touch(f, a, b);
            EXPECT_EQ(collides, c.collides);
            EXPECT_FLOAT_EQ(f.hud()->fighterHealth, c.fighterHealth);
            EXPECT_FLOAT_EQ(f.hud()->computerHealth, c.computerHealth);
            EXPECT_EQ(f.random->arcTaken, c.draws);
        }
    f.random->arcFallback = 0;
}

// The computer's punch raises the player's power by 10, with the level sounds and the clamp at
// 100 but not counted as one of the player's gains, only when its hit box is the contact's
// first shape; the computer's kick gives the computer its 10 in either order.
TEST(FightMelee, ComputerPunchRaisesThePlayersPowerOnlyWithItsHitBoxFirst) {
    // The sounds column depends on the level reached: 10 + 10 = 20 plays repo1 and 75 + 10 = 85
    // plays repo4, while 95 + 10 is cut to 100 and plays no level sound.
    struct Case {
        const char* what;
        int tag;
        bool hitBoxFirst;
        float powerBefore, fighterPower, computerPower;
        std::vector<std::string> sounds;
    } cases[] = {
        {"punch, box first, to 20", 302, true, 10, 20, 0, {"res/sounds/repo1.mp3"}},
        {"punch, box first, to 85", 302, true, 75, 85, 0, {"res/sounds/repo4.mp3"}},
        {"punch, box first, past 100", 302, true, 95, 100, 0, {}},
        {"punch, body first", 302, false, 10, 10, 0, {}},
        {"kick, box first", 502, true, 10, 10, 10, {}},
        {"kick, body first", 502, false, 10, 10, 10, {}},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        f.hud()->fighterPower = c.powerBefore;
        // Starting from 2 instead of 0 lets the later check catch a reset of the counter as well
        // as an increment.
        f.layer()->fighterPowerGains = 2;
        // 50 is well above yoran's threshold of 6, so the attack lands in both orders and only the
        // order can explain a difference in power.
        f.random->arc = {50};
        const size_t played = testgame::sounds(f.runner).size();
        engine::Node* box = f.computer()->getChildByTag(c.tag);
        EXPECT_TRUE(c.hitBoxFirst ? touch(f, box, f.player()) : touch(f, f.player(), box));
        EXPECT_FLOAT_EQ(f.hud()->fighterHealth, 95.5f) << "lands in both orders";
        EXPECT_FLOAT_EQ(f.hud()->fighterPower, c.fighterPower);
        EXPECT_FLOAT_EQ(f.hud()->computerPower, c.computerPower);
        EXPECT_EQ(f.layer()->fighterPowerGains, 2) << "not one of the player's gains";
        EXPECT_EQ(powerSoundsSince(f.runner, played), c.sounds);
        // Health and power change during the contact itself, but the bar is read after a frame. It
        // is compared only in the rows where the contact changed the power.
        f.step(1);
        if (c.fighterPower != c.powerBefore) {
            EXPECT_FLOAT_EQ(f.hud()->fighterPowerBar->getPercentage(), c.fighterPower) << "the gauge follows";
        }
    }
}

// A defender blocks a draw up to its threshold: the computer's rating, a third of the player's
// (truncated). At 100 the computer blocks everything, and so does the player from 297 up.
TEST(FightMelee, BlockRatingsAtTheirLimits) {
    // A draw equal to the threshold is blocked. For the player 297 / 3 = 99 stops a draw of 99,
    // while 296 / 3 truncates to 98 and lets it land; a rating of 2 gives 0, so 0 is blocked and 1
    // lands.
    struct Case {
        bool computerDefends;
        int rating;
        uint32_t draw;
        bool lands;
    } cases[] = {
        {true, 100, 99, false}, {true, 98, 99, true},    {true, 0, 0, false},
        {true, 0, 1, true},     {false, 300, 99, false}, {false, 297, 99, false},
        {false, 296, 99, true}, {false, 2, 0, false},    {false, 2, 1, true},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.computerDefends ? "computer" : "player") + " rating " + std::to_string(c.rating) +
                     ", draw " + std::to_string(c.draw));
        f.fresh();
        f.settle();
        game::Fighter* defender = c.computerDefends ? f.layer()->computerInfo : f.layer()->fighterInfo;
        // The rating is consulted while touch() runs, so it can be put back right after; otherwise
        // the altered record would stay in place for whatever uses it next.
        const int kept = defender->blockRating;
        defender->blockRating = c.rating;
        f.random->arc = {c.draw};
        engine::Node* box = c.computerDefends ? f.player()->getChildByTag(501) : f.computer()->getChildByTag(502);
        touch(f, box, c.computerDefends ? f.computer() : f.player());
        defender->blockRating = kept;
        const float health = c.computerDefends ? f.hud()->computerHealth : f.hud()->fighterHealth;
        // Any loss of health counts as landing, so this test does not depend on how much damage a
        // kick does.
        EXPECT_EQ(health < 100, c.lands) << health;
        f.step(1);
        EXPECT_TRUE(fighttest::shows(c.computerDefends ? f.computer() : f.player(),
                                     c.lands ? (c.computerDefends ? "lumekkickhitcomputer" : "yorankickhit")
                                             : (c.computerDefends ? "lumekblockhighcomputer" : "yoranblockhigh")));
    }
}

// The aura drained past 1 stops at 0, and both aura effects emit at the counter. A knock-out by
// a standing punch or kick then drops the loser's auras to 1; one by a crouching attack leaves
// them as they are.
TEST(FightMelee, AuraStopsAtZeroAndKnockOutsDimItUnlessByACrouchingAttack) {
    // In the first row 2 - 4 would be -2, so the counter stops at 0; in the third 5 - 4 leaves 1.
    // The knock-out rows start with exactly the health the hit takes: 5, 4.5 or 3.6.
    struct Case {
        const char* what;
        int tag;
        bool computerAttacks;
        float health;
        int auraBefore, auraAfter;
        // rate is kept apart from auraAfter because a standing knock-out separates them: the
        // counter goes from 500 to 496 as usual, yet both effects emit at 1.
        float rate;
        bool knockedOut;
    } cases[] = {
        {"crouching kick on an aura of 2", 601, false, 100, 2, 0, 0, false},
        {"computer's punch on an aura of 3", 302, true, 100, 3, 0, 0, false},
        {"computer's crouching kick on an aura of 5", 602, true, 100, 5, 1, 1, false},
        {"kick knocks out", 501, false, 5, 500, 496, 1, true},
        {"crouching kick knocks out", 601, false, 5, 500, 496, 496, true},
        {"computer's kick knocks out", 502, true, 4.5f, 500, 497, 1, true},
        {"computer's crouching punch knocks out", 402, true, 3.6f, 500, 497, 497, true},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        (c.computerAttacks ? game::fighterAura : game::computerAura) = c.auraBefore;
        (c.computerAttacks ? f.hud()->fighterHealth : f.hud()->computerHealth) = c.health;
        f.random->arc = {99};
        engine::Sprite* attacker = c.computerAttacks ? f.computer() : f.player();
        engine::Sprite* victim = c.computerAttacks ? f.player() : f.computer();
        touch(f, attacker->getChildByTag(c.tag), victim);
        EXPECT_EQ(c.computerAttacks ? game::fighterAura : game::computerAura, c.auraAfter);
        HelloWorld* layer = f.layer();
        const std::vector<engine::ParticleSystem*> auras =
            c.computerAttacks ? std::vector{layer->fighterAura1, layer->fighterAura2}
                              : std::vector{layer->computerAura1, layer->computerAura2};
        // Both effects are checked against the one rate, as a knock-out that dimmed just one of
        // them would otherwise pass.
        for (engine::ParticleSystem* aura : auras) EXPECT_FLOAT_EQ(aura->getEmissionRate(), c.rate);
        EXPECT_EQ(game::gameOverCheck, c.knockedOut);
        // The winner flag means something only once the fight is over, so it is read just for
        // knock-outs: true when the player struck, false when the computer did.
        if (c.knockedOut) {
            EXPECT_EQ(game::fighterWon, !c.computerAttacks);
        }
    }
}
