/*
 * Tests the text format for scripted input: parsing it, refusing bad lines, and writing events so
 * that they read back unchanged. The last test joins these in the real program, where a run driven
 * by a script records its input and a second run fed with that recording must leave an identical
 * trace.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <algorithm>
#include <cstdlib>

#include "app/script.h"
#include "files.h"

using testfiles::readAll;

// The lines are deliberately out of time order. The parser turns seconds into frames at 60 a
// second, sorts by frame and keeps the file's order within one frame, so the tap written first
// ends up fifth.
TEST(InputScript, ParsesTimesCommandsAndComments) {
    auto p = app::parseScript(
        "# a comment\n"
        "at 1.5 tap 568 128   # trailing comment\n"
        "frame 10 began 1 100 200\n"
        "frame 10 moved 1 110.5 200\n"
        "\n"
        "at 0.1 dump\n"
        "frame 12 ended 1 110.5 200\n"
        "at 3 background\nat 4 foreground\nat 5 back\nat 6 quit\nframe 361 tree\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.events.size(), 10u);
    EXPECT_EQ(p.events[0].frame, 6);  // 0.1 s is the nearest frame, 6
    EXPECT_EQ(p.events[0].kind, app::ScriptEvent::Dump);
    EXPECT_EQ(p.events[1].kind, app::ScriptEvent::Began);  // same frame: file order
    EXPECT_EQ(p.events[2].kind, app::ScriptEvent::Moved);
    EXPECT_FLOAT_EQ(p.events[2].location.x, 110.5f);
    // 1.5 seconds times 60 is frame 90, after the dump and the three touch events.
    EXPECT_EQ(p.events[4].frame, 90);
    EXPECT_EQ(p.events[4].kind, app::ScriptEvent::Tap);
    EXPECT_EQ(p.events[8].kind, app::ScriptEvent::Quit);
    EXPECT_EQ(p.events[9].kind, app::ScriptEvent::Tree);
}

// One bad line rejects the whole script. Blank lines count towards the line number, and
// coordinates must be finite and fit a float: 1e300 and -1e39 are valid doubles but too large.
TEST(InputScript, MalformedLinesAreRejectedWithTheirLineNumber) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"tap 1\n", "line 1: expected"},
        {"tap 1 2\n", "line 1: a line starts with \"at\" or \"frame\""},
        {"at x tap 1 2\n", "line 1: bad time"},
        {"\nframe -1 dump\n", "line 2: bad frame"},
        {"when 1 dump\n", "line 1: a line starts with"},
        {"at 1 tap 5\n", "line 1: tap needs X Y"},
        {"at 1 began 1 2\n", "line 1: began needs ID X Y"},
        {"at 1 moved a 2 3\n", "line 1: moved needs ID X Y"},
        {"at 1 jump\n", "line 1: unknown command \"jump\""},
        {"at 1 quit now\n", "line 1: quit takes no arguments"},
        {"at 1 tap nan 2\n", "line 1: tap needs X Y"},
        {"at 1 tap 1e300 2\n", "line 1: tap needs X Y"},
        {"at 1 began 1 5 -1e39\n", "line 1: began needs ID X Y"},
        {"at 1 " + std::string(5000, 'g') + "\n", "line 1: unknown command \"gggggggggggggggggggg...\""},
        {"frame 9" + std::string(5000, '9') + " dump\n", "line 1: bad frame \"99999999999999999999...\""},
    };
    for (auto& c : cases) {
        auto p = app::parseScript(c.text);
        // The expected text must stand at the very start of the message, so the line number is
        // checked with it.
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << c.text << " -> " << p.error;
        EXPECT_LT(p.error.size(), 100u) << "a message quotes a long word only in part";
        EXPECT_TRUE(p.events.empty());
    }
}

TEST(InputScript, FormattedEventsReadBackTheSame) {
    app::ScriptEvent tree{7, app::ScriptEvent::Tree, 0, {}};
    auto t = app::parseScript(app::formatScriptEvent(tree) + "\n");
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].kind, app::ScriptEvent::Tree);
    EXPECT_EQ(t.events[0].frame, 7);

    // 0.1f has no exact binary form, so the exact comparisons below hold only if the formatter
    // writes enough digits to restore the same float.
    app::ScriptEvent e{42, app::ScriptEvent::Moved, 3, {123.25f, 0.1f}};
    auto p = app::parseScript(app::formatScriptEvent(e) + "\n");
    ASSERT_EQ(p.events.size(), 1u);
    EXPECT_EQ(p.events[0].frame, 42);
    EXPECT_EQ(p.events[0].id, 3);
    EXPECT_EQ(p.events[0].location.x, 123.25f);
    EXPECT_EQ(p.events[0].location.y, 0.1f);
}

namespace {
// Returns the raw result of std::system, which callers compare only with 0.
int run(const std::string& args) {
    return std::system((std::string(TF_TWELVEFISTS_BIN) + " " + args + " 2>/dev/null").c_str());
}
}  // namespace

// Two separate runs of the program: the game keeps process-wide state (the roster registry),
// so a replay is a new process, as a player's or a tester's would be.
TEST(InputScript, RecordedRunReplaysToTheSameTrace) {
    std::string dir = testing::TempDir();
    std::string script = dir + "tf_script.txt", record = dir + "tf_record.txt";
    std::string first = dir + "tf_trace1.txt", second = dir + "tf_trace2.txt";
    {
        // Wander about the screen as a player would: taps, a drag, a trip to the background.
        std::ofstream out(script);
        // Mixes seconds and frames within one drag: it begins at 3 seconds, which is frame 180,
        // then moves at 183 and ends at 184.
        out << "at 2 tap 568 128\nat 3 began 1 150 480\nframe 183 moved 1 160 470\nframe 184 ended 1 160 470\n"
               "at 4 dump\nat 5 background\nat 5.5 foreground\nat 6 tap 300 480\nat 6.5 back\n";
    }
    // Seed, length and writable folder are the same for both runs, leaving the source of the input
    // as the difference that could alter the trace.
    std::string common = " --headless --seed 5 --seconds 8 --writable-dir " + dir + "tf_record_wd";
    ASSERT_EQ(run(common + " --script " + script + " --record " + record + " --trace " + first), 0);
    ASSERT_EQ(run(common + " --script " + record + " --trace " + second), 0);
    std::string a = readAll(first), b = readAll(second);
    // Two empty or broken traces would also be equal, so the first must be shown to have content.
    EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 5);
    EXPECT_NE(a.find("\"event\":\"state\""), std::string::npos);
    EXPECT_EQ(a, b);
    std::string rec = readAll(record);
    // The recording gives times as frames, whatever the script used: 2 seconds become frame 120
    // and 4 seconds frame 240.
    EXPECT_NE(rec.find("frame 120 tap 568 128"), std::string::npos) << rec;
    EXPECT_NE(rec.find("frame 240 dump"), std::string::npos) << rec;
}
