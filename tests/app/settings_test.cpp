#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "app/settings.h"
#include "engine/trace.h"
#include "game/fight/match_state.h"
#include "files.h"

using testfiles::readAll;

namespace {

using app::Scaling;
using app::Settings;
using app::TouchOverlay;
using game::Control;

std::vector<SDL_Keycode> keysOf(const Settings& s, Control c) { return s.keys[size_t(c)]; }

std::string tempDir(const char* name) {
    std::string dir = testing::TempDir() + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Settings, EveryValueIsRead) {
    auto file = app::parseSettings(
        "# mine\n"
        "[sound]\nmusic = 40\neffects=0\nmuted = yes\n"
        "[window]\nfullscreen = on\nscaling = Letterbox\n"
        "[fight]\ntouch-overlay = always\ndifficulty = easy\nhaptics = no\n"
        "[keys]\npunch = Q\nblock = Left Ctrl, Comma\n");
    EXPECT_TRUE(file.problems.empty());
    const Settings& s = file.settings;
    EXPECT_EQ(s.musicVolume, 40);
    EXPECT_EQ(s.effectsVolume, 0);
    EXPECT_TRUE(s.muted);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.scaling, Scaling::Letterbox);
    EXPECT_EQ(s.overlay, TouchOverlay::Always);  // not the desktop's default, fade
    EXPECT_EQ(s.difficulty, "easy");
    EXPECT_FALSE(s.haptics);
    EXPECT_TRUE(app::Settings{}.haptics) << "on by default";
    EXPECT_EQ(keysOf(s, Control::Punch), std::vector<SDL_Keycode>{SDLK_q});
    EXPECT_EQ(keysOf(s, Control::Block), (std::vector<SDL_Keycode>{SDLK_LCTRL, SDLK_COMMA}));
    EXPECT_EQ(keysOf(s, Control::Kick), (std::vector<SDL_Keycode>{SDLK_k, SDLK_x})) << "untouched: the default";
}

// A line the game cannot use keeps the default of what it meant, names its line and why,
// and the good lines around it still count.
TEST(Settings, ABadLineKeepsItsDefaultAndSaysWhichLine) {
    struct Case {
        const char* line;
        const char* reasonHas;
    } cases[] = {
        {"music = 101", "0 to 100"},
        {"music = -5", "0 to 100"},
        {"music = loud", "\"loud\""},
        {"music = 50.5", "whole number"},
        {"music = ", "0 to 100"},
        {"volume = 20", "unknown setting \"volume\" in [sound]"},
        {"muted = perhaps", "yes or no"},
        {"this is garbage", "not a setting"},
        {"[sound", "not a setting"},
        {"= 20", "not a setting"},
        {"music = 30", "set already on line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto file = app::parseSettings(std::string("[sound]\nmusic = 70\neffects = 20\n") + c.line + "\n");
        if (std::string(c.line) == "music = 30") {
            ASSERT_EQ(file.problems.size(), 1u);
            EXPECT_EQ(file.settings.musicVolume, 70) << "the first one counts";
            EXPECT_STREQ(file.problems[0].outcome, "that line counts") << "not the default";
        } else {
            file = app::parseSettings(std::string("[sound]\neffects = 20\n") + c.line + "\n");
            ASSERT_EQ(file.problems.size(), 1u);
            EXPECT_EQ(file.problems[0].line, 3);
            EXPECT_EQ(file.settings.musicVolume, 100);
        }
        EXPECT_NE(file.problems[0].reason.find(c.reasonHas), std::string::npos) << file.problems[0].reason;
        EXPECT_EQ(file.settings.effectsVolume, 20) << "the good line still counts";
        EXPECT_FALSE(file.canSave());
    }
}

TEST(Settings, SectionsAndValuesOfEachKind) {
    struct Case {
        const char* text;
        int problemLine;  // 0: none
        const char* reasonHas;
    } cases[] = {
        {"music = 20\n", 1, "before any [section]"},
        {"[video]\nmode = 3\nsize = 4\n", 1, "unknown section [video]"},  // said once, for the section
        {"[window]\nscaling = zoom\n", 2, "stretch or letterbox"},
        {"[window]\nfullscreen = 2\n", 2, "yes or no"},
        {"[fight]\ntouch-overlay = never\n", 2, "always or fade"},
        {"[fight]\ndifficulty = hard\n", 2, "beginner, easy or normal"},
        {"[fight]\nhaptics = often\n", 2, "haptics takes yes or no"},
        {"; a comment\n\n  [ SOUND ]  \n  MUSIC=  5 \n", 0, ""},
        {"\xEF\xBB\xBF[sound]\r\nmusic = 5\r\n", 0, ""},  // a byte-order mark and CRLF, as some editors save
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto file = app::parseSettings(c.text);
        if (c.problemLine == 0) {
            EXPECT_TRUE(file.problems.empty());
            continue;
        }
        ASSERT_EQ(file.problems.size(), 1u) << file.problems[1].reason;
        EXPECT_EQ(file.problems[0].line, c.problemLine);
        EXPECT_NE(file.problems[0].reason.find(c.reasonHas), std::string::npos) << file.problems[0].reason;
        EXPECT_EQ(file.settings, Settings()) << "everything stays at its default";
    }
    EXPECT_EQ(app::parseSettings("[SOUND]\nMUSIC=  5\n").settings.musicVolume, 5);
}

// A key written for one control is taken from the control that had it by default; two lines
// giving one key, a key of no name and the game's own keys are refused.
TEST(Settings, KeysMoveFromTheirDefaultsAndNeverPressTwoControls) {
    auto file = app::parseSettings("[keys]\npunch = A\njump =\n");
    EXPECT_TRUE(file.problems.empty());
    EXPECT_EQ(keysOf(file.settings, Control::Punch), std::vector<SDL_Keycode>{SDLK_a});
    EXPECT_EQ(keysOf(file.settings, Control::Left), std::vector<SDL_Keycode>{SDLK_LEFT}) << "A went to punch";
    EXPECT_TRUE(keysOf(file.settings, Control::Jump).empty()) << "an empty list is no key";

    struct Case {
        const char* line;
        const char* reasonHas;
    } cases[] = {
        {"kick = Q", "is the key of punch already (line 2)"},
        {"kick = Nonsense", "unknown key \"Nonsense\""},
        {"kick = K,, X", "missing between commas"},
        {"kick = Escape", "the game's own"},
        {"kick = F11", "the game's own"},
        {"kick = m", "the game's own"},
        {"fire = F", "unknown setting \"fire\" in [keys]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto bad = app::parseSettings(std::string("[keys]\npunch = Q\n") + c.line + "\n");
        ASSERT_EQ(bad.problems.size(), 1u);
        EXPECT_EQ(bad.problems[0].line, 3);
        EXPECT_NE(bad.problems[0].reason.find(c.reasonHas), std::string::npos) << bad.problems[0].reason;
        EXPECT_EQ(keysOf(bad.settings, Control::Kick), (std::vector<SDL_Keycode>{SDLK_k, SDLK_x}));
        EXPECT_EQ(keysOf(bad.settings, Control::Punch), std::vector<SDL_Keycode>{SDLK_q});
    }
}

TEST(Settings, KeyNamesRoundTrip) {
    for (SDL_Keycode k : {SDLK_a, SDLK_SPACE, SDLK_LSHIFT, SDLK_RETURN, SDLK_F5, SDLK_COMMA, SDLK_KP_4, SDLK_SLASH}) {
        SCOPED_TRACE(app::keyName(k));
        EXPECT_EQ(app::keyFromName(app::keyName(k)), k);
    }
    EXPECT_EQ(app::keyFromName("left shift"), SDLK_LSHIFT) << "names are read in any case";
    EXPECT_EQ(app::keyFromName(","), SDLK_UNKNOWN) << "the comma separates keys; it is written Comma";
}

// A new file lists every setting with its default; read back it gives the same settings.
TEST(Settings, ANewFileReadsBackAsWritten) {
    Settings s;
    s.musicVolume = 35;
    s.scaling = Scaling::Letterbox;
    s.keys[size_t(Control::Pause)] = {SDLK_COMMA, SDLK_PAUSE};
    const std::string text = app::formatSettings(app::SettingsFile(), s);
    for (const char* has : {"[sound]", "music = 35", "scaling = letterbox", "[keys]", "pause = Comma, Pause",
                            "block = Left Shift, Right Shift, B"})
        EXPECT_NE(text.find(has), std::string::npos) << has << "\n" << text;
    auto back = app::parseSettings(text);
    EXPECT_TRUE(back.problems.empty()) << back.problems[0].reason;
    EXPECT_EQ(back.settings, s);
}

// Changing one setting changes its line only; the player's comments, order and other lines
// stay, and a setting the file did not have joins its section (or a new one).
TEST(Settings, AChangeRewritesOnlyItsLine) {
    const std::string text = "# my settings\n[window]\n# big screen\nfullscreen = no   \n\n[sound]\nmusic = 80\n";
    auto file = app::parseSettings(text);
    ASSERT_TRUE(file.problems.empty());
    file.exists = true;
    Settings s = file.settings;
    s.fullscreen = true;
    s.effectsVolume = 10;
    s.overlay = TouchOverlay::Always;  // the desktop's default is fade
    EXPECT_EQ(app::formatSettings(file, s),
              "# my settings\n[window]\n# big screen\nfullscreen = yes\n\n[sound]\nmusic = 80\neffects = 10\n"
              "\n[fight]\ntouch-overlay = always\n");
    EXPECT_EQ(app::formatSettings(file, file.settings), text) << "nothing changed: the same text";

    // A file that starts with a byte-order mark keeps it, and its first section is found.
    const std::string marked = "\xEF\xBB\xBF[sound]\nmusic = 80\n";
    auto markedFile = app::parseSettings(marked);
    ASSERT_TRUE(markedFile.problems.empty()) << markedFile.problems[0].reason;
    markedFile.exists = true;
    s = markedFile.settings;
    s.effectsVolume = 10;
    EXPECT_EQ(app::formatSettings(markedFile, s), "\xEF\xBB\xBF[sound]\nmusic = 80\neffects = 10\n");
}

// A settings file kept elsewhere and linked into place stays a link: the change goes to the
// file it points to.
TEST(Settings, SavingThroughALinkWritesWhereItPoints) {
    const std::string dir = tempDir("tf_settings_link");
    const std::string real = dir + "/dotfiles/twelvefists.ini", link = dir + "/settings.ini";
    std::filesystem::create_directories(dir + "/dotfiles");
    { std::ofstream(real, std::ios::binary) << "[sound]\nmusic = 30\n"; }
    std::filesystem::create_symlink("dotfiles/twelvefists.ini", link);
    auto file = app::loadSettings(link);
    ASSERT_TRUE(file.problems.empty());
    Settings s = file.settings;
    s.muted = true;
    std::string error;
    ASSERT_TRUE(app::saveSettings(file, s, &error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readAll(real), "[sound]\nmusic = 30\nmuted = yes\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/dotfiles"), {}), 1) << "no temporary file left";
}

TEST(Settings, SavingIsAtomicAndNeverTouchesAFileWithProblems) {
    const std::string dir = tempDir("tf_settings_save");
    const std::string path = dir + "/settings.ini";

    auto missing = app::loadSettings(path);
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.problems.empty());
    Settings s;
    s.muted = true;
    std::string error;
    ASSERT_TRUE(app::saveSettings(missing, s, &error)) << error;
    EXPECT_EQ(app::loadSettings(path).settings, s);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

    // A file with a bad line is the player's to mend: it stays byte for byte.
    const std::string bad = "[sound]\nmusic = loud\nmuted = yes\n";
    { std::ofstream(path, std::ios::binary) << bad; }
    auto withProblem = app::loadSettings(path);
    ASSERT_EQ(withProblem.problems.size(), 1u);
    EXPECT_TRUE(withProblem.settings.muted);
    s.muted = false;
    EXPECT_FALSE(app::saveSettings(withProblem, s, &error));
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_EQ(readAll(path), bad);

    // A folder that cannot be written: the old file stays, and the error says why.
    if (geteuid() != 0) {
        const std::string good = "[sound]\nmusic = 10\n";
        { std::ofstream(path, std::ios::binary) << good; }
        auto file = app::loadSettings(path);
        chmod(dir.c_str(), 0555);
        s = file.settings;
        s.musicVolume = 90;
        EXPECT_FALSE(app::saveSettings(file, s, &error));
        EXPECT_FALSE(error.empty());
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(readAll(path), good);
    }

    // What cannot be read as a file at all is one problem for the whole file.
    auto folder = app::loadSettings(dir);
    ASSERT_EQ(folder.problems.size(), 1u);
    EXPECT_EQ(folder.problems[0].line, 0);
    EXPECT_EQ(folder.settings, Settings());
}

// The game reads settings.ini from its writable folder, or the file --settings names, and
// says each unusable line in the trace as well.
TEST(Settings, TheGameReadsItsFileAndTracesItsProblems) {
    const std::string dir = tempDir("tf_settings_run");
    { std::ofstream(dir + "/settings.ini") << "[sound]\nmusic = 30\nloud = yes\n"; }
    { std::ofstream(dir + "/other.ini") << "[window]\nscaling = letterbox\n"; }
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.writableDir = dir;
    {
        app::Runner r(o, true);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.settings().musicVolume, 30);
        auto errors = r.traceEvents("settings-error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"line\":3"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("unknown setting \\\"loud\\\" in [sound]"), std::string::npos) << errors[0];
    }
    o.settings = dir + "/other.ini";
    app::Runner r(o, true);
    EXPECT_EQ(r.settings().musicVolume, 100);
    EXPECT_EQ(r.settings().scaling, Scaling::Letterbox);
    EXPECT_TRUE(r.traceEvents("settings-error").empty());
}

// The settings' difficulty holds unless the command line names one.
TEST(Settings, DifficultyComesFromTheFileUnlessGivenOnTheCommandLine) {
    const std::string dir = tempDir("tf_settings_difficulty");
    { std::ofstream(dir + "/settings.ini") << "[fight]\ndifficulty = easy\n"; }
    struct Case {
        std::vector<std::string> args;
        game::Difficulty expected;
    } cases[] = {
        {{"--headless", "--writable-dir", dir}, game::Difficulty::Easy},
        {{"--headless", "--writable-dir", dir, "--difficulty", "normal"}, game::Difficulty::Normal},
        {{"--headless", "--writable-dir", dir + "/none"}, game::Difficulty::Normal},
        {{"--headless", "--writable-dir", dir, "--difficulty", "beginner"}, game::Difficulty::Beginner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto parsed = app::parseOptions(c.args);
        ASSERT_EQ(parsed.error, "");
        game::computerDifficulty =
            game::Difficulty::Normal == c.expected ? game::Difficulty::Easy : game::Difficulty::Normal;
        app::Runner r(parsed.options, true);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(game::computerDifficulty, c.expected);
    }
}

// Normal is one game however it is chosen: no settings file, "difficulty = normal" in it, or
// --difficulty normal give the same trace, line for line (bots playing whole rounds, every
// frame's state); an easier level gives another.
TEST(Settings, NormalIsTheSameGameHoweverItIsChosen) {
    const std::string dir = tempDir("tf_settings_normal");
    { std::ofstream(dir + "/normal.ini") << "[fight]\ndifficulty = normal\n"; }
    { std::ofstream(dir + "/none.ini") << "# nothing set\n"; }
    struct Match {
        const char* fight;
        uint64_t seed;
        const char* bot;
    } matches[] = {{"yoran,lumek", 3, "fighter"}, {"iruun,quorran", 8, "human"}, {"medro,ezzrak", 5, "turtle"}};
    for (const Match& m : matches) {
        SCOPED_TRACE(m.fight);
        // Each run a process of its own, as a player's: the match state starts afresh.
        auto traceWith = [&](const std::string& extra) {
            const std::string writable = dir + "/wd", trace = dir + "/trace.jsonl";
            std::filesystem::remove_all(writable);
            std::filesystem::create_directories(writable);
            std::filesystem::remove(trace);
            const std::string cmd = std::string(TF_TWELVEFISTS_BIN) + " --headless --writable-dir " + writable +
                                    " --assets " + TF_TEST_ASSET_DIR + " --fight " + m.fight + " --seed " +
                                    std::to_string(m.seed) + " --bot " + m.bot +
                                    " --seconds 45 --dump-every 1 --trace " + trace + " " + extra + " >/dev/null 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
            return readAll(trace);
        };
        // No settings file at all (none in the writable folder, none named).
        const std::string none = traceWith("");
        EXPECT_GT(std::count(none.begin(), none.end(), '\n'), 2700);
        // Compared whole, not printed: a difference would fill the screen.
        EXPECT_TRUE(traceWith("--settings " + dir + "/none.ini") == none) << "a file that sets nothing";
        EXPECT_TRUE(traceWith("--settings " + dir + "/normal.ini") == none) << "difficulty = normal";
        EXPECT_TRUE(traceWith("--difficulty normal") == none) << "--difficulty normal";
        EXPECT_FALSE(traceWith("--difficulty easy") == none) << "--difficulty easy";
    }
}

// The README's settings block is a file the game reads without a problem, and it gives the
// defaults: a player may copy it as it stands.
TEST(Settings, TheReadmeShowsAUsableFileOfTheDefaults) {
    const std::string readme = readAll(TF_TEST_FIXTURE_DIR "/../../README.md");
    const size_t at = readme.find("\n    [sound]\n");
    ASSERT_NE(at, std::string::npos) << "no settings block in the README";
    std::string block;
    std::istringstream lines(readme.substr(at + 1));
    for (std::string line; std::getline(lines, line) && (line.empty() || line.rfind("    ", 0) == 0);)
        block += (line.empty() ? "" : line.substr(4)) + "\n";
    auto file = app::parseSettings(block);
    for (const auto& p : file.problems) ADD_FAILURE() << "line " << p.line << ": " << p.reason;
    EXPECT_EQ(file.settings, Settings());
    EXPECT_NE(block.find("pause = P"), std::string::npos) << block;
}

// Two games share one settings.ini: each writes only what it changed onto the file as it is
// then, so one's mute and the other's full screen both stay.
TEST(Settings, TwoGamesKeepEachOthersChanges) {
    const std::string dir = tempDir("tf_settings_two_games");
    const std::string path = dir + "/settings.ini";
    { std::ofstream(path, std::ios::binary) << "# mine\n[sound]\nmusic = 40\n"; }
    auto a = app::loadSettings(path), b = app::loadSettings(path);
    std::string error;
    Settings muted = a.settings;
    muted.muted = true;  // game A presses M
    ASSERT_TRUE(app::saveSettings(a, muted, &error)) << error;
    Settings full = b.settings;
    full.fullscreen = true;  // game B, which read the file before, presses F11
    ASSERT_TRUE(app::saveSettings(b, full, &error)) << error;
    EXPECT_EQ(readAll(path), "# mine\n[sound]\nmusic = 40\nmuted = yes\n\n[window]\nfullscreen = yes\n");
    EXPECT_TRUE(b.settings.muted) << "B now knows what the file says";

    // A then unmutes: its own change goes, B's full screen stays.
    Settings unmuted = a.settings;
    unmuted.muted = false;
    ASSERT_TRUE(app::saveSettings(a, unmuted, &error)) << error;
    EXPECT_EQ(app::loadSettings(path).settings.fullscreen, true);
    EXPECT_EQ(app::loadSettings(path).settings.muted, false);
}

// Many saves from two processes at once: each process's last change is in the file (the
// folder's lock keeps one from writing over the other's between its read and its write).
TEST(Settings, TwoGamesSavingAtOnceLoseNoChange) {
    const std::string dir = tempDir("tf_settings_at_once");
    const std::string path = dir + "/settings.ini";
    constexpr int kSaves = 40;
    std::vector<pid_t> games;
    for (int g = 0; g < 2; ++g) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto file = app::loadSettings(path);
            bool ok = true;
            for (int i = 1; i <= kSaves; ++i) {
                Settings s = file.settings;
                (g == 0 ? s.musicVolume : s.effectsVolume) = i;
                ok = app::saveSettings(file, s, nullptr) && ok;
            }
            std::_Exit(ok ? 0 : 1);
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto file = app::loadSettings(path);
    EXPECT_TRUE(file.problems.empty());
    EXPECT_EQ(file.settings.musicVolume, kSaves) << readAll(path);
    EXPECT_EQ(file.settings.effectsVolume, kSaves) << readAll(path);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
}

// A settings.ini the player made read-only is never replaced (the rename would do it in a
// writable folder); a writable one keeps its mode.
TEST(Settings, AReadOnlyFileIsNeverReplaced) {
    const std::string dir = tempDir("tf_settings_read_only");
    const std::string path = dir + "/settings.ini";
    const std::string text = "[sound]\nmusic = 40\n";
    { std::ofstream(path, std::ios::binary) << text; }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    auto file = app::loadSettings(path);
    Settings s = file.settings;
    s.muted = true;
    std::string error;
    EXPECT_FALSE(app::saveSettings(file, s, &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(readAll(path), text);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(app::saveSettings(file, s, &error)) << error;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the player's mode stays";
    EXPECT_EQ(readAll(path), text + "muted = yes\n");
}

// A file of thousands of bad lines, a huge line or one with a NUL in it: each line said is
// short and whole, at most 20 of them and then how many more.
TEST(Settings, ProblemsAreSaidShortlyAndAtMostTwentyLines) {
    std::string text = "[sound]\n" + std::string(1 << 19, 'x') + "\n" + std::string("mu\0ted = yes\n", 13);
    for (int i = 0; i < 1000; ++i) text += "bad line\n";
    const std::string dir = tempDir("tf_settings_many_problems");
    { std::ofstream(dir + "/settings.ini", std::ios::binary) << text; }
    auto file = app::loadSettings(dir + "/settings.ini");
    EXPECT_EQ(file.problems.size() + file.unlistedProblems, 1002u);
    EXPECT_FALSE(file.canSave());
    std::vector<std::string> traced;
    engine::trace::setSink([&](const std::string& line) { traced.push_back(line); });
    testing::internal::CaptureStderr();
    app::reportSettingsProblems(file);
    const std::string err = testing::internal::GetCapturedStderr();
    engine::trace::setSink(nullptr);
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 21u) << err.substr(0, 2000);
    EXPECT_EQ(traced.size(), 21u);
    for (const std::string& l : lines) EXPECT_LT(l.size(), 300u) << l.substr(0, 300);
    EXPECT_NE(lines[0].find("line 2: not a setting"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("(524288 bytes)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("unknown setting \"mu\\x00ted\" in [sound]; the default stays"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[20].find("982 more lines the game cannot use, not listed"), std::string::npos) << lines[20];
    EXPECT_NE(traced[20].find("\"line\":0"), std::string::npos) << traced[20];
}
