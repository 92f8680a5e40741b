// Replays: one match as it was played, to be played back exactly.
//
// A replay holds what the match depends on, and nothing it shows: the game's version, the
// run's seed and the state of the random generators when the match began (the game's two and
// the particles'), the two fighters, the computer's level,
// how the versus screen came in, the frame it began at (so that the trace's frames match),
// the won and lost counts then, the match variables that carry over from earlier screens,
// and every input from the versus screen on, in the input-script format:
//
//   # twelvefists replay
//   replay 2
//   version 0.2
//   seed 7
//   random 7 21346033390 5183405985744761749
//   fighters yoran lumek
//   difficulty normal
//   enter fade
//   start 1234
//   counts 3 -
//   length 5400
//   carried fighterIdle=1 computerIdle=1 ...
//   frame 212 began 50000 896 244
//   frame 219 ended 50000 896 244
//   end 2
//
// The last line counts the inputs: a file cut short is refused, wherever it was cut. Frames are counted from the versus
// screen's first frame. As a link, the same text is compressed (deflate) and written in URL-safe base64 after
// "#replay=".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"

namespace app {

// The format of the file; a replay of another format is refused with a message saying so.
// Format 2 added the "end" line.
inline constexpr int kReplayFormat = 2;
// The largest replay read (a file, or a link once inflated): a long training session of
// busy thumbs stays far below.
inline constexpr size_t kReplayMaxBytes = 16u << 20;
// The longest link read.
inline constexpr size_t kReplayMaxLinkBytes = 4u << 20;
// The replays kept in the writable folder's "replays/"; older ones are removed.
inline constexpr int kReplaysKept = 20;

struct Replay {
    std::string version;  // versionText() of the game that played it
    uint64_t seed = 0;    // the run's seed (the trace's seed line)
    // arc4random's state, lrand48's (48 bits), the particle effects' generator's
    uint64_t random[3] = {0, 0, 0};
    std::string fighter, computer;  // roster stems
    std::string difficulty = "normal";
    bool enterFade = true;            // the versus screen came in with the game's 0.5-s fade
    long start = 0;                   // the trace frame of the versus screen's first frame
    std::optional<int> won, lost;     // the counts at the start (none: no file)
    long length = 0;                  // frames, from the versus screen's first
    std::string carried;              // name=value pairs (game::saveCarriedState)
    std::vector<ScriptEvent> events;  // frames from the versus screen's first
};

struct ReplayParse {
    std::optional<Replay> replay;
    std::string error;  // why it cannot be played
};

std::string formatReplay(const Replay& replay);
// Reads a replay strictly: the format and version first (a replay of another version is
// refused, naming both), then every line.
ReplayParse parseReplay(const std::string& text, const std::string& ourVersion);

// "#replay=<base64url of the deflated text>"
std::string replayFragment(const Replay& replay);
// A link (anything holding "#replay=", or the bare data after it) back to the replay text;
// the error says what is wrong with it.
ReplayParse parseReplayLink(const std::string& link, const std::string& ourVersion);
// Whether a --replay argument is a link rather than a file name.
bool looksLikeReplayLink(const std::string& arg);

// The replays in the folder, newest first (file names).
std::vector<std::string> listReplays(const std::string& folder);
// Writes the replay into the folder under a new name and removes all but the newest
// kReplaysKept; the path written, or empty (with a line on standard error) when it cannot.
std::string saveReplay(const std::string& folder, const Replay& replay);

}  // namespace app
