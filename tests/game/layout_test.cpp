/*
 * Checks that game::resizeNode makes a node cover a given width and height by setting its two
 * scales. Each test takes a table of content sizes, builds a fresh node per row, resizes it and
 * reads back the scales; the bounding box then shows what those scales do on screen.
 */
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/node.h"
#include "game/layout.h"

TEST(Resize, StretchesTheBoundingBoxToExactlyTheGivenSize) {
    struct Case {
        float contentW, contentH, w, h, scaleX, scaleY;
    } cases[] = {
        {400, 400, 200, 100, 0.5f, 0.25f},
        {100, 50, 1136, 640, 11.36f, 12.8f},
        {64, 64, 64, 64, 1, 1},
    };
    for (auto& c : cases) {
        engine::RefPtr<engine::Node> n(engine::Node::create());
        n->setContentSize({c.contentW, c.contentH});
        n->setAnchorPoint({0.5f, 0.5f});
        game::resizeNode(n.get(), c.w, c.h);
        // Target over content, each direction on its own: 200 / 400 = 0.5 across and 100 / 400 =
        // 0.25 down.
        EXPECT_FLOAT_EQ(n->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(n->getBoundingBox().size.width, c.w);
        EXPECT_FLOAT_EQ(n->getBoundingBox().size.height, c.h);
    }
    engine::AutoreleasePool::drain();
}

// A node with no size in one direction (a picture that did not load) keeps its scale there
// instead of taking an infinite one.
TEST(Resize, ANodeWithoutSizeKeepsItsScale) {
    struct Case {
        float contentW, contentH, scaleX, scaleY;
    } cases[] = {
        {0, 0, 1, 1},
        {0, 50, 1, 2},
        {100, 0, 1, 1},
    };
    for (auto& c : cases) {
        engine::RefPtr<engine::Node> n(engine::Node::create());
        n->setContentSize({c.contentW, c.contentH});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(10, 20);
        game::resizeNode(n.get(), 100, 100);
        EXPECT_FLOAT_EQ(n->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.scaleY);
        // With the anchor in the middle, the left edge lies half the scaled width left of x = 10:
        // 10 - 100 / 2 * 1 = -40 for the last row.
        EXPECT_FLOAT_EQ(n->getBoundingBox().origin.x, 10 - c.contentW / 2 * c.scaleX);
    }
    engine::AutoreleasePool::drain();
}
