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

// A routine of t seconds runs on average every t: the remainder past each call counts towards
// the next one, at most one call a frame, each given the time since the one before.
TEST_F(Scheduling, RoutinesKeepTheirAverageRateWithTheRemainder) {
    struct Case {
        float interval;
        int frames;
        int calls;  // expected over `frames` frames at 60 a second
    };
    const Case cases[] = {
        {0.02f, 60, 50},    // the walking tick: five calls in six frames
        {0.02f, 600, 500},  // no drift over ten seconds
        {0.2f, 600, 50},    // the brain: every 12 frames
        {0.025f, 120, 80},  // two calls in three frames
        {0.01f, 60, 60},    // shorter than a frame: once a frame, the debt dropped
        {0, 30, 30},        // every frame
        {1.0f / 60, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Node* n = Node::create();
        layer->addChild(n);
        int calls = 0;
        double given = 0;
        std::vector<long> frames;
        const long start = Director::getInstance()->getTotalFrames();
        n->schedule(
            [&](float dt) {
                ++calls;
                given += dt;
                frames.push_back(Director::getInstance()->getTotalFrames() - start);
            },
            c.interval, "tick");
        step(c.frames);
        EXPECT_EQ(calls, c.calls);
        // The elapsed times handed over add up to the time up to the last call.
        ASSERT_FALSE(frames.empty());
        EXPECT_NEAR(given, frames.back() / 60.0, 1e-4);
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i] - frames[i - 1], 1);
        n->removeFromParent();
    }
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
    n->retain();
    layer->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.1f, "tick");
    step(7);
    EXPECT_EQ(calls, 1);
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
