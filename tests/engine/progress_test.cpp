// Bar gauges and the progress-to action.
#include "engine/progress.h"
#include "engine/sprite.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

class Gauge : public MediaTest {};

// The bar keeps its midpoint in place and gives up the rest on either side in proportion: left
// edge = 8 x midpoint.x x (1 - share). Midpoint 1 at 25 % gives 8 x 0.75 = 6 and a width of 2;
// midpoint 0.5 at 50 % gives 2 and a width of 4.
TEST_F(Gauge, ShownPartFollowsMidpointRateAndPercentage) {
    // The picture is 8 x 8; rate (1, 0) is a horizontal bar.
    struct Case {
        Vec2 midpoint;
        float percentage;
        Rect shown;
    } cases[] = {
        {{1, 0}, 100, {0, 0, 8, 8}},                                 // full
        {{1, 0}, 25, {6, 0, 2, 8}},                                  // attached to the right end, shrinking towards it
        {{1, 0}, 50, {4, 0, 4, 8}},    {{0, 0}, 25, {0, 0, 2, 8}},   // attached to the left end
        {{0, 0}, 75, {0, 0, 6, 8}},    {{0, 0}, -20, {0, 0, 0, 8}},  // below 0: empty
        {{1, 0}, 140, {0, 0, 8, 8}},                                 // above 100: full
        {{0.5f, 0}, 50, {2, 0, 4, 8}},                               // from the middle outwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        ProgressTimer* g = ProgressTimer::create(Sprite::create("quad.png"));
        g->setType(ProgressTimer::Type::BAR);
        g->setMidpoint(c.midpoint);
        g->setBarChangeRate({1, 0});
        g->setPercentage(c.percentage);
        EXPECT_EQ(g->getShownRect(), c.shown);
        // The stored percentage is limited too, not just the rectangle: -20 reads back as 0 and
        // 140 as 100.
        EXPECT_GE(g->getPercentage(), 0);
        EXPECT_LE(g->getPercentage(), 100);
    }
}

TEST_F(Gauge, HasItsSpritesSizeAndCentreAnchor) {
    ProgressTimer* g = ProgressTimer::create(Sprite::create("quad.png"));
    EXPECT_EQ(g->getContentSize(), Size(8, 8));
    EXPECT_EQ(g->getAnchorPoint(), Vec2(0.5f, 0.5f));
    g->setScale(10, 2);
    g->setPosition(100, 50);
    // 8 x 8 scaled by (10, 2) is 80 x 16; centred on (100, 50) it starts at 100 - 40 and 50 - 8.
    EXPECT_EQ(g->getBoundingBox(), Rect(60, 42, 80, 16));
}

TEST_F(Gauge, ProgressToMovesThePercentageOverItsDuration) {
    Scene* scene = Scene::create();
    ProgressTimer* g = ProgressTimer::create(Sprite::create("quad.png"));
    g->setPercentage(100);
    scene->addChild(g);
    Director::getInstance()->runWithScene(scene);
    step();

    g->runAction(ProgressTo::create(0, 24));
    EXPECT_EQ(g->getPercentage(), 100);  // actions start at the next action step
    step();
    EXPECT_EQ(g->getPercentage(), 24);

    g->runAction(ProgressTo::create(0.5f, 74));
    // Half of the 30 frames, starting from the 24 reached above: 24 + 50 / 2 = 49.
    step(15);
    EXPECT_NEAR(g->getPercentage(), 49, 0.01);
    step(15);
    EXPECT_NEAR(g->getPercentage(), 74, 1e-4);

    // A target below zero ends at the gauge's lower limit.
    g->runAction(ProgressTo::create(0, -30));
    step();
    EXPECT_EQ(g->getPercentage(), 0);
}

}  // namespace
