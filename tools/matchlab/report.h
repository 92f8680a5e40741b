// What a lab run writes: results.csv (a line per match), report.md (the tables) and
// balance.png (the win rates as a heat map).
#pragma once

#include <string>
#include <vector>

#include "match.h"

namespace lab {

struct Rate {
    int wins = 0, games = 0;
    double value() const { return games ? double(wins) / games : 0; }
    // The 95 % Wilson score interval.
    void interval(double& low, double& high) const;
};

struct RunInfo {
    std::string bot;
    std::vector<std::string> levels;   // difficulties played, in order
    std::vector<std::string> fighters; // the roster, in order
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
