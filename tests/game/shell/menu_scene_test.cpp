#include <gtest/gtest.h>

#include "engine/label.h"

#include <string>

#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/setup/choose_fighter.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

using game::MenuScene;

namespace {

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
        if (dynamic_cast<engine::Menu*>(child)) buttons = child;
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

    const size_t scenes = testgame::sceneChanges(r).size();
    r.back();  // enabled, but answered by nothing
    r.step(2);
    EXPECT_EQ(testgame::sceneChanges(r).size(), scenes);
}

// The menu leaves the music alone, playing or not, and every visit starts afresh: the play
// button always opens a selection with nothing picked.
TEST(MainMenu, LeavesTheMusicAloneAndKeepsNoState) {
    app::Runner r(testgame::headlessOptions(), true);
    ASSERT_NE(testgame::stepUntilSettled<MenuScene>(r, 600), nullptr);
    auto* audio = engine::Audio::getInstance();
    audio->playBackgroundMusic("res/sounds/orvalenshutheme1.mp3", true);
    const size_t musicBefore = r.traceEvents("music").size();

    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit == 2) {
            engine::Director::getInstance()->replaceScene(MenuScene::createScene());
            ASSERT_NE(testgame::stepUntilSettled<MenuScene>(r, 10), nullptr);
        }
        r.tap(568, 128);
        auto* selection = testgame::stepUntilSettled<game::ChooseFighter>(r, 60);
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(selection->pickCount, 0);
        for (int tag = 1; tag <= 12; ++tag) {
            auto* item = dynamic_cast<engine::MenuItem*>(selection->fighterMenu->getChildByTag(tag));
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled()) << tag;
        }
        // One pick, then back to the menu: the next visit must not remember it.
        engine::Node* first = selection->fighterMenu->getChildByTag(1);
        r.tap(first->getPositionX(), first->getPositionY());
        r.step(2);
        EXPECT_EQ(selection->pickCount, 1);
        engine::Node* back = selection->fighterMenu->getChildByTag(game::ChooseFighter::kBackButtonTag);
        r.tap(back->getPositionX(), back->getPositionY());
        ASSERT_NE(testgame::stepUntilSettled<MenuScene>(r, 60), nullptr);
    }
    EXPECT_EQ(r.traceEvents("music").size(), musicBefore) << "no music started, stopped or paused";
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
}
