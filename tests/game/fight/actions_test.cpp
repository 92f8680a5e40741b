#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/menu.h"
#include "fight_driver.h"

using fighttest::Fight;
using game::Fighter;
using game::HelloWorld;

namespace {

using Routine = void (HelloWorld::*)();

struct Attack {
    const char* what;
    bool computer;
    Routine routine;
    int tag;
    engine::Vec2 Fighter::*left;
    engine::Vec2 Fighter::*right;
    int onFrame, offFrame;  // the second half of the animation, in frames after the call
    bool crouching;
};

const Attack kAttacks[] = {
    {"player punch", false, &HelloWorld::makeFighterPunch, 301, &Fighter::punchPointLeft, &Fighter::punchPointRight, 5,
     10, false},
    {"player kick", false, &HelloWorld::makeFighterKick, 501, &Fighter::kickPointLeft, &Fighter::kickPointRight, 9, 18,
     false},
    {"player crouching punch", false, &HelloWorld::makeFighterSitPunch, 401, &Fighter::sitPunchPointLeft,
     &Fighter::sitPunchPointRight, 6, 12, true},
    {"player crouching kick", false, &HelloWorld::makeFighterSitKick, 601, &Fighter::sitKickPointLeft,
     &Fighter::sitKickPointRight, 6, 12, true},
    {"computer punch", true, &HelloWorld::makeComputerPunch, 302, &Fighter::punchPointLeft, &Fighter::punchPointRight,
     5, 10, false},
    {"computer kick", true, &HelloWorld::makeComputerKick, 502, &Fighter::kickPointLeft, &Fighter::kickPointRight, 9,
     18, false},
    {"computer crouching punch", true, &HelloWorld::makeComputerSitPunch, 402, &Fighter::sitPunchPointLeft,
     &Fighter::sitPunchPointRight, 6, 12, true},
    {"computer crouching kick", true, &HelloWorld::makeComputerSitKick, 602, &Fighter::sitKickPointLeft,
     &Fighter::sitKickPointRight, 6, 12, true},
};

}  // namespace

// Punch 0.08-0.16 s, kick 0.15-0.3 s, crouching attacks 0.1-0.2 s; the box sits at the
// attacker's roster point for its facing when the attack starts. A hit reaction cutting the
// attack short leaves the box's timing alone.
TEST(FightActions, AttacksSwitchTheirHitBoxOnForTheSecondHalfAtTheFacingPoint) {
    Fight f;
    for (const Attack& a : kAttacks) {
        for (bool mirrored : {false, true}) {
            for (bool interrupted : {false, true}) {
                SCOPED_TRACE(std::string(a.what) + (mirrored ? ", facing left" : ", facing right") +
                             (interrupted ? ", cut short" : ""));
                f.fresh();
                HelloWorld* layer = f.layer();
                engine::Sprite* attacker = a.computer ? f.computer() : f.player();
                const Fighter* info = a.computer ? layer->computerInfo : layer->fighterInfo;
                attacker->setFlippedX(mirrored);
                (a.computer ? game::computerSitting : game::sitting) = a.crouching;
                (layer->*a.routine)();
                engine::Node* hitBox = attacker->getChildByTag(a.tag);
                ASSERT_NE(hitBox, nullptr);
                EXPECT_EQ(hitBox->getPosition(), mirrored ? info->*a.left : info->*a.right);
                EXPECT_FALSE(a.computer ? game::computerIdle != a.crouching : game::fighterIdle != a.crouching)
                    << "a crouching attack leaves its side free, the others take it";
                if (interrupted) {
                    f.step(2);
                    (a.computer ? game::computerIdle : game::fighterIdle) = true;
                    (layer->*(a.computer ? &HelloWorld::makeComputerPunchHit : &HelloWorld::makeFighterPunchHit))();
                }
                f.step(a.onFrame - 1 - (interrupted ? 2 : 0));
                EXPECT_FALSE(fighttest::live(hitBox));
                f.step(1);
                EXPECT_TRUE(fighttest::live(hitBox));
                f.step(a.offFrame - a.onFrame - 1);
                EXPECT_TRUE(fighttest::live(hitBox));
                f.step(1);
                EXPECT_FALSE(fighttest::live(hitBox));
            }
        }
    }
}

// An attack's frames are as wide as its Left and Right points' x added up, so that its box
// lies as far out either way: (Right - Left) / 2 frame pixels from the centre. A frame wider
// or narrower than the idle one moves nobody: with its edge on the strip's end, the attacker
// is kept there by the walking tick while the frame shows, not put off by the frame's width
// (the strip's ends are measured with the box its body was made from).
TEST(FightActions, AttacksReachAsFarEitherWayAndMoveNobodyAtTheStripsEnd) {
    constexpr float kStripLeft = -340.8f;
    Fight f;
    int ownWidths = 0;
    for (const Attack& a : kAttacks) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::string(a.what) + (mirrored ? ", facing left" : ", facing right"));
            f.fresh();
            HelloWorld* layer = f.layer();
            layer->unschedule("walkingTick");  // it runs once, below
            engine::Sprite* attacker = a.computer ? f.computer() : f.player();
            engine::Sprite* other = a.computer ? f.player() : f.computer();
            const Fighter* info = a.computer ? layer->computerInfo : layer->fighterInfo;
            const float idleWidth = attacker->getBoundingBox().size.width, scale = attacker->getScaleX();
            const float x = kStripLeft + idleWidth / 2;
            attacker->setPositionX(x);
            other->setPositionX(1200);
            attacker->setFlippedX(mirrored);
            (a.computer ? game::computerSitting : game::sitting) = a.crouching;
            (layer->*a.routine)();
            f.step(a.onFrame);
            engine::Node* hitBox = attacker->getChildByTag(a.tag);
            ASSERT_TRUE(fighttest::live(hitBox));
            const engine::Vec2 left = info->*a.left, right = info->*a.right;
            const float reach = (right.x - left.x) / 2 * scale;
            const engine::Vec2 box = attacker->getParent()->convertToNodeSpace(
                hitBox->getParent()->convertToWorldSpace(hitBox->getPosition()));
            EXPECT_NEAR(box.x - attacker->getPositionX(), mirrored ? -reach : reach, 0.01);
            ownWidths += attacker->getBoundingBox().size.width != idleWidth;
            // Its own box nudges it back a little (every pair the contact rules do not name
            // collides); the tick puts it back with its edge on the end, or leaves it inside.
            const float before = attacker->getPositionX();
            layer->walkingTick(0);
            EXPECT_NEAR(attacker->getPositionX(), std::max(before, x), 0.01);
        }
    }
    EXPECT_GT(ownWidths, 0) << "no attack showed a frame of its own width";
}

// Walks: the player 18 % of the visible width per step, the computer 15 % and one step only.
// Jumps: straight up while the up arrow is held, else 30 % of the width the way the jumper faces.
TEST(FightActions, WalksAndJumpsCoverTheirShareOfTheScreen) {
    struct Case {
        const char* what;
        bool computer;
        Routine routine;
        bool mirrored, upHeld;
        float dx;
        int frames;
        bool flippedAfter;
    } cases[] = {
        {"player walks right", false, &HelloWorld::makeFighterWalk, true, false, 204.48f, 45, false},
        {"player walks left", false, &HelloWorld::makeFighterWalkReverse, false, false, -204.48f, 45, true},
        {"computer walks right", true, &HelloWorld::makeComputerWalk, true, false, 170.4f, 45, false},
        {"computer walks left", true, &HelloWorld::makeComputerWalkReverse, false, false, -170.4f, 45, true},
        {"player jumps up", false, &HelloWorld::makeFighterJump, false, true, 0, 60, false},
        {"player leaps right", false, &HelloWorld::makeFighterJump, false, false, 340.8f, 60, false},
        {"player leaps left", false, &HelloWorld::makeFighterJump, true, false, -340.8f, 60, true},
        {"computer jumps up", true, &HelloWorld::makeComputerJump, true, true, 0, 60, true},
        {"computer leaps left", true, &HelloWorld::makeComputerJump, true, false, -340.8f, 60, true},
        {"computer leaps right", true, &HelloWorld::makeComputerJump, false, false, 340.8f, 60, false},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        // The other one out of the way, on the far side.
        if (c.computer) f.place(c.dx > 0 ? -150 : 1300, c.dx > 0 ? 300 : 852);
        else f.place(c.dx < 0 ? 600 : 284, c.dx < 0 ? -150 : 1300);
        engine::Sprite* mover = c.computer ? f.computer() : f.player();
        mover->setFlippedX(c.mirrored);
        game::up = c.upHeld;
        const float x0 = mover->getPositionX();
        (f.layer()->*c.routine)();
        game::up = false;  // held only as the move starts
        f.step(c.frames);
        EXPECT_NEAR(mover->getPositionX() - x0, c.dx, 0.5);
        f.step(1);  // the idle that ended the move shows from the next frame
        if (c.frames == 45) {
            EXPECT_EQ(mover->isFlippedX(), c.flippedAfter) << "walking turns the walker";
        }
        EXPECT_TRUE(c.computer ? game::computerIdle : game::fighterIdle) << "and it is free again";
        EXPECT_TRUE(fighttest::shows(mover, c.computer ? "lumekidlecomputer" : "yoranidle"));
    }
}

// The sweep slides the computer 300 units in 0.5 s with box 602 live from 0.1 s to 0.2 s, and
// the player reels at once; it leaves the computer free all along.
TEST(FightActions, LegSweepSlidesAndFellsAFreePlayer) {
    Fight f;
    for (bool mirrored : {true, false}) {
        SCOPED_TRACE(mirrored ? "facing left" : "facing right");
        f.fresh();
        if (!mirrored) f.place(-150, 300);
        f.computer()->setFlippedX(mirrored);
        const float x0 = f.computer()->getPositionX();
        const size_t sounds = testgame::sounds(f.runner).size();
        f.layer()->makeComputerQuetChan();
        EXPECT_TRUE(game::computerIdle);
        EXPECT_FALSE(game::fighterIdle) << "the player's power-hit reaction";
        engine::Node* hitBox = f.computer()->getChildByTag(602);
        const Fighter* info = f.layer()->computerInfo;
        EXPECT_EQ(hitBox->getPosition(), mirrored ? info->sitKickPointLeft : info->sitKickPointRight);
        f.step(1);
        EXPECT_TRUE(fighttest::shows(f.player(), "yoranpowerhit"));
        EXPECT_TRUE(fighttest::shows(f.computer(), "lumeksitkickcomputer"));
        f.step(4);
        EXPECT_FALSE(fighttest::live(hitBox));
        f.step(1);  // 0.1 s
        EXPECT_TRUE(fighttest::live(hitBox));
        f.step(5);
        EXPECT_TRUE(fighttest::live(hitBox));
        f.step(1);  // 0.2 s
        EXPECT_FALSE(fighttest::live(hitBox));
        f.step(18);  // 0.5 s
        // 300 units but for the shove of its own live box, a body of its own, against it.
        const float slid = f.computer()->getPositionX() - x0;
        EXPECT_NEAR(slid, mirrored ? -300 : 300, 12);
        f.step(1);
        EXPECT_EQ(f.computer()->getPositionX() - x0, slid) << "and it stops there";
        EXPECT_TRUE(fighttest::shows(f.computer(), "lumekidlecomputer"));
        auto played = testgame::sounds(f.runner);
        ASSERT_GE(played.size(), sounds + 2);
        EXPECT_EQ(played[sounds].file, "res/sounds/pain2.mp3") << "the player's pain";
        EXPECT_EQ(played[sounds + 1].file, "res/sounds/kick1.mp3");
    }
}

// The computer's power move shows the block button for 0.8 s at a random x between 30 % and
// 99 % of the width, and throws at 0.96 s.
TEST(FightActions, ComputerPowerMoveHintsAtTheBlockButton) {
    Fight f;
    struct Case {
        long draw;
        float x;
    } cases[] = {{0, 340.8f}, {69, 1124.64f}, {70 + 35, 738.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        f.fresh();
        f.random->lrand = {c.draw};
        engine::MenuItemImage* block = f.hud()->blockButton;
        ASSERT_EQ(block->getOpacity(), 0);
        f.layer()->makeComputerPower();
        EXPECT_NEAR(block->getPositionX(), c.x, 0.01);
        EXPECT_NEAR(block->getPositionY(), 148, 0.01);
        f.step(1);
        EXPECT_EQ(block->getOpacity(), 255);
        f.step(46);
        EXPECT_EQ(block->getOpacity(), 255);
        f.step(1);  // 0.8 s after the move started
        EXPECT_EQ(block->getOpacity(), 0);
        const int thrown = testgame::countSounds(f.runner, "res/sounds/bluepower.mp3");
        f.step(9);  // 0.95 s
        EXPECT_EQ(testgame::countSounds(f.runner, "res/sounds/bluepower.mp3"), thrown);
        f.step(1);  // 0.967 s: the first frame past 80 % of 1.2 s
        EXPECT_EQ(testgame::countSounds(f.runner, "res/sounds/bluepower.mp3"), thrown + 1);
    }
}

// The winner celebrates where it stands, the loser falls on its power-hit animation, the K.O
// shows; after the knock-out the player no longer returns to idle but the computer does.
TEST(FightActions, VictoryPosesAndNothingReturnsThePlayerToIdleAfterTheKnockOut) {
    Fight f;
    struct Case {
        const char* what;
        Routine won;
        const char *winner, *loser;
        bool computerWins;
    } cases[] = {
        {"player wins", &HelloWorld::makeFighterWon, "yoranwon", "lumekpowerhitcomputer", false},
        {"computer wins", &HelloWorld::makeComputerWon, "lumekwoncomputer", "yoranpowerhit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        const engine::Vec2 p = f.player()->getPosition(), q = f.computer()->getPosition();
        EXPECT_FALSE(f.hud()->koLayer->isVisible());
        (f.layer()->*c.won)();
        f.step(120);
        EXPECT_TRUE(f.hud()->koLayer->isVisible());
        EXPECT_TRUE(fighttest::shows(c.computerWins ? f.computer() : f.player(), c.winner));
        EXPECT_TRUE(fighttest::shows(c.computerWins ? f.player() : f.computer(), c.loser));
        EXPECT_NEAR(f.player()->getPositionX(), p.x, 0.5);
        EXPECT_NEAR(f.computer()->getPositionX(), q.x, 0.5);
    }

    f.fresh();
    game::gameOverCheck = true;
    game::fighterIdle = game::computerIdle = true;
    f.layer()->makeFighterPunch();
    f.layer()->makeComputerPunch();
    f.step(30);
    EXPECT_FALSE(game::fighterIdle);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoranpunch")) << "left on the punch's last frame";
    EXPECT_TRUE(game::computerIdle);
    EXPECT_TRUE(fighttest::shows(f.computer(), "lumekidlecomputer"));
}

namespace {

// The flags the action routines read and write, to tell whether a call changed any.
struct Flags {
    bool fighterIdle, walking, sitting, fighterJumping, fighterStartingPower;
    bool computerIdle, computerSitting, computerJumping;
    static Flags now() {
        return {game::fighterIdle,          game::walking,      game::sitting,         game::fighterJumping,
                game::fighterStartingPower, game::computerIdle, game::computerSitting, game::computerJumping};
    }
    bool operator==(const Flags&) const = default;
};

}  // namespace

// A routine whose guard is false does nothing at all: no flag, animation, move, hit box, sound
// or draw. The crouching attacks need the crouch even when the fighter is free, so the kick
// button with the down arrow held does nothing to a standing fighter.
TEST(FightActions, AFalseGuardLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        bool computer;
        Routine routine;
        bool idle;  // the side's idle flag during the call (its crouch flag is always false)
    } cases[] = {
        {"player walk", false, &HelloWorld::makeFighterWalk, false},
        {"player walk back", false, &HelloWorld::makeFighterWalkReverse, false},
        {"player punch", false, &HelloWorld::makeFighterPunch, false},
        {"player kick", false, &HelloWorld::makeFighterKick, false},
        {"player crouch", false, &HelloWorld::makeFighterSit, false},
        {"player jump", false, &HelloWorld::makeFighterJump, false},
        {"player power", false, &HelloWorld::makeFighterPower, false},
        {"player low block", false, &HelloWorld::makeFighterBlockLow, false},
        {"player high block", false, &HelloWorld::makeFighterBlockHigh, false},
        {"player punch hit", false, &HelloWorld::makeFighterPunchHit, false},
        {"player kick hit", false, &HelloWorld::makeFighterKickHit, false},
        {"player crouch hit", false, &HelloWorld::makeFighterSitHit, false},
        {"player power hit", false, &HelloWorld::makeFighterPowerHit, false},
        {"player crouching punch, standing", false, &HelloWorld::makeFighterSitPunch, true},
        {"player crouching kick, standing", false, &HelloWorld::makeFighterSitKick, true},
        {"computer walk", true, &HelloWorld::makeComputerWalk, false},
        {"computer walk back", true, &HelloWorld::makeComputerWalkReverse, false},
        {"computer punch", true, &HelloWorld::makeComputerPunch, false},
        {"computer kick", true, &HelloWorld::makeComputerKick, false},
        {"computer crouch", true, &HelloWorld::makeComputerSit, false},
        {"computer jump", true, &HelloWorld::makeComputerJump, false},
        {"computer power", true, &HelloWorld::makeComputerPower, false},
        {"computer low block", true, &HelloWorld::makeComputerBlockLow, false},
        {"computer high block", true, &HelloWorld::makeComputerBlockHigh, false},
        {"computer punch hit", true, &HelloWorld::makeComputerPunchHit, false},
        {"computer kick hit", true, &HelloWorld::makeComputerKickHit, false},
        {"computer crouch hit", true, &HelloWorld::makeComputerSitHit, false},
        {"computer power hit", true, &HelloWorld::makeComputerPowerHit, false},
        {"computer crouching punch, standing", true, &HelloWorld::makeComputerSitPunch, true},
        {"computer crouching kick, standing", true, &HelloWorld::makeComputerSitKick, true},
    };
    const int hitBoxes[] = {301, 401, 501, 601};
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        engine::Sprite* sprite = c.computer ? f.computer() : f.player();
        (c.computer ? game::computerIdle : game::fighterIdle) = c.idle;
        const Flags before = Flags::now();
        const engine::Vec2 at = sprite->getPosition();
        const bool mirrored = sprite->isFlippedX();
        const size_t actions = sprite->getNumberOfRunningActions();
        const size_t sounds = testgame::sounds(f.runner).size();
        (f.layer()->*c.routine)();
        EXPECT_TRUE(Flags::now() == before);
        EXPECT_EQ(sprite->isFlippedX(), mirrored);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), actions);
        EXPECT_EQ(f.random->lrandTaken, 0);
        EXPECT_EQ(f.hud()->blockButton->getNumberOfRunningActions(), 0u);
        f.step(20);
        EXPECT_NEAR(sprite->getPositionX(), at.x, 0.01);
        EXPECT_TRUE(fighttest::shows(sprite, c.computer ? "lumekidlecomputer" : "yoranidle"));
        for (int tag : hitBoxes) {
            EXPECT_FALSE(fighttest::live(sprite->getChildByTag(tag + (c.computer ? 1 : 0)))) << tag;
        }
        EXPECT_EQ(testgame::sounds(f.runner).size(), sounds);
    }

    f.fresh();
    game::gameOverCheck = true;
    game::fighterIdle = false;
    const Flags before = Flags::now();
    f.layer()->makeFighterIdle();
    EXPECT_TRUE(Flags::now() == before) << "after the knock-out nothing returns to idle";
}

// Blocks and hit reactions play their animation once and return to idle. The player's make no
// sound and stay in place; the computer's blocks sound its kick, and its hit reactions push it
// half its width in half the reaction away from the way the player faces.
TEST(FightActions, BlocksAndHitReactionsPlayOnceAndTheComputerIsPushedBack) {
    struct Case {
        const char* what;
        bool computer;
        Routine routine;
        const char* shown;
        bool sounds, pushed;
    } cases[] = {
        {"player low block", false, &HelloWorld::makeFighterBlockLow, "yoranblocklow", false, false},
        {"player high block", false, &HelloWorld::makeFighterBlockHigh, "yoranblockhigh", false, false},
        {"player punch hit", false, &HelloWorld::makeFighterPunchHit, "yoranpunchhit", false, false},
        {"player kick hit", false, &HelloWorld::makeFighterKickHit, "yorankickhit", false, false},
        {"player crouch hit", false, &HelloWorld::makeFighterSitHit, "yoransithit", false, false},
        {"computer low block", true, &HelloWorld::makeComputerBlockLow, "lumekblocklowcomputer", true, false},
        {"computer high block", true, &HelloWorld::makeComputerBlockHigh, "lumekblockhighcomputer", true, false},
        {"computer punch hit", true, &HelloWorld::makeComputerPunchHit, "lumekpunchhitcomputer", false, true},
        {"computer kick hit", true, &HelloWorld::makeComputerKickHit, "lumekkickhitcomputer", false, true},
        {"computer crouch hit", true, &HelloWorld::makeComputerSitHit, "lumeksithitcomputer", false, true},
    };
    Fight f;
    for (const Case& c : cases) {
        for (bool playerFacesLeft : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (playerFacesLeft ? ", player facing left" : ", player facing right"));
            f.fresh();
            f.settle();
            engine::Sprite* sprite = c.computer ? f.computer() : f.player();
            f.player()->setFlippedX(playerFacesLeft);  // read at the call; the tick turns it back
            const float x0 = sprite->getPositionX();
            const float w = sprite->getBoundingBox().size.width;
            const size_t sounds = testgame::sounds(f.runner).size();
            (f.layer()->*c.routine)();
            EXPECT_FALSE(c.computer ? game::computerIdle : game::fighterIdle);
            f.step(1);
            EXPECT_TRUE(fighttest::shows(sprite, c.shown));
            f.step(8);  // 0.15 s
            const float push = c.pushed ? (playerFacesLeft ? -w / 2 : w / 2) : 0;
            EXPECT_NEAR(sprite->getPositionX() - x0, push, 0.5);
            f.step(9);  // 0.3 s: the reaction's end
            EXPECT_NEAR(sprite->getPositionX() - x0, push, 0.5) << "the push is over by half the reaction";
            f.step(1);
            EXPECT_TRUE(c.computer ? game::computerIdle : game::fighterIdle);
            EXPECT_TRUE(fighttest::shows(sprite, c.computer ? "lumekidlecomputer" : "yoranidle"));
            auto played = testgame::sounds(f.runner);
            ASSERT_EQ(played.size(), sounds + (c.sounds ? 1 : 0));
            if (c.sounds) {
                EXPECT_EQ(played.back().file, f.layer()->computerInfo->kickSound);
            }
        }
    }
}

// A power hit knocks either side back along two moves of 0.4 s, away from the way it faces:
// 30 % of the width, then 15 % more; then it cries out.
TEST(FightActions, PowerHitKnocksBackAwayFromTheFacing) {
    struct Case {
        const char* what;
        bool computer;
        bool mirrored;
        float playerX, computerX;
        float dx;  // -30 % and -45 % of 1136 for a sprite facing right
    } cases[] = {
        {"player facing right", false, false, 600, 1300, -1},
        {"player facing left", false, true, 284, 1300, 1},
        {"computer facing right", true, false, -150, 900, -1},
        {"computer facing left", true, true, -150, 600, 1},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.place(c.playerX, c.computerX);
        engine::Sprite* sprite = c.computer ? f.computer() : f.player();
        sprite->setFlippedX(c.mirrored);
        const float x0 = sprite->getPositionX();
        const size_t sounds = testgame::sounds(f.runner).size();
        (f.layer()->*(c.computer ? &HelloWorld::makeComputerPowerHit : &HelloWorld::makeFighterPowerHit))();
        auto played = testgame::sounds(f.runner);
        ASSERT_EQ(played.size(), sounds + 1);
        EXPECT_EQ(played.back().file, (c.computer ? f.layer()->computerInfo : f.layer()->fighterInfo)->painSound);
        f.step(1);
        EXPECT_TRUE(fighttest::shows(sprite, c.computer ? "lumekpowerhitcomputer" : "yoranpowerhit"));
        f.step(23);  // 0.4 s
        EXPECT_NEAR(sprite->getPositionX() - x0, c.dx * 340.8f, 0.5);
        f.step(24);  // 0.8 s
        EXPECT_NEAR(sprite->getPositionX() - x0, c.dx * 511.2f, 0.5);
        f.step(1);
        EXPECT_TRUE(c.computer ? game::computerIdle : game::fighterIdle);
    }
}

// The computer's crouching attacks end in one run of its own crouch (0.2 s), which sets its
// crouch flag and never the player's, and then it stands up.
TEST(FightActions, ComputerCrouchingAttackCrouchesOnceThenStands) {
    Fight f;
    for (Routine attack : {&HelloWorld::makeComputerSitPunch, &HelloWorld::makeComputerSitKick}) {
        f.fresh();
        game::computerSitting = true;
        (f.layer()->*attack)();
        EXPECT_TRUE(game::computerIdle) << "a crouching attack leaves the computer free";
        f.step(12);  // the attack's end: the crouch starts
        EXPECT_TRUE(game::computerSitting);
        EXPECT_FALSE(game::computerIdle);
        EXPECT_FALSE(game::sitting);
        f.step(1);
        EXPECT_TRUE(fighttest::shows(f.computer(), "lumeksitcomputer"));
        f.step(11);  // 0.2 s of crouch
        EXPECT_FALSE(game::computerSitting);
        EXPECT_TRUE(game::computerIdle);
        EXPECT_FALSE(game::sitting);
        f.step(1);
        EXPECT_TRUE(fighttest::shows(f.computer(), "lumekidlecomputer"));
    }
}

// The jump arcs without gravity's share: a rise over 0.375 s, then a fall over 0.375 s. The
// player comes down 35 % of the visible height, the computer 30 %; the up arrow makes either
// jump straight up, otherwise it leaps the way the jumper faces.
TEST(FightActions, JumpArcsRiseAndFallByTheirShareOfTheScreen) {
    struct Case {
        const char* what;
        bool computer, mirrored, upHeld;
        engine::Vec2 rise, whole;  // after 0.375 s and after 0.75 s, W = 1136, H = 640
    } cases[] = {
        {"player, up held", false, false, true, {0, 384}, {0, 160}},
        {"player facing right", false, false, false, {227.2f, 448}, {340.8f, 224}},
        {"player facing left", false, true, false, {-227.2f, 448}, {-340.8f, 224}},
        {"computer, up held", true, true, true, {0, 384}, {0, 192}},
        {"computer facing left", true, true, false, {-227.2f, 448}, {-340.8f, 256}},
        {"computer facing right", true, false, false, {227.2f, 448}, {340.8f, 256}},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        if (c.computer) f.place(c.mirrored ? 1300 : -150, c.mirrored ? 852 : 300);
        else f.place(c.mirrored ? 700 : 284, c.mirrored ? -150 : 1300);
        engine::Sprite* jumper = c.computer ? f.computer() : f.player();
        jumper->setFlippedX(c.mirrored);
        jumper->getPhysicsBody()->setGravityEnable(false);
        jumper->getPhysicsBody()->setVelocity({0, 0});
        const engine::Vec2 p0 = jumper->getPosition();
        const size_t sounds = testgame::sounds(f.runner).size();
        game::up = c.upHeld;
        (f.layer()->*(c.computer ? &HelloWorld::makeComputerJump : &HelloWorld::makeFighterJump))();
        game::up = false;
        EXPECT_TRUE(c.computer ? game::computerJumping : game::fighterJumping);
        auto played = testgame::sounds(f.runner);
        ASSERT_EQ(played.size(), sounds + 1);
        EXPECT_EQ(played.back().file, "res/sounds/groundrecover.wav");
        f.step(23);  // 0.383 s: the rise is over
        EXPECT_NEAR(jumper->getPositionX() - p0.x, c.rise.x + (c.whole.x - c.rise.x) / 45, 0.5);
        EXPECT_NEAR(jumper->getPositionY() - p0.y, c.rise.y + (c.whole.y - c.rise.y) / 45, 0.5);
        f.step(22);  // 0.75 s
        EXPECT_NEAR(jumper->getPositionX() - p0.x, c.whole.x, 0.5);
        EXPECT_NEAR(jumper->getPositionY() - p0.y, c.whole.y, 0.5);
        f.step(1);
        EXPECT_FALSE(c.computer ? game::computerJumping : game::fighterJumping);
    }
}
