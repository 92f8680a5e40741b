#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/render_context.h"
#include "physics_fixture.h"

using namespace engine;

namespace {

// Width and height of the bounds of a list of points.
Size extent(const std::vector<Vec2>& points) {
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (Vec2 p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {maxX - minX, maxY - minY};
}

float circleArea(float radius) { return 3.14159265f * radius * radius; }

}  // namespace

using PhysicsBodies = PhysicsTest;

TEST_F(PhysicsBodies, NewBodiesHaveTheDefaultMaterialAndMasks) {
    PhysicsBody* box = PhysicsBody::createBox({30, 30});
    ASSERT_NE(box, nullptr);
    const PhysicsMaterial& m = box->getFirstShape()->getMaterial();
    EXPECT_FLOAT_EQ(m.density, 0.1f);
    EXPECT_FLOAT_EQ(m.restitution, 0.5f);
    EXPECT_FLOAT_EQ(m.friction, 0.5f);
    EXPECT_EQ(box->getCategoryBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(box->getCollisionBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(box->getContactTestBitmask(), 0u);
    EXPECT_TRUE(box->isDynamic());
    EXPECT_FLOAT_EQ(box->getMass(), 0.1f * 900);  // density times area until a mass is set
    EXPECT_FALSE(PhysicsBody::createEdgeBox({100, 100})->isDynamic());
    // Shapes that cannot be built give no body.
    Vec2 line[3] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(PhysicsBody::createPolygon(line, 3), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(0), nullptr);
    EXPECT_EQ(PhysicsBody::createBox({0, 10}), nullptr);
}

TEST_F(PhysicsBodies, DroppedPolygonComesToRestOnTheEdgeBoxFloorWhateverItsWinding) {
    world->setGravity({0, -980});
    // Arena 800 x 600 centred at (568, 400): the floor's top face is at y = 100.
    place(PhysicsBody::createEdgeBox({800, 600}, {100, 0, 100}, 20), {568, 400}, 1010);
    // The fighters' seven-point outline, w x h = 100 x 200, given both ways round.
    const float w = 100, h = 200;
    std::vector<Vec2> outline = {{0, h / 2},           {0.35f * w, h / 3}, {0.4f * w, 0},      {0.25f * w, -h / 2},
                                 {-0.25f * w, -h / 2}, {-0.4f * w, 0},     {-0.35f * w, h / 3}};
    struct Dropped {
        Node* node;
        PhysicsBody* body;
        float x;
    };
    std::vector<Dropped> dropped;
    for (float x : {350.0f, 750.0f}) {
        auto* body = PhysicsBody::createPolygon(outline.data(), int(outline.size()), {100, 0, 1});
        ASSERT_NE(body, nullptr);
        body->setMass(1);
        body->setRotationEnable(false);
        dropped.push_back({place(body, {x, 450}, 101), body, x});
        std::reverse(outline.begin(), outline.end());
    }
    step(180);
    for (const Dropped& d : dropped) {
        SCOPED_TRACE(d.x);
        EXPECT_NEAR(d.node->getPositionY(), 100 + h / 2, 1.0f);
        EXPECT_NEAR(d.node->getPositionX(), d.x, 0.01f);
        EXPECT_NEAR(d.body->getVelocity().y, 0, 1.0f);
        EXPECT_FLOAT_EQ(d.node->getRotation(), 0);
    }
}

TEST_F(PhysicsBodies, ShapesOnAChildOfAScaledSpriteScaleWithIt) {
    struct Case {
        const char* name;
        PhysicsBody* (*make)();
        Size local;  // bounds of the shape as given
    };
    const Case cases[] = {
        {"box",
         [] {
             return PhysicsBody::createBox({30, 30});
         },
         {30, 30}},
        {"circle", [] { return PhysicsBody::createCircle(10); }, {20, 20}},
        {"octagon",  // more points than Chipmunk keeps inline
         [] {
             Vec2 p[8] = {{-10, -4}, {-4, -10}, {4, -10}, {10, -4}, {10, 4}, {4, 10}, {-4, 10}, {-10, 4}};
             return PhysicsBody::createPolygon(p, 8);
         },
         {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* sprite = Node::create();
        sprite->setContentSize({100, 120});
        sprite->setScale(2.56f);
        sprite->setPosition(300, 300);
        layer->addChild(sprite);
        PhysicsBody* body = c.make();
        body->setDynamic(false);
        Node* marker = place(body, {25, 90}, 301, sprite);
        EXPECT_EQ(marker->getAnchorPoint(), Vec2(0.5f, 0.5f));  // attaching centres the anchor

        Rect bounds = body->getFirstShape()->getBoundingBox();
        EXPECT_NEAR(bounds.size.width, c.local.width * 2.56f, 1e-3f);
        EXPECT_NEAR(bounds.size.height, c.local.height * 2.56f, 1e-3f);
        if (body->getFirstShape()->getType() == PhysicsShape::Type::Polygon) {
            Size e = extent(body->getFirstShape()->getPoints());
            EXPECT_NEAR(e.width, c.local.width * 2.56f, 1e-3f);
        }
        Vec2 expected = sprite->convertToWorldSpace({25, 90});
        EXPECT_NEAR(body->getPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(body->getPosition().y, expected.y, 1e-3f);

        // A later change of the sprite's scale reaches the shapes at the next step.
        sprite->setScale(1.28f);
        step();
        EXPECT_NEAR(body->getFirstShape()->getBoundingBox().size.width, c.local.width * 1.28f, 1e-3f);
        sprite->removeFromParent();
    }
}

TEST_F(PhysicsBodies, MoveActionTakesADynamicBodyAlongWhileGravityStillPulls) {
    world->setGravity({0, -980});
    auto* body = PhysicsBody::createCircle(20);
    Node* ball = place(body, {100, 500}, 201);
    ball->runAction(MoveBy::create(0.5f, {300, 0}));
    step(30);
    EXPECT_NEAR(ball->getPositionX(), 400, 0.01f);
    // Free fall over 30 frames: each step moves with the speed of the step before, then adds
    // one frame's pull.
    const float fall = 980.0f / 3600 * (30 * 29 / 2);
    EXPECT_NEAR(ball->getPositionY(), 500 - fall, 0.01f);
    EXPECT_NEAR(body->getVelocity().y, -490, 1.0f);
    EXPECT_NEAR(body->getVelocity().x, 0, 1e-3f);  // the move places the body, it does not push it
    EXPECT_NEAR(body->getPosition().x, ball->getPositionX(), 1e-3f);
    EXPECT_NEAR(body->getPosition().y, ball->getPositionY(), 1e-3f);
}

TEST_F(PhysicsBodies, GravityOffAndNonDynamicBodiesStayWherePut) {
    world->setGravity({0, -980});
    auto* floating = PhysicsBody::createCircle(10);
    floating->setGravityEnable(false);
    Node* a = place(floating, {100, 300});
    auto* fixed = PhysicsBody::createCircle(10);
    fixed->setDynamic(false);
    Node* b = place(fixed, {300, 300});
    step(60);
    EXPECT_FLOAT_EQ(a->getPositionY(), 300);
    EXPECT_FLOAT_EQ(b->getPositionY(), 300);
    // A fall switched on later starts from there, for either.
    floating->setGravityEnable(true);
    fixed->setDynamic(true);
    step(10);
    EXPECT_LT(a->getPositionY(), 295);
    EXPECT_LT(b->getPositionY(), 295);
    EXPECT_FLOAT_EQ(fixed->getMass(), 0.1f * circleArea(10));
    // And stopped again: it stays where it is, whatever its speed was.
    fixed->setDynamic(false);
    const float y = b->getPositionY();
    step(10);
    EXPECT_FLOAT_EQ(b->getPositionY(), y);
}

// The hook after the step sees the falling body's new place on its node; what it does to the
// node stands in the frame and the body starts the next step from there.
TEST_F(PhysicsBodies, AfterTheStepTheNodesHaveTheirBodiesPlacesAndAMoveThereHolds) {
    world->setGravity({0, -980});
    auto* ball = PhysicsBody::createCircle(10);
    Node* node = place(ball, {100, 300});
    std::vector<Vec2> seen;
    world->setAfterStep([&] {
        seen.push_back(node->getPosition());
        if (node->getPositionX() < 200) node->setPositionX(200);
    });
    step(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0].x, 100);
    EXPECT_LT(seen[1].y, 300);
    EXPECT_LT(seen[2].y, seen[1].y) << "still falling";
    EXPECT_FLOAT_EQ(seen[1].x, 200) << "the body took the node's place for the next step";
    EXPECT_FLOAT_EQ(seen[2].x, 200);
    world->setAfterStep(nullptr);
    step(1);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PhysicsBodies, ScrollingTheParentCarriesRestingBodiesWithIt) {
    world->setGravity({0, -980});
    place(PhysicsBody::createEdgeBox({800, 600}, {100, 0, 100}, 20), {568, 400});
    auto* body = PhysicsBody::createBox({50, 50}, {100, 0, 1});
    body->setRotationEnable(false);
    Node* crate = place(body, {300, 300});
    step(120);
    const Vec2 rest = crate->getPosition();
    ASSERT_NEAR(rest.y, 125, 1.0f);
    for (int i = 0; i < 30; ++i) {  // the fight layer follows the player a few points a frame
        layer->setPositionX(layer->getPositionX() - 4);
        step();
    }
    EXPECT_NEAR(crate->getPositionX(), rest.x, 0.05f);
    EXPECT_NEAR(crate->getPositionY(), rest.y, 0.5f);
    EXPECT_NEAR(body->getPosition().x, rest.x - 120, 0.05f);
}

TEST_F(PhysicsBodies, BodyIsInTheWorldWhileItsNodeIsInTheSceneAndEnabled) {
    auto* body = PhysicsBody::createBox({10, 10});
    Node* node = Node::create();
    node->setPhysicsBody(body);
    EXPECT_EQ(body->getWorld(), nullptr);  // not in a running scene yet
    layer->addChild(node);
    EXPECT_EQ(body->getWorld(), world);
    body->setEnabled(false);
    EXPECT_EQ(body->getWorld(), nullptr);
    body->setEnabled(true);
    EXPECT_EQ(body->getWorld(), world);
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_TRUE(world->getAllBodies().empty());
    layer->addChild(node);
    node->release();
    EXPECT_EQ(body->getWorld(), world);
    // Leaving with its scene; a plain scene has no world, so the body stays out there.
    RefPtr<Node> keep(node);
    Scene* plain = Scene::create();
    Director::getInstance()->replaceScene(plain);
    step();
    EXPECT_EQ(body->getWorld(), nullptr);
    node->removeFromParent();
    plain->addChild(node);
    EXPECT_TRUE(node->isRunning());
    EXPECT_EQ(body->getWorld(), nullptr);
}

TEST_F(PhysicsBodies, DebugOutlinesFollowTheShapesAndAreOffByDefault) {
    EXPECT_EQ(world->getDebugDrawMask(), PhysicsWorld::kDebugDrawNone);
    place(PhysicsBody::createBox({40, 20}), {100, 200});
    place(PhysicsBody::createEdgeBox({400, 300}, {}, 10), {568, 320});
    auto segments = world->debugSegments();
    ASSERT_EQ(segments.size(), 4u + 16u);  // a box, and four walls of four sides
    // Dynamic and non-dynamic bodies have colours of their own.
    std::vector<Vec2> box;
    for (const auto& s : segments)
        if (s.color == segments[0].color) box.push_back(s.a);
    ASSERT_EQ(box.size(), 4u);
    Size e = extent(box);
    EXPECT_FLOAT_EQ(e.width, 40);
    EXPECT_FLOAT_EQ(e.height, 20);

    struct Recorder : RenderContext {
        void fillRect(const AffineTransform&, const Rect&, Color4B) override {}
        void drawSegment(const Vec2& a, const Vec2&, Color4B) override { starts.push_back(a); }
        std::vector<Vec2> starts;
    } ctx;
    world->debugDraw(ctx);
    EXPECT_TRUE(ctx.starts.empty());
    world->setDebugDrawMask(PhysicsWorld::kDebugDrawShapes);
    world->debugDraw(ctx);
    ASSERT_EQ(ctx.starts.size(), segments.size());
    EXPECT_EQ(ctx.starts[0], segments[0].a);
}
