#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/fight/match_state.h"
#include "game/shell/load_scene.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

using game::LoadScene;

namespace {

// Holds its own references, because the first test still reads the bar and label after the menu
// has replaced the screen that owned them.
struct Gauges {
    engine::RefPtr<engine::ProgressTimer> bar;
    engine::RefPtr<engine::Label> label;
};

Gauges gaugesOf(LoadScene* screen) {
    return {engine::RefPtr<engine::ProgressTimer>(
                dynamic_cast<engine::ProgressTimer*>(screen->getChildByTag(LoadScene::kProgressBarTag))),
            engine::RefPtr<engine::Label>(
                dynamic_cast<engine::Label*>(screen->getChildByTag(LoadScene::kPercentLabelTag)))};
}

}  // namespace

// Opened twice in one run: at launch (the first frame, no transition), and again later (as
// the splash chain does); each time the bar starts from 0, climbs by an equal share per
// fighter texture, and the last load fills it and opens the menu in the next frame, without a
// transition: a frame shows the full bar.
TEST(LoadingScreen, FillsTheBarFromZeroAndOpensTheMenuAtOnce) {
    app::Runner r(testgame::headlessOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        if (opening == 2) {
            game::progressValue = 50;  // whatever the last screen left
            engine::Director::getInstance()->replaceScene(LoadScene::createScene());
        }
        LoadScene* screen = testgame::requestedLayer<LoadScene>();
        ASSERT_NE(screen, nullptr);
        Gauges g = gaugesOf(screen);
        ASSERT_TRUE(g.bar && g.label);
        EXPECT_EQ(game::progressValue, 0);
        EXPECT_EQ(g.bar->getPercentage(), 0);
        EXPECT_EQ(g.label->getString(), "0%");
        EXPECT_GE(g.label->getBoundingBox().getMinX(), g.bar->getBoundingBox().getMaxX()) << "label right of the bar";

        const size_t scenesBefore = testgame::sceneChanges(r).size();
        std::vector<float> progress;  // progressValue after each frame, while the screen runs
        std::vector<float> shown;     // the bar after each frame
        do {
            r.step(1);
            if (progress.empty() || progress.back() != game::progressValue) progress.push_back(game::progressValue);
            if (shown.empty() || shown.back() != g.bar->getPercentage()) shown.push_back(g.bar->getPercentage());
        } while (!testgame::shownLayer<game::MenuScene>() && r.frameNumber() < 600);
        ASSERT_NE(testgame::shownLayer<game::MenuScene>(), nullptr);
        std::vector<float> climb;
        float share = 0;
        for (int i = 1; i <= 12; ++i) climb.push_back(share = std::min(share + 100.0f / 13, 99.0f));
        climb.push_back(100);
        EXPECT_EQ(progress, climb);
        EXPECT_EQ(shown, climb) << "one texture per frame, then the full bar";
        EXPECT_NEAR(climb[11], 92.3, 0.05);
        EXPECT_EQ(g.bar->getPercentage(), 100);
        EXPECT_EQ(g.label->getString(), "100% Done");

        auto changes = testgame::sceneChanges(r);
        ASSERT_GE(changes.size(), scenesBefore + 1);
        const auto& menu = changes.back();
        EXPECT_EQ(menu.scene, "MenuScene");
        EXPECT_EQ(menu.transition, "none");
        long doneFrame = -1;
        int dones = 0;
        for (const auto& l : r.traceEvents("stdout"))
            if (testgame::field(l, "text") == "Done")
                ++dones, doneFrame = std::atol(testgame::field(l, "frame").c_str());
        EXPECT_EQ(dones, opening);
        EXPECT_EQ(menu.frame, doneFrame + 1) << "the menu replaces the screen in the frame after the last load";
    }
    auto changes = testgame::sceneChanges(r);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].scene, "LoadScene");
    EXPECT_EQ(changes[0].transition, "none");
    EXPECT_EQ(changes[0].frame, 0);
    EXPECT_EQ(changes[2].scene, "LoadScene");
    EXPECT_EQ(testgame::countSounds(r, "res/sounds/repo1.mp3"), 2) << "every arrival at the menu";
}

namespace {

// Gives an empty string for a null node, a node that is not a sprite, or a sprite without a
// texture.
std::string pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool shows(const engine::Node* node, const char* picture) { return pictureOf(node).find(picture) != std::string::npos; }

}  // namespace

// Every node of the screen where it belongs on 1136 x 640: the bar and its red back at the
// bottom centre, the percentage just right of the bar, and the two turning pictures.
TEST(LoadingScreen, PlacesItsNodesAndTurnsTheRaysAndTheWaitSign) {
    app::Runner r(testgame::headlessOptions());
    ASSERT_TRUE(r.ok()) << r.error();
    LoadScene* screen = testgame::requestedLayer<LoadScene>();
    ASSERT_NE(screen, nullptr);
    engine::Node *rays = nullptr, *barBack = nullptr, *wait = nullptr;
    engine::Label* loading = nullptr;
    for (engine::Node* child : screen->getChildren()) {
        if (shows(child, "res/images/backscape/rays.png")) rays = child;
        if (shows(child, "res/images/healthbarBack.png")) barBack = child;
        if (shows(child, "res/images/menu/wait.png")) wait = child;
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == "Loading Game...")
            loading = label;
    }
    Gauges g = gaugesOf(screen);
    ASSERT_TRUE(rays && barBack && wait && loading && g.bar && g.label);

    testgame::expectPlacements({
        {"rays", rays, 568, 320, 1420, 1420, 0},
        {"bar back", barBack, 568, 19.2f, 340.8f, 38.4f, 39},
        {"bar", g.bar.get(), 568, 19.2f, 340.8f, 38.4f, 40},
        {"wait sign", wait, 568, 320, 128, 128, 100},
    });
    EXPECT_EQ(barBack->getColor(), engine::Color3B::RED);
    EXPECT_TRUE(shows(g.bar->getSprite(), "res/images/healthbar.png"));
    EXPECT_EQ(g.bar->getType(), engine::ProgressTimer::Type::BAR);
    EXPECT_EQ(g.bar->getMidpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(g.bar->getBarChangeRate(), engine::Vec2(1, 0));

    EXPECT_NEAR(loading->getPositionX(), 568, 0.01);
    EXPECT_NEAR(loading->getPositionY(), 480, 0.01);
    EXPECT_NEAR(loading->getScaleX(), 1.28, 1e-4);
    EXPECT_EQ(loading->getLocalZOrder(), 2);
    engine::RefPtr<engine::Label> sameText(
        engine::Label::createWithBMFont("fonts/arial-unicode-26.fnt", "Loading Game..."));
    ASSERT_GT(sameText->getContentSize().width, 0);
    EXPECT_EQ(loading->getContentSize(), sameText->getContentSize()) << "set in its bitmap font";

    // The percentage is placed from its widest text, "100% Done", right of the bar's end.
    engine::RefPtr<engine::Label> widest(engine::Label::createWithTTF("100% Done", "fonts/Marker Felt.TTF", 32,
                                                                      engine::Size(), engine::TextHAlignment::RIGHT));
    ASSERT_GT(widest->getBoundingBox().size.width, 0);
    EXPECT_NEAR(g.label->getPositionX(), 568 + 170.4f + widest->getBoundingBox().size.width / 2, 0.01);
    EXPECT_NEAR(g.label->getPositionY(), 19.2f, 0.01);
    EXPECT_EQ(g.label->getLocalZOrder(), 41);
    EXPECT_EQ(g.label->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);

    // A full turn takes the rays 20 s and the wait sign 1.5 s: 0.3 and 4 degrees a frame.
    r.step(10);
    EXPECT_NEAR(rays->getRotation(), 3, 1e-3);
    EXPECT_NEAR(wait->getRotation(), 40, 1e-3);
}
