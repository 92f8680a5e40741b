/*
 * Plays the game with random input in a separate process, so that a crash shows up as an exit
 * status instead of ending the test program. A seeded generator writes a script of touches,
 * background trips, back presses and dumps; the program replays it without a window for 150
 * seconds of game time, and its status and trace are then checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

// A player who taps, drags and holds anywhere, sends the game to the background and presses
// the back key, for minutes of game time: whatever the screen, the game must not crash.
namespace {

// Writes the script one gesture at a time from a single generator, so a failing seed gives the
// same input again.
std::string monkeyScript(unsigned seed, int seconds) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0, 1136), y(0, 640);
    std::uniform_int_distribution<int> kind(0, 99);
    std::ostringstream out;
    int nextId = 1;
    // Gestures start at frame 30 and lie 1 to 20 frames apart; 150 seconds make 9000 frames.
    for (long frame = 30; frame < seconds * 60L; frame += 1 + int(rng() % 20)) {
        // Out of 100: 60 taps, 25 drags, 5 background trips, 3 back presses and 7 dumps.
        int k = kind(rng);
        if (k < 60) {
            out << "frame " << frame << " tap " << x(rng) << " " << y(rng) << "\n";
        } else if (k < 85) {  // a drag or a hold, sometimes two fingers at once
            int id = nextId++;
            float px = x(rng), py = y(rng);
            long f = frame;
            out << "frame " << f << " began " << id << " " << px << " " << py << "\n";
            if (k < 70) out << "frame " << f << " began " << id + 1000 << " " << x(rng) << " " << y(rng) << "\n";
            // The limit is drawn again before each step, so short drags are likelier and 7 moves
            // are the most.
            for (int step = 0; step < int(rng() % 8); ++step) {
                f += 1 + rng() % 10;
                px += float(int(rng() % 200) - 100);
                py += float(int(rng() % 200) - 100);
                out << "frame " << f << " moved " << id << " " << px << " " << py << "\n";
            }
            f += 1 + rng() % 30;
            out << "frame " << f << " ended " << id << " " << px << " " << py << "\n";
            if (k < 70) out << "frame " << f << " ended " << id + 1000 << " " << x(rng) << " " << y(rng) << "\n";
        } else if (k < 90) {
            out << "frame " << frame << " background\n";
            out << "frame " << frame + 1 + rng() % 60 << " foreground\n";
        } else if (k < 93) {
            out << "frame " << frame << " back\n";
        } else {
            out << "frame " << frame << " dump\n";
        }
    }
    return out.str();
}

}  // namespace

TEST(Monkey, RandomTouchesForMinutesNeverCrashTheGame) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::string dir = testing::TempDir();
        std::string script = dir + "tf_monkey_" + std::to_string(seed) + ".txt";
        std::string trace = dir + "tf_monkey_" + std::to_string(seed) + ".jsonl";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before the program reads it.
        std::ofstream(script) << monkeyScript(seed, 150);
        std::string cmd = std::string(TF_TWELVEFISTS_BIN) + " --headless --seed " + std::to_string(seed) +
                          " --seconds 150 --writable-dir " + dir + "tf_monkey_wd --script " + script + " --trace " +
                          trace + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_EQ(status, 0) << "seed " << seed << ": " << cmd;
        std::ifstream in(trace);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"event\":\"state\""), std::string::npos) << "the run ended normally";
    }
}
