/*
 * Runs actions on nodes of a running scene and checks on which frame their effects land. The
 * timing tests add a node to the fixture's layer, start an action and call step, so their
 * expectations count frames from the moment the action was started, with half a second being 30
 * frames. Calls made by an action append to local lists captured by reference, and the test reads
 * those lists after stepping. The easing test differs: it asks the curve for values directly and
 * runs no frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/action.h"
#include "engine/node.h"

using namespace engine;

using ActionTiming = CoreTest;

// An even move covers 300 * 29 / 30 = 290 in 29 frames, so the two bounds at that point catch a
// move that ends a frame early as well as one that lags.
TEST_F(ActionTiming, HalfSecondMoveReachesTargetAtFrame30AndNotBefore) {
    Node* n = Node::create();
    layer->addChild(n);
    n->runAction(MoveTo::create(0.5f, {300, 0}));
    step(29);
    EXPECT_LT(n->getPositionX(), 300);
    EXPECT_GT(n->getPositionX(), 280);
    step(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 300);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, SequenceRunsItsCallsInOrderAtTheirTimes) {
    Node* n = Node::create();
    layer->addChild(n);
    std::vector<std::string> calls;
    std::vector<long> frames;
    auto mark = [&](const char* what) {
        // The name is captured by value because the parameter of mark is gone by the time the call
        // runs; the two lists outlive the sequence.
        return CallFunc::create([&, what] {
            calls.push_back(what);
            frames.push_back(Director::getInstance()->getTotalFrames());
        });
    };
    long start = Director::getInstance()->getTotalFrames();
    n->runAction(Sequence::create(
        {mark("a"), DelayTime::create(1), mark("b"), mark("c"), DelayTime::create(0.5f),
         CallFuncN::create([&](Node* target) { calls.push_back(target == n ? "d:self" : "d:other"); })}));
    step(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d:self"}));
    // Three frames for four calls: the last call is built without mark and records only its name.
    ASSERT_EQ(frames.size(), 3u);
    // The action's clock starts when it is run: the head call comes with the first step,
    // the next call one second of action time later.
    EXPECT_EQ(frames[0] - start, 1);
    // 60 and not 61, because the step that runs the head call already counts towards the delay.
    EXPECT_EQ(frames[1] - start, 60);
    EXPECT_EQ(frames[2], frames[1]);
}

TEST_F(ActionTiming, RepeatForeverRestartsWithoutDrift) {
    Node* n = Node::create();
    layer->addChild(n);
    int calls = 0;
    n->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })})));
    // Ten rounds of 30 frames. If each restart cost one extra frame, a round would take 31 and
    // only nine calls would fit into 300.
    step(30 * 10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, CallThatRemovesItsNodeEndsTheSequenceSafely) {
    Node* n = Node::create();
    layer->addChild(n);
    int after = 0;
    n->runAction(
        Sequence::create({CallFunc::create([&] { n->removeFromParent(); }), CallFunc::create([&] { ++after; })}));
    step(3);
    EXPECT_EQ(after, 0);  // clean-up stopped the rest
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ActionTiming, ActionsStartedInsideAScheduledRoutineRunOneFrameLaterInQueueOrder) {
    Node* a = Node::create();
    Node* b = Node::create();
    layer->addChild(a);
    layer->addChild(b);
    std::vector<std::pair<char, long>> order;
    a->scheduleOnce(
        [&](float) {
            // The action on b is started first although a joined the layer first, so the result
            // shows the order of the runAction calls, not of the children.
            b->runAction(CallFunc::create([&] { order.push_back({'b', Director::getInstance()->getTotalFrames()}); }));
            a->runAction(CallFunc::create([&] { order.push_back({'a', Director::getInstance()->getTotalFrames()}); }));
        },
        0.1f, "queue");
    long start = Director::getInstance()->getTotalFrames();
    step(10);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].first, 'b');
    EXPECT_EQ(order[1].first, 'a');
    EXPECT_EQ(order[0].second - start, 7);  // the routine runs at frame 6, the calls at 7
}

struct EaseCase {
    const char* name;
    float t;
    float expected;
};

TEST_F(ActionTiming, EasingsPassThroughTheirEnds) {
    Node* n = Node::create();
    auto* back = EaseBackIn::create(MoveBy::create(1, {100, 0}));
    auto* bounce = EaseBounceIn::create(MoveBy::create(1, {100, 0}));
    EaseCase cases[] = {{"back 0", 0, 0}, {"back 1", 1, 1}, {"bounce 0", 0, 0}, {"bounce 1", 1, 1}};
    for (auto& c : cases) {
        // The second letter of the name picks the curve. The cast gives both branches the common
        // type ActionEase*.
        ActionEase* e = c.name[0] == 'b' && c.name[1] == 'a' ? static_cast<ActionEase*>(back) : bounce;
        EXPECT_FLOAT_EQ(e->ease(c.t), c.expected) << c.name;
    }
    EXPECT_LT(back->ease(0.2f), 0);  // backs off first
    (void)n;
}

TEST_F(ActionTiming, TintByAndItsReverseReturnToTheStartColour) {
    Node* n = Node::create();
    layer->addChild(n);
    // The tint is a change, not a target: green goes from 255 to 0 in the first 30 frames, and the
    // reverse adds the 255 back in the next 30.
    auto* tint = TintBy::create(0.5f, 0, -255, 0);
    n->runAction(Sequence::create({tint, tint->reverse()}));
    step(30);
    EXPECT_EQ(n->getColor(), (Color3B{255, 0, 255}));
    step(30);
    EXPECT_EQ(n->getColor(), (Color3B{255, 255, 255}));
}
