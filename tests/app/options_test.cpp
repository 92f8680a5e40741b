/*
 * Checks the command line from two sides: what the parser and the help text return when called
 * directly, and what the built program does when started as a separate process. The parser tests
 * pass argument lists to app::parseOptions and read back either its error text or the filled
 * options. The process tests go through two helpers that start the binary in a shell, collect one
 * or both output streams and return them with the exit status. Those tests work on real files in
 * folders under the test's temporary directory, some of which are wiped first so that earlier runs
 * leave nothing behind.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "app/options.h"
#include "files.h"

using testfiles::readAll;

namespace {

// What a finished run left behind: its exit status, or -1 if it did not exit normally, and the
// text captured from the streams the helper kept.
struct Result {
    int status;
    std::string out;
};

// Runs the real program; standard error is folded into the output unless dropped.
Result runProgram(const std::string& args, bool keepStderr = true, const std::string& prefix = "") {
    // The prefix goes before the program's path, so it can hold a command such as env that changes
    // the program's environment. It must end in a space, as nothing is put between the two.
    std::string cmd = prefix + std::string(TF_TWELVEFISTS_BIN) + " " + args + (keepStderr ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // The pipe is read to its end before this call, which waits for the command and gives its wait
    // status. Closing earlier could cut the program off while it is still writing.
    int status = pclose(p);
    // WEXITSTATUS means something only after a normal exit. Anything else becomes -1, which
    // matches none of the statuses the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs the real program and keeps only its standard error.
Result runForStderr(const std::string& args) {
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output alone is sent to /dev/null. The other way round both would end in /dev/null
    // and the result would always be empty.
    FILE* p = popen((std::string(TF_TWELVEFISTS_BIN) + " " + args + " 2>&1 >/dev/null").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Counts the lines that contain the given text. The default empty text is found in every line, so
// it counts them all, blank ones included.
size_t countLines(const std::string& text, const std::string& has = "") {
    size_t n = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts, and a final newline adds no empty line.
        // "a\nb\n" gives 2: the second line ends at 3, start becomes 4, which is the size, and the
        // loop stops. "a\nb" gives 2 as well.
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(has) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

}  // namespace

// Each case is an argument list and a part of the error it must give. Only a part is compared, so
// one case can pin the opening words while another with the same option pins the detail after
// them.
TEST(CommandLine, BadUsageNamesTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--frames"}, "--frames needs a whole number"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--seconds", "1e999"}, "--seconds needs a number"},
        {{"--seed", "x1"}, "--seed needs a whole number"},
        // What is wrong, and what a seed may be.
        {{"--seed"}, "--seed needs a whole number from 0 to 18446744073709551615"},
        {{"--seed", "-5"}, "from 0 to 18446744073709551615 in plain digits: \"-5\" is negative"},
        {{"--seed", "18446744073709551616"}, "in plain digits: \"18446744073709551616\" is too large"},
        {{"--seed", "1.5"}, "in plain digits: \"1.5\" is not one"},
        {{"--seed", ""}, "in plain digits: \"\" is not one"},
        {{"--trace"}, "--trace needs a file name or -"},
        {{"--settings"}, "--settings needs a file name"},
        {{"--start", "menu"}, "--start takes"},
        {{"--fight", "yoran"}, "--fight needs two fighters"},
        {{"--screenshot", "a.png"}, "needs --at S after it"},
        {{"--at", "2"}, "--at must follow a --screenshot"},
        // Blanks, signs and hexadecimal are not plain numbers (" -1" once became a huge seed).
        {{"--seed", " -1"}, "--seed needs a whole number"},
        {{"--seed", "+7"}, "--seed needs a whole number"},
        {{"--frames", " 5"}, "--frames needs a whole number"},
        {{"--frames", "+5"}, "--frames needs a whole number"},
        {{"--seconds", "0x10"}, "--seconds needs a number"},
        {{"--seconds", " 1"}, "--seconds needs a number"},
        {{"--tree-at"}, "--tree-at needs a number of seconds"},
        {{"--tree-at", "-1"}, "--tree-at needs a number of seconds"},
        {{"--dump-every", "0"}, "--dump-every needs a whole number of frames, 1 or more"},
        {{"--dump-every", "1.5"}, "--dump-every needs a whole number of frames"},
        {{"--bot"}, "--bot takes idle, masher, random, fighter, turtle or human[:DELAY[,MISS]]"},
        {{"--bot", "human:"}, "--bot takes"},
        {{"--bot", "human:0.25,"}, "--bot takes"},
        {{"--bot", "human:-1"}, "--bot takes"},
        {{"--bot", "human:6"}, "--bot takes"},
        {{"--bot", "human:0.2,101"}, "--bot takes"},
        {{"--bot", "human:0.2,5,1"}, "--bot takes"},
        {{"--bot", "humane"}, "--bot takes"},
        {{"--bot", "champion"}, "--bot takes"},
        {{"--bot", "Fighter"}, "--bot takes"},
        {{"--difficulty", "hard"}, "--difficulty takes beginner, easy or normal"},
        {{"--difficulty"}, "--difficulty takes"},
        // What the player typed is quoted short, and a control byte never reaches the terminal.
        {{"--" + std::string(100000, 'x')}, "unknown option: --" + std::string(78, 'x') + "..."},
        {{"--bo\x1b[2Jgus"}, "unknown option: --bo\\x1b[2Jgus"},
    };
    for (auto& c : cases) {
        auto r = app::parseOptions(c.args);
        // The option is cut to 100 characters here because one case passes a name of 100,000,
        // which would flood a failure's output.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.args[0].substr(0, 100) << ": " << r.error;
        // The bound holds for every case, the huge option included: 16 characters of "unknown
        // option: ", 80 of the option and 3 dots make 99.
        EXPECT_LT(r.error.size(), 200u);
    }
}

// Covers a flag, options with values and options given more than once, all in a single command
// line.
TEST(CommandLine, GoodUsageFillsTheOptions) {
    auto r = app::parseOptions({"--headless", "--seconds",    "2.5",   "--seed",       "42",     "--trace",
                                "-",          "--screenshot", "a.png", "--at",         "1",      "--screenshot",
                                "b.png",      "--at",         "5",     "--start",      "splash", "--tree-at",
                                "7",          "--tree-at",    "0.5",   "--dump-every", "60"});
    // Stops here on an error, because the checks below dereference the seed and index the
    // screenshots.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(r.options.seconds, 2.5);
    EXPECT_EQ(*r.options.seed, 42u);
    EXPECT_EQ(r.options.trace, "-");
    ASSERT_EQ(r.options.screenshots.size(), 2u);
    EXPECT_EQ(r.options.screenshots[1].file, "b.png");
    // Each --at belongs to the --screenshot before it: 1 went to a.png, and 5 goes to b.png.
    EXPECT_DOUBLE_EQ(r.options.screenshots[1].at, 5);
    EXPECT_EQ(r.options.start, "splash");
    // The times stay in the order they were given, 7 before 0.5; the parser does not sort them.
    EXPECT_EQ(r.options.treeAt, (std::vector<double>{7, 0.5}));
    EXPECT_EQ(r.options.dumpEvery, 60);
}

// The folder after --check-assets is optional, so the parser has to look at the next argument: one
// that is an option is handled as such and leaves the folder empty.
TEST(CommandLine, OptionsAfterCheckAssetsAreNotTakenForItsFolder) {
    struct Case {
        std::vector<std::string> args;
        const char* dir;
        bool help;
    } cases[] = {
        {{"--check-assets", "-h"}, "", true},
        {{"--check-assets", "--help"}, "", true},
        {{"--check-assets", "some/tree"}, "some/tree", false},
        {{"--check-assets"}, "", false},
    };
    for (auto& c : cases) {
        auto r = app::parseOptions(c.args);
        // Names the second argument in a failure, or the only one when there is just one: 1 % 2 is
        // 1 and 1 % 1 is 0.
        ASSERT_EQ(r.error, "") << c.args[1 % c.args.size()];
        EXPECT_TRUE(r.options.checkAssets);
        EXPECT_EQ(r.options.checkAssetsDir, c.dir);
        EXPECT_EQ(r.options.help, c.help);
    }
}

// Ties the help to the parser by hand: the texts are looked for in the help, then the values they
// offer are parsed. A value added to the help needs a line in both lists.
TEST(CommandLine, EveryValueTheHelpOffersIsAccepted) {
    const std::string help = app::usage();
    for (const char* listed : {"--help, -h", "--start splash|load", "--bot NAME",
                               "idle, masher, random, fighter or turtle", "human[:DELAY[,MISS]]", "--difficulty LEVEL",
                               "beginner, easy or normal (the default)", "J or Z", "P or Escape", "A punch"})
        EXPECT_NE(help.find(listed), std::string::npos) << listed;
    // The first element spells out its type so that the compiler can deduce the type of the whole
    // list; the bare braces after it have none of their own.
    for (std::vector<std::string> args : {std::vector<std::string>{"-h"},
                                          {"--start", "load"},
                                          {"--start", "splash"},
                                          {"--difficulty", "normal"},
                                          {"--difficulty", "easy"},
                                          {"--difficulty", "beginner"},
                                          {"--bot", "idle"},
                                          {"--bot", "masher"},
                                          {"--bot", "random"},
                                          {"--bot", "fighter"},
                                          {"--bot", "turtle"},
                                          {"--bot", "human"},
                                          {"--bot", "human:0.3"},
                                          {"--bot", "human:0.3,20"},
                                          {"--bot", "human:0,0"}})
        EXPECT_EQ(app::parseOptions(args).error, "") << args.back();
    EXPECT_EQ(app::parseOptions({}).options.difficulty, "normal");
    EXPECT_EQ(app::parseOptions({"--difficulty", "easy"}).options.difficulty, "easy");
    EXPECT_TRUE(app::parseOptions({"-h"}).options.help);
    // "load" is stored as an empty start name, unlike "splash", which is kept as typed.
    EXPECT_EQ(app::parseOptions({"--start", "load"}).options.start, "");
}

// Every option the help lists is one the program takes, and the help says where the assets
// are looked for first (an installed game reads its own tree, not the build's).
TEST(CommandLine, TheHelpListsOnlyOptionsThatExist) {
    std::istringstream help(app::usage());
    int listed = 0;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        // Takes the name from after the indent up to the first space or comma. For "  --start
        // splash|load" the space is at 9, so 9 - 2 = 7 characters from position 2 give "--start";
        // "--help, -h" ends at its comma.
        const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
        ++listed;
        // Any other error is fine here, such as a value of the wrong kind: only the option's own
        // name being unknown means that the help lists something the parser lacks.
        for (const char* value : {"1", "yoran,lumek"}) {
            const std::string error = app::parseOptions({option, value}).error;
            EXPECT_NE(error, "unknown option: " + option);  // a flag leaves the value unknown
        }
    }
    // Keeps the test from passing on nothing: if the help's indent changed, no line would match
    // and the loop would check no option.
    EXPECT_GE(listed, 20);
    EXPECT_NE(app::usage().find("share/twelvefists"), std::string::npos) << app::usage();
}

TEST(CommandLine, ProgramExitsWithStatus2AndTheUsageOnBadUsage) {
    auto r = runProgram("--headless --no-such-option");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("unknown option: --no-such-option"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("usage: twelvefists"), std::string::npos) << r.out;

    // A script that cannot be read counts as bad usage too, with the same status 2, although its
    // option is spelled correctly.
    auto missing = runProgram("--headless --script /nonexistent/script.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("cannot read the script \"/nonexistent/script.txt\""), std::string::npos) << missing.out;
}

TEST(CommandLine, NoDisplayIsARuntimeFailureThatSuggestsHeadless) {
    // Unsetting the three variables leaves SDL no display to find even when the tests run on a
    // desktop. --headless is left out on purpose, so that the program does try to open a window.
    auto r = runProgram("--frames 5 --writable-dir " + testing::TempDir() + "tf_nodisplay", true,
                        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("cannot open a window"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

// The reverse of the check that listed options exist: an option dropped from the help fails here.
TEST(CommandLine, HelpTellsEveryOption) {
    auto r = runProgram("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--headless", "--frames", "--seconds", "--seed", "--writable-dir", "--assets", "--trace",
                            "--script", "--record", "--start", "--fight", "--screenshot", "--check-assets",
                            "--fullscreen", "--settings", "--verbose", "--version", "--tree-at", "--dump-every"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, TraceOnStandardOutputIsJsonLinesOnly) {
    auto dir = testing::TempDir() + "tf_trace_stdout";
    // Standard error is dropped, so the output holds only what went to standard output, where the
    // trace must be alone.
    auto r = runProgram("--headless --seconds 3 --seed 1 --writable-dir " + dir + " --trace -", false);
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.out.empty());
    size_t start = 0, lines = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end - start);
        EXPECT_EQ(line.front(), '{') << line;
        EXPECT_EQ(line.back(), '}') << line;
        ++lines;
        // Needed for a last line without a newline: end + 1 would wrap round to 0 and the loop
        // would start over without end.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    EXPECT_NE(r.out.find("{\"frame\":0,\"event\":\"scene\""), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("\"event\":\"state\""), std::string::npos);
    EXPECT_GE(lines, 2u);
}

// What cannot work is said before the game starts, and nothing the user has is overwritten.
TEST(CommandLine, UnusableFilesAndFoldersAreNamedBeforeTheRun) {
    const std::string dir = testing::TempDir() + "tf_unusable/";
    // Sets up one thing of each kind the cases need: an empty folder, a plain file, a valid script
    // and an existing recording. The folder is wiped first, so no earlier run's output can change
    // a result.
    std::system(("rm -rf " + dir + " && mkdir -p " + dir + "folder && echo keep > " + dir +
                 "file && echo 'at 1 dump' > " + dir + "script.txt && echo kept > " + dir + "old.rec")
                    .c_str());
    // Three frames are enough, since most cases must fail before the first one. The first two
    // cases do not use this prefix because they name a writable folder of their own.
    const std::string run = "--headless --frames 3 --writable-dir " + dir + "w ";
    struct Case {
        std::string args;
        // In these cases 2 goes with inputs that are missing or wrong and with outputs that would
        // overwrite another named file, 1 with outputs that could not be made.
        int status;
        std::string message;
    } cases[] = {
        {"--headless --frames 3 --writable-dir " + dir + "file", 1, "cannot make the writable folder"},
        {"--headless --frames 3 --writable-dir " + dir + "file/sub", 1, "cannot make the writable folder"},
        {run + "--assets " + dir + "nothing", 2, "--assets: \"" + dir + "nothing\" does not exist"},
        {run + "--assets " + dir + "file", 2, "is not a folder"},
        {run + "--assets " + dir + "folder", 2, "holds no asset tree (it has no res/ folder)"},
        {run + "--screenshot " + dir + "nothing/a.png --at 0", 1, "cannot write the screenshot"},
        {run + "--screenshot " + dir + "folder --at 0", 1, "cannot write the screenshot"},
        {run + "--screenshot " + dir + "late.png --at 5", 1, "was not taken: the run stopped after 3 frames"},
        {run + "--script " + dir + "script.txt --record " + dir + "script.txt", 2, "would overwrite the script"},
        {run + "--trace " + dir + "t.json --record " + dir + "t.json", 2, "would overwrite the trace"},
        {run + "--record " + dir + "folder", 1, "it is a folder"},
        {run + "--record " + dir + "old.rec --fight yoran,nobody", 2, "unknown fighter"},
        {run + "--script " + dir + "nothing.txt", 2, "cannot read the script \"" + dir + "nothing.txt\": no such file"},
        {run + "--script " + dir + "folder", 2, "it is a folder"},
    };
    for (const auto& c : cases) {
        auto r = runProgram(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    // The script and the recording a failed start named are as they were.
    EXPECT_EQ(readAll(dir + "script.txt"), "at 1 dump\n");
    // The run that named this recording also named an unknown fighter, so the refusal has to come
    // before the recording is opened for writing.
    EXPECT_EQ(readAll(dir + "old.rec"), "kept\n");
    // A screenshot inside the run is written, with status 0.
    auto good = runProgram(run + "--screenshot " + dir + "good.png --at 0");
    // Time 0 falls inside the three frames, while the 5 seconds of late.png above lie past the end
    // of the run.
    EXPECT_EQ(good.status, 0) << good.out;
}

TEST(CommandLine, VersionIsPrinted) {
    auto r = runProgram("--version", false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, app::versionText() + "\n");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(r.out.rfind("twelvefists 0.", 0), 0u) << r.out;
}

// The diagnostic log goes to the trace always and to standard error only with --verbose; an
// asset problem is one line on standard error either way.
TEST(CommandLine, TheTerminalStaysQuietUnlessVerbose) {
    const std::string dir = testing::TempDir() + "tf_quiet/";
    // bare holds an empty res folder: enough to be accepted as an asset tree, yet every file the
    // game looks for in it is missing.
    std::system(("rm -rf " + dir + " && mkdir -p " + dir + "bare/res").c_str());
    // Both fights share these arguments, the seed included, so they log the same number of lines
    // and can be compared.
    const std::string fight = "--headless --fight yoran,lumek --seconds 12 --seed 1 --writable-dir " + dir + "w ";

    auto quiet = runForStderr(fight + "--trace " + dir + "quiet.json");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    // The trace gives the expected count: the quiet run's log events must equal the lines the
    // verbose run prints to standard error.
    const size_t logLines = countLines(readAll(dir + "quiet.json"), "\"event\":\"log\"");
    // Without this, a fight that logged nothing would make the comparison below hold with zero on
    // both sides.
    EXPECT_GT(logLines, 3u) << "a fight logs";

    auto verbose = runForStderr(fight + "--verbose --trace " + dir + "verbose.json");
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(countLines(verbose.out), logLines) << verbose.out;

    auto bare = runForStderr("--headless --seconds 3 --seed 1 --writable-dir " + dir + "w --assets " + dir +
                             "bare --trace " + dir + "bare.json");
    EXPECT_EQ(bare.status, 0);
    // One line for each problem: a file loaded again with the same fault is not said again.
    std::set<std::string> distinct;
    std::istringstream trace(readAll(dir + "bare.json"));
    // Each line is kept from its first comma on, which drops the leading frame number. The same
    // problem met at frames 0 and 60 then becomes one entry in the set.
    for (std::string line; std::getline(trace, line);)
        if (line.find("\"event\":\"asset-error\"") != std::string::npos) distinct.insert(line.substr(line.find(',')));
    const size_t problems = distinct.size();
    EXPECT_GT(problems, 0u);
    EXPECT_EQ(countLines(bare.out), problems) << bare.out;
    // Together with the total above, this shows that every line on standard error is about an
    // asset and that nothing else was printed.
    EXPECT_EQ(countLines(bare.out, "asset \""), problems) << bare.out;
}
