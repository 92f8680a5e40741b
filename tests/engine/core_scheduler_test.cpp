/*
 * Steps the main loop and counts how often, and at which frame, routines scheduled on a node are
 * called. Each test hangs a node on the fixture's running layer and schedules lambdas that write
 * to its local variables. A step counts as a sixtieth of a second, so 0.1 s is six steps. The
 * later tests check what ends or suspends a routine: unscheduling, leaving the scene, pausing.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/action.h"
#include "engine/node.h"
#include "engine/scheduler.h"

using namespace engine;

using Scheduling = CoreTest;

TEST_F(Scheduling, FirstCallComesOneIntervalAfterSchedulingWithTheElapsedTime) {
    Node* n = Node::create();
    layer->addChild(n);
    std::vector<long> frames;
    float lastElapsed = 0;
    long start = Director::getInstance()->getTotalFrames();
    n->schedule(
        [&](float dt) {
            frames.push_back(Director::getInstance()->getTotalFrames() - start);
            lastElapsed = dt;
        },
        2.5f, "round");
    step(400);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], 150);
    EXPECT_EQ(frames[1], 300);
    EXPECT_NEAR(lastElapsed, 2.5f, 1e-4);
}

TEST_F(Scheduling, IntervalShorterThanAFrameFiresEveryOtherFrame) {
    Node* n = Node::create();
    layer->addChild(n);
    int calls = 0;
    // 0.02 s is more than one frame and less than two, so each call waits for the second frame.
    // The excess is not carried over, or 60 frames would give 50 calls.
    n->schedule([&](float) { ++calls; }, 0.02f, "walk");
    step(60);
    EXPECT_EQ(calls, 30);
}

TEST_F(Scheduling, UnschedulingInsideTheCallbackIsSafe) {
    Node* n = Node::create();
    layer->addChild(n);
    int a = 0, b = 0;
    n->schedule(
        [&](float) {
            ++a;
            n->unscheduleAllCallbacks();
        },
        0.1f, "a");
    n->schedule([&](float) { ++b; }, 0.1f, "b");
    step(60);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // unscheduled before its turn in the same frame
}

TEST_F(Scheduling, RoutinesStopWhenTheirNodeLeavesTheScene) {
    Node* n = Node::create();
    // Keeps the node alive after the layer lets go of it, until release() below.
    n->retain();
    layer->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.1f, "tick");
    step(7);
    EXPECT_EQ(calls, 1);
    // Passing false asks for no clean-up, so leaving the scene must by itself be enough to silence
    // the routine.
    n->removeFromParentAndCleanup(false);
    step(60);
    EXPECT_EQ(calls, 1);
    n->release();
}

struct FreezeCase {
    const char* name;
    void (*freeze)();
    void (*thaw)();
};

TEST_F(Scheduling, PauseAndBackgroundFreezeActionsAndRoutinesAndResumeExactly) {
    FreezeCase cases[] = {
        {"pause", [] { Director::getInstance()->pause(); }, [] { Director::getInstance()->resume(); }},
        {"background", [] { Director::getInstance()->stopAnimation(); },
         [] { Director::getInstance()->startAnimation(); }},
    };
    for (auto& c : cases) {
        Node* n = Node::create();
        layer->addChild(n);
        int calls = 0;
        n->schedule([&](float) { ++calls; }, 1.0f, "tick");
        n->runAction(MoveBy::create(1.0f, {60, 0}));
        step(30);
        c.freeze();
        // Two seconds of frames, enough to finish both the move and the interval if either clock
        // still ran. Afterwards 29 steps and one more complete the 60, so frozen time is not made
        // up.
        step(120);
        EXPECT_FLOAT_EQ(n->getPositionX(), 30) << c.name;
        EXPECT_EQ(calls, 0) << c.name;
        c.thaw();
        step(29);
        EXPECT_EQ(calls, 0) << c.name;
        step(1);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FLOAT_EQ(n->getPositionX(), 60) << c.name;
        n->removeFromParent();
    }
}
