#include <gtest/gtest.h>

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
        if (c.computer)
            f.place(c.dx > 0 ? -150 : 1300, c.dx > 0 ? 300 : 852);
        else
            f.place(c.dx < 0 ? 600 : 284, c.dx < 0 ? -150 : 1300);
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
