#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system.h"
#include "engine/trace.h"

using namespace engine;

TEST(Random, SeededSourcesRepeatTheirDrawsAndSeedsDiffer) {
    auto draw = [](uint64_t seed) {
        setRandomSource(makeSeededRandom(seed));
        std::vector<long> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(long(engine::arc4random() % 1000) * 100000 + engine::lrand48() % 100000);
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

namespace {
// Sets an environment variable for a test's length (unset: null), the old value back after.
class EnvFor {
public:
    EnvFor(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvFor() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};
}  // namespace

// The writable folder by default: an empty or relative XDG_DATA_HOME counts as unset, so the
// counts go to ~/.local/share/twelvefists/, never to /twelvefists/ or the working folder. All
// under a home of the test's own: the default folder is made when it is first asked for, and
// nothing may be made in the home of whoever runs the tests.
TEST(WritablePath, AnEmptyOrRelativeDataHomeMeansTheDefault) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fakeHome = testing::TempDir() + "tf_xdg_home";
    std::filesystem::remove_all(fakeHome);
    std::filesystem::create_directories(fakeHome);
    {
        EnvFor home("HOME", fakeHome.c_str());
        for (const char* data : {"", "relative/data"}) {
            SCOPED_TRACE(std::string("XDG_DATA_HOME=\"") + data + "\"");
            EnvFor dataHome("XDG_DATA_HOME", data);
            files->setWritablePath("");
            EXPECT_EQ(files->getWritablePath(), fakeHome + "/.local/share/twelvefists/");
        }
    }
    EXPECT_FALSE(std::filesystem::exists("relative")) << "nothing made in the working folder";
    // As at the start: found again (in the real home) only when asked for.
    files->setWritablePath("");
    std::filesystem::remove_all(fakeHome);
}

// No fallback to the working folder: a data folder SDL cannot make (XDG_DATA_HOME naming a
// file) leaves the writable path empty, and the problem names it.
TEST(WritablePath, ADataFolderThatCannotBeMadeIsNoneAndSaysWhy) {
    FileUtils* files = FileUtils::getInstance();
    const std::string dir = testing::TempDir() + "tf_xdg_file";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string notAFolder = dir + "/data";
    { std::ofstream(notAFolder) << "a file"; }
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string data = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", notAFolder.c_str(), 1);
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), "");
    const std::string why = files->writableProblem();
    EXPECT_NE(why.find(notAFolder), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists("twelvefists")) << "nothing made in the working folder";

    // A folder that is there but given up (found unwritable at the start) stays given up.
    files->setWritablePath(dir);
    EXPECT_EQ(files->writableProblem(), "");
    files->giveUpWritablePath("it is not writable");
    EXPECT_EQ(files->getWritablePath(), "");
    EXPECT_EQ(files->writableProblem(), "it is not writable");
    if (oldData) setenv("XDG_DATA_HOME", data.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    files->setWritablePath(testing::TempDir());
}

// A message quotes at most 80 characters of what it read (escapes counted as shown), escapes
// what a terminal would act on, and never cuts a character in half.
TEST(Quoted, InputIsShortEscapedAndWhole) {
    const std::string x78(78, 'x'), x79(79, 'x'), x80(80, 'x');
    std::string nuls;  // twenty escapes of four characters fill the eighty
    for (int i = 0; i < 20; ++i) nuls += R"(\x00)";
    struct Case {
        std::string input;
        std::string shown;
    } cases[] = {
        {"mute", R"("mute")"},
        {std::string("mu\0ted", 6), R"("mu\x00ted")"},
        {"a\tb\nc\r\x1b[31m\x7f", R"("a\tb\nc\r\x1b[31m\x7f")"},
        {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
        {std::string(1000000, 'x'), std::string(R"(")").append(x80).append(R"(..." (1000000 bytes))")},
        {x79 + "\xc3\xa9tail", std::string(R"(")").append(x79).append(R"(..." (85 bytes))")},
        {x78 + "\xc3\xa9", std::string(R"(")").append(x78).append("\xc3\xa9\"")},
        {std::string(100, '\0'), std::string(R"(")").append(nuls).append(R"(..." (100 bytes))")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(engine::quoted(c.input), c.shown);
    }
    EXPECT_EQ(engine::excerpt(std::string(100, 'y'), 10), std::string(10, 'y').append("..."));
}

// The game's own line and word splitting gives what the C++ streams gave the replay, script
// and carried-state readers: std::getline's lines, and the words `>>` reads from each.
TEST(TextLines, LinesAndWordsAreTheStreamsOnes) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "",
        "\n",
        "\n\n",
        "one",
        "one\n",
        "one\n\ntwo\n\n",
        "frame 1 tap 2 3\r\nframe 2 back\r\n",
        " \t lead  and trail \t ",
        "a\vb\fc\rd",
        "nul\0byte \0 x"s,
        "\xc3\xa9t\xc3\xa9 caf\xc3\xa9\xc2\xa0non-breaking",
        "\x85next-line\xa0latin-1",
        "\x1f\x7f control",
        std::string(5000, 'w') + " " + std::string(3, 'z') + "\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(engine::quoted(text));
        std::vector<std::string> streamLines, lines;
        std::vector<std::vector<std::string>> streamWords, words;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            streamLines.push_back(line);
            std::istringstream w(line);
            streamWords.emplace_back();
            for (std::string word; w >> word;) streamWords.back().push_back(word);
        }
        engine::TextLines reader(text);
        for (std::string_view line; reader.next(line);) {
            lines.emplace_back(line);
            words.push_back(engine::splitWords(line));
        }
        EXPECT_EQ(lines, streamLines);
        EXPECT_EQ(words, streamWords);
        std::istringstream whole(text);
        std::vector<std::string> streamAll;
        for (std::string word; whole >> word;) streamAll.push_back(word);
        EXPECT_EQ(engine::splitWords(text), streamAll);
    }
}

// A plain read gives the whole file, bytes as they are, up to the size asked for; a file
// larger than that, a folder, a pipe or nothing at all reads as nothing.
TEST(ReadFile, TheWholeFileWithinItsLimitOrNothing) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "tf_read_file";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const std::string binary("\0\x01\xff\r\n\x1a text", 10);
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        size_t limit;
        std::optional<std::string> read;
    } cases[] = {
        {write("binary", binary), 10, binary},
        {write("empty", ""), 0, std::string()},
        {write("big", std::string(300000, 'b')), 300000, std::string(300000, 'b')},
        {write("over", "eleven char"), 10, std::nullopt},
        {(dir / "missing").string(), 100, std::nullopt},
        {(dir / "folder").string(), 100, std::nullopt},
        {pipe, 100, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::getInstance()->readFile(c.path, c.limit), c.read) << c.path;
    fs::remove_all(dir);
}

// A write replaces the file whole and keeps the mode asked for, whatever the umask.
TEST(ReplaceFile, TheNewTextArrivesWithTheModeAskedFor) {
    const std::string dir = testing::TempDir() + "tf_replace_file";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/file.txt";
    const mode_t oldMask = ::umask(077);
    std::string error;
    ASSERT_TRUE(replaceFile(path, "one", 0640, &error)) << error;
    ::umask(oldMask);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
    EXPECT_FALSE(replaceFile(dir + "/missing/file.txt", "two", 0644, &error));
    EXPECT_NE(error.find("temporary file"), std::string::npos) << error;
}

// What a killed game left of its writes goes at the next start: only the game's own
// temporary names, only regular files of this user, only those untouched for a minute.
TEST(StaleTemporaries, OnlyTheGamesOwnOldOnesGo) {
    const std::string dir = testing::TempDir() + "tf_stale_temporaries";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    struct Case {
        std::string name;
        bool old;
        bool goes;
    } cases[] = {
        {"\\lastLost.txt.tmp-4242-0-1a2b3c", true, true},
        {"\\lastWon.txt.tmp-17-12-ff", true, true},
        {"settings.ini.tmp-99-3-abcdef", true, true},
        {"settings.ini.Ab3xZ9", true, true},  // the older settings writer's names
        {"\\lastLost.txt.tmp-4242-0-1a2b3c-x", true, false},
        {"\\lastLost.txt.tmp-", true, false},
        {"notes.txt", true, false},
        {"settings.ini", true, false},
        {"\\lastLost.txt", true, false},
        {"settings.ini.Ab3xZ", true, false},
        {"settings.ini.tmp-1-2-3", false, false},  // a live game's, seconds old
    };
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const Case& c : cases) {
        std::ofstream(dir + "/" + c.name) << "x";
        if (c.old) std::filesystem::last_write_time(dir + "/" + c.name, old);
    }
    // A link of such a name is never followed nor removed.
    std::ofstream(dir + "/target") << "keep";
    std::filesystem::create_symlink("target", dir + "/\\lastWon.txt.tmp-1-1-1");
    EXPECT_EQ(removeStaleTemporaries(dir), 4);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir + "/" + c.name), !c.goes) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/\\lastWon.txt.tmp-1-1-1"));

    // With a stem, only that file's temporaries go.
    for (const char* name : {"twelvefists.ini.tmp-5-5-5", "other.ini.tmp-5-5-5"}) {
        std::ofstream(dir + "/" + name) << "x";
        std::filesystem::last_write_time(dir + "/" + name, old);
    }
    EXPECT_EQ(removeStaleTemporaries(dir, "twelvefists.ini"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir + "/other.ini.tmp-5-5-5"));
}
