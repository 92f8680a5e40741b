/*
 * Turns the results of a run into a CSV table and a Markdown report. Matches are sorted into Rate
 * objects by level, bot and fighter; each Rate also tallies wins and games per seed, which lets it
 * widen its interval when matches of one seed go the same way. Rates are built from decided
 * matches, while the CSV has a row for each match and the report lists failed and hung ones
 * separately. The ladder then compares neighbouring levels' rates with their standard errors to
 * judge whether the difficulties are in order.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "game/fight/difficulty.h"

namespace lab {

namespace {

// Takes a fraction, not a percentage: 0.1234 with one digit gives "12.3 %".
std::string percent(double v, int digits = 0) {
    char b[16];
    std::snprintf(b, sizeof b, "%.*f %%", digits, v * 100);
    return b;
}

std::string fixed(double v, int digits = 1) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

const char* statusName(MatchResult::Status s) {
    switch (s) {
        case MatchResult::Status::Decided: return "decided";
        case MatchResult::Status::Failed: return "failed";
        case MatchResult::Status::Hung: return "hung";
    }
    return "?";
}

std::string csvField(const std::string& s) {
    // A field without a comma, quote or newline goes out as it is. Otherwise it is wrapped in
    // quotes and inner quotes are doubled, so a"b becomes "a""b".
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string matchName(const MatchSpec& s) {
    return s.player + " vs " + s.computer + ", seed " + std::to_string(s.seed) + ", " + s.difficulty;
}

}  // namespace

namespace {
// The Wilson score interval for a rate p over n matches. It keeps a sensible width at the
// extremes: 10 wins of 10 give about 72 % to 100 %, where the plain normal interval would shrink
// to a point. n is a double because clustered() passes a reduced, fractional count.
void wilson(double p, double n, double& low, double& high) {
    // Without matches nothing is known, so the interval is the whole range, and the divisions by n
    // are avoided.
    if (n <= 0) {
        low = 0, high = 1;
        return;
    }
    // The two-sided 95 % point of the normal distribution; the report's headings promise 95 %, so
    // they change together.
    const double z = 1.96;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = std::max(0.0, centre - half), high = std::min(1.0, centre + half);
}
}  // namespace

void Rate::add(uint64_t seed, bool won) {
    ++games, wins += won;
    // The per-seed pair is wins, then games; a seed seen for the first time starts at zero for
    // both.
    auto& s = seeds[seed];
    s.first += won, ++s.second;
}

void Rate::interval(double& low, double& high) const { wilson(value(), games, low, high); }

// How many times larger the variance of the rate is when whole seeds, not single matches, are
// taken as the independent draws.
double Rate::designEffect() const {
    const double p = value(), n = games;
    const size_t k = seeds.size();
    // One seed shows no spread between seeds, and a rate of 0 or 1 would make the divisor below
    // zero; both count as no effect.
    if (k < 2 || p <= 0 || p >= 1) return 1;
    double sum = 0;
    // Each seed's wins less the wins expected of it at the overall rate, squared. Seeds with more
    // matches weigh more.
    for (const auto& [seed, s] : seeds) sum += (s.first - p * s.second) * (s.first - p * s.second);
    // Two seeds of 10 matches with 8 and 2 wins: p is 0.5, the deviations are 3 and -3, the sum is
    // 18, and 2 * 18 / 400 is 0.09. Independent matches would give 0.25 / 20 = 0.0125, so the
    // effect is 7.2.
    const double clusteredVariance = double(k) / double(k - 1) * sum / (n * n);
    // Held at 1 or more, so seeds that happen to agree closely cannot make an interval narrower
    // than that of independent matches.
    return std::max(1.0, clusteredVariance / (p * (1 - p) / n));
}

void Rate::clustered(double& low, double& high) const { wilson(value(), games / designEffect(), low, high); }

std::vector<std::string> botsOf(const std::string& bots) {
    std::vector<std::string> out;
    std::stringstream in(bots);
    for (std::string b; std::getline(in, b, ',');) {
        // The comma of human:DELAY,MISS: a part that is a number belongs to the human before it.
        const bool miss = !b.empty() && b.find_first_not_of("0123456789.") == std::string::npos;
        // Joins at most one number to a human entry: "fighter,human:12,0.1" gives "fighter" and
        // "human:12,0.1". Once the entry has its comma, a further number becomes an entry of its
        // own.
        if (miss && !out.empty() && out.back().rfind("human:", 0) == 0 && out.back().find(',') == std::string::npos)
            out.back() += "," + b;
        else out.push_back(b);
    }
    return out;
}

// An empty level or bot matches all of them, so one function serves both totals and single rows.
Rate botRate(const std::vector<MatchResult>& results, const std::string& level, const std::string& bot) {
    Rate r;
    for (const MatchResult& m : results) {
        if (m.status != MatchResult::Status::Decided || (!level.empty() && m.spec.difficulty != level) ||
            (!bot.empty() && m.spec.bot != bot))
            continue;
        r.add(m.spec.seed, m.winner == "player");
    }
    return r;
}

namespace {

// The standard error of a rate, clustered by seed.
double standardError(const Rate& r) {
    // The usual error of a proportion, with its variance multiplied by the design effect; without
    // games it is 0.
    const double p = r.value();
    return r.games ? std::sqrt(p * (1 - p) / r.games * r.designEffect()) : 0;
}

std::string rateCell(const Rate& r) {
    // A dash, because the interval of no matches would print as 0-100 and look like a measurement.
    if (!r.games) return "-";
    double lo, hi;
    r.clustered(lo, hi);
    char cell[48];
    std::snprintf(cell, sizeof cell, "%.0f %% (%.0f-%.0f)", 100 * r.value(), 100 * lo, 100 * hi);
    return cell;
}

// Does every easier level win more than the next harder one, and by how much against the
// seeds' noise?
std::string orderVerdict(const std::vector<std::string>& levels, const std::vector<Rate>& rates) {
    // Steps that go the wrong way are gathered in against, steps in the right direction but within
    // the noise in close.
    std::string against, close;
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        const Rate &easier = rates[i], &harder = rates[i + 1];
        // A level without matches leaves the order open, so the whole verdict is a dash whatever
        // the earlier pairs showed.
        if (!easier.games || !harder.games) return "-";
        // The errors of the two rates combine as the root of their squares: 3 and 4 points give 5
        // points for the difference.
        const double step = easier.value() - harder.value(),
                     se = std::hypot(standardError(easier), standardError(harder));
        const std::string noise = "one standard error " + fixed(100 * se) + " points";
        // Equal rates count against the order too. A wrong step smaller than the error is still
        // listed, but marked as within it.
        if (step <= 0)
            against += std::string(against.empty() ? "" : "; ") + levels[i] + " " + percent(easier.value(), 1) +
                       " against " + levels[i + 1] + " " + percent(harder.value(), 1) + " (" + noise +
                       (-step < se ? ": within it" : "") + ")";
        else if (step < se)
            close += std::string(close.empty() ? "" : "; ") + levels[i] + " - " + levels[i + 1] + " +" +
                     fixed(100 * step) + " points (" + noise + ")";
    }
    // One wrong step makes the verdict "no", and the merely close steps are then left out.
    if (!against.empty()) return "no: " + against;
    return close.empty() ? "yes" : "yes, not by one standard error: " + close;
}

// The ladder: each bot's rate as every fighter at each level played, the easiest first.
std::string ladderMarkdown(const std::vector<MatchResult>& results, const RunInfo& info) {
    // Filled in the order of the game's own table rather than that of info.levels, because
    // orderVerdict compares neighbours and relies on easier levels coming first.
    std::vector<std::string> levels;
    int count = 0;
    const game::Level* rows = game::levels(&count);
    for (int i = 0; i < count; ++i)
        if (std::count(info.levels.begin(), info.levels.end(), rows[i].name)) levels.push_back(rows[i].name);
    std::ostringstream md;
    md << "\n## The ladder\n\nAn easier level should win more for every fighter as the bot's. Each cell is the "
          "bot's rate as that fighter and its 95 % interval clustered by seed; a step smaller than one standard "
          "error of the difference between two levels cannot be told from the seeds' noise (play more seeds).\n";
    const std::vector<std::string> bots = botsOf(info.bot);
    std::string order;
    for (const std::string& level : levels) order += (order.empty() ? "" : " > ") + level;
    for (const std::string& bot : bots) {
        if (bots.size() > 1) md << "\n### " << bot << '\n';
        md << "\n| fighter |";
        for (const std::string& level : levels) md << ' ' << level << " |";
        md << ' ' << order << " |\n|---|";
        // Runs once more than there are levels, for the verdict column.
        for (size_t i = 0; i <= levels.size(); ++i) md << "---|";
        md << '\n';
        // The empty name stands for all fighters together and makes the first row of the table.
        std::vector<std::string> fighters{""};
        fighters.insert(fighters.end(), info.fighters.begin(), info.fighters.end());
        for (const std::string& f : fighters) {
            // Runs parallel to levels: the same index is the same difficulty, here and in
            // orderVerdict.
            std::vector<Rate> rates(levels.size());
            for (const MatchResult& m : results) {
                if (m.status != MatchResult::Status::Decided || m.spec.bot != bot || (!f.empty() && m.spec.player != f))
                    continue;
                const auto at = std::find(levels.begin(), levels.end(), m.spec.difficulty);
                // A match at a level outside the list has no column and is passed over.
                if (at != levels.end()) rates[size_t(at - levels.begin())].add(m.spec.seed, m.winner == "player");
            }
            md << "| " << (f.empty() ? "every fighter" : f) << " |";
            for (const Rate& r : rates) md << ' ' << rateCell(r) << " |";
            md << ' ' << orderVerdict(levels, rates) << " |\n";
        }
    }
    return md.str();
}

}  // namespace

std::string resultsCsv(const std::vector<MatchResult>& results) {
    std::ostringstream out;
    // Header and rows are written separately, so a column added here needs its value at the same
    // place in the row below. Per move the order is hits then blocks, the player's five moves
    // before the computer's.
    out << "player,computer,seed,bot,difficulty,status,winner,player_rounds,computer_rounds,seconds,"
           "damage_dealt,damage_taken";
    for (const char* side : {"player", "computer"})
        for (const char* move : kMoveNames)
            out << ',' << side << '_' << move << "_hits," << side << '_' << move << "_blocks";
    out << ",projectiles_thrown,projectiles_landed,computer_projectiles_thrown,computer_projectiles_landed,"
           "longest_stall,violations,problem\n";
    for (const MatchResult& m : results) {
        // The bot goes through csvField because a human entry can carry a comma, which would shift
        // the columns after it.
        out << m.spec.player << ',' << m.spec.computer << ',' << m.spec.seed << ',' << csvField(m.spec.bot) << ','
            << m.spec.difficulty << ',' << statusName(m.status) << ',' << m.winner << ',' << m.playerRounds << ','
            << m.computerRounds << ',' << fixed(m.seconds, 2) << ',' << fixed(m.player.damage, 1) << ','
            << fixed(m.computer.damage, 1);
        for (const SideFigures* side : {&m.player, &m.computer})
            for (int i = 0; i < kMoves; ++i) out << ',' << side->hits[size_t(i)] << ',' << side->blocks[size_t(i)];
        out << ',' << m.player.thrown << ',' << m.player.landed << ',' << m.computer.thrown << ',' << m.computer.landed
            << ',' << fixed(m.longestStall, 2) << ',' << m.violations.size() << ',';
        // The last column joins the problem and the kept violations with semicolons. A decided
        // match can have violations too, so the text does not by itself mean failure.
        std::string problem = m.problem;
        for (const std::string& v : m.violations) problem += (problem.empty() ? "" : "; ") + v;
        out << csvField(problem) << '\n';
    }
    return out.str();
}

std::string reportMarkdown(const std::vector<MatchResult>& results, const RunInfo& info) {
    std::ostringstream md;
    md << "# Match lab: the " << info.bot << (botsOf(info.bot).size() > 1 ? " bots" : " bot")
       << " against the computer\n\n";
    // Each fighter meets each one, itself included, hence the square.
    md << results.size() << " matches (" << info.fighters.size() << " x " << info.fighters.size() << " pairs, "
       << info.seeds << " seeds";
    if (info.levels.size() > 1) md << ", " << info.levels.size() << " difficulties";
    md << ") in " << fixed(info.wallSeconds, 1) << " s with " << info.jobs << " games at a time.\n\n";

    md << "## Win rates\n\nMatches of one seed share the game's draws, so their results go together: the "
          "intervals are clustered by seed (Wilson's on the matches divided by the design effect, the spread "
          "between the seeds' rates against that of independent matches). A cell of a pair table has one match "
          "a seed; its interval is Wilson's.\n\n| difficulty | bot | bot wins | decided | rate | 95 % interval, "
          "clustered by seed | design effect | average length | median length | average rounds |\n"
          "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& level : info.levels)
        for (const std::string& bot : botsOf(info.bot)) {
            const Rate r = botRate(results, level, bot);
            double lo, hi, length = 0, rounds = 0;
            r.clustered(lo, hi);
            std::vector<double> lengths;
            // The same choice of matches as botRate makes for this level and bot, so the sums can
            // be divided by r.games.
            for (const MatchResult& m : results)
                if (m.status == MatchResult::Status::Decided && m.spec.difficulty == level && m.spec.bot == bot)
                    length += m.seconds, rounds += m.playerRounds + m.computerRounds, lengths.push_back(m.seconds);
            std::sort(lengths.begin(), lengths.end());
            // The middle length, or the upper of the two middle ones: 60, 70, 90 and 100 s give
            // 90.
            const double median = lengths.empty() ? 0 : lengths[lengths.size() / 2];
            md << "| " << level << " | " << bot << " | " << r.wins << " | " << r.games << " | " << percent(r.value(), 1)
               << " | " << percent(lo, 1) << " to " << percent(hi, 1) << " | " << fixed(r.designEffect(), 2) << " | "
               << fixed(r.games ? length / r.games : 0) << " s | " << fixed(median) << " s | "
               << fixed(r.games ? rounds / r.games : 0, 2) << " |\n";
        }

    const std::vector<std::string> bots = botsOf(info.bot);
    // With a single level there is no step to compare, so the ladder is left out.
    if (info.levels.size() > 1) md << ladderMarkdown(results, info);
    for (const std::string& level : info.levels)
        for (const std::string& bot : bots) {
            md << "\n## " << level << (bots.size() > 1 ? ", " + bot : "")
               << ": the bot's win rate per pair\n\nRows: the bot's fighter; columns: the "
                  "computer's; each cell the rate and its 95 % interval.\n\n| player \\ computer |";
            for (const std::string& f : info.fighters) md << ' ' << f << " |";
            md << "\n|---|";
            for (size_t i = 0; i < info.fighters.size(); ++i) md << "---|";
            md << '\n';
            // Built anew for each level and bot, so no table carries matches over from another.
            std::map<std::pair<std::string, std::string>, Rate> pairs;
            std::map<std::string, Rate> asPlayer, asOpponent;
            for (const MatchResult& m : results) {
                if (m.status != MatchResult::Status::Decided || m.spec.difficulty != level || m.spec.bot != bot)
                    continue;
                const bool won = m.winner == "player";
                pairs[{m.spec.player, m.spec.computer}].add(m.spec.seed, won);
                asPlayer[m.spec.player].add(m.spec.seed, won);
                // Counted from the computer's side: a match the bot lost is a win for the opposing
                // fighter, and the column heading says so.
                asOpponent[m.spec.computer].add(m.spec.seed, !won);
            }
            for (const std::string& p : info.fighters) {
                md << "| **" << p << "** |";
                for (const std::string& c : info.fighters) {
                    auto it = pairs.find({p, c});
                    // The pair has no decided match under this level and bot, perhaps because its
                    // games failed or hung.
                    if (it == pairs.end()) {
                        md << " - |";
                        continue;
                    }
                    double lo, hi;
                    // The plain interval, unlike the clustered ones in the tables around it.
                    it->second.interval(lo, hi);
                    char cell[48];
                    std::snprintf(cell, sizeof cell, " %.0f %% (%.0f-%.0f) |", 100 * it->second.value(), 100 * lo,
                                  100 * hi);
                    md << cell;
                }
                md << '\n';
            }
            md << "\n| fighter | as the bot's fighter: bot wins | 95 % interval, clustered by seed | as the "
                  "computer's: "
                  "computer wins | 95 % interval, clustered by seed |\n|---|---|---|---|---|\n";
            for (const std::string& f : info.fighters) {
                double lo1, hi1, lo2, hi2;
                // Indexing the map creates an empty Rate for a fighter without decided matches;
                // its interval then prints as 0 % to 100 %.
                asPlayer[f].clustered(lo1, hi1);
                asOpponent[f].clustered(lo2, hi2);
                md << "| " << f << " | " << percent(asPlayer[f].value()) << " (" << asPlayer[f].wins << "/"
                   << asPlayer[f].games << ") | " << percent(lo1) << " to " << percent(hi1) << " | "
                   << percent(asOpponent[f].value()) << " (" << asOpponent[f].wins << "/" << asOpponent[f].games
                   << ") | " << percent(lo2) << " to " << percent(hi2) << " |\n";
            }
        }

    md << "\n## Failed and hung games\n\n";
    // Remembers whether a line was written, so an empty section says so in words; it is reset for
    // the next section.
    bool any = false;
    for (const MatchResult& m : results)
        if (m.status != MatchResult::Status::Decided) {
            md << "- " << statusName(m.status) << ": " << matchName(m.spec) << ": " << m.problem << '\n';
            any = true;
        }
    if (!any) md << "None: every match was decided.\n";

    md << "\n## Invariants\n\nChecked on every match: no crash; power within 0 to 100; health never rises "
          "within a round; at most one direction flag held; both fighters' boxes inside the arena's strip "
          "while the round is fought (after the knock-out the loser's fall may carry it out); with the fighter bot "
          "every round ends within 5 minutes of game time; no fighter rests on the other for more than 1 s. The "
          "state is read on every frame.\n\n";
    any = false;
    // Goes through undecided matches as well: what was broken before a crash or a hang is listed
    // here. Each kind is capped per match, so the list shows examples rather than a full count.
    for (const MatchResult& m : results)
        for (const std::string& v : m.violations) {
            md << "- " << matchName(m.spec) << ": " << v << '\n';
            any = true;
        }
    if (!any) md << "None broken.\n";
    return md.str();
}

}  // namespace lab
