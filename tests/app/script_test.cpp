#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "app/script.h"

TEST(InputScript, ParsesTimesCommandsAndComments) {
    auto p = app::parseScript(
        "# a comment\n"
        "at 1.5 tap 568 128   # trailing comment\n"
        "frame 10 began 1 100 200\n"
        "frame 10 moved 1 110.5 200\n"
        "\n"
        "at 0.1 dump\n"
        "frame 12 ended 1 110.5 200\n"
        "at 3 background\nat 4 foreground\nat 5 back\nat 6 quit\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.events.size(), 9u);
    EXPECT_EQ(p.events[0].frame, 6);  // 0.1 s is the nearest frame, 6
    EXPECT_EQ(p.events[0].kind, app::ScriptEvent::Dump);
    EXPECT_EQ(p.events[1].kind, app::ScriptEvent::Began);  // same frame: file order
    EXPECT_EQ(p.events[2].kind, app::ScriptEvent::Moved);
    EXPECT_FLOAT_EQ(p.events[2].location.x, 110.5f);
    EXPECT_EQ(p.events[4].frame, 90);
    EXPECT_EQ(p.events[4].kind, app::ScriptEvent::Tap);
    EXPECT_EQ(p.events[8].kind, app::ScriptEvent::Quit);
}

TEST(InputScript, MalformedLinesAreRejectedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap 1 2\n", "line 1: expected"},
        {"at x tap 1 2\n", "line 1: bad time"},
        {"\nframe -1 dump\n", "line 2: bad frame"},
        {"when 1 dump\n", "line 1: a line starts with"},
        {"at 1 tap 5\n", "line 1: tap needs X Y"},
        {"at 1 began 1 2\n", "line 1: began needs ID X Y"},
        {"at 1 moved a 2 3\n", "line 1: moved needs ID X Y"},
        {"at 1 jump\n", "line 1: unknown command \"jump\""},
        {"at 1 quit now\n", "line 1: quit takes no arguments"},
        {"at 1 tap nan 2\n", "line 1: tap needs X Y"},
    };
    for (auto& c : cases) {
        auto p = app::parseScript(c.text);
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << c.text << " -> " << p.error;
        EXPECT_TRUE(p.events.empty());
    }
}

TEST(InputScript, FormattedEventsReadBackTheSame) {
    app::ScriptEvent e{42, app::ScriptEvent::Moved, 3, {123.25f, 0.1f}};
    auto p = app::parseScript(app::formatScriptEvent(e) + "\n");
    ASSERT_EQ(p.events.size(), 1u);
    EXPECT_EQ(p.events[0].frame, 42);
    EXPECT_EQ(p.events[0].id, 3);
    EXPECT_EQ(p.events[0].location.x, 123.25f);
    EXPECT_EQ(p.events[0].location.y, 0.1f);
}

TEST(InputScript, RecordedRunReplaysToTheSameTrace) {
    std::string dir = testing::TempDir();
    std::string record = dir + "tf_record.txt", writable = dir + "tf_record_wd";
    app::Options o;
    o.headless = true;
    o.seed = 5;
    o.writableDir = writable;
    o.record = record;
    o.seconds = 8;
    std::vector<std::string> first;
    {
        app::Runner r(o, true);
        ASSERT_TRUE(r.ok()) << r.error();
        // Wander about the screen as a player would: taps, a drag, a trip to the background.
        r.stepSeconds(2);
        r.tap(568, 128);
        r.stepSeconds(1);
        r.touch(engine::TouchPhase::Began, 1, 150, 480);
        r.step(3);
        r.touch(engine::TouchPhase::Moved, 1, 160, 470);
        r.step();
        r.touch(engine::TouchPhase::Ended, 1, 160, 470);
        r.dump();
        r.stepSeconds(1);
        r.background();
        r.step(20);
        r.foreground();
        r.tap(300, 480);
        r.run();
        first = r.traceLines();
    }
    ASSERT_GT(first.size(), 2u);
    o.record.clear();
    o.script = record;
    app::Runner replay(o, true);
    ASSERT_TRUE(replay.ok()) << replay.error();
    replay.run();
    EXPECT_EQ(replay.traceLines(), first);
}
