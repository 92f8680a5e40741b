#include <gtest/gtest.h>

#include <string>

#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/shell/load_scene.h"
#include "game/shell/logo_video.h"
#include "screen_driver.h"

namespace {

// A frame the cache holds only while nothing purges it.
void addMarkerFrame() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::Texture2D* t = engine::TextureCache::getInstance()->addImage("images/lumeqa.jpg");
    ASSERT_NE(t, nullptr);
    cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(t, {0, 0, 4, 4}), "test-marker.png");
}

bool hasMarkerFrame() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    return cache->size() > 0 && cache->getSpriteFrameByName("test-marker.png") != nullptr;
}

}  // namespace

// --start splash: the logo for 4 s, its ball growing for 1.5 s, a fade of 0.5 s to the
// picture, which after 4 s fades in 0.3 s to the loading screen. Cached data is purged on
// leaving the first splash only.
TEST(SplashScreens, RunTheirChainIntoTheLoadingScreenPurgingOnce) {
    app::Runner r(testgame::headlessOptions(1, "splash"), true);
    ASSERT_TRUE(r.ok()) << r.error();
    auto* first = testgame::requestedLayer<game::Logovideo>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->logoBall, nullptr);
    engine::Sprite* logo = nullptr;
    for (engine::Node* c : first->getChildren())
        if (c != first->logoBall) logo = dynamic_cast<engine::Sprite*>(c);
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(first->logoBall->getBoundingBox().getMinX(), 1136) << "the ball starts outside";
    EXPECT_NEAR(logo->getBoundingBox().getMinX(), 1136, 0.01) << "the logo starts just outside";
    r.stepSeconds(1);
    EXPECT_NEAR(first->logoBall->getPositionX(), 568, 0.01);
    EXPECT_NEAR(logo->getPositionX(), 568, 0.01);

    r.stepSeconds(4);  // the ball is growing
    addMarkerFrame();
    ASSERT_TRUE(hasMarkerFrame());
    ASSERT_NE(testgame::stepUntilShown<game::Logovideo2>(r, 60), nullptr);
    EXPECT_FALSE(hasMarkerFrame()) << "purged when leaving the first splash";

    addMarkerFrame();
    ASSERT_NE(testgame::stepUntilShown<game::LoadScene>(r, 300), nullptr);
    EXPECT_TRUE(hasMarkerFrame()) << "not purged when leaving the second";

    auto changes = testgame::sceneChanges(r);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].scene, "Logovideo");
    EXPECT_EQ(changes[0].transition, "rotozoom");
    EXPECT_EQ(changes[1].scene, "Logovideo2");
    EXPECT_EQ(changes[1].transition, "fade");
    EXPECT_DOUBLE_EQ(changes[1].duration, 0.5);
    EXPECT_EQ(changes[1].frame - changes[0].frame, 330) << "4 s and 1.5 s of growing";
    EXPECT_EQ(changes[2].scene, "LoadScene");
    EXPECT_EQ(changes[2].transition, "fade");
    EXPECT_DOUBLE_EQ(changes[2].duration, 0.3);
    EXPECT_EQ(changes[2].frame - changes[1].frame, 240) << "4 s";

    auto played = testgame::sounds(r);
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0].file, "res/sounds/vossarine.mp3");
    EXPECT_EQ(played[1].file, "res/sounds/zap.mp3");
    EXPECT_EQ(played[1].frame - changes[0].frame, 239) << "the ball starts growing in the 240th frame: 4 s";
}

// The logo (0.45 H x 0.40 H) and the ball (0.40 H square) start beyond the right edge and
// slide to the middle, the ball a quarter of its height above the logo's centre, spinning two
// turns on the way; at 4 s the ball grows to 1.5 % of its height. The second splash's picture
// fills the screen and fades in over 2 s.
TEST(SplashScreens, PlaceTheirPicturesAndMoveThemIn) {
    app::Runner r(testgame::headlessOptions(1, "splash"), true);
    ASSERT_TRUE(r.ok()) << r.error();
    auto* first = testgame::requestedLayer<game::Logovideo>();
    ASSERT_NE(first, nullptr);
    engine::Sprite* ball = first->logoBall;
    engine::Sprite* logo = nullptr;
    for (engine::Node* c : first->getChildren())
        if (c != ball) logo = dynamic_cast<engine::Sprite*>(c);
    ASSERT_TRUE(logo && ball);
    testgame::expectPlacements({
        {"logo", logo, 1136 + 144, 320, 288, 256, 1},
        {"ball", ball, 1136 + 256, 384, 256, 256, 5},
    });
    r.stepSeconds(0.5);
    EXPECT_NEAR(logo->getPositionX(), 568, 0.01) << "the logo arrives in 0.5 s";
    EXPECT_GT(ball->getPositionX(), 568) << "the ball takes 1 s";
    r.stepSeconds(0.5);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(568, 320));
    EXPECT_NEAR(ball->getPositionX(), 568, 0.01);
    EXPECT_NEAR(ball->getPositionY(), 384, 0.01);
    EXPECT_NEAR(ball->getRotation(), 720, 0.01);

    engine::RefPtr<engine::Sprite> grown(ball);  // the screen lets it go when it leaves
    r.stepSeconds(4.5);
    EXPECT_NEAR(grown->getScaleX(), 256 * 1.5 / 100, 1e-3);
    EXPECT_NEAR(grown->getScaleY(), 256 * 1.5 / 100, 1e-3);

    auto* second = testgame::stepUntilShown<game::Logovideo2>(r, 60);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getChildrenCount(), 1u);
    engine::Node* picture = second->getChildren()[0];
    EXPECT_NE(static_cast<engine::Sprite*>(picture)->getTexture()->getPath().find("images/lumeqa.jpg"),
              std::string::npos);
    EXPECT_NEAR(picture->getPositionX(), 568, 0.01);
    EXPECT_NEAR(picture->getPositionY(), 320, 0.01);
    EXPECT_NEAR(picture->getBoundingBox().size.width, 1136, 0.01);
    EXPECT_NEAR(picture->getBoundingBox().size.height, 640, 0.01);
    EXPECT_EQ(picture->getLocalZOrder(), 1);
    EXPECT_LT(picture->getOpacity(), 20) << "fading in from nothing";
    r.stepSeconds(1);
    EXPECT_GT(picture->getOpacity(), 100);
    EXPECT_LT(picture->getOpacity(), 160);
    r.stepSeconds(1);
    EXPECT_EQ(picture->getOpacity(), 255);
}
