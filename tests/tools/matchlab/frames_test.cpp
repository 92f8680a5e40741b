#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frames.h"

namespace {
// Measured once for the tests of this file (a few seconds).
const std::string& measuredPage() {
    static const std::string page = [] {
        std::string error;
        std::string p = lab::frameDataPage(TF_TEST_ASSET_DIR, error);
        if (p.empty()) ADD_FAILURE() << error;
        return p;
    }();
    return page;
}
}  // namespace

// docs/frame-data.md is what the game measures: after a change to the fight, run
// `tools/lab frames` and commit the page.
TEST(FrameData, TheCommittedPageIsWhatTheGameMeasures) {
    std::ifstream in(TF_SOURCE_DIR "/docs/frame-data.md");
    ASSERT_TRUE(in) << "docs/frame-data.md is missing";
    std::stringstream committed;
    committed << in.rdbuf();
    const std::string& measured = measuredPage();
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(committed.str(), measured)
        << "docs/frame-data.md differs from what the game measures: run tools/lab frames";
}

// Every fighter has its table, and each move shows its timing: the page measures, it does not
// come out empty when the trace's names change.
TEST(FrameData, EveryFighterAndMoveIsMeasured) {
    const std::string& page = measuredPage();
    ASSERT_FALSE(page.empty());
    for (const std::string& fighter : lab::rosterStems()) {
        const size_t at = page.find("\n## " + fighter + "\n");
        ASSERT_NE(at, std::string::npos) << fighter;
        const std::string table = page.substr(at, page.find("\n## ", at + 1) - at);
        for (const char* move : {"| punch | ", "| kick | ", "| crouching punch | ", "| crouching kick | ", "| jump | ",
                                 "| power throw | ", "| leg sweep (as the computer) | "}) {
            const size_t row = table.find(move);
            ASSERT_NE(row, std::string::npos) << fighter << " " << move;
            // startup, active and free after are measured for every move.
            std::istringstream cells(table.substr(row + std::string(move).size(), table.find('\n', row) - row));
            std::string startup, bar, active;
            cells >> startup >> bar >> active;
            EXPECT_NE(startup, "-") << fighter << " " << move;
            EXPECT_NE(active, "-") << fighter << " " << move;
        }
    }
}
