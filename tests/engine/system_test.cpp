#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/system.h"
#include "engine/trace.h"

using namespace engine;

TEST(Random, SeededSourcesRepeatTheirDrawsAndSeedsDiffer) {
    auto draw = [](uint64_t seed) {
        setRandomSource(makeSeededRandom(seed));
        std::vector<long> v;
        for (int i = 0; i < 50; ++i) v.push_back(long(engine::arc4random() % 1000) * 100000 + engine::lrand48() % 100000);
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    setRandomSource(nullptr);
}

TEST(Random, SeededLrand48MatchesTheSystemGeneratorForTheSameSeed) {
    // Our generator is the same 48-bit sequence as the C library's, seeded as srand48 seeds.
    setRandomSource(makeSeededRandom(12345));
    ::srand48(12345);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::lrand48(), ::lrand48());
    setRandomSource(nullptr);
}

TEST(Random, LrandStaysInItsRangeAndSpreadsOverTen) {
    setRandomSource(makeSeededRandom(1));
    int counts[10] = {};
    for (int i = 0; i < 10000; ++i) {
        long v = engine::lrand48();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1L << 31);
        ++counts[v % 10];
    }
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    setRandomSource(nullptr);
}

// A broken asset loaded again and again (a fighter's sheet each round) is one line on standard
// error, while the trace still has every attempt; another problem is its own line.
TEST(AssetErrors, EachProblemIsSaidOnceOnStandardErrorAndTracedEveryTime) {
    std::vector<std::string> traced;
    trace::setSink([&](const std::string& line) {
        if (line.find("\"asset-error\"") != std::string::npos) traced.push_back(line);
    });
    setLogToStderr(false);  // as the game runs without --verbose
    testing::internal::CaptureStderr();
    reportAssetError("res/images/once.plist", "not a readable XML property list");
    reportAssetError("res/images/once.plist", "not a readable XML property list");
    reportAssetError("res/images/once.plist", "file not found");
    const std::string err = testing::internal::GetCapturedStderr();
    trace::setSink(nullptr);
    setLogToStderr(true);
    EXPECT_EQ(err,
              "asset \"res/images/once.plist\": not a readable XML property list\n"
              "asset \"res/images/once.plist\": file not found\n");
    EXPECT_EQ(traced.size(), 3u);
}

// The writable folder by default: an empty or relative XDG_DATA_HOME counts as unset, so the
// counts go to ~/.local/share/twelvefists/, never to /twelvefists/ or the working folder.
TEST(WritablePath, AnEmptyOrRelativeDataHomeMeansTheDefault) {
    FileUtils* files = FileUtils::getInstance();
    const std::string before = files->getWritablePath();
    const char* oldHome = std::getenv("HOME");
    const std::string home = oldHome ? oldHome : "";
    const std::string fakeHome = testing::TempDir() + "tf_xdg_home";
    setenv("HOME", fakeHome.c_str(), 1);
    for (const char* data : {"", "relative/data"}) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=\"") + data + "\"");
        setenv("XDG_DATA_HOME", data, 1);
        files->setWritablePath("");
        EXPECT_EQ(files->getWritablePath(), fakeHome + "/.local/share/twelvefists/");
    }
    unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", home.c_str(), 1);
    files->setWritablePath(before);
}
