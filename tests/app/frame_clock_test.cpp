#include "app/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>

// Callbacks at a display's rate for ten seconds: the frames run keep game time to wall time,
// at most four a turn (past that, game time slips).
TEST(FrameClock, GameTimeKeepsToTheClock) {
    struct Case {
        const char* what;
        double interval;  // seconds between callbacks
        double slack;
        int mostInATurn;
        double gameSeconds;  // in ten seconds of wall time
    } cases[] = {
        {"60 Hz", 1.0 / 60, 0.33 / 60, 1, 10},
        {"120 Hz", 1.0 / 120, 0.33 / 60, 1, 10},
        {"48 frames a second", 1.0 / 48, 0.33 / 60, 2, 10},
        {"20 frames a second", 1.0 / 20, 0.33 / 60, 3, 10},
        {"a timer loop waking late", 1.3 / 60, 0, 2, 10},
        {"12 frames a second: four a turn, and time slips", 1.0 / 12, 0.33 / 60, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::FrameClock clock;
        clock.restart(100);
        long frames = 0;
        int most = 0;
        const int turns = int(std::lround(10 / c.interval));
        for (int i = 0; i < turns; ++i) {
            // A little jitter, as a real display's callbacks have.
            const double now = 100 + i * c.interval + (i % 3 - 1) * 0.0005;
            const int n = clock.due(now, c.slack);
            frames += n;
            most = std::max(most, n);
        }
        EXPECT_NEAR(frames / 60.0, c.gameSeconds, 0.05);
        EXPECT_EQ(most, c.mostInATurn);
    }
}

TEST(FrameClock, AStallRunsFourFramesAndLetsTheRestGo) {
    app::FrameClock clock;
    clock.restart(0);
    EXPECT_EQ(clock.due(0), 1);
    EXPECT_EQ(clock.due(1.0), 4) << "a second behind";
    EXPECT_EQ(clock.due(1.0), 0) << "the time lost is not made up";
    EXPECT_NEAR(clock.secondsUntilDue(1.0), 1.0 / 60, 1e-9);
    EXPECT_EQ(clock.due(1.0 + 1.0 / 60), 1);
}

// Paced by a display's blank a turn always runs a frame, and never runs ahead of the clock by
// more than one; a missed blank is made up.
TEST(FrameClock, ABlankPacedLoopRunsAFrameEachTurn) {
    app::FrameClock clock;
    clock.restart(0);
    long frames = 0;
    for (int i = 0; i < 600; ++i) frames += clock.due(i / 61.0, 0.5 / 60, true);  // a 61-Hz display
    EXPECT_EQ(frames, 600);
    EXPECT_LE(clock.secondsUntilDue(599 / 61.0), 1.0 / 60 + 1e-9);
    EXPECT_EQ(clock.due(599 / 61.0 + 3.0 / 60, 0.5 / 60, true), 3) << "two blanks missed";
}
