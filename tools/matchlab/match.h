// One match of the lab: the game played headless by a bot, its trace read line by line as it
// comes, the match's figures gathered and its invariants checked on every line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "trace_line.h"

namespace lab {

struct MatchSpec {
    std::string player, computer;  // fighter stems
    uint64_t seed = 1;
    std::string bot = "fighter";
    std::string difficulty = "normal";
};

// The moves counted per side: punch, crouching punch, kick, crouching kick (the computer's
// leg sweep lands with its crouching kick's box), power projectile.
inline constexpr int kMoves = 5;
inline constexpr std::array<const char*, kMoves> kMoveNames{"punch", "sitpunch", "kick", "sitkick", "power"};

struct SideFigures {
    double damage = 0;  // dealt by this side
    std::array<int, kMoves> hits{}, blocks{};
    int thrown = 0, landed = 0;  // power projectiles
};

struct MatchResult {
    MatchSpec spec;
    enum class Status { Decided, Failed, Hung } status = Status::Failed;
    std::string problem;  // for Failed or Hung: what happened
    std::string winner;   // "player", "computer" or "" (not decided)
    int playerRounds = 0, computerRounds = 0;
    double seconds = 0;  // game seconds from the start to the match's result
    SideFigures player, computer;
    double longestStall = 0;              // game seconds: the longest stretch of a round without damage
    std::vector<std::string> violations;  // broken invariants, each with its frame
};

// Reads the trace of one match line by line.
class MatchObserver {
public:
    explicit MatchObserver(const MatchSpec& spec);
    // One trace line; true once the match has its result (the result file is written).
    bool line(const std::string& text);
    // The end of the trace: the process ended (exitStatus as from waitpid) or was stopped.
    MatchResult finish(bool timedOut, int waitStatus, double wallSeconds, double wallLimit, double gameLimit);
    bool decided() const { return _decided; }

private:
    void state(const TraceLine& j, long frame);
    void contact(const TraceLine& j, long frame);
    void violate(long frame, const std::string& what);
    void roundOver(long frame);

    MatchResult _r;
    bool _decided = false;
    long _lastFrame = 0;
    // The round under way.
    long _roundScene = -1;  // frame of its fight scene
    long _lastDamage = -1;  // frame of the round's last damage (or of its start)
    bool _roundLive = false;
    double _lastHealth[2] = {101, 101};
    int _lastRound = -1;
    long _restingSince[2] = {-1, -1};
    double _lastY[2] = {-1e9, -1e9};
    int _violationsOfKind[8] = {};
};

// Plays one match: starts the game, reads its trace and stops it once the result is in.
// `game` is the game's program, `writable` a folder of the match's own.
MatchResult playMatch(const MatchSpec& spec, const std::string& game, const std::string& assets,
                      const std::string& writable, double wallLimit, double gameLimit);

}  // namespace lab
