// What a lab run writes: results.csv (a line per match), report.md (the tables) and
// balance.png (the win rates as a heat map).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "match.h"

namespace lab {

struct Rate {
    int wins = 0, games = 0;
    // Per seed: wins and games. Matches of one seed share the game's draws (every pair meets
    // the same dice), so they are not independent of each other.
    std::map<uint64_t, std::pair<int, int>> seeds;
    void add(uint64_t seed, bool won);
    double value() const { return games ? double(wins) / games : 0; }
    // The 95 % Wilson score interval, as if every match were independent.
    void interval(double& low, double& high) const;
    // The 95 % interval clustered by seed: Wilson's on the effective number of matches, the
    // games divided by the design effect (the variance of the rate from the spread between
    // the seeds' rates over the variance of independent matches; at least 1).
    void clustered(double& low, double& high) const;
    double designEffect() const;
};

struct RunInfo {
    std::string bot;
    std::vector<std::string> levels;    // difficulties played, in order
    std::vector<std::string> fighters;  // the roster, in order
    int seeds = 0;
    double wallSeconds = 0;
    int jobs = 0;
};

// The bot's win rate over the decided matches of one difficulty and bot ("": any).
Rate botRate(const std::vector<MatchResult>& results, const std::string& level, const std::string& bot = "");
// The bots of a run, in the order given ("fighter,masher" gives two).
std::vector<std::string> botsOf(const std::string& bots);

std::string resultsCsv(const std::vector<MatchResult>& results);
std::string reportMarkdown(const std::vector<MatchResult>& results, const RunInfo& info);
// Writes the heat map (one panel per difficulty); false with `error` set when it cannot.
bool writeHeatMap(const std::vector<MatchResult>& results, const RunInfo& info, const std::string& path,
                  std::string& error);

}  // namespace lab
