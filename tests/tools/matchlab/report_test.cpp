#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report.h"

// The 95 % interval of a rate (Wilson's), and the report lists what went wrong.
TEST(MatchReport, IntervalsAndProblemsAreReported) {
    struct Case {
        int wins, games;
        double low, high;
    } cases[] = {{0, 0, 0, 1}, {5, 10, 0.2366, 0.7634}, {0, 10, 0, 0.2775}, {144, 144, 0.9740, 1}};
    for (const Case& c : cases) {
        lab::Rate r;
        r.wins = c.wins, r.games = c.games;
        double lo, hi;
        r.interval(lo, hi);
        EXPECT_NEAR(lo, c.low, 1e-3) << c.wins << "/" << c.games;
        EXPECT_NEAR(hi, c.high, 1e-3) << c.wins << "/" << c.games;
    }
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
    EXPECT_NE(md.find("| normal | fighter | 1 | 1 | 100.0 %"), std::string::npos) << md;
    const std::string csv = lab::resultsCsv(results);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
    EXPECT_NE(csv.find(",hung,"), std::string::npos);
}

// Matches of one seed go together: when the seeds split the wins between them the interval
// widens (the design effect); when every seed gives the same rate it is Wilson's. A pair's
// cell of the table carries its own interval.
TEST(MatchReport, IntervalsAreClusteredBySeedAndEveryCellHasOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> seeds;  // wins and games of each seed
        bool wider;
    } cases[] = {
        {"each seed won or lost whole", {{10, 10}, {0, 10}, {10, 10}, {0, 10}}, true},
        {"every seed alike", {{5, 10}, {5, 10}, {5, 10}, {5, 10}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lab::Rate r;
        uint64_t seed = 1;
        for (auto [wins, games] : c.seeds) {
            for (int i = 0; i < games; ++i) r.add(seed, i < wins);
            ++seed;
        }
        EXPECT_EQ(r.games, 40);
        EXPECT_EQ(r.wins, 20);
        double lo, hi, clo, chi;
        r.interval(lo, hi);
        r.clustered(clo, chi);
        if (c.wider) {
            EXPECT_GT(r.designEffect(), 5);
            EXPECT_LT(clo, lo - 0.1);
            EXPECT_GT(chi, hi + 0.1);
        } else {
            EXPECT_DOUBLE_EQ(r.designEffect(), 1);
            EXPECT_DOUBLE_EQ(clo, lo);
            EXPECT_DOUBLE_EQ(chi, hi);
        }
    }
    std::vector<lab::MatchResult> results;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        lab::MatchResult m;
        m.spec = {"yoran", "lumek", seed, "human", "easy"};
        m.status = lab::MatchResult::Status::Decided;
        m.winner = seed % 2 ? "player" : "computer";
        results.push_back(m);
    }
    const std::string md = lab::reportMarkdown(results, {"human", {"easy"}, {"yoran", "lumek"}, 4, 1, 1});
    EXPECT_NE(md.find("| **yoran** | - | 50 % (15-85) |"), std::string::npos) << md;
    EXPECT_NE(md.find("clustered by seed"), std::string::npos);
    // A person-like bot's name has a comma of its own: the line keeps its columns.
    results[0].spec.bot = "human:0.3,20";
    const std::string csv = lab::resultsCsv(results);
    EXPECT_NE(csv.find("yoran,lumek,1,\"human:0.3,20\",easy,decided,player,"), std::string::npos) << csv;
}

// The bots of a run: a person-like bot's MISS after its comma belongs to it.
TEST(MatchReport, BotListsKeepAHumansSettingsTogether) {
    const struct {
        const char* given;
        std::vector<std::string> bots;
    } cases[] = {
        {"fighter", {"fighter"}},
        {"fighter,masher", {"fighter", "masher"}},
        {"human:0.3,20", {"human:0.3,20"}},
        {"human:0.2,5,human:0.3,20,fighter", {"human:0.2,5", "human:0.3,20", "fighter"}},
        {"human:0.3,fighter", {"human:0.3", "fighter"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lab::botsOf(c.given), c.bots) << c.given;
}

// With several levels the report checks the ladder for every fighter of every bot, the
// easiest level first, and says when a step is within the seeds' noise; with several bots
// each pair table is one bot's.
TEST(MatchReport, TheLadderIsCheckedForEveryFighterOfEveryBot) {
    // wins of 20 seeds at easy and at normal, per bot
    const struct {
        const char* bot;
        int easy, normal;
        const char* verdict;
    } cases[] = {
        {"human", 18, 4, "| yoran | 90 % (69-97) | 20 % (8-42) | yes |"},
        {"human:0.3,20", 11, 10,
         "| yoran | 55 % (34-75) | 50 % (29-71) | yes, not by one standard error: easy - "
         "normal +5.0 points (one standard error 16.2 points) |"},
        {"fighter", 4, 18,
         "| yoran | 20 % (8-42) | 90 % (69-97) | no: easy 20.0 % against normal 90.0 % (one "
         "standard error 11.5 points) |"},
    };
    std::vector<lab::MatchResult> results;
    for (const auto& c : cases)
        for (const char* level : {"normal", "easy"})
            for (uint64_t seed = 1; seed <= 20; ++seed) {
                lab::MatchResult m;
                m.spec = {"yoran", "yoran", seed, c.bot, level};
                m.status = lab::MatchResult::Status::Decided;
                m.winner = int(seed) <= (*level == 'e' ? c.easy : c.normal) ? "player" : "computer";
                results.push_back(m);
            }
    const std::string md =
        lab::reportMarkdown(results, {"human,human:0.3,20,fighter", {"normal", "easy"}, {"yoran"}, 20, 1, 1});
    EXPECT_NE(md.find("| fighter | easy | normal | easy > normal |"), std::string::npos) << md;
    for (const auto& c : cases) {
        EXPECT_NE(md.find(std::string("### ") + c.bot + "\n"), std::string::npos) << c.bot;
        EXPECT_NE(md.find(c.verdict), std::string::npos) << c.bot << "\n" << md;
    }
    EXPECT_NE(md.find("## easy, human:0.3,20: the bot's win rate per pair"), std::string::npos);
    EXPECT_NE(md.find("| **yoran** | 55 % (34-74) |"), std::string::npos) << "the pair table of one bot";
}
