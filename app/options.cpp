/*
 * Reads the command line into an Options, and finds the asset folder and version text that go with
 * it. `parseOptions` walks the arguments once: options that take a name go through the
 * kNamedOptions table, the others through a chain of comparisons, with number helpers that write
 * their result only on success. The first bad argument ends the walk with a message in `error`, so
 * `checkTogether` sees only options that each read well. For assets, `assetSearchPath` lists the
 * candidates, `findAssetDir` tests them and `defaultAssetDir` adds a fallback.
 */
#include "app/options.h"

#include "app/player_bot.h"
#include "engine/system.h"
#include "game/fight/difficulty.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

// Only plain digits: strtol and strtoull would also take leading blanks and a sign, and
// strtoull turns " -1" into a huge number.
bool plainDigitsFirst(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Takes decimal digits alone, up to what a long holds on the platform; "", "-3" and "12x" are
// refused and leave `out` as it was.
bool parseLong(const std::string& s, long& out) {
    if (!plainDigitsFirst(s)) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would make
    // a good number fail.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || v < 0) return false;
    out = v;
    return true;
}

bool parseSeconds(const std::string& s, double& out) {
    // A decimal number: no blanks, sign or hexadecimal form, which strtod would also take.
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    // The filter above lets signs through for exponents such as 1e-3, so a leading sign is refused
    // here; ".5" may begin with its point.
    if (!plainDigitsFirst(s) && s[0] != '.') return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // `*end` catches text that passes the filter but is no number: "1-2" stops at the minus. 1e400
    // sets errno, and 10000000 is the largest value taken.
    if (errno || *end || !std::isfinite(v) || v < 0 || v > 1e7) return false;
    out = v;
    return true;
}

// Separate from `parseLong` because a seed may use all 64 bits; one more than 18446744073709551615
// sets errno and is refused.
bool parseSeed(const std::string& s, uint64_t& out) {
    if (!plainDigitsFirst(s)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

}  // namespace

// main prints this for --help and after a bad command line. The text is written by hand, so a
// change to the options, to `defaultKeyMap` or to the controller buttons needs one here too.
std::string usage() {
    return R"(usage: twelvefists [options]
  Twelve Fists: pick a fighter, beat the computer three rounds out of five.

  --fullscreen           open the window full screen
  --settings FILE        the settings file (default: settings.ini in the writable folder)
  --headless             no window and no sound; the game runs as fast as it can
  --frames N             stop after N frames (60 frames are one second of game time)
  --seconds S            stop after S seconds of game time
  --seed N               deterministic random numbers: the same seed and input give the same run
                         (without it, a seed of the launch's own; the trace's first line
                         gives the seed used)
  --writable-dir DIR     where the won/lost counts are kept (default: the user's data folder)
  --assets DIR           the asset tree to load (default: share/twelvefists beside the
                         installed program's bin/, else the generated tree of the build)
  --trace FILE           write what happens as JSON lines to FILE ("-": standard output)
  --script FILE          play the input script FILE (touches, taps, background, dump, quit)
  --record FILE          write every input as a script to FILE, to replay it later
  --replay FILE|LINK     play back a recorded match: a file of the replays folder, or a
                         shared link (...#replay=...)
  --share FILE           print the link of the replay FILE and exit
  --start splash|load    open the logo splash screens before the loading screen (splash),
                         or the loading screen straight away (load, the default)
  --fight STEM,STEM      go straight to the versus screen of these two fighters
  --screenshot FILE      with --at S: save the frame at S seconds of game time as a PNG
  --at S                 the time of the --screenshot before it
  --tree-at S            write the node tree of the screen at S seconds into the trace
                         (repeatable)
  --dump-every N         write a state line into the trace every N frames
  --bot NAME             a bot plays the player's side through the HUD's controls:
                         idle, masher, random, fighter or turtle (deterministic
                         under --seed), or human[:DELAY[,MISS]]: the fighter's play as
                         a person's, seeing the computer DELAY s late (default 0.25)
                         and missing MISS % of its touches (default 10)
  --difficulty LEVEL     beginner, easy or normal (the default): the easier levels make
                         the computer slower, weaker and less guarded and help the player
  --check-assets [DIR]   check an asset tree (default: the game's) and list every problem
  --verbose              the diagnostic log on standard error too (it always goes to the trace)
  --version              show the version
  --help, -h             show this help

Controls (the default keys; settings.ini can change them, and the menu's How to play shows
the keys in force):
  walk, jump, crouch     the arrows or W A S D (up jumps, down crouches)
  punch, kick            J or Z, K or X (crouching: a low punch or kick)
  power throw            L or C, with half a power gauge or more
  jump, block            space, shift or B
  pause                  P or Escape (Escape also goes back, skips the versus screen and,
                         on the menu, asks before quitting)
  menus                  the arrows move the highlight, Enter or space presses
  window                 F11 or Alt+Enter full screen, M sound off and on, Ctrl+Q quit
  controller             the pad or left stick, A punch, B kick, X power, Y jump, the
                         shoulder buttons block, Start pause, Back goes back
)";
}

std::vector<std::string> assetSearchPath() {
    std::vector<std::string> dirs;
    std::error_code ec;
    // On Linux this link names the running program; where it cannot be read, `ec` is set and the
    // entry is left out. For /usr/bin/twelvefists the two parents give /usr, so the folder is
    // /usr/share/twelvefists.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back((self.parent_path().parent_path() / "share" / "twelvefists").string());
#ifdef TF_DEFAULT_ASSET_DIR
    dirs.push_back(TF_DEFAULT_ASSET_DIR);
#endif
    return dirs;
}

// The first candidate with a "res" folder wins, so an installed tree goes before the build's.
// Passing `ec` makes an unreadable path count as no match instead of throwing. The result is empty
// when none fits.
std::string findAssetDir() {
    std::error_code ec;
    for (const std::string& dir : assetSearchPath())
        if (std::filesystem::is_directory(dir + "/res", ec)) return dir;
    return {};
}

// The result may name a folder that does not exist: with no usable tree it is the last candidate,
// or "assets" when there are no candidates. `findAssetDir` tells whether a tree was found.
std::string defaultAssetDir() {
    std::string found = findAssetDir();
    if (!found.empty()) return found;
    auto dirs = assetSearchPath();
    return dirs.empty() ? "assets" : dirs.back();
}

// main also hands this text to `parseReplay`, so changing its wording affects more than --version.
std::string versionText() {
#ifdef TF_VERSION
    return std::string("twelvefists ") + TF_VERSION;
#else
    return "twelvefists";
#endif
}

namespace {

// The options whose value is a name (a file, a folder, a link), and what each needs.
struct NamedOption {
    const char* option;
    // The member of Options to fill, which lets one branch in `parseOptions` serve each row.
    std::string Options::*value;
    const char* needs;
};
// A new row is enough for the parser to accept an option, whose value then must not be empty.
const NamedOption kNamedOptions[] = {
    {"--settings", &Options::settings, "a file name"},
    {"--writable-dir", &Options::writableDir, "a folder"},
    {"--assets", &Options::assets, "a folder"},
    {"--trace", &Options::trace, "a file name or -"},
    {"--script", &Options::script, "a file name"},
    {"--record", &Options::record, "a file name"},
    {"--replay", &Options::replay, "a replay file or link"},
    {"--share", &Options::share, "a replay file"},
};

// Compares whole arguments, so "--trace=x" finds no row and ends as an unknown option.
const NamedOption* namedOption(const std::string& arg) {
    for (const NamedOption& n : kNamedOptions)
        if (arg == n.option) return &n;
    return nullptr;
}

// What is wrong with options that each read well but do not go together, or "".
std::string checkTogether(const Options& o) {
    // A replay is the whole of a match's input and settings: nothing may add to it.
    if (!o.replay.empty() &&
        (!o.script.empty() || !o.fight.empty() || !o.bot.empty() || o.seed || o.difficultyGiven || !o.start.empty()))
        return "--replay plays a match as it was: it takes no --script, --fight, --bot, --seed, "
               "--difficulty or --start";
    // A time still at -1 means that no --at came for this file; `parseSeconds` never gives a
    // negative one.
    for (auto& s : o.screenshots)
        if (s.at < 0) return "--screenshot " + engine::quoted(s.file) + " needs --at S after it";
    return {};
}

}  // namespace

// Later values replace earlier ones, but --screenshot and --tree-at add to their lists. When
// `error` is set, `options` may be half filled, so main looks at `error` first: "--help --bogus"
// reports the unknown option.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop goes on after it. The value is taken as it stands,
        // even with a leading dash, which lets "--trace -" work.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (const NamedOption* named = namedOption(a)) {
            std::string& name = o.*(named->value);
            if (!value(name) || name.empty()) return fail(std::string(named->option) + " needs " + named->needs);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frames") {
            if (!value(v) || !parseLong(v, o.frames)) return fail("--frames needs a whole number of frames");
        } else if (a == "--seconds") {
            if (!value(v) || !parseSeconds(v, o.seconds)) return fail("--seconds needs a number of seconds");
        } else if (a == "--seed") {
            uint64_t seed = 0;
            if (!value(v)) return fail("--seed needs a whole number from 0 to 18446744073709551615");
            if (!parseSeed(v, seed)) {
                // What is wrong with it, and what a seed may be.
                const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
                // Picks the reason to give: "-5" is negative, 18446744073709551616 is too large,
                // and "+5" or an empty value is not a number in plain digits.
                const bool negative =
                    v.size() > 1 && v[0] == '-' && v.find_first_not_of("0123456789", 1) == std::string::npos;
                return fail(
                    "--seed needs a whole number from 0 to 18446744073709551615 in plain digits: " + engine::quoted(v) +
                    (negative ? " is negative"
                     : digits ? " is too large"
                              : " is not one"));
            }
            o.seed = seed;
        } else if (a == "--start") {
            if (!value(v) || (v != "splash" && v != "load")) return fail("--start takes \"splash\" or \"load\"");
            // The default is stored as "", so to `checkTogether` "--start load" looks the same as
            // no --start.
            o.start = v == "splash" ? "splash" : "";
        } else if (a == "--fight") {
            // Only the comma is checked here, not the names around it.
            if (!value(o.fight) || o.fight.find(',') == std::string::npos)
                return fail("--fight needs two fighters, as STEM,STEM");
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshots.push_back({v, -1});
        } else if (a == "--at") {
            double at = 0;
            if (!value(v) || !parseSeconds(v, at)) return fail("--at needs a number of seconds");
            // An --at belongs to the screenshot just before it; a second one finds the time
            // already set and is refused.
            if (o.screenshots.empty() || o.screenshots.back().at >= 0)
                return fail("--at must follow a --screenshot FILE");
            o.screenshots.back().at = at;
        } else if (a == "--tree-at") {
            double at = 0;
            if (!value(v) || !parseSeconds(v, at)) return fail("--tree-at needs a number of seconds");
            o.treeAt.push_back(at);
        } else if (a == "--dump-every") {
            if (!value(v) || !parseLong(v, o.dumpEvery) || o.dumpEvery < 1)
                return fail("--dump-every needs a whole number of frames, 1 or more");
        } else if (a == "--bot") {
            // A bot is made just to test the name and its numbers; the option keeps the text.
            if (!value(o.bot) || !makePlayerBot(o.bot, 0))
                return fail(
                    "--bot takes idle, masher, random, fighter, turtle or human[:DELAY[,MISS]] (DELAY 0 to 5 s, MISS 0 "
                    "to 100 %)");
        } else if (a == "--difficulty") {
            if (!value(v) || !game::levelNamed(v)) return fail("--difficulty takes " + game::levelNames());
            o.difficulty = v;
            // Set apart from the level so that `checkTogether` can refuse --difficulty beside
            // --replay even when the level given is the default.
            o.difficultyGiven = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
            // The folder is optional: a next argument that starts with "-" is left for the loop to
            // read as an option.
            if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) o.checkAssetsDir = args[++i];
        } else {
            return fail("unknown option: " + engine::excerpt(a));
        }
    }
    if (std::string why = checkTogether(o); !why.empty()) return fail(why);
    return r;
}

}  // namespace app
