#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/director.h"
#include "engine/view.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/shell/app_delegate.h"

namespace {
// The fixed seed makes the runs repeatable, and the writable folder lies under the test's
// temporary directory.
app::Options headless() {
    app::Options o;
    o.headless = true;
    o.seed = 3;
    o.writableDir = testing::TempDir() + "tf_app_wd";
    return o;
}
}  // namespace

TEST(Application, LaunchSetsUpTheViewAndShowsTheLoadingScreenInTheFirstFrame) {
    app::Runner r(headless(), true);
    auto* director = engine::Director::getInstance();
    ASSERT_NE(director->getView(), nullptr);
    EXPECT_EQ(director->getView()->getTitle(), "My Game");
    EXPECT_EQ(director->getVisibleSize(), (engine::Size{1136, 640}));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    r.step();
    auto scenes = r.traceEvents("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0],
              "{\"frame\":0,\"event\":\"scene\",\"scene\":\"LoadScene\",\"transition\":\"none\",\"duration\":0}");
}

TEST(Application, AnExistingViewIsKeptButStillSetUp) {
    // The director is a singleton, so state from an earlier test has to go before a view is
    // planted.
    engine::Director::reset();
    auto* director = engine::Director::getInstance();
    auto* view = engine::View::create("Shell's own");
    // The size here and the interval below differ from the launch values, so the checks after the
    // launch show that both were really replaced.
    view->setDesignResolutionSize(320, 200, engine::ResolutionPolicy::EXACT_FIT);
    director->setView(view);
    director->setAnimationInterval(1.0 / 30);
    game::AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(director->getView(), view);
    EXPECT_EQ(view->getTitle(), "Shell's own");
    EXPECT_EQ(director->getVisibleSize(), (engine::Size{1136, 640}));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    engine::Director::reset();
}

TEST(Application, BackgroundFreezesTheGameAndForegroundResumesIt) {
    app::Runner r(headless(), true);
    r.step(5);
    // Taken after the 5 steps, so that only frames drawn during the absence could raise the total.
    long before = engine::Director::getInstance()->getTotalFrames();
    r.background();
    r.step(100);
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), before);
    EXPECT_EQ(r.frameNumber(), 105);  // the shell's clock goes on
    r.foreground();
    r.step(1);
    // Exactly one more frame: the 100 steps spent in the background are not caught up.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), before + 1);
}

// A finger down on a menu item when the game goes to the background and lifted while it is
// away: that end never comes, yet the item's menu lets go of the finger on the way back, so
// the next tap works (the main menu's play button, the fight's pause button).
TEST(Application, AFingerLiftedInTheBackgroundLeavesNoMenuItemDead) {
    struct Case {
        const char* what;
        bool fight;
        engine::Vec2 item;
    } cases[] = {
        {"play button of the main menu", false, {568, 128}},
        {"pause button of the fight", true, {568, 592}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Runner r(headless(), true);
        // By now the main menu must be open, since the first case taps its play button next.
        r.step(30);
        if (c.fight) {
            engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
            r.stepSeconds(3);  // past the round start
        }
        // Counted just before the touches, so that the tap must add exactly one scene change.
        const size_t scenes = r.traceEvents("scene").size();
        r.touch(engine::TouchPhase::Began, 0, c.item.x, c.item.y);
        r.step(2);
        r.background();
        r.touch(engine::TouchPhase::Ended, 0, c.item.x, c.item.y);
        r.step(5);
        r.foreground();
        r.step(2);
        // The same finger number 0 comes down again; a menu still holding the lost touch would not
        // take this tap.
        r.touch(engine::TouchPhase::Began, 0, c.item.x, c.item.y);
        r.step(1);
        r.touch(engine::TouchPhase::Ended, 0, c.item.x, c.item.y);
        r.step(2);
        if (c.fight) {
            EXPECT_TRUE(game::gamePause);
            EXPECT_TRUE(engine::Director::getInstance()->isPaused());
        } else {
            auto changes = r.traceEvents("scene");
            EXPECT_EQ(changes.size(), scenes + 1);
            EXPECT_NE(changes.back().find("ChooseFighter"), std::string::npos);
        }
    }
}

// Without --seed every launch draws from a seed of its own (the arena, the taunt, the
// computer's choices differ from launch to launch), and the trace's first line gives it: the
// same run again with --seed and that number is the same run, line for line.
TEST(Application, EachLaunchHasASeedOfItsOwnThatTheTraceGivesToReplayIt) {
    auto options = [](std::optional<uint64_t> seed) {
        app::Options o;
        o.headless = true;
        o.seed = seed;
        o.fight = "yoran,lumek";
        o.bot = "fighter";
        o.seconds = 20;
        o.writableDir = testing::TempDir() + "tf_app_seed_wd";
        return o;
    };
    struct Run {
        uint64_t seed;
        std::vector<std::string> lines;
    };
    auto run = [](const app::Options& o) {
        app::Runner r(o, true);
        EXPECT_TRUE(r.ok()) << r.error();
        r.run();
        return Run{r.seed(), r.traceLines()};
    };
    const Run first = run(options(std::nullopt)), second = run(options(std::nullopt));
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines[0], "{\"frame\":0,\"event\":\"seed\",\"seed\":" + std::to_string(first.seed) + "}");
    EXPECT_NE(first.seed, second.seed);
    EXPECT_NE(first.lines, second.lines) << "two launches play two different matches";
    const Run again = run(options(first.seed));
    EXPECT_EQ(again.seed, first.seed);
    // The registry's own log lines come with the first fight of the process only.
    auto fromSeed = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& l) { return l.find("\"event\":\"log\"") != std::string::npos; });
        return lines;
    };
    EXPECT_EQ(fromSeed(again.lines), fromSeed(first.lines));
    EXPECT_EQ(run(options(5)).lines.at(0), "{\"frame\":0,\"event\":\"seed\",\"seed\":5}");
}
