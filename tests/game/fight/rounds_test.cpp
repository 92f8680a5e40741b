#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/particles.h"
#include "fight_driver.h"

using fighttest::aimAt;
using fighttest::Fight;
using game::HelloWorld;

namespace {

// Steps until the round is decided (at most 60 frames); the frame it was decided in, or -1.
long stepUntilKnockOut(Fight& f) {
    for (int i = 0; i < 60 && !game::gameOverCheck; ++i) f.step(1);
    return game::gameOverCheck ? f.runner.frameNumber() - 1 : -1;
}

std::vector<std::string> labelsOn(const engine::Node* hud) {
    std::vector<std::string> out;
    for (const engine::Node* child : hud->getChildren())
        if (auto* label = dynamic_cast<const engine::Label*>(child)) out.push_back(label->getString());
    return out;
}

int count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

std::optional<std::string> readResult(const std::string& dir, const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A hit that takes health to exactly 0 knocks out; one that leaves 0.5 does not. The knock-out
// stops the fight's timers, shows the winner's pose and the K.O, and dims the loser's auras
// unless a crouching attack did it.
TEST(FightRounds, KnockOutAtZeroHealthStopsTheRound) {
    struct Case {
        const char* what;
        float health;
        bool byCrouchingPunch;
        bool knockedOut;
        float auraAfter;
    } cases[] = {
        {"projectile to exactly 0", 10, false, true, 1},
        {"projectile to 0.5", 10.5f, false, false, 480},
        {"crouching punch to 0", 5, true, true, 497},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        f.hud()->computerHealth = c.health;
        if (c.byCrouchingPunch) {
            f.random->arc = {99};
            game::sitting = true;
            f.layer()->makeFighterSitPunch();
            aimAt(f.player()->getChildByTag(401), f.computer());
        } else {
            f.layer()->fighterPowerThrow();
        }
        const long ko = stepUntilKnockOut(f);
        EXPECT_EQ(ko >= 0, c.knockedOut);
        f.step(2);
        HelloWorld* layer = f.layer();
        EXPECT_FLOAT_EQ(f.hud()->computerHealth, c.health - (c.byCrouchingPunch ? 5 : 10));
        EXPECT_FLOAT_EQ(layer->computerAura1->getEmissionRate(), c.auraAfter);
        EXPECT_FLOAT_EQ(layer->computerAura2->getEmissionRate(), c.auraAfter);
        EXPECT_EQ(layer->isScheduled("walkingTick"), !c.knockedOut);
        EXPECT_EQ(layer->isScheduled("roundTransition"), c.knockedOut);
        EXPECT_EQ(f.hud()->koLayer->isVisible(), c.knockedOut);
        if (c.knockedOut) {
            EXPECT_TRUE(game::fighterWon);
            EXPECT_TRUE(fighttest::shows(f.player(), "yoranwon"));
            EXPECT_TRUE(fighttest::shows(f.computer(), "lumekpowerhitcomputer"));
            EXPECT_TRUE(labelsOn(f.hud()).empty() || count(labelsOn(f.hud()), "You Won!") == 0)
                << "round 1 of the match decides nothing";
        }
    }
}

// Three seconds after the knock-out: the next round with the score so far, or, at a side's
// third round win, the end of the match, counted in its result file. A hit landing after the
// knock-out is resolved in full and knocks out again: the wait starts over from it.
TEST(FightRounds, TransitionThreeSecondsLaterGoesOnOrEndsTheMatch) {
    struct Case {
        const char* what;
        int round, fighterWins, computerWins;
        bool playerWins;
        const char* existing;  // the result file's content before, or null
        bool fileIsADirectory;
        bool hitAgain;
        const char* scene;
        int roundAfter, fighterWinsAfter, computerWinsAfter;
        const char* file;  // the result file written, or null
        const char* text;
        const char* label;
        const char* logged = nullptr;  // a log line the transition writes
    } cases[] = {
        {"first round to the player", 1, 0, 0, true, nullptr, false, false, "HelloWorld", 2, 1, 0, nullptr, nullptr,
         nullptr},
        {"second round to the computer", 2, 0, 1, false, nullptr, false, false, "HelloWorld", 3, 0, 2, nullptr, nullptr,
         nullptr},
        {"player's third win", 5, 2, 2, true, nullptr, false, false, "FightAgainst", 5, 2, 2, "\\lastWon.txt", "1",
         "You Won!"},
        {"computer's third win", 5, 2, 2, false, nullptr, false, false, "MenuScene", 5, 2, 2, "\\lastLost.txt", "1",
         "You Lost!"},
        {"lost match counted on", 4, 1, 2, false, "41", false, false, "MenuScene", 4, 1, 2, "\\lastLost.txt", "42",
         "You Lost!"},
        {"damaged count starts again", 3, 2, 0, true, "abc", false, false, "FightAgainst", 3, 2, 0, "\\lastWon.txt",
         "1", "You Won!", "lastWon.txt\\\" does not start with a count; counting from 0"},
        {"a file that cannot be written", 3, 2, 0, true, nullptr, true, false, "FightAgainst", 3, 2, 0, nullptr,
         nullptr, "You Won!"},
        {"hit again after the knock-out", 3, 2, 1, true, nullptr, false, true, "FightAgainst", 3, 2, 1, "\\lastWon.txt",
         "1", "You Won!"},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh(c.round, c.fighterWins, c.computerWins);
        f.settle();
        for (const char* n : {"\\lastWon.txt", "\\lastLost.txt"}) std::filesystem::remove_all(f.writable + n);
        const std::string name = c.playerWins ? "\\lastWon.txt" : "\\lastLost.txt";
        if (c.existing) std::ofstream(f.writable + name) << c.existing;
        if (c.fileIsADirectory) std::filesystem::create_directories(f.writable + name);
        game::copyName(game::fighterNameAgainst, "");
        game::copyName(game::computerNameAgainst, "");
        game::difficultyValAgainst = 0;
        const size_t filesBefore = f.runner.traceEvents("file").size();
        const size_t logsBefore = f.runner.traceEvents("log").size();
        f.throwKnockOut(c.playerWins);
        long ko = stepUntilKnockOut(f);
        ASSERT_GE(ko, 0);
        EXPECT_EQ(game::fighterWon, c.playerWins);
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        if (c.hitAgain) {
            f.step(30);
            f.layer()->fighterPowerThrow();
            const float health = f.hud()->computerHealth;
            for (int i = 0; i < 60 && f.hud()->computerHealth == health; ++i) f.step(1);
            ko = f.runner.frameNumber() - 1;
            EXPECT_FLOAT_EQ(f.hud()->computerHealth, health - 10) << "resolved in full";
        }
        auto labels = labelsOn(f.hud());
        if (c.label) {
            EXPECT_EQ(count(labels, c.label), c.hitAgain ? 2 : 1);
        } else {
            EXPECT_EQ(count(labels, "You Won!") + count(labels, "You Lost!"), 0);
        }

        for (int i = 0; i < 400 && testgame::sceneChanges(f.runner).size() == scenes; ++i) f.step(1);
        auto changes = testgame::sceneChanges(f.runner);
        ASSERT_EQ(changes.size(), scenes + 1);
        // The match's end shows its result card for 2 s first.
        const bool matchOver = std::string(c.scene) != "HelloWorld";
        EXPECT_EQ(changes.back().frame - ko, matchOver ? 301 : 181) << "3 s after the knock-out, at the next frame";
        EXPECT_EQ(changes.back().scene, c.scene);
        EXPECT_EQ(changes.back().transition, "fade");
        EXPECT_DOUBLE_EQ(changes.back().duration, 0.5);
        EXPECT_EQ(game::currentRound, c.roundAfter);
        EXPECT_EQ(game::currentFighterWon, c.fighterWinsAfter);
        EXPECT_EQ(game::currentComputerWon, c.computerWinsAfter);
        EXPECT_STREQ(game::fighterName, "yoran");
        EXPECT_STREQ(game::computerName, "lumek");
        if (std::string(c.scene) == "FightAgainst") {
            // A new match against the same opponent, at the same difficulty.
            EXPECT_STREQ(game::fighterNameAgainst, "yoran");
            EXPECT_STREQ(game::computerNameAgainst, "lumek");
            EXPECT_EQ(game::difficultyValAgainst, 1);
        }
        if (c.logged) {
            auto logs = f.runner.traceEvents("log");
            bool found = false;
            for (size_t i = logsBefore; i < logs.size(); ++i)
                found = found || logs[i].find(c.logged) != std::string::npos;
            EXPECT_TRUE(found) << "a log line naming the damaged file";
        }
        auto music = f.runner.traceEvents("music");
        ASSERT_FALSE(music.empty());
        EXPECT_EQ(testgame::field(music.back(), "file"), "res/sounds/orvalenshutheme1.mp3");

        auto files = f.runner.traceEvents("file");
        files.erase(files.begin(), files.begin() + long(filesBefore));
        if (c.file) {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(testgame::field(files[0], "name"), c.file);
            EXPECT_EQ(testgame::field(files[0], "text"), c.text);
            EXPECT_EQ(readResult(f.writable, c.file), std::string(c.text));
        } else {
            EXPECT_TRUE(files.empty());
        }
        f.step(60);
        EXPECT_EQ(testgame::sceneChanges(f.runner).size(), scenes + 1) << "the transition runs once";
        if (std::string(c.scene) == "HelloWorld") {
            EXPECT_FALSE(game::gameOverCheck) << "a fresh round";
            EXPECT_FLOAT_EQ(game::_hud->fighterHealth, 100);
        }
    }
}

// The count a result file holds, as "%d" reads it, plus one; kept within the int range.
TEST(FightRounds, ResultFilesCountOnFromWhatTheyHold) {
    const std::string longWhiteSpace = std::string(300, ' ') + "\n\t7";
    struct Case {
        const char* before;  // null: no file
        int read;
        const char* after;
    } cases[] = {
        {nullptr, 0, "1"},
        {"41", 41, "42"},
        {"abc", 0, "1"},
        {"", 0, "1"},
        {" \n 7\n", 7, "8"},
        {"12abc", 12, "13"},
        {"-3", -3, "-2"},
        {"+5", 5, "6"},
        {"2147483647", INT_MAX, "2147483647"},
        {"99999999999", INT_MAX, "2147483647"},
        {longWhiteSpace.c_str(), 7, "8"},
    };
    const std::string dir = fighttest::freshWritableDir();
    app::Runner r(fighttest::fightOptions(dir));
    const std::string path = dir + "\\lastLost.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(none)");
        std::filesystem::remove(path);
        if (c.before) std::ofstream(path) << c.before;
        EXPECT_EQ(HelloWorld::readFile(path), c.read);
        HelloWorld::countResult("\\lastLost.txt");
        EXPECT_EQ(readResult(dir, "\\lastLost.txt"), std::string(c.after));
    }
    // A text is written up to its 199th character.
    HelloWorld::saveFile(path, std::string(250, '9'));
    EXPECT_EQ(readResult(dir, "\\lastLost.txt"), std::string(199, '9'));
}

// A result file that is there but cannot be read keeps its count: the match's end says so in
// one log line and writes nothing (a reset to 1 would lose every match counted so far), and
// a named pipe in its place is never waited on.
TEST(FightRounds, AResultFileThatCannotBeReadIsLeftAsItIs) {
    const std::string dir = fighttest::freshWritableDir();
    app::Runner r(fighttest::fightOptions(dir), true);
    const std::string name = "\\lastLost.txt", path = dir + name;
    struct Case {
        const char* what;
        std::function<void()> make;
        std::filesystem::file_type type;
        bool needsNonRoot;
    } cases[] = {
        {"a count the game may not read",
         [&] {
             std::ofstream(path) << "57";
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         std::filesystem::file_type::regular, true},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, std::filesystem::file_type::fifo, false},
        {"a folder", [&] { std::filesystem::create_directory(path); }, std::filesystem::file_type::directory, false},
        {"a link to itself", [&] { std::filesystem::create_symlink(path, path); }, std::filesystem::file_type::symlink,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::cout << "skipped \"" << c.what << "\": permissions do not bind the superuser\n";
            continue;
        }
        std::filesystem::remove_all(path);
        c.make();
        const size_t logs = r.traceEvents("log").size(), files = r.traceEvents("file").size();
        engine::setLogToStderr(false);  // said on standard error even when the log is quiet
        testing::internal::CaptureStderr();
        HelloWorld::countResult(name.c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        engine::setLogToStderr(true);
        EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), c.type);
        EXPECT_EQ(r.traceEvents("file").size(), files) << "nothing written";
        auto lines = r.traceEvents("log");
        ASSERT_EQ(lines.size(), logs + 1);
        EXPECT_NE(lines.back().find("lastLost.txt\\\" cannot be read"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("its count is left as it is"), std::string::npos) << lines.back();
        if (c.needsNonRoot) {
            std::filesystem::permissions(path,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            EXPECT_EQ(readResult(dir, name), std::string("57"));
        }
        std::filesystem::remove_all(path);
    }
}

// Two games ending matches at the same moment both count, and a link planted where a
// temporary file might go is never written through.
TEST(FightRounds, TwoGamesCountingAtOnceLoseNoCount) {
    const std::string dir = fighttest::freshWritableDir();
    engine::FileUtils::getInstance()->setWritablePath(dir);
    const std::string name = "\\lastWon.txt", path = dir + name;
    const std::string victim = dir + "victim";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, path + ".tmp");  // the temporary name of old
    constexpr int kGames = 2, kCounts = 150;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kCounts; ++i) HelloWorld::countResult(name.c_str());
            std::_Exit(0);
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readResult(dir, name), std::to_string(kGames * kCounts));
    EXPECT_EQ(readResult(dir, "victim"), std::string("precious"));
    // Nothing is left behind but the count, the planted link and its target.
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 3u);
}

// The next round is built while this one still runs (until the switch at the next frame, and
// through the fade); a hit landing in this one then must not reach the next round's gauges.
TEST(FightRounds, ARoundOnItsWayOutLeavesTheNextRoundsGaugesAlone) {
    Fight f;
    f.fresh();
    f.settle();
    HelloWorld* leaving = f.layer();
    engine::RefPtr<engine::Scene> next(HelloWorld::createScene("yoran", "lumek", 1, 2, 1, 0));
    game::GameHud* nextHud = game::_hud;
    leaving->fighterPowerThrow();
    f.step(40);
    EXPECT_FLOAT_EQ(nextHud->computerHealth, 100);
    EXPECT_FLOAT_EQ(nextHud->fighterPower, 0);
    EXPECT_FALSE(game::gameOverCheck);
}
