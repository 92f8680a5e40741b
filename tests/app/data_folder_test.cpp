// Where the counts and the settings go when the game starts: the player's data folder or
// nowhere, never the working folder, and what a killed game left there tidied away.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/runner.h"
#include "engine/system.h"
#include "game/fight/hello_world.h"

namespace {

std::string freshDir(const char* name) {
    const std::string dir = testing::TempDir() + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A data folder that cannot be made (XDG_DATA_HOME names a file): said once at the start, the
// game plays on, a finished match is not counted and the settings are not saved, and nothing
// lands in the working folder.
TEST(DataFolder, OneThatCannotBeMadeIsSaidOnceAndNothingGoesToTheWorkingFolder) {
    const std::string dir = freshDir("tf_no_data_folder");
    const std::string work = dir + "/work";
    std::filesystem::create_directories(work);
    { std::ofstream(dir + "/data") << "not a folder"; }
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string data = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath("");
    const auto oldWorking = std::filesystem::current_path();
    std::filesystem::current_path(work);

    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.fight = "yoran,lumek";  // a match begins: its replay is not kept either
    testing::internal::CaptureStderr();
    {
        app::Runner r(o, true);
        ASSERT_TRUE(r.ok()) << r.error();
        r.step(600);
        game::HelloWorld::countResult("\\lastWon.txt");
        game::HelloWorld::countResult("\\lastLost.txt");
        app::Settings s = r.settings();
        s.muted = true;
        std::string error;
        EXPECT_FALSE(r.saveSettings(s, &error));
        EXPECT_NE(error.find("no data folder"), std::string::npos) << error;
        EXPECT_EQ(r.traceEvents("file").size(), 0u);
        size_t notCounted = 0;
        for (const std::string& l : r.traceEvents("log")) notCounted += l.find("not counted") != std::string::npos;
        EXPECT_GE(notCounted, 3u) << "in the trace: once at the start, once per match";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(oldWorking);
    if (oldData) setenv("XDG_DATA_HOME", data.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    files->setWritablePath(testing::TempDir());

    EXPECT_EQ(count(err, "cannot use the data folder"), 1u) << err;
    EXPECT_NE(err.find(dir + "/data"), std::string::npos) << "names the folder: " << err;
    EXPECT_NE(err.find("not counted in this run"), std::string::npos) << err;
    EXPECT_EQ(count(err, "\n"), 1u) << "one line, once: " << err;
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing in the working folder";
}

// The game's own temporary files that a kill left in the writable folder (and beside a
// settings file kept elsewhere) go at the next start; a fresh one, maybe a live game's, stays.
TEST(DataFolder, AStartRemovesWhatAKilledGameLeft) {
    const std::string dir = freshDir("tf_killed_leftovers");
    const std::string elsewhere = freshDir("tf_killed_leftovers_settings");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    std::filesystem::create_directories(dir + "/replays");
    const std::string stale[] = {dir + "/\\lastLost.txt.tmp-4242-0-1a2b3c", dir + "/\\lastWon.txt.tmp-77-3-ff",
                                 dir + "/settings.ini.q8ZrT1", dir + "/replays/replay-000007.txt.tmp-9-1-77",
                                 elsewhere + "/mine.ini.tmp-5-0-abc"};
    for (const std::string& f : stale) {
        std::ofstream(f) << "7";
        std::filesystem::last_write_time(f, old);
    }
    const std::string fresh = dir + "/\\lastLost.txt.tmp-4243-0-1a2b3d";
    std::ofstream(fresh) << "8";
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.writableDir = dir;
    o.settings = elsewhere + "/mine.ini";
    app::Runner r(o, true);
    ASSERT_TRUE(r.ok()) << r.error();
    for (const std::string& f : stale) EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists(fresh));
}
