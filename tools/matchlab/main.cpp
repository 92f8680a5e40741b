// The match lab: plays whole matches of the game headless, bot against computer, many at a
// time, and writes what it saw (results.csv, report.md, balance.png); measures the fighters'
// frame data (docs/frame-data.md).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/bot.h"
#include "game/fight/difficulty.h"
#include "frames.h"
#include "match.h"
#include "report.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage = R"(usage: lab run [options]      play matches and write results.csv, report.md, balance.png
       lab frames [options]   measure every fighter's moves and write docs/frame-data.md

lab run:
  --pairs all|P,C[+P,C...]  the player-computer pairs (all: the 144 of the roster; default all)
  --seeds N                 seeds 1 to N for every pair (default 10)
  --first-seed S            start the seeds at S instead of 1
  --bot NAME[,NAME...]      the bots playing the player's side (default fighter): idle, masher,
                            random, fighter, turtle, human[:DELAY[,MISS]] (human:0.3,20 is one
                            bot); several play every pair and seed in turn
  --difficulty LEVEL[,...]  the levels played: normal, easy, beginner, or all of them (default all)
  --out DIR                 where the results go (default build/lab)
  -j N                      games at a time (default: one per core)
  --timeout S               wall seconds a game may take before it counts as hung (default 120)
  --game-seconds S          game time after which an undecided match counts as hung (default 3600)
  --game PATH               the game's program (default: the one of this build)
  --assets DIR              the asset tree the game loads (default: the game's own)
  It ends with status 1 when a game failed or hung or an invariant was broken.

lab frames:
  --out FILE                where the table goes (default docs/frame-data.md; - for standard output)
  --check FILE              compare FILE with what the game measures; status 1 when they differ
  --assets DIR              the asset tree (default: the game's own)
)";

// Status 2 marks a wrong command line, apart from the 1 given when a run goes wrong or the frame
// data differs. Callers return this value directly.
int usageError(const std::string& message) {
    std::fprintf(stderr, "lab: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Found through the running program's link in /proc, so the default game path does not depend on
// the folder the lab is started from. Falls back to the current folder when the link cannot be
// read.
std::string selfDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// Takes digits only, so signs and spaces are refused along with the empty string. The limit of
// nine digits keeps the value within a 32-bit long, where atol would otherwise overflow.
bool parseCount(const std::string& s, long& out, long least) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9) return false;
    out = std::atol(s.c_str());
    return out >= least;
}

// Empty parts between separators are kept but one after the last separator is not: "a,,b" gives
// three parts, "a," gives one and an empty string none. The callers refuse an empty part as an
// unknown name.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// Rounds to the nearest second and never turns minutes into hours: 89.6 gives 1:30 and 3700 gives
// 61:40.
std::string clock(double seconds) {
    const long s = long(seconds + 0.5);
    char b[32];
    std::snprintf(b, sizeof b, "%ld:%02ld", s / 60, s % 60);
    return b;
}

// The bar on standard error: matches done, the rate and the time left.
void showProgress(size_t done, size_t total, double elapsed, bool terminal, size_t& lastShown) {
    // Before the first match is done the rate is 0, and the time left then shows as 0:00 instead
    // of dividing by zero.
    const double rate = elapsed > 0 ? double(done) / elapsed : 0;
    const double left = rate > 0 ? double(total - done) / rate : 0;
    if (terminal) {
        constexpr int kWidth = 32;
        // The bar keeps its 32 characters: at half way it has 16 signs, the arrow head and 15
        // spaces. An empty total counts as a full bar, which also avoids dividing by zero.
        const int filled = total ? int(kWidth * done / total) : kWidth;
        std::string bar(size_t(filled), '=');
        if (filled < kWidth) bar += '>' + std::string(size_t(kWidth - filled - 1), ' ');
        // The carriage return draws each bar over the one before; playAll ends the line once all
        // matches are done.
        std::fprintf(stderr, "\r  [%s] %zu/%zu matches  %.1f a second  %s left ", bar.c_str(), done, total, rate,
                     clock(left).c_str());
    } else if (done == total || done >= lastShown + std::max<size_t>(1, total / 10)) {
        // Away from a terminal a line is added only after another tenth of the matches, or at the
        // end: with 1440 matches, at least 144 after the last line.
        std::fprintf(stderr, "  %zu/%zu matches  %.1f a second  %s left\n", done, total, rate, clock(left).c_str());
        lastShown = done;
    }
}

// What `lab run` is asked for.
struct RunRequest {
    std::string pairs = "all", out = "build/lab", game = selfDir() + "/../../app/twelvefists", assets;
    std::string bots = "fighter", difficulty = "all";
    // hardware_concurrency may return 0 when the number of cores is unknown, and without the max
    // no worker would start.
    long seeds = 10, firstSeed = 1, jobs = long(std::max(1u, std::thread::hardware_concurrency()));
    long timeout = 120, gameSeconds = 3600;
    // Read from the above.
    std::vector<std::string> levels, botList;
    std::vector<std::pair<std::string, std::string>> pairList;
};

// Reads the options of `lab run` into `r`; 0, or the usage error's status (said on stderr).
int readRunOptions(const std::vector<std::string>& args, const std::vector<std::string>& roster, RunRequest& r) {
    // Options only fill in `r` here. Lists and paths are checked after the loop, so the order of
    // the options does not matter and a repeated one takes its last value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it. An option at the very end gets an empty
        // string, which parseCount and the check of --out turn into a usage error.
        auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--pairs") r.pairs = value();
        else if (a == "--seeds") {
            if (!parseCount(value(), r.seeds, 1)) return usageError("--seeds needs a whole number, 1 or more");
        } else if (a == "--first-seed") {
            if (!parseCount(value(), r.firstSeed, 0)) return usageError("--first-seed needs a whole number");
        } else if (a == "--bot") r.bots = value();
        else if (a == "--difficulty") r.difficulty = value();
        else if (a == "--out") r.out = value();
        else if (a == "-j") {
            if (!parseCount(value(), r.jobs, 1)) return usageError("-j needs a whole number, 1 or more");
        } else if (a == "--timeout") {
            if (!parseCount(value(), r.timeout, 1)) return usageError("--timeout needs a whole number of seconds");
        } else if (a == "--game-seconds") {
            if (!parseCount(value(), r.gameSeconds, 1))
                return usageError("--game-seconds needs a whole number of seconds");
        } else if (a == "--game") r.game = value();
        else if (a == "--assets") r.assets = value();
        else return usageError("unknown option for run: " + a);
    }
    if (r.out.empty()) return usageError("--out needs a folder");
    if (r.difficulty == "all") {
        // The hardest first, as the report lists them.
        int count = 0;
        const game::Level* rows = game::levels(&count);
        for (int i = count - 1; i >= 0; --i) r.levels.push_back(rows[i].name);
    } else {
        // A level given twice is refused because run would put each of its matches into the list
        // twice.
        for (const std::string& level : split(r.difficulty, ','))
            if (!game::levelNamed(level) || std::count(r.levels.begin(), r.levels.end(), level))
                return usageError("--difficulty takes all or levels of " + game::levelNames() + ", each once");
            else r.levels.push_back(level);
    }
    // Not left to split, because a comma can belong to a bot's own name, as in human:0.3,20.
    r.botList = lab::botsOf(r.bots);
    // Each bot is made once just to see whether its name is known, so a typing error stops the run
    // before any game starts.
    for (const std::string& b : r.botList)
        if (!app::Bot::create(b, 1))
            return usageError("--bot: unknown bot \"" + b +
                              "\" (idle, masher, random, fighter, turtle, human[:DELAY[,MISS]])");
    if (r.botList.empty()) return usageError("--bot needs a bot");
    // Checked once here, so that a wrong path gives one message and not a failure for every match.
    if (access(r.game.c_str(), X_OK) != 0) return usageError("cannot run the game \"" + r.game + "\" (see --game)");

    if (r.pairs == "all") {
        // Order matters and a fighter also meets itself, so twelve fighters give 12 * 12 = 144
        // pairs.
        for (const auto& p : roster)
            for (const auto& c : roster) r.pairList.push_back({p, c});
    } else {
        // The comma already parts the two names, so pairs are joined by a plus: "a,b+c,d" is two
        // pairs. Unlike levels, a repeated pair is accepted and played again.
        for (const std::string& pair : split(r.pairs, '+')) {
            const auto stems = split(pair, ',');
            auto known = [&](const std::string& s) {
                return std::find(roster.begin(), roster.end(), s) != roster.end();
            };
            if (stems.size() != 2 || !known(stems[0]) || !known(stems[1]))
                return usageError("--pairs: \"" + pair + "\" is not PLAYER,COMPUTER of two fighters of the roster");
            r.pairList.push_back({stems[0], stems[1]});
        }
    }
    return 0;
}

// Plays every match, `jobs` games at a time, with the progress on stderr; the results in the
// order of the specs, and the wall seconds it took in `wall`.
std::vector<lab::MatchResult> playAll(const std::vector<lab::MatchSpec>& specs, const RunRequest& r, double& wall) {
    // Sized before the threads start and not resized while they run, so each worker can write its
    // own element without a lock.
    std::vector<lab::MatchResult> results(specs.size());
    // `next` hands out the matches and `done` counts the finished ones; they differ by the games
    // still being played.
    std::atomic<size_t> next{0}, done{0};
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<std::thread> workers;
    for (long w = 0; w < r.jobs; ++w)
        workers.emplace_back([&, w] {
            // One folder for each worker, reused from match to match. A worker plays one game at a
            // time, so games running side by side never share a folder.
            const std::string writable = r.out + "/work/" + std::to_string(w);
            // The atomic increment gives every index to exactly one worker. Each worker takes one
            // index past the end before it stops: ten matches and four workers leave `next` at 14.
            for (size_t i; (i = next++) < specs.size();) {
                results[i] =
                    lab::playMatch(specs[i], r.game, r.assets, writable, double(r.timeout), double(r.gameSeconds));
                // Counted only after the result is stored, so a `done` equal to the total means
                // that every element is filled.
                ++done;
            }
        });
    const bool terminal = isatty(STDERR_FILENO);
    size_t lastShown = 0;
    // The calling thread only reports progress, looking five times a second. The measured time can
    // therefore run up to about 200 ms past the last match.
    while (done < specs.size()) {
        showProgress(done, specs.size(), elapsed(), terminal, lastShown);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The workers hold references to locals of this function, so they must all have ended before
    // it returns.
    for (auto& w : workers) w.join();
    wall = elapsed();
    showProgress(done, specs.size(), wall, terminal, lastShown);
    if (terminal) std::fputc('\n', stderr);
    return results;
}

// The rates, the speed and every match that went wrong, on stdout; the exit status.
int printSummary(const std::vector<lab::MatchResult>& results, const RunRequest& r, double wall, bool map) {
    // The first two count matches, while `broken` counts violations: one match with three of them
    // adds three.
    size_t failed = 0, hung = 0, broken = 0;
    for (const auto& m : results) {
        failed += m.status == lab::MatchResult::Status::Failed;
        hung += m.status == lab::MatchResult::Status::Hung;
        broken += m.violations.size();
    }
    for (const std::string& level : r.levels)
        for (const std::string& bot : r.botList) {
            const lab::Rate rate = lab::botRate(results, level, bot);
            double lo, hi;
            rate.clustered(lo, hi);
            std::printf(
                "%-8s the %s bot won %d of %d decided matches: %.1f %% (95 %% interval clustered by seed "
                "%.1f to %.1f %%)\n",
                level.c_str(), bot.c_str(), rate.wins, rate.games, 100 * rate.value(), 100 * lo, 100 * hi);
        }
    // Scales the measured time to 1,440 matches, as many as 144 pairs with ten seeds make: 720
    // matches in 60 s give 12.0 a second and 120.0 s.
    std::printf("%zu matches in %.1f s with %ld at a time: %.1f matches a second (1,440 would take %.1f s)\n",
                results.size(), wall, r.jobs, double(results.size()) / wall, 1440 * wall / double(results.size()));
    std::printf("%zu failed, %zu hung, %zu broken invariants; see %s/report.md\n", failed, hung, broken, r.out.c_str());
    // A decided match is listed only for its broken invariants. One that failed or hung gets a
    // line for its problem and another for each violation.
    for (const auto& m : results) {
        if (m.status != lab::MatchResult::Status::Decided)
            std::printf("  %s vs %s seed %llu %s (%s): %s\n", m.spec.player.c_str(), m.spec.computer.c_str(),
                        (unsigned long long)m.spec.seed, m.spec.difficulty.c_str(), m.spec.bot.c_str(),
                        m.problem.c_str());
        for (const auto& v : m.violations)
            std::printf("  %s vs %s seed %llu %s (%s): %s\n", m.spec.player.c_str(), m.spec.computer.c_str(),
                        (unsigned long long)m.spec.seed, m.spec.difficulty.c_str(), m.spec.bot.c_str(), v.c_str());
    }
    // A heat map that could not be written also gives status 1, even when every match was decided.
    return failed || hung || broken || !map ? 1 : 0;
}

// Goes from options to a list of matches, plays them, then writes the three results and the
// summary. Failed matches do not stop the writing, so the files also exist for a run that ends
// with status 1.
int run(const std::vector<std::string>& args) {
    const std::vector<std::string> roster = lab::rosterStems();
    RunRequest r;
    // The message has already been printed by readRunOptions, so only its status is passed on.
    if (int status = readRunOptions(args, roster, r)) return status;

    std::vector<lab::MatchSpec> specs;
    // The bot is the innermost loop, so several bots meet the same pair and seed in turn. The
    // results keep this order: three levels, ten seeds, 144 pairs and one bot give 4320 matches.
    for (const std::string& level : r.levels)
        for (long s = r.firstSeed; s < r.firstSeed + r.seeds; ++s)
            for (const auto& [p, c] : r.pairList)
                for (const std::string& bot : r.botList) specs.push_back({p, c, uint64_t(s), bot, level});

    std::error_code ec;
    // A folder that already exists is no error, so the test that follows decides, not `ec`.
    fs::create_directories(r.out, ec);
    if (!fs::is_directory(r.out, ec)) return usageError("cannot make the folder \"" + r.out + "\"");
    std::fprintf(stderr, "lab: %zu matches, %ld at a time, into %s\n", specs.size(), r.jobs, r.out.c_str());

    double wall = 0;
    const std::vector<lab::MatchResult> results = playAll(specs, r, wall);
    // The workers' folders can go only now, after playAll has joined the threads that used them. A
    // failure to remove them is ignored.
    fs::remove_all(r.out + "/work", ec);

    lab::RunInfo info{r.bots, r.levels, roster, int(r.seeds), wall, int(r.jobs)};
    if (r.pairs != "all") {
        // Only the fighters of the pairs asked for, in roster order.
        info.fighters.clear();
        // Walking the roster and not the pairs keeps its order and lists a fighter once, however
        // many pairs name it. The heat map then has no rows or columns for fighters that did not
        // play.
        for (const auto& f : roster)
            if (std::any_of(r.pairList.begin(), r.pairList.end(),
                            [&](auto& p) { return p.first == f || p.second == f; }))
                info.fighters.push_back(f);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement.
    std::ofstream(r.out + "/results.csv") << lab::resultsCsv(results);
    std::ofstream(r.out + "/report.md") << lab::reportMarkdown(results, info);
    std::string error;
    const bool map = lab::writeHeatMap(results, info, r.out + "/balance.png", error);
    // A missing picture does not stop the run: the summary is still printed, and `map` carries the
    // failure into the exit status.
    if (!map) std::fprintf(stderr, "lab: no heat map: %s\n", error.c_str());
    return printSummary(results, r, wall, map);
}

// Measures the whole page first, whatever is to be done with it. With --check the page is only
// compared, and --out is then not used.
int frames(const std::vector<std::string>& args) {
    std::string out = "docs/frame-data.md", check, assets;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--out") out = value();
        else if (a == "--check") check = value();
        else if (a == "--assets") assets = value();
        else return usageError("unknown option for frames: " + a);
    }
    std::string error;
    const std::string page = lab::frameDataPage(assets, error);
    // An empty page is the sign of failure, with the reason in `error`.
    if (page.empty()) {
        std::fprintf(stderr, "lab frames: %s\n", error.c_str());
        return 1;
    }
    // The comparison is exact, down to spaces and line ends. A file that cannot be opened reads as
    // empty, and since the page is not empty here it counts as different.
    if (!check.empty()) {
        std::ifstream in(check);
        std::stringstream committed;
        committed << in.rdbuf();
        if (committed.str() == page) return 0;
        std::fprintf(stderr, "lab frames: %s differs from what the game measures; run tools/lab frames\n",
                     check.c_str());
        return 1;
    }
    if (out == "-") {
        // Returns before the "wrote" message, so standard output holds the page and nothing else.
        std::fputs(page.c_str(), stdout);
        return 0;
    }
    std::ofstream file(out);
    file << page;
    // Also catches a file that could not be opened, since the stream stays in its failed state
    // through the write.
    if (!file) {
        std::fprintf(stderr, "lab frames: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("say run or frames");
    // Help is recognised only as the first word; after a command it is refused as an unknown
    // option.
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string command = args[0];
    // The command is taken off so that run and frames see only their own options.
    args.erase(args.begin());
    if (command == "run") return run(args);
    if (command == "frames") return frames(args);
    return usageError("unknown command: " + command);
}
