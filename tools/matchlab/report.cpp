/*
 * Turns the results of many matches into a CSV table, one row per match, and a Markdown report of
 * win rates, failures and broken invariants. Both work from the same list of MatchResult and
 * change nothing in it. Win rates go through Rate, which pairs wins with games and gives a 95 %
 * interval; only decided matches enter them, while failed and hung ones are listed apart. The
 * report walks the difficulties and fighters of RunInfo in their given order, so its tables keep
 * that order whatever the order of the results.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace lab {

namespace {

// Takes a fraction, not a percentage: 0.423 with one digit gives "42.3 %".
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

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// say "a", b becomes "say ""a"", b".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string matchName(const MatchSpec& s) {
    return s.player + " vs " + s.computer + ", seed " + std::to_string(s.seed) + ", " + s.difficulty;
}

}  // namespace

void Rate::interval(double& low, double& high) const {
    // Without games nothing is known, so the interval is the whole range; this also keeps n = 0
    // out of the divisions below.
    if (!games) {
        low = 0, high = 1;
        return;
    }
    // The Wilson score interval, with 1.96 standard deviations for 95 %. Unlike the plain normal
    // interval it keeps a width at the extremes: p = 1 over n = 10 gives a centre of 0.861 and a
    // half width of 0.139, so about 72 % to 100 %.
    const double z = 1.96, n = games, p = value();
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = std::max(0.0, centre - half), high = std::min(1.0, centre + half);
}

std::vector<std::string> botsOf(const std::string& bots) {
    std::vector<std::string> out;
    std::stringstream in(bots);
    // An empty string gives no bots at all. A doubled comma gives an empty name, a trailing one
    // adds nothing.
    for (std::string b; std::getline(in, b, ',');) out.push_back(b);
    return out;
}

Rate botRate(const std::vector<MatchResult>& results, const std::string& level, const std::string& bot) {
    Rate r;
    for (const MatchResult& m : results) {
        // An empty level or bot matches every match. Failed and hung games are left out of both
        // counts, so they don't lower the rate.
        if (m.status != MatchResult::Status::Decided || (!level.empty() && m.spec.difficulty != level) ||
            (!bot.empty() && m.spec.bot != bot))
            continue;
        ++r.games;
        if (m.winner == "player") ++r.wins;
    }
    return r;
}

std::string resultsCsv(const std::vector<MatchResult>& results) {
    std::ostringstream out;
    out << "player,computer,seed,bot,difficulty,status,winner,player_rounds,computer_rounds,seconds,"
           "damage_dealt,damage_taken";
    // These nested loops must run in the same order as those that write the row below, side first,
    // then move, then hits before blocks, or the values land under the wrong headings.
    for (const char* side : {"player", "computer"})
        for (const char* move : kMoveNames) out << ',' << side << '_' << move << "_hits," << side << '_' << move << "_blocks";
    out << ",projectiles_thrown,projectiles_landed,computer_projectiles_thrown,computer_projectiles_landed,"
           "longest_stall,violations,problem\n";
    for (const MatchResult& m : results) {
        out << m.spec.player << ',' << m.spec.computer << ',' << m.spec.seed << ',' << m.spec.bot << ','
            << m.spec.difficulty << ',' << statusName(m.status) << ',' << m.winner << ',' << m.playerRounds << ','
            << m.computerRounds << ',' << fixed(m.seconds, 2) << ',' << fixed(m.player.damage, 1) << ','
            << fixed(m.computer.damage, 1);
        for (const SideFigures* side : {&m.player, &m.computer})
            for (int i = 0; i < kMoves; ++i) out << ',' << side->hits[size_t(i)] << ',' << side->blocks[size_t(i)];
        out << ',' << m.player.thrown << ',' << m.player.landed << ',' << m.computer.thrown << ',' << m.computer.landed
            << ',' << fixed(m.longestStall, 2) << ',' << m.violations.size() << ',';
        // The last column joins the problem and the violations with "; ". It is free text that may
        // hold commas, hence csvField. A decided match with two violations shows just those two.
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
    md << results.size() << " matches (" << info.fighters.size() << " x " << info.fighters.size() << " pairs, "
       << info.seeds << " seeds";
    if (info.levels.size() > 1) md << ", " << info.levels.size() << " difficulties";
    md << ") in " << fixed(info.wallSeconds, 1) << " s with " << info.jobs << " games at a time.\n\n";

    md << "## Win rates\n\n| difficulty | bot | bot wins | decided | rate | 95 % interval | average length | "
          "average rounds |\n|---|---|---|---|---|---|---|---|\n";
    for (const std::string& level : info.levels)
        for (const std::string& bot : botsOf(info.bot)) {
            // The rate and the two sums pick the same matches, decided ones of this level and bot,
            // so r.games is the right divisor for both averages. With no games they print as 0.
            const Rate r = botRate(results, level, bot);
            double lo, hi, length = 0, rounds = 0;
            r.interval(lo, hi);
            for (const MatchResult& m : results)
                if (m.status == MatchResult::Status::Decided && m.spec.difficulty == level && m.spec.bot == bot)
                    length += m.seconds, rounds += m.playerRounds + m.computerRounds;
            md << "| " << level << " | " << bot << " | " << r.wins << " | " << r.games << " | "
               << percent(r.value(), 1) << " | " << percent(lo, 1) << " to " << percent(hi, 1) << " | "
               << fixed(r.games ? length / r.games : 0) << " s | " << fixed(r.games ? rounds / r.games : 0, 2)
               << " |\n";
        }

    for (const std::string& level : info.levels) {
        md << "\n## " << level << ": the bot's win rate per pair\n\nRows: the bot's fighter; columns: the "
              "computer's.\n\n| player \\ computer |";
        for (const std::string& f : info.fighters) md << ' ' << f << " |";
        md << "\n|---|";
        for (size_t i = 0; i < info.fighters.size(); ++i) md << "---|";
        md << '\n';
        // These tables are per difficulty and pool all bots, unlike the win-rate table above.
        std::map<std::pair<std::string, std::string>, Rate> pairs;
        std::map<std::string, Rate> asPlayer, asOpponent;
        for (const MatchResult& m : results) {
            if (m.status != MatchResult::Status::Decided || m.spec.difficulty != level) continue;
            const bool won = m.winner == "player";
            Rate& p = pairs[{m.spec.player, m.spec.computer}];
            ++p.games, p.wins += won;
            ++asPlayer[m.spec.player].games, asPlayer[m.spec.player].wins += won;
            // Here a win is the computer's, hence !won. A fighter playing against itself enters
            // both maps, with the win in just one of them.
            ++asOpponent[m.spec.computer].games, asOpponent[m.spec.computer].wins += !won;
        }
        for (const std::string& p : info.fighters) {
            md << "| **" << p << "** |";
            for (const std::string& c : info.fighters) {
                // find leaves the map as it is, and a pair without a decided match shows "-" so
                // that it can't be taken for a rate of 0 %.
                auto it = pairs.find({p, c});
                md << ' ' << (it == pairs.end() ? std::string("-") : percent(it->second.value())) << " |";
            }
            md << '\n';
        }
        md << "\n| fighter | as the bot's fighter: bot wins | 95 % interval | as the computer's: computer wins | "
              "95 % interval |\n|---|---|---|---|---|\n";
        for (const std::string& f : info.fighters) {
            double lo1, hi1, lo2, hi2;
            // operator[] adds an empty Rate for a fighter without decided matches, whose interval
            // then prints as 0 % to 100 %.
            asPlayer[f].interval(lo1, hi1);
            asOpponent[f].interval(lo2, hi2);
            md << "| " << f << " | " << percent(asPlayer[f].value()) << " (" << asPlayer[f].wins << "/"
               << asPlayer[f].games << ") | " << percent(lo1) << " to " << percent(hi1) << " | "
               << percent(asOpponent[f].value()) << " (" << asOpponent[f].wins << "/" << asOpponent[f].games
               << ") | " << percent(lo2) << " to " << percent(hi2) << " |\n";
        }
    }

    md << "\n## Failed and hung games\n\n";
    bool any = false;
    for (const MatchResult& m : results)
        if (m.status != MatchResult::Status::Decided) {
            md << "- " << statusName(m.status) << ": " << matchName(m.spec) << ": " << m.problem << '\n';
            any = true;
        }
    if (!any) md << "None: every match was decided.\n";

    // The limits in this text are written out by hand, so a change to the constants in match.cpp
    // has to be repeated here. Crashes don't appear in the list below but under the failed games
    // above.
    md << "\n## Invariants\n\nChecked on every match: no crash; power within 0 to 100; health never rises "
          "within a round; at most one direction flag held; both fighters inside the arena's strip while the "
          "round is fought (after the knock-out the loser's fall may carry it out); with the fighter bot "
          "every round ends within 5 minutes of game time; no fighter rests on the other for more than 1 s.\n\n";
    any = false;
    // The observer keeps at most three violations of each kind per match, so the list shows what
    // broke and not how often.
    for (const MatchResult& m : results)
        for (const std::string& v : m.violations) {
            md << "- " << matchName(m.spec) << ": " << v << '\n';
            any = true;
        }
    if (!any) md << "None broken.\n";
    return md.str();
}

}  // namespace lab
