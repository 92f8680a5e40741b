#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/replay.h"
#include "app/runner.h"
#include "engine/director.h"
#include "engine/label.h"
#include "game/fight/result_card.h"
#include "files.h"

namespace fs = std::filesystem;
using testfiles::readAll;

namespace {

fs::path freshFolder(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

app::Options headless(const fs::path& writable) {
    app::Options o;
    o.headless = true;
    o.assets = TF_TEST_ASSET_DIR;
    o.writableDir = writable.string();
    o.dumpEvery = 10;
    return o;
}

long frameOf(const std::string& line) {
    auto at = line.find("\"frame\":");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + 8));
}

bool isState(const std::string& line) { return line.find("\"event\":\"state\"") != std::string::npos; }

// The lines of a run's trace that belong to a replay's match: its frames, less the state
// lines of the half second its versus screen fades in (they still show the screen going
// out: the HUD's gauges of the match before, which is no part of this one).
std::vector<std::string> matchLines(const std::vector<std::string>& trace, const app::Replay& r) {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        const long f = frameOf(line);
        if (f < r.start || f >= r.start + r.length) continue;
        if (r.enterFade && isState(line) && f <= r.start + 30) continue;
        out.push_back(line);
    }
    return out;
}

app::Replay readReplay(const fs::path& file) {
    auto parsed = app::parseReplay(readAll(file), app::versionText());
    EXPECT_TRUE(parsed.replay) << file << ": " << parsed.error;
    return parsed.replay.value_or(app::Replay{});
}

// Plays each kept replay back (from its file, or from its link) and compares the traces.
void expectEachReplayPlaysTheSame(const std::vector<std::string>& original, const fs::path& writable, bool asLink) {
    auto names = app::listReplays((writable / "replays").string());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = writable / "replays" / name;
        const app::Replay replay = readReplay(file);
        app::Options o = headless(freshFolder("tf_replay_play"));
        o.replay = asLink ? "http://127.0.0.1:8000/" + app::replayFragment(replay) : file.string();
        app::Runner player(o, true);
        ASSERT_TRUE(player.ok()) << player.error();
        player.run();
        auto played = player.traceLines();
        ASSERT_FALSE(played.empty());
        played.pop_back();  // the state line at the end of the run, of each run
        std::vector<std::string> recorded(original.begin(), original.end() - 1);
        // A match begun at the launch (--fight) has the roster's first lines, which a run in
        // the same process writes only once: compare from the first scene on.
        std::vector<std::string> want = matchLines(recorded, replay), got = matchLines(played, replay);
        if (!replay.enterFade) {
            auto fromScene = [](std::vector<std::string>& v) {
                while (!v.empty() && v.front().find("\"event\":\"scene\"") == std::string::npos) v.erase(v.begin());
            };
            fromScene(want);
            fromScene(got);
        }
        ASSERT_GT(want.size(), 100u);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
        // The match's result went into the playback's own folder, never the player's.
        EXPECT_FALSE(fs::exists(fs::path(o.writableDir) / "replays"));
    }
}

}  // namespace

// Every match of a run is kept as a replay, and each plays back to the same trace line for
// line: a match opened from the menus (its versus screen fades in over the selection), the
// match after a won one (it fades in over the last round, whose HUD is still there), and one
// from --fight; played from the file and from its link.
TEST(Replays, EveryMatchPlaysBackToTheSameTrace) {
    struct Case {
        const char* name;
        std::string fight, script, difficulty;
        uint64_t seed;
        double seconds;
        size_t atLeast;  // replays kept
        bool asLink;
    } cases[] = {
        {"from the menus", "", "at 1 tap 568 128\nat 2 tap 150 480\nat 3.2 tap 270 480\n", "normal", 5, 130, 1, false},
        {"won, and the next", "iruun,hakkor", "", "easy", 11, 200, 2, false},
        {"as links", "iruun,hakkor", "", "easy", 11, 200, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path writable = freshFolder("tf_replay_rec");
        const fs::path script = writable / "menus.script";
        app::Options o = headless(writable);
        o.seed = c.seed;
        o.bot = "fighter";
        o.difficulty = c.difficulty;
        o.difficultyGiven = true;
        o.fight = c.fight;
        o.seconds = c.seconds;
        if (!c.script.empty()) {
            std::ofstream(script) << c.script;
            o.script = script.string();
        }
        std::vector<std::string> original;
        {
            app::Runner recorder(o, true);
            ASSERT_TRUE(recorder.ok()) << recorder.error();
            recorder.run();
            original = recorder.traceLines();
        }
        ASSERT_GE(app::listReplays((writable / "replays").string()).size(), c.atLeast);
        expectEachReplayPlaysTheSame(original, writable, c.asLink);
    }
}

// Broken or foreign replays are refused with what is wrong, never played wrong.
TEST(Replays, ForeignOrBrokenReplaysAreRefusedWithTheReason) {
    app::Replay good;
    good.version = app::versionText().substr(std::string("twelvefists ").size());
    good.fighter = "yoran";
    good.computer = "lumek";
    good.length = 100;
    good.carried = "up=0";
    const std::string text = app::formatReplay(good);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        std::string text, error;
    } cases[] = {
        {"frame 1 tap 1 2\n", "line 1: this is not a replay"},
        {"", "line 0: this is not a replay"},
        {replaced("replay 2", "replay 1"), "line 2: a replay of format 1; this game reads format 2"},
        {replaced("replay 2", "replay 3"), "line 2: a replay of format 3; this game reads format 2"},
        {replaced("version " + good.version, "version 9.9"),
         "recorded by twelvefists 9.9, this is " + app::versionText() + ": matches play differently"},
        {replaced("fighters yoran lumek", "fighters yoran ../../x"), "line 6: \"fighters\" needs two fighters' names"},
        {replaced("random 0 0 0", "random 1 281474976710656 0"), "line 5: \"random\" needs"},
        {replaced("difficulty normal", "difficulty brutal"), "line 7: \"difficulty\" takes"},
        {replaced("counts - -", "counts 3"), "line 10: \"counts\" needs"},
        {text.substr(0, text.find("length")), "line 10: the replay ends before its \"length\" line"},
        {replaced("end 0", "frame 100 tap 1 2\nend 1"), "frame 100: an input after the replay's 100 frames"},
        {replaced("end 0", "frame 5 quit\nend 1"), "frame 5: a replay holds only input"},
        {replaced("end 0", "frame 5 tap 1\nend 1"), "line 13: tap needs X Y"},
        {std::string(app::kReplayMaxBytes + 1, '#'), "it is larger than 16 MB"},
        // Cut short between two lines: the inputs' count at the end is missing or wrong.
        {text.substr(0, text.find("end 0")), "it is cut short: it ends before its \"end\" line"},
        {replaced("end 0", "frame 5 tap 1 2\nend 2"), "it is cut short: its \"end\" line counts 2 inputs, it holds 1"},
        {replaced("end 0", "end"), "line 13: \"end\" needs the count of inputs"},
        {text + "frame 5 tap 1 2\n", "line 14: a line after the replay's \"end\" line"},
    };
    for (const Case& c : cases) {
        auto parsed = app::parseReplay(c.text, app::versionText());
        EXPECT_FALSE(parsed.replay) << c.error;
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
    EXPECT_TRUE(app::parseReplay(text, app::versionText()).replay);

    // The carried values are checked before the match is made.
    app::Options o = headless(freshFolder("tf_replay_bad"));
    const fs::path file = fs::path(o.writableDir) / "bad.replay";
    std::ofstream(file) << replaced("carried up=0", "carried up=7");
    o.replay = file.string();
    app::Runner runner(o);
    EXPECT_FALSE(runner.ok());
    EXPECT_NE(runner.error().find("carried value up cannot be \"7\""), std::string::npos) << runner.error();
    EXPECT_FALSE(runner.usageError());

    // A file cut at a line's end (as "head -n" does) is refused naming the file, not played
    // as a shorter match.
    app::Replay taps = good;
    for (int i = 0; i < 6; ++i) taps.events.push_back({i * 10, app::ScriptEvent::Tap, 0, {896, 244}});
    const std::string whole = app::formatReplay(taps);
    std::ofstream(file, std::ios::trunc) << whole.substr(0, whole.find("frame 30"));
    app::Runner cut(o);
    EXPECT_FALSE(cut.ok());
    EXPECT_EQ(cut.error(), "the replay \"" + file.string() +
                               "\" cannot be played: it is cut short: it ends before "
                               "its \"end\" line");
    std::ofstream(file, std::ios::trunc) << whole;
    EXPECT_TRUE(app::Runner(o).ok());
}

TEST(Replays, LinksRoundTripAndDamagedOnesSaySo) {
    app::Replay r;
    r.version = "0.1";
    r.fighter = "yoran";
    r.computer = "lumek";
    r.length = 20000;
    for (int i = 0; i < 2000; ++i) r.events.push_back({i * 9, app::ScriptEvent::Tap, 0, {896, 244}});
    const std::string link = app::replayFragment(r);
    EXPECT_EQ(link.rfind("#replay=", 0), 0u);
    EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 8),
              std::string::npos);
    EXPECT_LT(link.size(), 8000u);  // 2,000 taps in a few kilobytes
    auto back = app::parseReplayLink("https://example.org/play/" + link + "\n", "twelvefists 0.1");
    ASSERT_TRUE(back.replay) << back.error;
    EXPECT_EQ(app::formatReplay(*back.replay), app::formatReplay(r));

    // A link that unpacks to more than a replay may hold is stopped as it unpacks.
    std::string bomb = app::replayFragment(app::Replay{});  // a well-formed one first
    struct Case {
        std::string link, error;
    } cases[] = {
        {"#replay=", "the link's replay is not URL-safe base64"},
        {"#replay=abc$", "the link's replay is not URL-safe base64"},
        {link.substr(0, link.size() / 8 * 4), "the link's replay cannot be unpacked: its data is cut short or damaged"},
        {"#replay=" + std::string(app::kReplayMaxLinkBytes, 'A'), "the link is longer than 4 MB"},
    };
    for (const Case& c : cases) {
        auto parsed = app::parseReplayLink(c.link, "twelvefists 0.1");
        EXPECT_FALSE(parsed.replay);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(Replays, OnlyTheNewestTwentyAreKept) {
    const fs::path folder = freshFolder("tf_replay_keep");
    app::Replay r;
    r.version = "0.1";
    r.fighter = "yoran";
    r.computer = "lumek";
    r.length = 1;
    std::ofstream(folder / "notes.txt") << "mine";
    for (int i = 0; i < 25; ++i) ASSERT_FALSE(app::saveReplay(folder.string(), r).empty());
    auto names = app::listReplays(folder.string());
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "replay-000025-yoran-lumek.replay");
    EXPECT_EQ(names.back(), "replay-000006-yoran-lumek.replay");
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));  // nothing else in the folder is touched
}

TEST(Replays, ReplayTakesNoOtherInputOrSettings) {
    for (const char* other : {"--script", "--fight", "--seed", "--bot", "--difficulty"}) {
        std::string value = std::string(other) == "--fight"        ? "yoran,lumek"
                            : std::string(other) == "--seed"       ? "1"
                            : std::string(other) == "--bot"        ? "idle"
                            : std::string(other) == "--difficulty" ? "easy"
                                                                   : "x.script";
        auto parsed = app::parseOptions({"--replay", "r.replay", other, value});
        EXPECT_NE(parsed.error.find("--replay plays a match as it was"), std::string::npos) << other;
    }
    app::Options o = headless(freshFolder("tf_replay_missing"));
    o.replay = (fs::path(o.writableDir) / "none.replay").string();
    app::Runner runner(o);
    EXPECT_EQ(runner.error(), "cannot read the replay \"" + o.replay + "\": no such file");
}

// Watching: paused nothing runs but the frames stepped; at half speed a frame every other
// call, at double two; the next round is reached undrawn; and the player's own touches and
// lifecycle never reach the match, which stays the one recorded.
TEST(Replays, PlaybackPausesStepsChangesSpeedSkipsRoundsAndTakesNoLiveInput) {
    const fs::path writable = freshFolder("tf_replay_watch");
    {
        app::Options o = headless(writable);
        o.seed = 11;
        o.bot = "fighter";
        o.difficulty = "easy";
        o.difficultyGiven = true;
        o.fight = "iruun,hakkor";
        o.seconds = 80;
        app::Runner recorder(o);
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        recorder.run();
    }
    const auto names = app::listReplays((writable / "replays").string());
    ASSERT_FALSE(names.empty());
    app::Options o = headless(freshFolder("tf_replay_watch_play"));
    o.replay = (writable / "replays" / names.back()).string();  // the first match
    using C = app::Runner::PlaybackCommand;

    std::vector<std::string> plain;
    {
        app::Runner player(o, true);
        player.run();
        plain = player.traceLines();
    }
    app::Runner player(o, true);
    ASSERT_TRUE(player.ok()) << player.error();
    player.step(100);
    EXPECT_EQ(player.frameNumber(), 100);
    player.playbackCommand(C::Pause);
    player.step(20);
    EXPECT_EQ(player.frameNumber(), 100);
    player.playbackCommand(C::Step);
    player.playbackCommand(C::Step);
    player.step(20);
    EXPECT_EQ(player.frameNumber(), 102);
    player.playbackCommand(C::Pause);
    player.playbackCommand(C::Slower);
    EXPECT_EQ(player.playbackSpeed(), 0.5);
    player.step(20);
    EXPECT_EQ(player.frameNumber(), 112);
    player.playbackCommand(C::Faster);
    player.playbackCommand(C::Faster);
    player.playbackCommand(C::Faster);
    EXPECT_EQ(player.playbackSpeed(), 2);
    player.step(20);
    EXPECT_EQ(player.frameNumber(), 152);
    // Live input, ignored.
    player.tap(896, 244);
    player.touch(engine::TouchPhase::Began, 1, 198.4f, 224);
    player.background();
    player.step(10);
    player.foreground();
    player.back();

    auto rounds = [&] {
        int n = 0;
        for (const std::string& l : player.traceEvents("scene")) n += l.find("\"HelloWorld\"") != std::string::npos;
        return n;
    };
    const int before = rounds();
    player.playbackCommand(C::NextRound);
    EXPECT_EQ(rounds(), before + 1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningSceneName(), "HelloWorld");
    player.playbackCommand(C::Slower);
    player.run();
    auto watched = player.traceLines();
    EXPECT_EQ(watched, plain) << "the same match, however it was watched";
}

// The menu's list: "Replays" lists the kept matches newest first, touching one plays it
// inside the run (the player's counts untouched: its result goes to a folder of its own)
// and the menu comes back at its end.
TEST(Replays, TheMenusListPlaysAKeptMatchAndComesBack) {
    const fs::path writable = freshFolder("tf_replay_list");
    {
        app::Options o = headless(writable);
        o.seed = 11;
        o.bot = "fighter";
        o.fight = "iruun,hakkor";
        o.seconds = 900;
        app::Runner recorder(o);
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        // Until the first match is over (and kept); the next one, begun or not, is kept as
        // the run ends.
        while (recorder.frame())
            if (recorder.frameNumber() % 60 == 0 && !app::listReplays((writable / "replays").string()).empty()) break;
    }
    const auto kept = app::listReplays((writable / "replays").string());
    ASSERT_FALSE(kept.empty());
    const app::Replay first = readReplay(writable / "replays" / kept.back());
    const std::string won = readAll(writable / "\\lastWon.txt"), lost = readAll(writable / "\\lastLost.txt");
    ASSERT_NE(won + lost, "") << "the first match was decided";

    // Replays, then the oldest of the list (the first row, or the second under a newer one).
    const fs::path script = writable / "list.script";
    std::ofstream(script) << "at 1 tap 681.6 44.8\nat 2.5 tap 318 " << (kept.size() == 1 ? "499.2" : "459.5") << "\n";
    app::Options o = headless(writable);
    o.seed = 4;
    o.script = script.string();
    o.seconds = 10 + double(first.length) / 60;
    app::Runner session(o, true);
    ASSERT_TRUE(session.ok()) << session.error();
    session.run();
    std::vector<std::string> scenes;
    for (const std::string& line : session.traceEvents("scene")) {
        const auto at = line.find("\"scene\":\"") + 9;
        scenes.push_back(line.substr(at, line.find('"', at) - at));
    }
    ASSERT_GE(scenes.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + 4),
              (std::vector<std::string>{"LoadScene", "MenuScene", "ReplaysScene", "FightAgainst"}));
    EXPECT_EQ(scenes.back(), "MenuScene") << "back at the menu at its end";
    const long rounds = std::count(scenes.begin(), scenes.end(), "HelloWorld");
    EXPECT_EQ(long(scenes.size()), 5 + rounds) << "nothing but the match's rounds between";
    EXPECT_GE(rounds, 3);
    EXPECT_EQ(long(session.traceEvents("knockout").size()), rounds) << "every round decided, as it was";
    EXPECT_EQ(readAll(writable / "\\lastWon.txt"), won) << "a watched match counts nothing";
    EXPECT_EQ(readAll(writable / "\\lastLost.txt"), lost);
    EXPECT_EQ(app::listReplays((writable / "replays").string()), kept) << "nor is it kept again";
}

// A kept replay cut short (between two lines) is refused from the list too: the list stays,
// and the reason names the file.
TEST(Replays, TheMenusListRefusesACutReplayNamingIt) {
    const fs::path writable = freshFolder("tf_replay_list_cut");
    app::Replay r;
    r.version = app::versionText().substr(std::string("twelvefists ").size());
    r.fighter = "yoran";
    r.computer = "lumek";
    r.length = 600;
    for (int i = 0; i < 6; ++i) r.events.push_back({i * 60, app::ScriptEvent::Tap, 0, {896, 244}});
    const std::string path = app::saveReplay((writable / "replays").string(), r);
    ASSERT_FALSE(path.empty());
    const std::string whole = readAll(path);
    std::ofstream(path, std::ios::trunc) << whole.substr(0, whole.find("frame 180"));
    const fs::path script = writable / "list.script";
    // The list, the cut replay, then the problem's "OK" and the back key.
    std::ofstream(script) << "at 1 tap 681.6 44.8\nat 2.5 tap 318 499.2\nat 4.2 tap 568 221\nat 5 back\n";
    app::Options o = headless(writable);
    o.seed = 4;
    o.script = script.string();
    o.seconds = 6;
    o.treeAt = {4, 4.6};
    app::Runner session(o, true);
    ASSERT_TRUE(session.ok()) << session.error();
    session.run();
    std::string scenes;
    for (const std::string& line : session.traceEvents("scene")) scenes += line.substr(line.find("\"scene\":\"")) + " ";
    EXPECT_EQ(scenes.find("FightAgainst"), std::string::npos) << scenes;
    EXPECT_NE(scenes.find("ReplaysScene"), std::string::npos) << scenes;
    EXPECT_EQ(scenes.substr(scenes.rfind("\"scene\":")).rfind("\"scene\":\"MenuScene\"", 0), 0u)
        << "the back key leaves the list last: " << scenes;
    const std::string name = fs::path(path).filename().string();
    bool said = false;
    for (const std::string& line : session.traceEvents("log"))
        said |= line.find(name) != std::string::npos && line.find("it is cut short") != std::string::npos;
    EXPECT_TRUE(said) << "the reason, naming the file";
    // And on the screen, over the list, for a player who sees no standard error: the file by
    // its name and the reason.
    const std::vector<std::string> trees = session.traceEvents("tree");
    ASSERT_EQ(trees.size(), 2u);
    const std::string& tree = trees[0];
    EXPECT_NE(tree.find("\"text\":\"Cannot play this replay\""), std::string::npos);
    EXPECT_NE(tree.find("\\\"" + name + "\\\""), std::string::npos) << "the file by its name";
    EXPECT_EQ(tree.find(writable.string()), std::string::npos) << "not its whole path";
    EXPECT_NE(tree.find("cut short"), std::string::npos);
    EXPECT_NE(tree.find("\"text\":\"OK\""), std::string::npos);
    EXPECT_EQ(trees[1].find("Cannot play this replay"), std::string::npos) << "OK closes it";
    EXPECT_NE(trees[1].find("yoran vs lumek"), std::string::npos) << "the list stays";
}

// "Watch replay" on the result card plays the match just played, kept at that moment; the
// menu comes back at its end and the match counts once.
TEST(Replays, TheResultCardWatchesTheMatchJustPlayed) {
    const fs::path writable = freshFolder("tf_replay_card");
    app::Options o = headless(writable);
    o.seed = 11;
    o.bot = "fighter";
    o.fight = "iruun,hakkor";
    o.seconds = 1800;
    app::Runner session(o, true);
    ASSERT_TRUE(session.ok()) << session.error();
    auto* director = engine::Director::getInstance();
    game::ResultCard* card = nullptr;
    while (!card && session.frame())
        card = dynamic_cast<game::ResultCard*>(game::Panel::topOf(director->getRunningScene()));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(app::listReplays((writable / "replays").string()).empty()) << "the match is still on";
    const std::string won = readAll(writable / "\\lastWon.txt"), lost = readAll(writable / "\\lastLost.txt");
    session.step(20);  // past the card's guard against taps run on from the fight
    // The card's "Watch replay", where a finger would touch it.
    engine::Vec2 at;
    std::function<void(engine::Node*)> find = [&](engine::Node* n) {
        if (auto* label = dynamic_cast<engine::Label*>(n); label && label->getString() == "Watch replay")
            at = n->getParent()->convertToWorldSpace(n->getPosition());
        for (engine::Node* child : n->getChildren()) find(child);
    };
    find(card);
    ASSERT_NE(at, engine::Vec2());
    const long tapped = session.frameNumber();
    session.tap(at.x, at.y);
    session.step(5);
    const auto kept = app::listReplays((writable / "replays").string());
    ASSERT_EQ(kept.size(), 1u) << "kept as the card was left";
    const app::Replay match = readReplay(writable / "replays" / kept.front());
    // Its last frame is the one the button was let go in (a tap ends on the frame after it).
    EXPECT_EQ(match.start + match.length, tapped + 2);
    session.step(int(match.length) + 60);
    std::vector<std::string> scenes;
    for (const std::string& line : session.traceEvents("scene"))
        if (frameOf(line) > tapped) scenes.push_back(line);
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_NE(scenes.front().find("\"FightAgainst\""), std::string::npos);
    EXPECT_NE(scenes.back().find("\"MenuScene\""), std::string::npos) << "the menu after the replay";
    EXPECT_EQ(readAll(writable / "\\lastWon.txt"), won) << "counted once, when it was played";
    EXPECT_EQ(readAll(writable / "\\lastLost.txt"), lost);
}
