// The settings screen's rows from the settings, and the settings a choice gives.
#include <gtest/gtest.h>

#include "app/settings_screen.h"

using app::Settings;

// Builds the rows from one Settings value, then feeds row and choice numbers back through
// withChoice to check which setting each changes. The same flag must go to both calls, because it
// decides which rows exist and so what a row number means. Numbers outside the rows or choices
// must give back equal settings.
TEST(SettingsScreen, RowsShowTheSettingsAndAChoiceSetsOneSetting) {
    Settings s;
    s.musicVolume = 75;  // a file may hold any percent: the row shows the ten below it
    s.difficulty = "easy";
    const auto rows = app::settingRows(s, true);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].choices[size_t(rows[0].current)], "70");
    EXPECT_EQ(rows[3].name, "Level");
    EXPECT_EQ(rows[3].choices, (std::vector<std::string>{"beginner", "easy", "normal"})) << "the game's ladder";
    EXPECT_EQ(rows[3].choices[size_t(rows[3].current)], "easy");
    EXPECT_EQ(rows.back().name, "Touch controls") << "no vibration row on the desktop";
    // Without the full-screen row the later ones move up: Scaling takes index 4, and Vibration
    // fills index 6.
    const auto web = app::settingRows(s, false);
    ASSERT_EQ(web.size(), 7u) << "no full-screen row without a window to fill, a vibration row";
    EXPECT_EQ(web[4].name, "Scaling");
    EXPECT_EQ(web[6].name, "Vibration");
    EXPECT_EQ(web[6].choices[size_t(web[6].current)], "on") << "on by default";

    // Row 4, choice 1 appears twice below: it turns full screen on with the flag true, but picks
    // letterbox with it false.
    struct Case {
        size_t row;
        int choice;
        bool fullscreenRow;
        void (*expect)(const Settings&);
    } cases[] = {
        {0, 3, true, [](const Settings& t) { EXPECT_EQ(t.musicVolume, 30); }},
        {2, 1, true, [](const Settings& t) { EXPECT_TRUE(t.muted); }},
        {3, 0, true, [](const Settings& t) { EXPECT_EQ(t.difficulty, "beginner"); }},
        {3, 2, true, [](const Settings& t) { EXPECT_EQ(t.difficulty, "normal"); }},
        {4, 1, true, [](const Settings& t) { EXPECT_TRUE(t.fullscreen); }},
        {4, 1, false, [](const Settings& t) { EXPECT_EQ(t.scaling, app::Scaling::Letterbox); }},
        {6, 1, false, [](const Settings& t) { EXPECT_FALSE(t.haptics); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case starts from the same s, so no choice carries over.
        const Settings t = app::withChoice(s, c.row, c.choice, c.fullscreenRow);
        c.expect(t);
    }
    // Out of range: nothing changes.
    EXPECT_EQ(app::withChoice(s, 99, 0, true), s);
    // Choice 3 gave 30, so steps of ten reach 100 at index 10; 11 is one past it.
    EXPECT_EQ(app::withChoice(s, 0, 11, true), s);
    EXPECT_EQ(app::withChoice(s, 0, -1, true), s);
}
