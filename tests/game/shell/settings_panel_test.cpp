// The settings screen from the main menu: a row per setting with the choice in force, each
// change applied at once and saved to settings.ini (a file with a problem is left alone).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/media.h"
#include "engine/audio.h"
#include "engine/image_codec.h"
#include "engine/menu.h"
#include "engine/system.h"
#include "files.h"
#include "game/fight/match_state.h"
#include "game/shell/menu_scene.h"
#include "game/ui/settings_panel.h"
#include "screen_driver.h"

namespace {

struct MenuWithSettings {
    std::string dir;
    app::Runner r;
    game::MenuScene* menu = nullptr;
    game::SettingsPanel* panel = nullptr;

    static app::Options options(const std::string& dir, const char* settings) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (settings) std::ofstream(dir + "/settings.ini") << settings;
        app::Options o = testgame::headlessOptions();
        o.writableDir = dir;
        return o;
    }
    explicit MenuWithSettings(const char* settings = nullptr)
        : dir(testing::TempDir() + "tf_settings_panel_" +
              testing::UnitTest::GetInstance()->current_test_info()->name()),
          r(options(dir, settings), true) {
        menu = testgame::stepUntilSettled<game::MenuScene>(r, 600);
        if (!menu) return;
        testgame::tapOn(r, testgame::buttonReading(menu, "Settings"));
        panel = dynamic_cast<game::SettingsPanel*>(game::Panel::topOf(menu));
    }
    // The "<" (by -1) or ">" button of the row named `row`.
    void step(const std::string& row, int by) {
        const auto& rows = panel->rows();
        size_t index = 0;
        while (index < rows.size() && rows[index].name != row) ++index;
        ASSERT_LT(index, rows.size()) << row;
        // Each row adds its two buttons in order: "<" then ">".
        auto items = panel->menu()->getChildren();
        testgame::tapOn(r, items[index * 2 + (by > 0 ? 1 : 0)]);
    }
    std::string shown(const std::string& row) const {
        for (const auto& r : panel->rows())
            if (r.name == row) return r.choices[size_t(r.current)];
        return "?";
    }
    std::string file() const { return testfiles::readAll(dir + "/settings.ini"); }
};

}  // namespace

TEST(SettingsPanel, ShowsEverySettingAndSavesEachChange) {
    MenuWithSettings m;
    ASSERT_NE(m.panel, nullptr);
    std::vector<std::string> names;
    for (const auto& row : m.panel->rows()) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Music", "Effects", "Sound", "Level", "Full screen", "Scaling",
                                               "Touch controls"}));
    EXPECT_EQ(m.shown("Music"), "100");
    EXPECT_EQ(m.shown("Level"), "normal");
    EXPECT_FALSE(m.menu->getChildByTag(game::MenuScene::kExtrasMenuTag)->isRunning() &&
                 dynamic_cast<engine::Menu*>(m.menu->getChildByTag(game::MenuScene::kExtrasMenuTag))->isEnabled())
        << "the menu's buttons wait under the panel";

    struct Case {
        const char* row;
        int by;
        const char* shown;
        const char* line;  // in settings.ini afterwards
    } cases[] = {
        {"Music", -1, "90", "music = 90"},
        {"Music", +1, "100", "music = 100"},
        {"Music", +1, "0", "music = 0"},  // round from the last choice to the first
        {"Effects", -1, "90", "effects = 90"},
        {"Sound", +1, "off", "muted = yes"},
        {"Level", -1, "easy", "difficulty = easy"},  // the ladder goes easiest first
        {"Scaling", +1, "letterbox", "scaling = letterbox"},
        {"Touch controls", -1, "always", "touch-overlay = always"},
        {"Full screen", +1, "on", "fullscreen = yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.shown);
        m.step(c.row, c.by);
        EXPECT_EQ(m.shown(c.row), c.shown);
        EXPECT_NE(m.file().find(std::string("\n") + c.line + "\n"), std::string::npos) << m.file();
    }
    EXPECT_EQ(game::computerDifficulty, game::Difficulty::Easy) << "the level is the next fight's";
    EXPECT_TRUE(engine::Audio::getInstance()->isMuted());
    EXPECT_EQ(m.r.settings().musicVolume, 0);

    testgame::tapOn(m.r, testgame::buttonReading(m.panel, "Back"));
    EXPECT_EQ(game::Panel::topOf(m.menu), nullptr);
    EXPECT_TRUE(dynamic_cast<engine::Menu*>(m.menu->getChildByTag(game::MenuScene::kExtrasMenuTag))->isEnabled());
}

// A settings file with a line the game cannot use is the player's to mend: a change on the
// screen lasts for the run and the file stays as it was.
TEST(SettingsPanel, AFileWithAProblemIsNeverRewritten) {
    const char* text = "[sound]\nmusic = loud\n";
    MenuWithSettings m(text);
    ASSERT_NE(m.panel, nullptr);
    m.step("Effects", -1);
    EXPECT_EQ(m.shown("Effects"), "90");
    EXPECT_EQ(m.r.settings().effectsVolume, 90);
    EXPECT_EQ(m.file(), text);
}

// The screen as drawn: its plate over the dimmed menu, its rows' texts in yellow and white.
TEST(SettingsPanel, AScreenshotShowsThePanelOverTheDimmedMenu) {
    MenuWithSettings m;
    ASSERT_NE(m.panel, nullptr);
    const std::string shot = m.dir + "/settings.png";
    ASSERT_TRUE(app::saveScreenshot(shot));
    engine::Image image;
    std::string error;
    auto bytes = engine::FileUtils::getInstance()->readFile(shot);
    ASSERT_TRUE(bytes && engine::decodeImage(*bytes, image, error)) << error;
    ASSERT_EQ(image.width, 1136);
    auto channels = [&](int x, int yFromTop) {
        const uint32_t p = image.pixels[size_t(yFromTop) * 1136 + size_t(x)];
        return std::array<int, 3>{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    };
    // The plate (760 x 600 in the middle) is dark; outside it the menu shows, dimmed.
    const auto plate = channels(220, 570);
    EXPECT_LT(plate[0] + plate[1] + plate[2], 150);
    size_t yellow = 0, white = 0;
    for (int x = 200; x < 936; ++x)
        for (int y = 30; y < 600; ++y) {
            const auto p = channels(x, y);
            yellow += p[0] > 200 && p[1] > 170 && p[2] < 120;
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    EXPECT_GT(yellow, 1000u) << "the title and the values";
    EXPECT_GT(white, 1000u) << "the rows' names and the buttons";
    const auto outside = channels(40, 320);
    EXPECT_GT(outside[0] + outside[1] + outside[2], 20) << "the menu behind";
}
