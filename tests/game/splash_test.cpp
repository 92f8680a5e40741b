/*
 * Starts the game headless at the splash screens and steps it frame by frame up to the loading
 * screen. The test first reads the positions of the two sprites straight from the live layer. It
 * then follows the purge through a marker frame put into the shared sprite frame cache before each
 * splash is left. Only at the end does it read the recorded scene changes and sounds, whose frame
 * numbers give the exact timing at 60 frames a second.
 */
#include <gtest/gtest.h>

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
    // The last child other than the ball wins, and one that is no sprite would set this back to
    // null.
    for (engine::Node* c : first->getChildren())
        if (c != first->logoBall) logo = dynamic_cast<engine::Sprite*>(c);
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(first->logoBall->getBoundingBox().getMinX(), 1136) << "the ball starts outside";
    EXPECT_NEAR(logo->getBoundingBox().getMinX(), 1136, 0.01) << "the logo starts just outside";
    r.stepSeconds(1);
    // 568 is half of 1136, so after 1 s both have come to rest in the middle.
    EXPECT_NEAR(first->logoBall->getPositionX(), 568, 0.01);
    EXPECT_NEAR(logo->getPositionX(), 568, 0.01);

    // 1 s and 4 s make 5 s: past the 4 s of the logo, but before the change at 5.5 s.
    r.stepSeconds(4);  // the ball is growing
    addMarkerFrame();
    ASSERT_TRUE(hasMarkerFrame());
    ASSERT_NE(testgame::stepUntilShown<game::Logovideo2>(r, 60), nullptr);
    EXPECT_FALSE(hasMarkerFrame()) << "purged when leaving the first splash";

    // The first marker is gone by now, so a fresh one is needed to show that the second change
    // keeps it.
    addMarkerFrame();
    ASSERT_NE(testgame::stepUntilShown<game::LoadScene>(r, 300), nullptr);
    EXPECT_TRUE(hasMarkerFrame()) << "not purged when leaving the second";

    auto changes = testgame::sceneChanges(r);
    // The chain is indexed below, so a short list has to stop the test here.
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].scene, "Logovideo");
    EXPECT_EQ(changes[0].transition, "rotozoom");
    EXPECT_EQ(changes[1].scene, "Logovideo2");
    EXPECT_EQ(changes[1].transition, "fade");
    EXPECT_DOUBLE_EQ(changes[1].duration, 0.5);
    // 4 * 60 + 1.5 * 60 = 330 frames.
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
