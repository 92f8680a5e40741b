#include <gtest/gtest.h>

#include <string>

#include "fight_driver.h"

using fighttest::Fight;

// The strip is 80 % of the 2272-wide arena centred at 568: -340.8 to 1476.8. The player is
// 309.76 wide, the computer 291.84.
TEST(FightWalking, BothStayInsideTheArenaStrip) {
    struct Case {
        const char* what;
        float player, computer;
        float playerAfter, computerAfter;
    } cases[] = {
        {"player past the left end", -250, 852, -185.92f, 852},
        {"player at the left end", -185.92f, 852, -185.92f, 852},
        {"player past the right end", 1400, 852, 1321.92f, 852},
        {"computer past the right end", 284, 1450, 284, 1330.88f},
        {"computer past the left end", 284, -300, 284, -194.88f},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.player()->setPositionX(c.player);
        f.computer()->setPositionX(c.computer);
        f.layer()->walkingTick(0);
        EXPECT_NEAR(f.player()->getPositionX(), c.playerAfter, 0.01);
        EXPECT_NEAR(f.computer()->getPositionX(), c.computerAfter, 0.01);
    }
}

// The layer scrolls when the player passes a quarter or three quarters of the visible width
// in the layer, and keeps its last offset in between.
TEST(FightWalking, TheViewFollowsThePlayer) {
    struct Step {
        float player, layerX;
    } steps[] = {{200, 84}, {500, 84}, {900, -48}, {600, -48}, {100, 184}, {284, 184}};
    Fight f;
    f.fresh();
    f.computer()->setPositionX(1300);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.player);
        f.player()->setPositionX(s.player);
        f.layer()->walkingTick(0);
        EXPECT_NEAR(f.layer()->getPositionX(), s.layerX, 0.01);
    }
    f.player()->setPositionX(200);
    f.layer()->walkingTick(0);
    EXPECT_NEAR(f.player()->convertToWorldSpace(f.player()->getAnchorPointInPoints()).x, 284, 0.01)
        << "a quarter of the screen";
}

// They turn to face each other on the tick the player crosses over; only the player's facing
// is tested, so a computer that turned itself keeps its facing until the next crossing.
TEST(FightWalking, TheyTurnToFaceEachOtherWhenThePlayerCrossesOver) {
    struct Step {
        const char* what;
        float player, computer;
        bool computerTurnedItself;
        bool playerMirrored, computerMirrored;
    } steps[] = {
        {"start", 284, 852, false, false, true},
        {"player passes the computer", 900, 852, false, true, false},
        {"still to its right", 1000, 852, false, true, false},
        {"back to its left", 700, 852, false, false, true},
        {"the computer faces away by itself", 700, 852, true, false, false},
        {"equal x counts as the left", 852, 852, true, false, false},
    };
    Fight f;
    f.fresh();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        f.player()->setPositionX(s.player);
        f.computer()->setPositionX(s.computer);
        if (s.computerTurnedItself) f.computer()->setFlippedX(false);
        f.layer()->walkingTick(0);
        EXPECT_EQ(f.player()->isFlippedX(), s.playerMirrored);
        EXPECT_EQ(f.computer()->isFlippedX(), s.computerMirrored);
    }
}

// A combatant more than 30 below its ground line is lifted back in 0.1 s, only when free and
// not jumping.
TEST(FightWalking, SunkCombatantsAreLiftedOnlyWhenFreeAndNotJumping) {
    struct Case {
        const char* what;
        bool computer;
        float sink;
        bool jumping, idle, lifted;
    } cases[] = {
        {"player 31 down", false, 31, false, true, true},  {"player 30 down", false, 30, false, true, false},
        {"player jumping", false, 60, true, true, false},  {"player busy", false, 60, false, false, false},
        {"computer 31 down", true, 31, false, true, true}, {"computer jumping", true, 60, true, true, false},
        {"computer busy", true, 60, false, false, false},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        engine::Sprite* s = c.computer ? f.computer() : f.player();
        const float ground = c.computer ? game::originComputerY : game::originFighterY;
        s->setPositionY(ground - c.sink);
        (c.computer ? game::computerJumping : game::fighterJumping) = c.jumping;
        (c.computer ? game::computerIdle : game::fighterIdle) = c.idle;
        const size_t actions = s->getNumberOfRunningActions();
        f.layer()->walkingTick(0);
        EXPECT_EQ(s->getNumberOfRunningActions(), actions + (c.lifted ? 1 : 0));
        if (c.lifted) {
            f.step(6);
            EXPECT_NEAR(s->getPositionY(), ground, 1.0);
        }
    }
}

// A held arrow walks step after step, 18 % of the width each; a punch does nothing during a
// step; after the release the step under way still completes.
TEST(FightWalking, HeldDirectionWalksStepByStepAndTheLastStepCompletes) {
    Fight f;
    f.fresh();
    f.place(-150, 1300);
    const float x0 = f.player()->getPositionX();
    game::right = true;
    f.step(2);  // the tick starts the first step
    EXPECT_TRUE(game::walking);
    EXPECT_FALSE(game::fighterIdle);
    const size_t sounds = testgame::sounds(f.runner).size();
    f.layer()->makeFighterPunch();
    EXPECT_EQ(testgame::sounds(f.runner).size(), sounds) << "no punch while a step is under way";
    f.step(100);  // well into the third step
    EXPECT_TRUE(fighttest::shows(f.player(), "yoranwalk"));
    game::right = false;
    f.step(60);
    EXPECT_NEAR(f.player()->getPositionX() - x0, 3 * 204.48f, 0.5);
    EXPECT_FALSE(game::walking);
    EXPECT_TRUE(game::fighterIdle);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoranidle"));
}

// A held down arrow crouches once and stays crouched; a crouching punch crouches again after
// it; letting go leaves the fighter crouched until its next action.
TEST(FightWalking, HeldDownCrouchesOnceAndStaysDown) {
    Fight f;
    f.fresh();
    game::down = true;
    f.step(2);
    EXPECT_TRUE(game::sitting);
    EXPECT_FALSE(game::fighterIdle);
    f.step(60);
    EXPECT_TRUE(game::sitting);
    EXPECT_TRUE(game::fighterIdle);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoransit"));
    EXPECT_EQ(f.player()->getNumberOfRunningActions(), 0u) << "no new crouch: it rests on the last frame";

    f.layer()->makeFighterSitPunch();
    f.step(6);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoransitpunch"));
    f.step(30);
    EXPECT_TRUE(game::sitting);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoransit"));

    game::down = false;
    f.step(60);
    EXPECT_TRUE(game::sitting) << "still crouched";
    EXPECT_TRUE(fighttest::shows(f.player(), "yoransit"));
    f.layer()->makeFighterKick();
    f.step(30);
    EXPECT_FALSE(game::sitting);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoranidle"));
}

// Between two steps of a held walk the fighter is free: a punch starts at once and ends the
// walk, and the tick's next call after the punch walks on while the arrow is still held.
TEST(FightWalking, PunchBetweenStepsEndsTheWalkWhichTheTickResumes) {
    Fight f;
    f.fresh();
    f.place(-150, 1300);
    f.layer()->unschedule("walkingTick");  // the test makes the tick's calls itself
    game::right = true;
    f.layer()->walkingTick(0);
    EXPECT_TRUE(game::walking);
    f.step(45);  // the end of the step: between steps
    EXPECT_FALSE(game::walking);
    EXPECT_TRUE(game::fighterIdle);
    f.step(1);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoranwalk")) << "the walk animation goes on";
    const float x = f.player()->getPositionX();
    f.step(5);
    EXPECT_NEAR(f.player()->getPositionX(), x, 0.01) << "but the fighter stands";

    const int punches = testgame::countSounds(f.runner, f.layer()->fighterInfo->punchSound);
    f.layer()->makeFighterPunch();
    EXPECT_EQ(testgame::countSounds(f.runner, f.layer()->fighterInfo->punchSound), punches + 1);
    f.step(11);
    EXPECT_TRUE(game::fighterIdle);
    EXPECT_FALSE(game::walking);
    EXPECT_TRUE(fighttest::shows(f.player(), "yoranidle")) << "the punch ended the walk";

    // (The punch's live box, a body of its own, shoves its owner a little.)
    const float before = f.player()->getPositionX();
    f.layer()->walkingTick(0);
    EXPECT_TRUE(game::walking) << "the arrow is still held";
    f.step(45);
    EXPECT_NEAR(f.player()->getPositionX() - before, 204.48f, 0.5);
}
