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
    bool headless = false;
    bool fullscreen = false;
    long frames = -1;      // stop after this many frames (-1: no limit)
    double seconds = -1;   // stop after this much game time (-1: no limit)
    std::optional<uint64_t> seed;
    std::string writableDir;
    std::string assets;    // empty: the default asset tree
    std::string trace;     // file, "-" for standard output, empty: none
    std::string script;
    std::string record;
    std::string start;     // "" (loading screen) or "splash"
    std::string fight;     // "stem,stem"
    std::vector<Screenshot> screenshots;
    std::vector<double> treeAt;  // seconds of game time of each --tree-at
    long dumpEvery = 0;          // a state line every this many frames (0: none)
    bool checkAssets = false;
    std::string checkAssetsDir;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: bad usage
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();
// The asset tree used when --assets is not given: the build's generated tree, or the
// installed data folder.
std::string defaultAssetDir();

}  // namespace app
