/*
 * Shoots a ball at a fixed box in a world without gravity and checks what the contact listener
 * hears and what becomes of both bodies. shoot() builds the pair, so it has to run before a test
 * touches ball, box or their nodes; tests set bitmasks after it and before the first step, so that
 * they hold for the whole flight. Tests with several cases call SetUp() and TearDown() around each
 * one, which gives each its own scene and world. Later tests change nodes and bodies from inside
 * the begin callback and check the world once the step is over.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/node.h"
#include "physics_fixture.h"

using namespace engine;

namespace {

// Every bit set: as a contact test mask it matches whatever non-zero category the other body has.
constexpr uint32_t kAll = 0xFFFFFFFFu;

// Counts its own destruction, to tell when a removed node is finally freed.
class Probe : public Node {
public:
    static Probe* create() { return engine::create<Probe>(); }
    ~Probe() override { ++destroyed; }
    // Shared by all probes and never reset here, so a test has to zero it before it counts.
    static inline int destroyed = 0;
};

}  // namespace

// Without gravity, a ball (tag 1) flies at a box (tag 2) that does not move: 14 frames to
// touch, and well past the box 60 frames after the start unless the two collide.
class PhysicsContacts : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The world exists only after the base SetUp(). Without gravity the ball stays at y 300
        // and keeps a speed of exactly 300, which passedThrough() compares with ==.
        world->setGravity({0, 0});
    }
    void shoot(Node* ballNode = nullptr) {
        ball = PhysicsBody::createCircle(10);
        ballNode = ballNode ? ballNode : Node::create();
        ballNode->setPosition(300, 300);
        ball->setTag(1);
        ballNode->setPhysicsBody(ball);
        box = PhysicsBody::createBox({40, 40});
        box->setDynamic(false);
        boxNode = place(box, {400, 300}, 2);
        // 300 a second is 5 a frame at 60 frames a second. The ball's front starts at 310 and the
        // box's left side is at 380, so the gap of 70 closes in 14 frames.
        ball->setVelocity({300, 0});
        layer->addChild(ballNode);
        // The parameter hides the field of the same name, hence the this->.
        this->ballNode = ballNode;
    }
    bool bounced() const { return ball->getVelocity().x < 0; }
    // The box ends at 420 and the ball's radius is 10, so beyond 440 the ball is clear of it; the
    // unchanged speed shows that nothing slowed it on the way.
    bool passedThrough() const { return ballNode->getPositionX() > 440 && ball->getVelocity().x == 300; }

    PhysicsBody* ball = nullptr;
    PhysicsBody* box = nullptr;
    Node* ballNode = nullptr;
    Node* boxNode = nullptr;
};

TEST_F(PhysicsContacts, BeginOnceWhileTouchingAndSeparateOnceWhenTheyPartOrPassThrough) {
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "begin returns true" : "begin returns false");
        // The test framework has already run SetUp() once; running it again resets the Director,
        // so no case inherits bodies or listeners from the one before.
        SetUp();
        ContactLog log;
        listen(log, [collide](PhysicsContact&) { return collide; });
        shoot();
        ball->setContactTestBitmask(kAll);
        // After 12 frames the ball is at 360 and its front at 370, still 10 short of the box.
        step(12);
        EXPECT_TRUE(log.begins.empty());
        step(48);
        ASSERT_EQ(log.begins.size(), 1u);
        ASSERT_EQ(log.separates.size(), 1u);
        EXPECT_EQ(log.begins[0], log.separates[0]);  // the same pair, the same order
        auto pair = log.begins[0];
        // Which of the two bodies comes first is left open; only the set of tags matters here.
        EXPECT_TRUE((pair == std::pair{1, 2}) || (pair == std::pair{2, 1}));
        EXPECT_EQ(bounced(), collide);
        EXPECT_EQ(passedThrough(), !collide);
        TearDown();
    }
}

TEST_F(PhysicsContacts, ContactGivesShapesBodiesTagsAndNodes) {
    ContactLog log;
    std::vector<Node*> nodes;
    listen(log, [&](PhysicsContact& c) {
        for (PhysicsShape* s : {c.getShapeA(), c.getShapeB()}) {
            // Follows the links both ways: from shape to body to node, and from the node back to
            // the same body.
            EXPECT_EQ(s->getBody()->getNode()->getPhysicsBody(), s->getBody());
            nodes.push_back(s->getBody()->getNode());
        }
        return true;
    });
    shoot();
    ball->setContactTestBitmask(kAll);
    step(60);
    // Two entries mean a single begin, with one node for each shape; the checks below then make
    // them the ball's node and the box's, once each.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_NE(nodes[0], nodes[1]);
    for (Node* n : nodes) EXPECT_TRUE(n == ballNode || n == boxNode);
}

TEST_F(PhysicsContacts, BitmasksDecideWhoCollidesAndWhoIsHeard) {
    struct Case {
        const char* name;
        uint32_t ballCategory, ballCollision, ballContactTest;
        uint32_t boxCategory, boxCollision, boxContactTest;
        bool heard, collides;
    };
    // A contact is heard when either body's category shares a bit with the other's contact test
    // mask; one match is enough. The bodies collide only when each category meets the other's
    // collision mask. In the last case the ball's category 0x4 meets the box's test mask 0x4, so
    // it is heard, but the box's 0x2 meets the ball's collision mask 0x0, so the ball flies
    // through.
    const Case cases[] = {
        {"defaults: collide, nobody listens", kAll, kAll, 0, kAll, kAll, 0, false, true},
        {"the ball tests every contact", kAll, kAll, kAll, kAll, kAll, 0, true, true},
        {"the box tests the ball's category", 0x1, kAll, 0, kAll, kAll, 0x1, true, true},
        {"the box tests another category", 0x1, kAll, 0, kAll, kAll, 0x2, false, true},
        {"the ball's collision mask misses the box", kAll, 0x0, kAll, 0x2, kAll, 0, true, false},
        {"the box's collision mask misses the ball", 0x1, kAll, kAll, kAll, 0x2, 0, true, false},
        {"both masks meet", 0x1, 0x2, kAll, 0x2, 0x1, 0, true, true},
        {"no collision and no test", 0x1, 0x1, 0x1, 0x2, 0x2, 0x2, false, false},
        {"only the box hears, across masks", 0x4, 0x0, 0x0, 0x2, kAll, 0x4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ContactLog log;
        listen(log);
        shoot();
        ball->setCategoryBitmask(c.ballCategory);
        ball->setCollisionBitmask(c.ballCollision);
        ball->setContactTestBitmask(c.ballContactTest);
        box->setCategoryBitmask(c.boxCategory);
        box->setCollisionBitmask(c.boxCollision);
        box->setContactTestBitmask(c.boxContactTest);
        step(60);
        EXPECT_EQ(!log.begins.empty(), c.heard);
        // Also holds for the silent cases, where both counts are 0.
        EXPECT_EQ(log.separates.size(), log.begins.size());
        EXPECT_EQ(bounced(), c.collides);
        EXPECT_EQ(passedThrough(), !c.collides);
        TearDown();
    }
}

TEST_F(PhysicsContacts, DisabledBodyGivesNoContactAndAnEnabledOneRidingAMovingSpriteDoes) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        SetUp();
        ContactLog log;
        listen(log);
        auto* target = PhysicsBody::createCircle(20);
        target->setContactTestBitmask(kAll);
        Node* targetNode = place(target, {400, 300}, 102);
        // A sprite scaled 2 carrying a 20 x 20 hit box on a child, moving through the target.
        Node* sprite = Node::create();
        sprite->setScale(2);
        sprite->setPosition(200, 300);
        layer->addChild(sprite);
        auto* hitBox = PhysicsBody::createBox({20, 20});
        // Not dynamic, so the hit box goes where its sprite takes it and the target is the one
        // that gives way.
        hitBox->setDynamic(false);
        hitBox->setContactTestBitmask(kAll);
        hitBox->setEnabled(enabled);
        // At the sprite's origin, so the body moves only because its parent does. Scaled by 2 it
        // is 40 wide; at 400 a second its front reaches the target's edge at 380 when the sprite
        // is at 360, after 24 frames.
        place(hitBox, {0, 0}, 301, sprite);
        sprite->runAction(MoveTo::create(1, {600, 300}));
        step(60);
        if (enabled) {
            ASSERT_FALSE(log.begins.empty());
            auto pair = log.begins[0];
            EXPECT_TRUE((pair == std::pair{102, 301}) || (pair == std::pair{301, 102}));
            EXPECT_GT(targetNode->getPositionX(), 400);  // pushed out of the box's way
        } else {
            EXPECT_TRUE(log.begins.empty());
            EXPECT_FLOAT_EQ(targetNode->getPositionX(), 400);
        }
        TearDown();
    }
}

TEST_F(PhysicsContacts, ListenerStopsWhenItsNodeLeavesTheScene) {
    Node* ear = Node::create();
    layer->addChild(ear);
    ContactLog log;
    listen(log, nullptr, ear);
    ear->removeFromParent();
    shoot();
    ball->setContactTestBitmask(kAll);
    step(60);
    EXPECT_TRUE(log.begins.empty());
    // The bounce shows that the two did meet, so the empty log comes from the listener and not
    // from a missed shot.
    EXPECT_TRUE(bounced());
}

// ---- changes made inside callbacks ---------------------------------------------------------

TEST_F(PhysicsContacts, RemovingTheTouchingNodeAndDisablingTheOtherInsideBeginIsSafe) {
    struct Case {
        const char* name;
        bool removeBall, removeBox, disableBall, disableBox;
    };
    const Case cases[] = {
        {"remove the ball, disable the box", true, false, false, true},
        {"remove the box, disable the ball", false, true, true, false},
        {"remove both", true, true, false, false},
        {"disable both", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The counter outlives a case, so it starts from zero each time.
        Probe::destroyed = 0;
        ContactLog log;
        std::vector<int> seenInSeparate;
        auto* listener = listen(log, [&](PhysicsContact&) {
            if (c.disableBall) ball->setEnabled(false);
            if (c.disableBox) box->setEnabled(false);
            if (c.removeBall) ballNode->removeFromParent();
            if (c.removeBox) boxNode->removeFromParent();
            // Still in the world until the step is over, and still alive.
            EXPECT_EQ(ball->getWorld(), world);
            EXPECT_EQ(box->getWorld(), world);
            return true;
        });
        // Keeps the logging callback that listen() installed; the replacement calls it first, so
        // log.separates is still filled.
        auto separate = listener->onContactSeparate;
        listener->onContactSeparate = [&, separate](PhysicsContact& contact) {
            separate(contact);
            // Reads through body and node, so both have to be alive and still linked when the
            // separate arrives, even for a node removed in begin.
            for (PhysicsShape* s : {contact.getShapeA(), contact.getShapeB()})
                seenInSeparate.push_back(s->getBody()->getNode()->getTag() + s->getBody()->getTag());
        };
        Probe* probe = Probe::create();
        probe->setTag(10);
        shoot(probe);
        ball->setContactTestBitmask(kAll);
        step(60);
        EXPECT_EQ(log.begins.size(), 1u);
        EXPECT_EQ(log.separates.size(), 1u);  // the pair parts when one leaves
        EXPECT_EQ(seenInSeparate.size(), 2u);
        // Looked at only when the node stayed in the tree: a removed node may have been freed
        // together with its body.
        if (!c.removeBall) {
            EXPECT_EQ(ball->getWorld() == nullptr, c.disableBall);
        }
        if (!c.removeBox) {
            EXPECT_EQ(box->getWorld() == nullptr, c.disableBox);
        }
        // Counted before TearDown(), so the end of the scene cannot account for the destruction.
        EXPECT_EQ(Probe::destroyed, c.removeBall ? 1 : 0);  // freed after the step, not leaked
        // A body counts only if it was neither removed nor disabled. Each case above takes out
        // both, one way or the other, so the sum is 0 + 0.
        EXPECT_EQ(world->getAllBodies().size(),
                  size_t(!(c.removeBall || c.disableBall)) + size_t(!(c.removeBox || c.disableBox)));
        TearDown();
    }
}

TEST_F(PhysicsContacts, DisablingAndEnablingAgainInsideACallbackLosesNothing) {
    ContactLog log;
    listen(log, [&](PhysicsContact&) {
        box->setEnabled(false);
        box->setEnabled(true);
        // The extra reference keeps the node alive while it has no parent; without it, leaving the
        // layer could free it before it is added back.
        ballNode->retain();
        ballNode->removeFromParentAndCleanup(false);
        layer->addChild(ballNode);
        ballNode->release();
        return true;
    });
    shoot();
    ball->setContactTestBitmask(kAll);
    step(60);
    // Leaving and coming back within one callback cancels out, so the same touch does not begin a
    // second time.
    EXPECT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(ball->getWorld(), world);
    EXPECT_EQ(box->getWorld(), world);
    EXPECT_EQ(world->getAllBodies().size(), 2u);
    EXPECT_TRUE(bounced());
}

TEST_F(PhysicsContacts, NodesWithBodiesAddedInsideACallbackJoinAfterTheStep) {
    PhysicsBody* added = nullptr;
    Node* addedNode = nullptr;
    // Starts as true so that only the callback's own look at the new body can turn it false.
    bool joinedDuringStep = true;
    ContactLog log;
    listen(log, [&](PhysicsContact&) {
        // Only the first contact adds a body; a later one would overwrite the pointers checked
        // below.
        if (added) return true;
        added = PhysicsBody::createCircle(5);
        addedNode = place(added, {100, 100}, 3);
        joinedDuringStep = added->getWorld() != nullptr;
        addedNode->runAction(MoveBy::create(0.5f, {50, 0}));
        return true;
    });
    shoot();
    ball->setContactTestBitmask(kAll);
    step(14);
    // Stops on the very frame of the contact, before the new node's action has moved it, which is
    // why x is still 100 below. The limit of 10 keeps a missing contact from looping forever.
    for (int i = 0; i < 10 && !added; ++i) step();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(joinedDuringStep);
    EXPECT_EQ(added->getWorld(), world);
    EXPECT_NEAR(added->getPosition().x, 100, 1e-3f);
    // 30 frames are the action's half second: 100 + 50 = 150, for the node and for the body that
    // follows it.
    step(30);
    EXPECT_NEAR(addedNode->getPositionX(), 150, 1e-3f);
    EXPECT_NEAR(added->getPosition().x, 150, 1e-3f);
}

TEST_F(PhysicsContacts, BodyDisabledInACallbackIsNotHeardAgainInTheSameStep) {
    // Two boxes stacked so that the ball reaches both in the same step.
    ContactLog log;
    listen(log, [&](PhysicsContact&) {
        ball->setEnabled(false);
        return true;
    });
    shoot();
    // This box now spans y 260 to 300 and the upper one 300 to 340. The ball covers 290 to 310, so
    // it meets both left sides, at x 380, in the same frame.
    boxNode->setPositionY(280);
    auto* upper = PhysicsBody::createBox({40, 40});
    upper->setDynamic(false);
    place(upper, {400, 320}, 3);
    ball->setContactTestBitmask(kAll);
    step(60);
    // With the ball left enabled, the second box would make a begin of its own.
    EXPECT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(log.separates.size(), 1u);
    EXPECT_EQ(ball->getWorld(), nullptr);
    EXPECT_FLOAT_EQ(ballNode->getPositionX(), 300 + 300.0f / 60 * 14);  // stopped where it was taken out
}
