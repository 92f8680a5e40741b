/*
 * Checks the confidence interval of a win rate against known values, then builds a report and a
 * CSV from one decided and one hung match and looks for the lines that must be there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report.h"

// The 95 % interval of a rate (Wilson's), and the report lists what went wrong.
TEST(MatchReport, IntervalsAndProblemsAreReported) {
    // No games at all give the full range 0 to 1 instead of a division by zero. At 0 of 10 the
    // upper end is still 0.2775, so a few lost games do not prove a rate of 0.
    struct Case {
        int wins, games;
        double low, high;
    } cases[] = {{0, 0, 0, 1}, {5, 10, 0.2366, 0.7634}, {0, 10, 0, 0.2775}, {144, 144, 0.9740, 1}};
    for (const Case& c : cases) {
        lab::Rate r{c.wins, c.games};
        double lo, hi;
        r.interval(lo, hi);
        EXPECT_NEAR(lo, c.low, 1e-3) << c.wins << "/" << c.games;
        EXPECT_NEAR(hi, c.high, 1e-3) << c.wins << "/" << c.games;
    }
    // The decided match also carries a violation, so the report has to list a problem of a match
    // that was won.
    lab::MatchResult won, hung;
    won.spec = {"yoran", "lumek", 1, "fighter", "normal"};
    won.status = lab::MatchResult::Status::Decided;
    won.winner = "player";
    won.violations = {"frame 900: the player has rested on the other for over 1 s"};
    hung.spec = {"lumek", "yoran", 2, "fighter", "normal"};
    hung.status = lab::MatchResult::Status::Hung;
    hung.problem = "no result within 3600 s of game time";
    const std::vector<lab::MatchResult> results{won, hung};
    lab::RunInfo info{"fighter", {"normal"}, {"yoran", "lumek"}, 2, 1.5, 2};
    const std::string md = lab::reportMarkdown(results, info);
    EXPECT_NE(md.find("hung: lumek vs yoran, seed 2, normal: no result within 3600 s"), std::string::npos) << md;
    EXPECT_NE(md.find("rested on the other"), std::string::npos);
    // The hung match is left out of the rate: one win in one decided game gives 100 %, not 50 %.
    EXPECT_NE(md.find("| normal | fighter | 1 | 1 | 100.0 %"), std::string::npos) << md;
    const std::string csv = lab::resultsCsv(results);
    // One line more than there are results.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
    EXPECT_NE(csv.find(",hung,"), std::string::npos);
}
