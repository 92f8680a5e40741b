// The command line of twelvefists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Screenshot {
    std::string file;
    double at = 0;  // seconds of game time
};

struct Options {
    bool help = false;
    bool version = false;
    bool verbose = false;  // the diagnostic log on standard error too
    std::string settings;  // the settings file; empty: settings.ini in the writable folder
    bool headless = false;
    bool fullscreen = false;
    long frames = -1;     // stop after this many frames (-1: no limit)
    double seconds = -1;  // stop after this much game time (-1: no limit)
    std::optional<uint64_t> seed;
    std::string writableDir;
    std::string assets;  // empty: the default asset tree
    std::string trace;   // file, "-" for standard output, empty: none
    std::string script;
    std::string record;
    std::string replay;  // a replay file or link (#replay=...) to play back
    std::string share;   // a replay file whose link is printed
    std::string start;   // "" (loading screen) or "splash"
    std::string fight;   // "stem,stem"
    std::vector<Screenshot> screenshots;
    std::vector<double> treeAt;         // seconds of game time of each --tree-at
    long dumpEvery = 0;                 // a state line every this many frames (0: none)
    std::string bot;                    // the player bot ("": the player plays)
    std::string difficulty = "normal";  // a level of game/fight/difficulty.h
    bool difficultyGiven = false;       // on the command line (else the settings' holds)
    bool checkAssets = false;
    std::string checkAssetsDir;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: bad usage
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();
// The folders searched for the asset tree when --assets is not given, in order: the data
// folder of an installed game (share/twelvefists beside the program's bin folder), then the
// build's generated tree.
std::vector<std::string> assetSearchPath();
// The first of them that holds an asset tree ("res/"), or empty.
std::string findAssetDir();
// findAssetDir(), or the build's tree when there is none (for messages and the checker).
std::string defaultAssetDir();
// "twelvefists 0.1"
std::string versionText();

}  // namespace app
