// Headless runs decode no picture unless a screenshot draws it, and the screenshot shows what
// the same run with a window would.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/runner.h"
#include "engine/image_codec.h"
#include "engine/system.h"
#include "engine/texture.h"

namespace {

app::Options fight(bool headless) {
    app::Options o;
    o.headless = headless;
    o.seed = 11;
    o.fight = "yoran,hakkor";
    o.writableDir = testing::TempDir() + "tf_pictures_wd";
    return o;
}

engine::Image readPng(const std::string& file) {
    engine::Image image;
    std::string error;
    auto bytes = engine::FileUtils::getInstance()->readFile(file);
    EXPECT_TRUE(bytes && engine::decodeImage(*bytes, image, error)) << file << ": " << error;
    return image;
}

TEST(HeadlessPictures, AHeadlessRunFromTheLoadingScreenIntoAFightDecodesNoPicture) {
    const size_t before = engine::TextureCache::decodedPictureCount();
    {
        app::Options o = fight(true);
        o.fight.clear();
        app::Runner loading(o, true);
        loading.stepSeconds(2);  // the loading screen's twelve sheets, then the menu
        EXPECT_EQ(loading.traceEvents("asset-error").size(), 0u);
        EXPECT_GE(engine::TextureCache::getInstance()->size(), 12u);
    }
    {
        app::Runner match(fight(true), true);
        match.stepSeconds(8);  // versus screen, then the fight with its arena and HUD
        EXPECT_EQ(match.traceEvents("asset-error").size(), 0u);
    }
    EXPECT_EQ(engine::TextureCache::decodedPictureCount(), before);
}

TEST(HeadlessPictures, AScreenshotOfAHeadlessFightShowsWhatAWindowsRunShows) {
    const std::string dir = testing::TempDir() + "tf_pictures_shots/";
    std::filesystem::create_directories(dir);
    std::string shots[2];
    for (int headless = 0; headless < 2; ++headless) {
        app::Options o = fight(headless == 1);
        shots[headless] = dir + (headless ? "headless.png" : "window.png");
        o.screenshots.push_back({shots[headless], 7});
        o.seconds = 7.5;
        const size_t before = engine::TextureCache::decodedPictureCount();
        app::Runner r(o, true);
        r.stepSeconds(7);  // up to the frame before the screenshot's
        if (headless) {
            EXPECT_EQ(engine::TextureCache::decodedPictureCount(), before);
        }
        EXPECT_EQ(r.run(), 0);
        // The frame drawn for the screenshot decoded its pictures: arena, fighters, HUD.
        EXPECT_GT(engine::TextureCache::decodedPictureCount(), before + 3);
    }
    engine::Image window = readPng(shots[0]), headless = readPng(shots[1]);
    ASSERT_EQ(headless.width, 1136);
    ASSERT_EQ(headless.height, 640);
    EXPECT_TRUE(headless.pixels == window.pixels);
    size_t lit = 0;
    for (uint32_t p : headless.pixels) lit += (p & 0xffffff) != 0;
    EXPECT_GT(lit, headless.pixels.size() / 2);  // the arena fills the frame
}

}  // namespace
