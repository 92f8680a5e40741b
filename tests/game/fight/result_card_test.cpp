// The result card after the knock-out that ends a match: who won, the rounds, the record, for
// 2 s (or until a tap or the back key) before the match's next screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/media.h"
#include "engine/image_codec.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/system.h"
#include "fight_driver.h"
#include "game/fight/result_card.h"
#include "game/hud/game_hud.h"

using fighttest::Fight;

namespace {

game::ResultCard* cardOnShow() {
    return dynamic_cast<game::ResultCard*>(game::Panel::topOf(engine::Director::getInstance()->getRunningScene()));
}

enum class Leave { Wait, Tap, Back, TapAtOnce };

}  // namespace

TEST(ResultCard, ShowsTheWinnerTheRoundsAndTheRecordThenTheMatchGoesOn) {
    struct Case {
        const char* what;
        int fighterWins, computerWins;
        bool playerWins;
        const char* wonBefore;  // the result files before (null: none; "/": a folder)
        const char* lostBefore;
        Leave leave;
        const char* title;
        const char* rounds;
        const char* record;
        const char* next;
        long shownFor;  // frames from the one after the card opened to the next screen
    } cases[] = {
        {"a won match, waited out", 2, 1, true, nullptr, "4", Leave::Wait, "You win the match!", "Rounds  3 - 1",
         "Won 1   Lost 4", "FightAgainst", 120},
        {"a lost match, tapped away", 0, 2, false, "7", nullptr, Leave::Tap, "You lose the match", "Rounds  0 - 3",
         "Won 7   Lost 1", "MenuScene", 30},
        {"the back key", 2, 2, true, "2", "2", Leave::Back, "You win the match!", "Rounds  3 - 2", "Won 3   Lost 2",
         "FightAgainst", 30},
        {"a tap run on from the fight is not a skip", 2, 0, true, nullptr, nullptr, Leave::TapAtOnce,
         "You win the match!", "Rounds  3 - 0", "Won 1   Lost 0", "FightAgainst", 120},
        {"a count that cannot be read is left out", 1, 2, false, "/", nullptr, Leave::Wait, "You lose the match",
         "Rounds  1 - 3", "Lost 1", "MenuScene", 120},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh(3, c.fighterWins, c.computerWins);
        f.settle();
        for (auto [name, before] :
             {std::pair{"\\lastWon.txt", c.wonBefore}, std::pair{"\\lastLost.txt", c.lostBefore}}) {
            std::filesystem::remove_all(f.writable + name);
            if (!before) continue;
            if (std::string(before) == "/") std::filesystem::create_directories(f.writable + name);
            else std::ofstream(f.writable + name) << before;
        }
        f.throwKnockOut(c.playerWins);
        for (int i = 0; i < 60 && !game::gameOverCheck; ++i) f.step(1);
        ASSERT_TRUE(game::gameOverCheck);
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        for (int i = 0; i < 200 && !cardOnShow(); ++i) f.step(1);
        game::ResultCard* card = cardOnShow();
        ASSERT_NE(card, nullptr);
        const long opened = f.runner.frameNumber();
        EXPECT_EQ(testgame::sceneChanges(f.runner).size(), scenes) << "the fight stays behind the card";
        EXPECT_TRUE(testgame::hasText(card, c.title)) << c.title;
        EXPECT_TRUE(testgame::hasText(card, c.rounds)) << c.rounds;
        EXPECT_TRUE(testgame::hasText(card, c.record)) << c.record;
        // The HUD's stars behind the card count the same rounds, the last one included, each
        // where the next round's HUD would have put it.
        std::vector<float> playerStars, computerStars;
        for (engine::Node* child : f.hud()->getChildren())
            if (child->getLocalZOrder() == 15)
                (child->getPositionX() < 568 ? playerStars : computerStars).push_back(child->getPositionX());
        std::sort(playerStars.begin(), playerStars.end());
        std::sort(computerStars.rbegin(), computerStars.rend());
        const size_t playerRounds = size_t(c.fighterWins + c.playerWins),
                     computerRounds = size_t(c.computerWins + !c.playerWins);
        ASSERT_EQ(playerStars.size(), playerRounds);
        ASSERT_EQ(computerStars.size(), computerRounds);
        for (size_t i = 0; i < playerRounds; ++i) EXPECT_NEAR(playerStars[i], 113.6f + 19.2f * float(i + 1), 0.01f);
        for (size_t i = 0; i < computerRounds; ++i)
            EXPECT_NEAR(computerStars[i], 1022.4f - 19.2f * float(i + 1), 0.01f);
        auto* pauseMenu = dynamic_cast<engine::Menu*>(f.hud()->getChildByTag(game::GameHud::kPauseMenuTag));
        ASSERT_NE(pauseMenu, nullptr);
        EXPECT_FALSE(pauseMenu->isEnabled()) << "the pause menu waits under the card";

        if (c.leave == Leave::TapAtOnce) {
            f.runner.tap(300, 500);
        } else if (c.leave != Leave::Wait) {
            f.step(29);
            if (c.leave == Leave::Tap) f.runner.tap(300, 500);
            else f.runner.back();
        }
        for (int i = 0; i < 200 && testgame::sceneChanges(f.runner).size() == scenes; ++i) f.step(1);
        auto changes = testgame::sceneChanges(f.runner);
        ASSERT_EQ(changes.size(), scenes + 1);
        EXPECT_EQ(changes.back().scene, c.next);
        EXPECT_EQ(changes.back().transition, "fade");
        EXPECT_DOUBLE_EQ(changes.back().duration, 0.5);
        EXPECT_EQ(changes.back().frame - opened, c.shownFor);
        f.step(40);
    }
}

// The card drawn over the dimmed fight: the middle of the screen is its dark plate, the fight
// still shows at the edges.
TEST(ResultCard, AScreenshotShowsTheCardOverTheDimmedFight) {
    Fight f;
    f.fresh(3, 2, 0);
    f.settle();
    f.throwKnockOut(true);
    for (int i = 0; i < 300 && !cardOnShow(); ++i) f.step(1);
    ASSERT_NE(cardOnShow(), nullptr);
    const std::string shot = f.writable + "card.png";
    ASSERT_TRUE(app::saveScreenshot(shot));
    engine::Image image;
    std::string error;
    auto bytes = engine::FileUtils::getInstance()->readFile(shot);
    ASSERT_TRUE(bytes && engine::decodeImage(*bytes, image, error)) << error;
    ASSERT_EQ(image.width, 1136);
    auto at = [&](int x, int yFromTop) { return image.pixels[size_t(yFromTop) * 1136 + size_t(x)]; };
    auto channels = [](uint32_t p) { return std::array<int, 3>{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}; };
    // Inside the plate, away from its texts: dark, a little red.
    const auto plate = channels(at(568 - 300, 320 + 170));
    EXPECT_LT(plate[0], 60);
    EXPECT_LT(plate[1], 45);
    // The title in the game's yellow.
    size_t yellow = 0;
    for (int x = 300; x < 836; ++x)
        for (int y = 130; y < 180; ++y) {
            const auto p = channels(at(x, y));
            yellow += p[0] > 200 && p[1] > 170 && p[2] < 120;
        }
    EXPECT_GT(yellow, 500u);
    // The fight behind it at the screen's edge, dimmed but there.
    const auto edge = channels(at(10, 400));
    EXPECT_GT(edge[0] + edge[1] + edge[2], 30);
}
