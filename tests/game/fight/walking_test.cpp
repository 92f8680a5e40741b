#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fight_driver.h"

using fighttest::Fight;

// The strip is 80 % of the 2272-wide arena centred at 568: -340.8 to 1476.8. A combatant past
// an end is put back with its edge on it (kL, kR: the end less or plus half its width).
TEST(FightWalking, BothStayInsideTheArenaStrip) {
    constexpr float kL = -1, kR = -2, kKeep = -3;  // where it ends: the left end, the right end, unmoved
    struct Case {
        const char* what;
        float player, computer;
        float playerAfter, computerAfter;
    } cases[] = {
        {"player past the left end", -250, 852, kL, kKeep},   {"player at the left end", -340.8f, 852, kL, kKeep},
        {"player past the right end", 1400, 852, kR, kKeep},  {"computer past the right end", 284, 1450, kKeep, kR},
        {"computer past the left end", 284, -300, kKeep, kL},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        auto expected = [](float where, float start, const engine::Sprite* s) {
            const float half = s->getBoundingBox().size.width / 2;
            return where == kL ? -340.8f + half : where == kR ? 1476.8f - half : start;
        };
        // "At the left end": its edge on the end already.
        const float player = c.player == -340.8f ? c.player + f.player()->getBoundingBox().size.width / 2 : c.player;
        f.player()->setPositionX(player);
        f.computer()->setPositionX(c.computer);
        f.layer()->walkingTick(0);
        EXPECT_NEAR(f.player()->getPositionX(), expected(c.playerAfter, player, f.player()), 0.01);
        EXPECT_NEAR(f.computer()->getPositionX(), expected(c.computerAfter, c.computer, f.computer()), 0.01);
    }
}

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

// A held direction against the strip's end walks on the spot: neither the fighter nor the
// view moves from frame to frame (the walking steps are cut short at the end instead of
// stepping out and being put back by the tick).
TEST(FightWalking, HeldAgainstTheStripsEndTheFighterAndTheViewStandStill) {
    struct Case {
        const char* what;
        bool computer, towardsRight;
        float start, other;
    } cases[] = {
        {"player, right end", false, true, 1250, 0},
        {"player, left end", false, false, -100, 1000},
        {"computer, right end", true, true, 1250, 0},
        {"computer, left end", true, false, -100, 1000},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        engine::Sprite* walker = c.computer ? f.computer() : f.player();
        f.place(c.computer ? c.other : c.start, c.computer ? c.start : c.other);
        if (!c.computer) (c.towardsRight ? game::right : game::left) = true;
        float x = 0, view = 0, lowest = 1e9f, highest = -1e9f, viewLow = 1e9f, viewHigh = -1e9f;
        for (int frame = 0; frame < 240; ++frame) {
            if (c.computer && game::computerIdle)
                c.towardsRight ? f.layer()->makeComputerWalk() : f.layer()->makeComputerWalkReverse();
            f.step();
            x = walker->getPositionX();
            view = f.layer()->getPositionX();
            if (frame < 120) continue;  // it reaches the end first
            lowest = std::min(lowest, x), highest = std::max(highest, x);
            viewLow = std::min(viewLow, view), viewHigh = std::max(viewHigh, view);
        }
        EXPECT_LT(highest - lowest, 0.01f);
        EXPECT_LT(viewHigh - viewLow, 0.01f);
        // ... at the end of the strip, -340.8 to 1476.8.
        const float half = walker->getBoundingBox().size.width / 2;
        EXPECT_NEAR(c.towardsRight ? x + half : x - half, c.towardsRight ? 1476.8f : -340.8f, 0.01);
        game::right = game::left = false;
    }
}

// The last step before the strip's end is shorter, not slower: it keeps the walking speed
// (a frame's share of a whole step) until the end, and the fighter then stands there.
TEST(FightWalking, TheStepCutShortAtTheStripsEndKeepsTheWalkingSpeed) {
    struct Case {
        const char* what;
        bool computer, towardsRight;
        float start, other;
    } cases[] = {
        // The first step is a whole one, the second is cut short.
        {"player, right end", false, true, 900, 0},
        {"player, left end", false, false, 100, 1000},
        {"computer, right end", true, true, 1000, 0},
        {"computer, left end", true, false, 100, 1000},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        engine::Sprite* walker = c.computer ? f.computer() : f.player();
        f.place(c.computer ? c.other : c.start, c.computer ? c.start : c.other);
        if (!c.computer) (c.towardsRight ? game::right : game::left) = true;
        const float half = walker->getBoundingBox().size.width / 2;
        const float end = c.towardsRight ? 1476.8f - half : -340.8f + half;
        std::vector<float> moves;
        float x = walker->getPositionX();
        for (int frame = 0; frame < 240; ++frame) {
            if (c.computer && game::computerIdle)
                c.towardsRight ? f.layer()->makeComputerWalk() : f.layer()->makeComputerWalkReverse();
            f.step();
            const float now = walker->getPositionX();
            if (std::abs(now - x) > 0.001f) moves.push_back(std::abs(now - x));
            x = now;
        }
        ASSERT_GT(moves.size(), 2u);
        EXPECT_NEAR(x, end, 0.01) << "it walks up to the end";
        // Every frame of the walk but the one that reaches the end covers as much as a frame
        // of the first, whole step (18 % of the width in 45 frames, the computer's 15 %).
        const float speed = moves.front();
        EXPECT_NEAR(speed, (c.computer ? 0.15f : 0.18f) * 1136 / 45, 0.01f);
        for (size_t i = 0; i + 1 < moves.size(); ++i) EXPECT_NEAR(moves[i], speed, 0.01f) << "frame " << i;
        EXPECT_LE(moves.back(), speed + 0.01f);
        game::right = game::left = false;
    }
}

// A combatant that comes to rest on the other's head slides off it within a second, to the
// side it is on (the other side when the strip ends there), and falls to its ground.
TEST(FightWalking, RestingOnTheOtherSlidesOffWithinASecond) {
    struct Case {
        const char* what;
        bool computerOnTop;
        float below, offset;  // the one below's x; the one on top that much beside it
        bool endsRight;       // the one on top ends right of the other
    } cases[] = {
        {"player on the computer, a little left", false, 700, -10, false},
        {"player on the computer, a little right", false, 700, 10, true},
        {"computer on the player", true, 500, 5, true},
        {"player on the computer at the right end", false, 1330, 10, false},
        {"player on the computer at the left end", false, -190, -10, true},
        // Off its right shoulder would be past the strip's end, where the tick holds it.
        {"computer on the player near the right end", true, 1150, 20, false},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        engine::Sprite* top = c.computerOnTop ? f.computer() : f.player();
        engine::Sprite* below = c.computerOnTop ? f.player() : f.computer();
        const float away = c.below < 568 ? c.below + 600 : c.below - 600;
        f.place(c.computerOnTop ? c.below : away, c.computerOnTop ? away : c.below);
        const float ground = top->getPositionY();
        top->setPositionX(below->getPositionX() + c.offset);
        top->setPositionY(below->getBoundingBox().getMaxY() + top->getBoundingBox().size.height / 2 + 2);
        top->getPhysicsBody()->setVelocity({0, 0});
        f.step(60);  // it lands on the other's head in a few frames
        EXPECT_LT(top->getBoundingBox().getMinY(), below->getBoundingBox().getMidY()) << "still on the other";
        // Off the other's shoulder it falls (beside the other, no longer pushed) to its ground.
        f.step(30);
        EXPECT_LT(top->getPositionY(), ground + 30) << "still up at y " << top->getPositionY();
        EXPECT_EQ(top->getPositionX() > below->getPositionX(), c.endsRight);
    }
}

// Only a combatant standing on the other slides: one in the air above it (the jump's
// animation ends while it is still far up) falls straight, during the round and after the
// knock-out alike, and only once it stands on the other's head does it slide off.
TEST(FightWalking, AFighterInTheAirAboveTheOtherIsNotPushed) {
    for (bool knockedOut : {false, true}) {
        SCOPED_TRACE(knockedOut ? "after the knock-out" : "during the round");
        Fight f;
        f.fresh();
        f.place(300, 900);
        if (knockedOut) {
            f.throwKnockOut(true);
            for (int i = 0; i < 120 && !game::gameOverCheck; ++i) f.step();
            ASSERT_TRUE(game::gameOverCheck);
            f.computer()->stopAllActions();
        }
        engine::Sprite* top = f.computer();
        engine::Sprite* below = f.player();
        top->setPositionX(below->getPositionX() + 40);
        top->setPositionY(below->getBoundingBox().getMaxY() + top->getBoundingBox().size.height / 2 + 250);
        top->getPhysicsBody()->setVelocity({0, 0});
        const float x = top->getPositionX();
        int airborne = 0;
        for (int frame = 0; frame < 90; ++frame) {
            f.step();
            if (top->getBoundingBox().getMinY() <= below->getBoundingBox().getMaxY() + 2) break;  // on the head
            ++airborne;
            EXPECT_FLOAT_EQ(top->getPositionX(), x) << "pushed sideways in the air at frame " << frame;
        }
        EXPECT_GT(airborne, 10);
        f.step(120);
        EXPECT_LT(top->getBoundingBox().getMinY(), below->getBoundingBox().getMidY()) << "it slid off once it stood";
    }
}

// The knock-out stops the walking tick, not the slide: a loser lying on the winner's head
// slides off it during the K.O. as during the round.
TEST(FightWalking, AfterTheKnockOutTheLoserStillSlidesOffTheWinner) {
    Fight f;
    f.fresh();
    f.place(300, 900);
    f.throwKnockOut(true);
    for (int i = 0; i < 120 && !game::gameOverCheck; ++i) f.step();
    ASSERT_TRUE(game::gameOverCheck);
    EXPECT_FALSE(f.layer()->isScheduled("walkingTick"));
    const float ground = game::originComputerY;
    f.computer()->stopAllActions();
    f.computer()->setPositionX(f.player()->getPositionX() + 10);
    f.computer()->setPositionY(f.player()->getBoundingBox().getMaxY() + f.computer()->getBoundingBox().size.height / 2 +
                               2);
    f.computer()->getPhysicsBody()->setVelocity({0, 0});
    f.step(60);
    EXPECT_LT(f.computer()->getBoundingBox().getMinY(), f.player()->getBoundingBox().getMidY())
        << "still on the winner";
    f.step(30);
    EXPECT_LT(f.computer()->getPositionY(), ground + 30) << "still up at y " << f.computer()->getPositionY();
}

// Cornered on the other's shoulder: a fighter that comes down beside the other's head with its
// back to the strip's end is held there by the end (the walking tick puts it back each time
// the bodies push it out), and sinks into the other's body while the other walks into it. It
// comes down to its ground within the second, the other pushed out from under it.
TEST(FightWalking, CorneredOnTheOthersShoulderItComesDownWithinASecond) {
    struct Case {
        const char* what;
        bool computerOnTop;
        bool belowWalksIn;  // the one below walks towards the end, into the one on top
    } cases[] = {
        {"player at the left end, the computer standing", false, false},
        {"player at the left end, the computer walking into it", false, true},
        {"computer at the right end, the player standing", true, false},
        {"computer at the right end, the player walking into it", true, true},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        engine::Sprite* top = c.computerOnTop ? f.computer() : f.player();
        engine::Sprite* below = c.computerOnTop ? f.player() : f.computer();
        const float half = game::combatantBox(top).width / 2;
        const float end = c.computerOnTop ? 1476.8f - half : -340.8f + half, toward = c.computerOnTop ? -1.0f : 1.0f;
        f.place(c.computerOnTop ? 568 : end, c.computerOnTop ? end : 568);
        const float ground = top->getPositionY();
        below->setPositionX(end + toward * 100);  // beside the head, on the shoulder
        f.step(10);
        top->setPositionY(below->getBoundingBox().getMaxY() + top->getBoundingBox().size.height / 2);
        top->getPhysicsBody()->setVelocity({0, 0});
        int still = 0, frame = 0;
        float lastY = top->getPositionY();
        for (; frame < 90 && top->getPositionY() >= ground + 30; ++frame) {
            if (c.belowWalksIn && frame < 60 && (c.computerOnTop ? game::fighterIdle : game::computerIdle)) {
                if (c.computerOnTop) f.layer()->makeFighterWalk();
                else f.layer()->makeComputerWalkReverse();
            }
            f.step();
            still = std::abs(top->getPositionY() - lastY) <= 1 ? still + 1 : 0;
            lastY = top->getPositionY();
            ASSERT_LE(still, 60) << "resting on the other for a second at frame " << frame << ", y "
                                 << top->getPositionY();
        }
        EXPECT_LT(frame, 90) << "still up at y " << top->getPositionY();
        EXPECT_NEAR(top->getPositionX(), end, 5) << "it came down at the end";
    }
}

// A fighter held at the strip's end while the other's attack drives into it (the sweep slides
// the computer in, a hit box shoves the body, a knock-back moves it on every frame) shows on no
// frame past the end: the tick alone, before the physics step of five frames in six, let the
// step push it out by up to 30 units for most of a second.
TEST(FightWalking, AtTheStripsEndNoFrameShowsAFighterPastIt) {
    using Routine = void (game::HelloWorld::*)();
    struct Case {
        const char* what;
        bool computerHeld;  // the computer at the right end, the player attacking; or the reverse
        bool crouching;     // the one held crouches
        Routine attack;
        float apart;  // the attacker's centre this far from the held one's
    } cases[] = {
        {"the computer's sweep", false, false, &game::HelloWorld::makeComputerQuetChan, 250},
        {"the computer's sweep from further off", false, false, &game::HelloWorld::makeComputerQuetChan, 330},
        {"the computer's sweep, the player crouching", false, true, &game::HelloWorld::makeComputerQuetChan, 250},
        {"the computer's punch, the player crouching", false, true, &game::HelloWorld::makeComputerPunch, 250},
        {"the computer's kick", false, false, &game::HelloWorld::makeComputerKick, 250},
        {"the player's kick, the computer crouching", true, true, &game::HelloWorld::makeFighterKick, 250},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        engine::Sprite* held = c.computerHeld ? f.computer() : f.player();
        const float half = game::combatantBox(held).width / 2;
        const float end = c.computerHeld ? 1476.8f - half : -340.8f + half, toward = c.computerHeld ? -1.0f : 1.0f;
        if (c.computerHeld) f.place(end + toward * c.apart, end);
        else f.place(end, end + toward * c.apart);
        if (c.crouching) {
            if (c.computerHeld) f.layer()->makeComputerSit();
            else f.layer()->makeFighterSit();
        }
        f.step(20);
        (f.layer()->*c.attack)();
        float worst = 0;
        int past = 0;
        for (int frame = 0; frame < 60; ++frame) {
            f.step();
            const float x = held->getPositionX();  // its box, whatever frame shows
            const float beyond = std::max(-340.8f - (x - half), (x + half) - 1476.8f);
            if (beyond > 0.01f) ++past, worst = std::max(worst, beyond);
        }
        EXPECT_EQ(past, 0) << "frames past the strip's end, by up to " << worst;
    }
}

// The one pushed out from under a cornered fighter is pushed only while it stands on its
// ground: the frame it takes off in a jump, it is left alone.
TEST(FightWalking, TheOneBelowACorneredFighterIsNotPushedOnceItJumps) {
    Fight f;
    f.fresh();
    const float end = -340.8f + game::combatantBox(f.player()).width / 2;
    f.place(end, 568);
    f.computer()->setPositionX(end + 100);
    f.step(10);
    f.player()->setPositionY(f.computer()->getBoundingBox().getMaxY() + game::combatantBox(f.player()).height / 2);
    f.player()->getPhysicsBody()->setVelocity({0, 0});
    bool pushed = false;  // once, by the walking tick: the two stand so
    for (int i = 0; i < 60 && !pushed; ++i) {
        const float x = f.computer()->getPositionX();
        f.step();
        pushed = f.computer()->getPositionX() - x > 19;
    }
    ASSERT_TRUE(pushed);
    f.layer()->unschedule("walkingTick");  // the test makes the slide's calls itself
    for (int i = 0; i < 30; ++i) {         // until it sits on the other's shoulder again
        const float y = f.player()->getPositionY();
        f.step();
        if (i > 2 && std::abs(f.player()->getPositionY() - y) < 0.5f) break;
    }
    for (bool jumping : {true, false}) {
        SCOPED_TRACE(jumping ? "taking off" : "on its ground");
        game::computerJumping = jumping;
        const float x = f.computer()->getPositionX();
        f.layer()->slideOffTick(0);
        EXPECT_FLOAT_EQ(f.computer()->getPositionX(), jumping ? x : x + 20);
    }
}
