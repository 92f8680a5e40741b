/*
 * Drives the HUD's two power gauges through tables of start level, change and expected result.
 * Each test keeps one fight for its whole table, so a case sets the level directly and compares
 * sounds and gain counts with readings taken just before the call. The stored power is checked at
 * once, the drawn bar after one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/progress.h"
#include "hud_fight.h"

using hudtest::Fight;

namespace {

std::vector<std::string> only(const char* sound) {
    // Null must be caught here, since a std::string cannot be built from it. The empty list then
    // makes the comparison demand silence, and a one-entry list also fails on an extra sound.
    return sound ? std::vector<std::string>{sound} : std::vector<std::string>{};
}

}  // namespace

// The player's power stays within 0 .. 100; the level after the change picks the sound (before
// the upper clamp, so filling the gauge plays none); only gains are counted for the brain.
TEST(HudGauges, HeroPowerUpClampsSoundsAndCountsGains) {
    struct Case {
        float power;
        int amount;
        float after;
        // Null expects no sound: 0 + 19 stays below the first sounding level tested, 20, and 95 +
        // 10 makes 105 before it is cut to 100.
        const char* sound;
    } cases[] = {
        {10, 10, 20, "res/sounds/repo1.mp3"},
        {95, 10, 100, nullptr},
        {70, -50, 20, "res/sounds/repo1.mp3"},
        {100, -100, 0, nullptr},
        {50, 0, 50, "res/sounds/repo2.mp3"},
        {30, -40, 0, nullptr},
        {0, 19, 19, nullptr},
        {59, 1, 60, "res/sounds/repo3.mp3"},
        {70, 9, 79, "res/sounds/repo3.mp3"},
        {60, 20, 80, "res/sounds/repo4.mp3"},
        {90, 9, 99, "res/sounds/repo4.mp3"},
        {100, 15, 100, nullptr},
        {99, -50, 49, "res/sounds/repo2.mp3"},  // a throw at 99 leaves the power button locked
    };
    Fight f;
    game::GameHud* hud = f.hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.power) + " + " + std::to_string(c.amount));
        hud->fighterPower = c.power;
        const int gains = f.layer()->fighterPowerGains;
        const size_t sounds = f.soundCount();
        hud->heroPowerUp(c.amount);
        EXPECT_FLOAT_EQ(hud->fighterPower, c.after);
        EXPECT_EQ(f.soundsSince(sounds), only(c.sound));
        // The sign of the amount decides, not the change in level: 100 + 15 counts although the
        // gauge stays at 100, while 50 + 0 does not.
        EXPECT_EQ(f.layer()->fighterPowerGains, gains + (c.amount > 0 ? 1 : 0));
        // With a single frame to catch up, a bar that slid gradually to its new value would fail.
        f.runner.step(1);
        EXPECT_FLOAT_EQ(hud->fighterPowerBar->getPercentage(), c.after) << "the gauge jumps to the value";
    }
}

// The computer's power is clamped the same way, silently.
TEST(HudGauges, ComputerPowerUpClampsWithoutSound) {
    struct Case {
        float power;
        int amount;
        float after;
    } cases[] = {
        {30, -50, 0}, {95, 10, 100}, {40, 10, 50}, {100, -100, 0}, {0, 0, 0}, {100, 10, 100},
    };
    Fight f;
    game::GameHud* hud = f.hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.power) + " + " + std::to_string(c.amount));
        hud->computerPower = c.power;
        const int gains = f.layer()->fighterPowerGains;
        const size_t sounds = f.soundCount();
        hud->computerPowerUp(c.amount);
        EXPECT_FLOAT_EQ(hud->computerPower, c.after);
        EXPECT_TRUE(f.soundsSince(sounds).empty());
        // The counter must stay put even for a real rise such as 40 + 10, as it follows the
        // player's gains alone.
        EXPECT_EQ(f.layer()->fighterPowerGains, gains);
        f.runner.step(1);
        EXPECT_FLOAT_EQ(hud->computerPowerBar->getPercentage(), c.after);
    }
}
