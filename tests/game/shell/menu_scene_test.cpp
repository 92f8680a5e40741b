#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/setup/choose_fighter.h"
#include "game/shell/menu_scene.h"
#include "game/ui/panel.h"
#include "screen_driver.h"

using game::MenuScene;

namespace {

// Empty for anything but a sprite with a texture, so the result can be searched without a null
// check.
std::string pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

}  // namespace

// The home picture fills the screen; the play button, at its own size, sits in a menu at z 4,
// centred a fifth of the way up.
TEST(MainMenu, ShowsTheHomePictureAndThePlayButton) {
    app::Runner r(testgame::headlessOptions(), true);
    MenuScene* menu = testgame::stepUntilSettled<MenuScene>(r, 600);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isKeypadEnabled());
    engine::Node *home = nullptr, *buttons = nullptr;
    for (engine::Node* child : menu->getChildren()) {
        if (pictureOf(child).find("res/images/home.jpg") != std::string::npos) home = child;
        if (dynamic_cast<engine::Menu*>(child) && child->getTag() != game::MenuScene::kExtrasMenuTag) buttons = child;
    }
    ASSERT_TRUE(home && buttons);
    EXPECT_EQ(home->getLocalZOrder(), 1);
    EXPECT_NEAR(home->getPositionX(), 568, 0.01);
    EXPECT_NEAR(home->getPositionY(), 320, 0.01);
    EXPECT_NEAR(home->getBoundingBox().size.width, 1136, 0.01);
    EXPECT_NEAR(home->getBoundingBox().size.height, 640, 0.01);

    EXPECT_EQ(buttons->getLocalZOrder(), 4);
    EXPECT_EQ(buttons->getPosition(), engine::Vec2(0, 0));
    // The play button, then the training room's and the replays' entries beside each other
    // below it.
    ASSERT_EQ(buttons->getChildrenCount(), 3u);
    const char* const entries[] = {"Training", "Replays"};
    for (size_t i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<engine::MenuItemLabel*>(buttons->getChildren()[i + 1]);
        ASSERT_NE(item, nullptr);
        auto* label = dynamic_cast<engine::Label*>(item->getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), entries[i]);
        EXPECT_NEAR(item->getPositionX(), i == 0 ? 454.4f : 681.6f, 0.01);
        EXPECT_NEAR(item->getPositionY(), 44.8f, 0.01);
    }
    auto* play = dynamic_cast<engine::MenuItemImage*>(buttons->getChildren()[0]);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getScaleX(), 1) << "natural size";
    EXPECT_EQ(play->getScaleY(), 1);
    EXPECT_EQ(play->getPosition(), engine::Vec2(568, 128));
}

// The menu leaves the music alone, playing or not, and every visit starts afresh: the play
// button always opens a selection with nothing picked.
TEST(MainMenu, LeavesTheMusicAloneAndKeepsNoState) {
    app::Runner r(testgame::headlessOptions(), true);
    ASSERT_NE(testgame::stepUntilSettled<MenuScene>(r, 600), nullptr);
    auto* audio = engine::Audio::getInstance();
    audio->playBackgroundMusic("res/sounds/orvalenshutheme1.mp3", true);
    // Taken after the test has started its own track, so that start is not held against the menu.
    const size_t musicBefore = r.traceEvents("music").size();

    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        // The first pass uses the menu reached at launch, the second a newly created one; each
        // pass ends back on the menu, ready for the next.
        if (visit == 2) {
            engine::Director::getInstance()->replaceScene(MenuScene::createScene());
            ASSERT_NE(testgame::stepUntilSettled<MenuScene>(r, 10), nullptr);
        }
        r.tap(568, 128);
        auto* selection = testgame::stepUntilSettled<game::ChooseFighter>(r, 60);
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(selection->pickCount, 0);
        // Fighter items carry the tags 1 to 12. On the second visit all must be enabled again,
        // although fighter 1 was picked in the first.
        for (int tag = 1; tag <= 12; ++tag) {
            auto* item = dynamic_cast<engine::MenuItem*>(selection->fighterMenu->getChildByTag(tag));
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled()) << tag;
        }
        // One pick, then back to the menu: the next visit must not remember it.
        engine::Node* first = selection->fighterMenu->getChildByTag(1);
        // The item's position is relative to its parent, so using it as a tap point relies on the
        // fighter menu adding no offset that would make the tap miss.
        r.tap(first->getPositionX(), first->getPositionY());
        r.step(2);
        EXPECT_EQ(selection->pickCount, 1);
        engine::Node* back = selection->fighterMenu->getChildByTag(game::ChooseFighter::kBackButtonTag);
        r.tap(back->getPositionX(), back->getPositionY());
        ASSERT_NE(testgame::stepUntilSettled<MenuScene>(r, 60), nullptr);
    }
    EXPECT_EQ(r.traceEvents("music").size(), musicBefore) << "no music started, stopped or paused";
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // This test started the track on the shared audio object, so it also stops it.
    audio->stopBackgroundMusic();
}

// The won and lost counts of the result files under the title; a file that cannot be read
// leaves its count out, never stops the menu.
TEST(MainMenu, ShowsTheRecordOfTheResultFiles) {
    struct Case {
        const char* what;
        const char* won;  // the file's content; null: no file; "/": a folder in its place
        const char* lost;
        const char* shown;
    } cases[] = {
        {"both counted", "5", "3", "Won 5   Lost 3"},
        {"nothing played yet", nullptr, nullptr, "Won 0   Lost 0"},
        {"a damaged count", "abc", "2", "Won 0   Lost 2"},
        {"a won count that cannot be read", "/", "3", "Lost 3"},
        {"neither can be read", "/", "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Options o = testgame::headlessOptions();
        o.writableDir = testing::TempDir() + "tf_menu_record";
        std::filesystem::remove_all(o.writableDir);
        std::filesystem::create_directories(o.writableDir);
        for (auto [name, content] : {std::pair{"/\\lastWon.txt", c.won}, std::pair{"/\\lastLost.txt", c.lost}}) {
            if (!content) continue;
            if (std::string(content) == "/") std::filesystem::create_directories(o.writableDir + name);
            else std::ofstream(o.writableDir + name) << content;
        }
        app::Runner r(o, true);
        MenuScene* menu = testgame::stepUntilSettled<MenuScene>(r, 600);
        ASSERT_NE(menu, nullptr);
        auto* record = dynamic_cast<engine::Label*>(menu->getChildByTag(MenuScene::kRecordTag));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getString(), c.shown);
    }
}

// Escape (the back key) asks before the game quits: Stay or the back key again closes the
// question, Quit ends the run. While it is open the menu's own buttons take no tap.
TEST(MainMenu, TheBackKeyAsksBeforeQuitting) {
    app::Runner r(testgame::headlessOptions(), true);
    MenuScene* menu = testgame::stepUntilSettled<MenuScene>(r, 600);
    ASSERT_NE(menu, nullptr);
    auto question = [&] { return game::Panel::topOf(menu); };
    r.back();
    r.step(1);
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(testgame::hasText(question(), "Quit the game?"));
    const size_t scenes = testgame::sceneChanges(r).size();
    r.tap(568, 128);  // the play button, under the question
    r.step(20);
    EXPECT_EQ(testgame::sceneChanges(r).size(), scenes);
    r.back();
    r.step(1);
    EXPECT_EQ(question(), nullptr) << "the back key closes it";

    r.back();
    r.step(1);
    ASSERT_NE(question(), nullptr);
    testgame::tapOn(r, testgame::buttonReading(question(), "Stay"));
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    r.tap(568, 128);  // the play button works again
    EXPECT_NE(testgame::stepUntilSettled<game::ChooseFighter>(r, 30), nullptr);

    r.back();  // the selection's back key: to the menu
    menu = testgame::stepUntilSettled<MenuScene>(r, 60);
    ASSERT_NE(menu, nullptr);
    r.back();
    r.step(1);
    ASSERT_NE(question(), nullptr);
    testgame::tapOn(r, testgame::buttonReading(question(), "Quit"));
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
    EXPECT_FALSE(r.frame()) << "the run is over";
    EXPECT_EQ(r.exitStatus(), 0);
}

// How to play, from the menu: every move by touch, by the keys of the settings and by a
// controller; Back closes it.
TEST(MainMenu, HowToPlayShowsTheControlsWithTheSettingsKeys) {
    app::Options o = testgame::headlessOptions();
    o.writableDir = testing::TempDir() + "tf_menu_howto";
    std::filesystem::remove_all(o.writableDir);
    std::filesystem::create_directories(o.writableDir);
    std::ofstream(o.writableDir + "/settings.ini") << "[keys]\npunch = Q, Z\n";
    app::Runner r(o, true);
    MenuScene* menu = testgame::stepUntilSettled<MenuScene>(r, 600);
    ASSERT_NE(menu, nullptr);
    testgame::tapOn(r, testgame::buttonReading(menu, "How to play"));
    game::Panel* page = game::Panel::topOf(menu);
    ASSERT_NE(page, nullptr);
    for (const char* text : {"Touch", "Keys", "Controller", "Punch", "the red button", "Left Shift, Right Shift, B",
                             "Q, Z", "A", "K, X", "Left, A / Right, D", "P, Escape", "Start", "pad or left stick"})
        EXPECT_TRUE(testgame::hasText(page, text)) << text;
    testgame::tapOn(r, testgame::buttonReading(page, "Back"));
    EXPECT_EQ(game::Panel::topOf(menu), nullptr);
}
