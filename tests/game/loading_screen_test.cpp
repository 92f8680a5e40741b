/*
 * Runs the loading screen frame by frame and compares its bar and label with game::progressValue.
 * The same checks go over two openings in one run: the screen the runner starts with, and one
 * asked for after the menu has come up. While the frames go by, the test collects the values seen;
 * afterwards it reads the runner's trace to find in which frame the load ended and the menu took
 * over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/label.h"
#include "engine/progress.h"
#include "game/fight/match_state.h"
#include "game/shell/load_scene.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

using game::LoadScene;

namespace {

// Counted references, because the bar and label are read again after the menu has replaced the
// screen that holds them; plain pointers could be dangling by then.
struct Gauges {
    engine::RefPtr<engine::ProgressTimer> bar;
    engine::RefPtr<engine::Label> label;
};

Gauges gaugesOf(LoadScene* screen) {
    return {engine::RefPtr<engine::ProgressTimer>(
                dynamic_cast<engine::ProgressTimer*>(screen->getChildByTag(LoadScene::kProgressBarTag))),
            engine::RefPtr<engine::Label>(dynamic_cast<engine::Label*>(screen->getChildByTag(LoadScene::kPercentLabelTag)))};
}

}  // namespace

// Opened twice in one run: at launch, and again later (as the splash chain does); each time
// the bar starts from 0, climbs by 2 per fighter texture to 24, and the last load fills it and
// opens the menu in the next frame, without a transition.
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
        // No frame has been stepped since the second screen was asked for, so a 0 here means
        // creating the screen cleared the 50 planted above.
        EXPECT_EQ(game::progressValue, 0);
        EXPECT_EQ(g.bar->getPercentage(), 0);
        EXPECT_EQ(g.label->getString(), "0%");
        EXPECT_GE(g.label->getBoundingBox().getMinX(), g.bar->getBoundingBox().getMaxX()) << "label right of the bar";

        const size_t scenesBefore = testgame::sceneChanges(r).size();
        std::vector<float> progress;  // progressValue after each frame, while the screen runs
        std::vector<float> shown;     // the bar after each frame
        do {
            r.step(1);
            // Repeats are dropped: the lists hold the changes in order, and a jump over a step of
            // 2 would still show.
            if (progress.empty() || progress.back() != game::progressValue) progress.push_back(game::progressValue);
            if (shown.empty() || shown.back() != g.bar->getPercentage()) shown.push_back(g.bar->getPercentage());
        } while (!testgame::shownLayer<game::MenuScene>() && r.frameNumber() < 600);
        ASSERT_NE(testgame::shownLayer<game::MenuScene>(), nullptr);
        std::vector<float> climb;
        for (int i = 1; i <= 12; ++i) climb.push_back(2.0f * i);
        EXPECT_EQ(progress, climb);
        // progressValue itself stays at 24 to the end; only the bar goes on to 100.
        climb.push_back(100);
        EXPECT_EQ(shown, climb) << "one texture per frame, then the full bar";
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
            if (testgame::field(l, "text") == "Done") ++dones, doneFrame = std::atol(testgame::field(l, "frame").c_str());
        // The trace covers the whole run, so the second opening finds two such lines, and
        // doneFrame is left at the later one.
        EXPECT_EQ(dones, opening);
        EXPECT_EQ(menu.frame, doneFrame + 1) << "the menu replaces the screen in the frame after the last load";
    }
    auto changes = testgame::sceneChanges(r);
    // Load, menu, load, menu: entry 0 is the launch and entry 2 the opening by hand.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].scene, "LoadScene");
    EXPECT_EQ(changes[0].transition, "rotozoom");
    EXPECT_EQ(changes[0].duration, 1);
    EXPECT_EQ(changes[2].scene, "LoadScene");
    EXPECT_EQ(testgame::countSounds(r, "res/sounds/repo1.mp3"), 2) << "every arrival at the menu";
}
