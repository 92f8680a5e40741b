/*
 * Starts the game as a child process, reads its trace from a pipe and condenses it into one
 * MatchResult. Each complete line goes to MatchObserver::line(), which dispatches on the event: a
 * scene opens or drops a round, contacts and states are counted and checked, a knockout closes the
 * round and a result file decides the match. The observer carries round state from line to line,
 * so lines must come in trace order. finish() comes last, because it weighs what was observed
 * against how the process ended. Trace times are frames, turned into seconds with kFps.
 */
#include "match.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace lab {

namespace {

constexpr double kFps = 60;
// The strip the fighters may use: 80 % of the 2272-wide arena centred at 568.
constexpr double kStripLeft = -340.8, kStripRight = 1476.8;
constexpr long kRoundStartFrames = 150;      // the pre-round pause, 2.5 s
constexpr long kLongestRound = 5 * 60 * 60;  // 5 minutes of game time, with the fighter bot
constexpr long kLongestRest = 60;            // 1 s on the other's head
constexpr double kRestHeight = 30;           // above the ground line
constexpr double kRestReach = 250;           // centres closer than this
constexpr double kRestDrift = 1;             // units up or down from one frame's state to the next
constexpr int kViolationsKept = 3;           // of each kind, per match

// Each value but the last indexes _violationsOfKind, which has 8 slots; a new kind goes before
// kKinds and must still fit there.
enum Kind { kPower, kHealth, kFlags, kStrip, kRest, kRoundLength, kKinds };

// The move and the side of a hit box or projectile tag; -1 for the bodies and the arena.
int moveOf(int tag, bool& computer) {
    // Even tags are the computer's, odd ones the player's: 302 gives move 0 and true, 301 move 0
    // and false. The flag is written for a body or arena tag too, so callers look at the move
    // first.
    computer = tag % 2 == 0;
    switch (tag) {
        case 301:
        case 302: return 0;
        case 401:
        case 402: return 1;
        case 501:
        case 502: return 2;
        case 601:
        case 602: return 3;
        case 201:
        case 202: return 4;
        default: return -1;
    }
}

std::string frameText(long frame) { return "frame " + std::to_string(frame); }

}  // namespace

MatchObserver::MatchObserver(const MatchSpec& spec) { _r.spec = spec; }

// Appends without a limit; the callers count per kind and stop calling after kViolationsKept.
void MatchObserver::violate(long frame, const std::string& what) {
    _r.violations.push_back(frameText(frame) + ": " + what);
}

bool MatchObserver::line(const std::string& text) {
    TraceLine j;
    // A line that does not parse changes nothing and repeats the present answer, so stray output
    // between trace lines does no harm to the count.
    if (!j.parse(text)) return _decided;
    const long frame = j.whole("frame");
    _lastFrame = std::max(_lastFrame, frame);
    const std::string event = j.text("event");
    if (event == "state") {
        state(j, frame);
    } else if (event == "contact") {
        contact(j, frame);
    } else if (event == "projectile") {
        bool computer = false;
        // moveOf runs inside the condition and fills in the side before the next line reads it.
        if (j.text("action") == "spawn" && moveOf(int(j.whole("tag")), computer) == 4)
            ++(computer ? _r.computer : _r.player).thrown;
    } else if (event == "scene") {
        if (j.text("scene") == "HelloWorld") {
            _roundScene = frame;
            // The stall clock starts after the pause, so this lies ahead of the present frame.
            // With the scene at frame 1000 and the first damage at 1450, the stall is 300 frames,
            // 5 s, not 7.5.
            _lastDamage = frame + kRoundStartFrames;
            _roundLive = true;
            // 101 is above any full health, and the check in state() skips values over 100, so the
            // first state of a round cannot look like a rise.
            _lastHealth[0] = _lastHealth[1] = 101;
            _restingSince[0] = _restingSince[1] = -1;
        } else {
            // Leaving the fight scene drops the round without roundOver(), so neither its last
            // stretch nor its length is recorded here.
            _roundLive = false;
        }
    } else if (event == "knockout") {
        // roundOver() clears the flag, so a repeated knockout event cannot award the same round
        // twice.
        if (_roundLive) {
            ++(j.text("loser") == "computer" ? _r.playerRounds : _r.computerRounds);
            roundOver(frame);
        }
    } else if (event == "file") {
        const std::string name = j.text("name");
        // The result file's name carries the outcome, and this event alone decides the match;
        // knockouts just add to the round counts.
        if (name.find("lastWon") != std::string::npos || name.find("lastLost") != std::string::npos) {
            _r.winner = name.find("lastWon") != std::string::npos ? "player" : "computer";
            _r.seconds = double(frame) / kFps;
            _decided = true;
        }
    }
    return _decided;
}

void MatchObserver::roundOver(long frame) {
    _roundLive = false;
    // The stretch from the last damage to the end counts as a stall too. If the round ends within
    // its opening pause the difference is negative and the maximum ignores it.
    _r.longestStall = std::max(_r.longestStall, double(frame - _lastDamage) / kFps);
    // The counter comes last in the condition, so it moves only for a fighter-bot round that is
    // too long. A round of 18125 frames passes the 18000 limit and is reported as 302 s.
    if (_r.spec.bot == "fighter" && frame - _roundScene > kLongestRound &&
        _violationsOfKind[kRoundLength]++ < kViolationsKept)
        violate(frame, "the round lasted " + std::to_string((frame - _roundScene) / 60) + " s, over 5 minutes");
}

void MatchObserver::contact(const TraceLine& j, long frame) {
    const std::string result = j.text("result");
    // Both ends of the contact are counted, each for its own side: a hit between 301 and 402 adds
    // a punch hit for the player and a crouching punch hit for the computer.
    for (const char* key : {"a", "b"}) {
        bool computer = false;
        const int move = moveOf(int(j.whole(key)), computer);
        if (move < 0) continue;
        SideFigures& side = computer ? _r.computer : _r.player;
        if (result == "hit") ++side.hits[size_t(move)];
        if (result == "block") ++side.blocks[size_t(move)];
        if (move == 4 && result == "hit") ++side.landed;
    }
    // The event's side is the one that was hurt, so the damage is credited to the other.
    const double damage = j.number("damage");
    if (j.has("side") && damage > 0) {
        (j.text("side") == "computer" ? _r.player : _r.computer).damage += damage;
        // Damage during the opening pause is added to the figures but must not pull _lastDamage
        // back to an earlier frame.
        if (_roundLive && frame > _lastDamage) {
            _r.longestStall = std::max(_r.longestStall, double(frame - _lastDamage) / kFps);
            _lastDamage = frame;
        }
    }
}

void MatchObserver::state(const TraceLine& j, long frame) {
    // States of other scenes, or without the fighters' values, are passed over whole and leave the
    // remembered health and heights untouched.
    if (j.text("scene") != "HelloWorld" || !j.has("fighterHealth") || !j.has("fighterSpriteX")) return;
    // Counts each break of a kind but stores the first three per match, so a fault lasting many
    // frames does not flood the list.
    auto once = [&](Kind kind, const std::string& what) {
        if (_violationsOfKind[kind]++ < kViolationsKept) violate(frame, what);
    };
    for (const char* key : {"fighterPower", "computerPower"}) {
        const double p = j.number(key);
        if (p < -1e-3 || p > 100 + 1e-3) once(kPower, std::string(key) + " " + std::to_string(p) + " outside 0 to 100");
    }
    const char* healths[2] = {"fighterHealth", "computerHealth"};
    const int round = int(j.whole("currentRound"));
    for (int s = 0; s < 2; ++s) {
        const double h = j.number(healths[s]);
        // A rise counts within one round number only, since a new round refills health. The 1e-3
        // leaves room for rounding in the trace.
        if (round == _lastRound && h > _lastHealth[s] + 1e-3 && _lastHealth[s] <= 100)
            once(kHealth, std::string(healths[s]) + " rose from " + std::to_string(_lastHealth[s]) + " to " +
                              std::to_string(h) + " within the round");
        _lastHealth[s] = h;
    }
    // Set after both sides are compared; inside the loop it would make the computer's refill at a
    // new round look like a rise.
    _lastRound = round;
    // After the knock-out the walking tick no longer holds them in the strip (the loser's fall
    // may carry it out): the strip is checked while the round is fought.
    const double fx = j.number("fighterSpriteX"), cx = j.number("computerSpriteX");
    const bool fought = j.number("gameOverCheck") == 0;
    const int flags = int(j.whole("up") + j.whole("down") + j.whole("left") + j.whole("right"));
    if (flags > 1) once(kFlags, std::to_string(flags) + " direction flags held at once");
    // The box's edges, as the walking tick holds them (a game that gives no widths: the centre).
    const struct {
        const char* who;
        double x, w;
    } boxes[2] = {{"the player", fx, j.number("fighterSpriteWidth")},
                  {"the computer", cx, j.number("computerSpriteWidth")}};
    for (const auto& b : boxes) {
        // How far the worse edge lies outside, negative when both are inside. A centre at -300
        // with width 100 has its left edge at -350, which is 9.2 past -340.8; up to half a unit is
        // tolerated.
        const double past = std::max(kStripLeft - (b.x - b.w / 2), (b.x + b.w / 2) - kStripRight);
        if (fought && past > 0.5)
            once(kStrip, std::string(b.who) + " at x " + std::to_string(b.x) + ", " + std::to_string(past) +
                             " past the end of the arena's strip");
    }
    // The trace keys per side, so one loop tests both and finds the opponent at 1 - s.
    const struct {
        const char *who, *y, *ground, *jumping;
    } sides[2] = {{"the player", "fighterSpriteY", "originFighterY", "fighterJumping"},
                  {"the computer", "computerSpriteY", "originComputerY", "computerJumping"}};
    for (int s = 0; s < 2; ++s) {
        // Up above its ground beside the other and still there, neither jumping: flying past in a
        // knock-back or carried by the other's jump is not resting on it.
        const double y = j.number(sides[s].y);
        // _lastY starts far below the arena, so the first state read does not count as still.
        const bool still = std::fabs(y - _lastY[s]) <= kRestDrift;
        _lastY[s] = y;
        const bool resting = still && y > j.number(sides[s].ground) + kRestHeight && std::fabs(fx - cx) < kRestReach &&
                             j.number(sides[s].jumping) == 0 && j.number(sides[1 - s].jumping) == 0;
        // One frame that fails the test ends the stay and the count starts over. A stay begun at
        // frame 1000 is reported at 1061, the first frame more than 60 later.
        if (!resting) {
            _restingSince[s] = -1;
        } else if (_restingSince[s] < 0) {
            _restingSince[s] = frame;
        } else if (frame - _restingSince[s] > kLongestRest) {
            once(kRest, std::string(sides[s].who) + " has rested on the other for over 1 s");
            // With the start moved far ahead the difference stays negative until the fighter
            // leaves and the mark returns to -1.
            _restingSince[s] = frame + 1000000;  // one report per stay
        }
    }
}

MatchResult MatchObserver::finish(bool timedOut, int waitStatus, double wallSeconds, double wallLimit,
                                  double gameLimit) {
    // A round still under way at the end has had no knockout to close it; closing it here lets an
    // overlong one be reported.
    if (_roundLive && _r.spec.bot == "fighter" && _lastFrame - _roundScene > kLongestRound) roundOver(_lastFrame);
    // A result in hand outranks a timeout or any exit status.
    if (_decided) {
        _r.status = MatchResult::Status::Decided;
        return _r;
    }
    _r.seconds = double(_lastFrame) / kFps;
    char what[200];
    // Tested before the wait status: playMatch kills a game that runs out of time, and that signal
    // would otherwise read as a crash.
    if (timedOut) {
        _r.status = MatchResult::Status::Hung;
        std::snprintf(what, sizeof what, "no result after %.0f s of wall time (%.0f s of game time played)", wallLimit,
                      _r.seconds);
        (void)wallSeconds;
    } else if (WIFSIGNALED(waitStatus)) {
        _r.status = MatchResult::Status::Failed;
        std::snprintf(what, sizeof what, "the game died of signal %d (%s) at frame %ld", WTERMSIG(waitStatus),
                      strsignal(WTERMSIG(waitStatus)), _lastFrame);
    } else if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0) {
        _r.status = MatchResult::Status::Failed;
        std::snprintf(what, sizeof what, "the game ended with status %d at frame %ld", WEXITSTATUS(waitStatus),
                      _lastFrame);
    } else {
        // The game ended normally but wrote no result, which is how reaching its own --seconds
        // limit shows.
        _r.status = MatchResult::Status::Hung;
        std::snprintf(what, sizeof what, "no result within %.0f s of game time", gameLimit);
    }
    _r.problem = what;
    return _r;
}

MatchResult playMatch(const MatchSpec& spec, const std::string& game, const std::string& assets,
                      const std::string& writable, double wallLimit, double gameLimit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Empties the folder so that nothing from an earlier run remains; whatever the caller keeps in
    // it is lost. The error_code forms do not throw.
    fs::remove_all(writable, ec);
    fs::create_directories(writable, ec);
    const std::string errors = writable + "/stderr.txt";

    std::vector<std::string> args{game,
                                  "--headless",
                                  "--fight",
                                  spec.player + "," + spec.computer,
                                  "--seed",
                                  std::to_string(spec.seed),
                                  "--bot",
                                  spec.bot,
                                  "--difficulty",
                                  spec.difficulty,
                                  "--writable-dir",
                                  writable,
                                  "--trace",
                                  "-",
                                  "--dump-every",
                                  "1",
                                  "--seconds",
                                  std::to_string(long(gameLimit))};
    // Must come before argv is built, because argv points into these strings and an insertion
    // could move them.
    if (!assets.empty()) args.insert(args.end(), {"--assets", assets});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    MatchObserver observer(spec);
    int pipeFds[2];
    // 1 << 8 is the wait status of a process that exited with 1, so finish() reports Failed
    // although no game ran.
    if (pipe(pipeFds) != 0) return observer.finish(false, 1 << 8, 0, wallLimit, gameLimit);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in order: the pipe's write end must become standard output before
    // both original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end; while it stayed open, read() would not see the end of the
    // trace when the game exits.
    close(pipeFds[1]);
    // posix_spawn returns the error number itself. The made-up exit status 127 gives a Failed
    // result, whose text is then replaced by the real cause.
    if (spawned != 0) {
        close(pipeFds[0]);
        MatchResult r = observer.finish(false, 127 << 8, 0, wallLimit, gameLimit);
        r.problem = "cannot start " + game + ": " + std::strerror(spawned);
        return r;
    }

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Holds the unfinished last line between reads: after "ab\ncd" the observer gets "ab", and
    // "cd" waits for its newline.
    std::string pending;
    char buffer[1 << 16];
    bool timedOut = false, stopped = false;
    while (true) {
        const double left = wallLimit - elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits about a second at most, so the wall limit is looked at again even when the game is
        // silent. The added millisecond avoids a zero timeout, and with it a busy loop, just
        // before the limit. A timeout or an interrupted wait both go round again.
        if (poll(&p, 1, int(std::min(left, 1.0) * 1000) + 1) <= 0) continue;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        // Zero means the game closed its output, negative a read error; either way the exit status
        // tells the rest.
        if (n <= 0) break;
        pending.append(buffer, size_t(n));
        size_t from = 0, nl;
        while ((nl = pending.find('\n', from)) != std::string::npos) {
            if (observer.line(pending.substr(from, nl - from))) stopped = true;
            from = nl + 1;
            if (stopped) break;
        }
        pending.erase(0, from);
        if (stopped) break;
    }
    // A game whose pipe simply ended is left to exit by itself, so its own status survives for
    // finish().
    if (stopped || timedOut) kill(pid, SIGKILL);
    close(pipeFds[0]);
    int status = 0;
    // Collects the child so that no zombie stays behind, trying again when a signal interrupts the
    // wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // After a result the SIGKILL was this function's own doing, so a zero status is passed in its
    // place.
    MatchResult r = observer.finish(timedOut && !stopped, stopped ? 0 : status, elapsed(), wallLimit, gameLimit);
    if (r.status == MatchResult::Status::Failed) {
        // The first line says what went wrong first; the last what it came to.
        std::ifstream in(errors);
        std::string lineText, first, last;
        // The first non-empty line stays in first and each later one overwrites last, so a single
        // line leaves last empty and is quoted once.
        while (std::getline(in, lineText))
            if (!lineText.empty()) (first.empty() ? first : last) = lineText;
        if (!first.empty()) r.problem += (last.empty() ? "; its words: " : "; its first words: ") + first;
        if (!last.empty()) r.problem += "; its last words: " + last;
    }
    // The folder of a failed or hung match is kept, with its stderr.txt, for someone to look into.
    if (r.status == MatchResult::Status::Decided) fs::remove_all(writable, ec);
    return r;
}

}  // namespace lab
