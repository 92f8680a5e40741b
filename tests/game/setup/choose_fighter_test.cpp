/*
 * Drives character selection through real taps, starting each test from the menu's play button.
 * Taps on avatars change the shared registry's two picks and the screen's pick count; the tests
 * then read those, along with node positions, opacity and the recorded sounds and scene changes.
 * After the second pick the screen leads on to the versus screen, by itself after 3 s or sooner on
 * a press. Avatar tags run from 1 to 12 while registry indices run from 0 to 11, so tag 3 picks
 * index 2.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"
#include "game/setup/choose_fighter.h"
#include "game/setup/fight_against.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

using game::ChooseFighter;

namespace {

constexpr const char* kZap = "res/sounds/zap.mp3";

// From the launch through the menu's play button to character selection.
class CharacterSelection : public testing::Test {
protected:
    // Waits until the menu and then the selection screen have settled, so that no tap falls into a
    // running fade. The ASSERTs stop a test whose screen or menu is missing before its body uses
    // the null pointer.
    void SetUp() override {
        ASSERT_TRUE(r.ok()) << r.error();
        ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 600), nullptr);
        r.tap(568, 128);  // the play button, at (W x 0.5, H x 0.2)
        screen = testgame::stepUntilSettled<ChooseFighter>(r, 60);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->fighterMenu, nullptr);
    }
    // Gives null when no child has the tag or the child is no menu item.
    engine::MenuItem* avatar(int tag) {
        return dynamic_cast<engine::MenuItem*>(screen->fighterMenu->getChildByTag(tag));
    }
    // Reads the node's position at the moment of the call, so it follows an avatar that has moved.
    // The two frames it steps afterwards count in the timings: callers subtract 2 from the frame
    // number to get back to the tap.
    void tapNode(engine::Node* n) {
        const engine::Vec2 p = n->getParent()->convertToWorldSpace(n->getPosition());
        r.tap(p.x, p.y);
        r.step(2);
    }

    app::Runner r{testgame::headlessOptions(3), true};
    // Points into the scene on show without owning it. It must be fetched again whenever a new
    // selection screen opens.
    ChooseFighter* screen = nullptr;
};

}  // namespace

TEST_F(CharacterSelection, PlayButtonFadesInTheScreenAfterItsSound) {
    auto changes = testgame::sceneChanges(r);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes.back().scene, "ChooseFighter");
    EXPECT_EQ(changes.back().transition, "fade");
    EXPECT_DOUBLE_EQ(changes.back().duration, 0.3);
    auto played = testgame::sounds(r);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().file, "res/sounds/repo2.mp3");
    // The two events lie one frame apart because a requested scene comes on show in the following
    // frame.
    EXPECT_EQ(played.back().frame + 1, changes.back().frame) << "requested in the tap's frame, shown in the next";
    EXPECT_EQ(testgame::countSounds(r, "res/sounds/repo2.mp3"), 1);
    EXPECT_EQ(game::chosenDifficulty, 1);
}

TEST_F(CharacterSelection, AvatarsFormAThreeByFourGridFromTheTopLeft) {
    engine::MenuItem* first = avatar(1);
    ASSERT_NE(first, nullptr);
    // The grid's spacing depends on the avatar's size on screen, so the expected positions are
    // computed from the first avatar. A zero size would let a collapsed grid pass, hence the two
    // checks below.
    const engine::Size box = first->getBoundingBox().size;
    ASSERT_GT(box.width, 0);
    ASSERT_GT(box.height, 0);
    struct Case {
        int tag;
        float x, y;
    } cases[] = {
        {1, 150, 480},
        {2, 150 + (box.width + 20), 480},
        {4, 150, 480 - (box.height + 20)},
        {12, 150 + 2 * (box.width + 20), 480 - 3 * (box.height + 20)},
    };
    // Tags run along the rows, three to a row: tag 12 is in column (12 - 1) % 3 = 2 and row (12 -
    // 1) / 3 = 3, counted from 0. Rows go downwards, so y falls.
    for (const auto& c : cases) {
        engine::MenuItem* item = avatar(c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        EXPECT_FLOAT_EQ(item->getPositionX(), c.x) << "avatar " << c.tag;
        EXPECT_FLOAT_EQ(item->getPositionY(), c.y) << "avatar " << c.tag;
    }
    for (int tag = 1; tag <= 12; ++tag) EXPECT_NE(avatar(tag), nullptr) << tag;
}

TEST_F(CharacterSelection, TwoPicksGiveTwoFightersThenNothingRespondsUntilTheVersusScreen) {
    auto* registry = game::HelperScene::getInstance();
    // The registry outlives a single test, so picks left by an earlier one are cleared. Without
    // this the null check on fighter2 below would depend on the order of the tests.
    registry->updateFighter1(nullptr);
    registry->updateFighter2(nullptr);

    EXPECT_EQ(screen->pickCount, 0);

    engine::MenuItem* third = avatar(3);
    tapNode(third);
    EXPECT_EQ(registry->fighter1, registry->getFighterWithIndex(2));
    EXPECT_EQ(screen->pickCount, 1);
    EXPECT_FALSE(third->isEnabled());
    EXPECT_EQ(third->getLocalZOrder(), 999);
    // Gives the picked avatar time to reach its place on the right; the next tap then lands on it
    // there.
    r.stepSeconds(1);
    EXPECT_EQ(third->getPosition(), engine::Vec2(907, 437));
    tapNode(third);  // picked already: the same fighter cannot be the opponent too
    EXPECT_EQ(screen->pickCount, 1);
    EXPECT_EQ(registry->fighter2, nullptr);
    EXPECT_EQ(testgame::countSounds(r, kZap), 1);

    engine::MenuItem* fifth = avatar(5);
    tapNode(fifth);
    EXPECT_EQ(registry->fighter2, registry->getFighterWithIndex(4));
    // The count returns to 0 with the second pick, so it cannot tell a finished selection from an
    // untouched one; the registry's fighter2 can.
    EXPECT_EQ(screen->pickCount, 0);
    // Takes off the two frames stepped by tapNode, leaving the frame number at which the tap was
    // made.
    const long secondPick = r.frameNumber() - 2;
    EXPECT_EQ(testgame::countSounds(r, kZap), 2);

    // Neither the remaining avatars nor the back button answer any more (and a tap this soon
    // after the pick does not skip the wait either).
    tapNode(avatar(7));
    tapNode(screen->fighterMenu->getChildByTag(ChooseFighter::kBackButtonTag));
    // A pick plays the zap, so an unchanged count shows that the seventh avatar was not taken.
    EXPECT_EQ(testgame::countSounds(r, kZap), 2);
    EXPECT_EQ(registry->fighter1, registry->getFighterWithIndex(2));
    EXPECT_EQ(registry->fighter2, registry->getFighterWithIndex(4));
    r.stepSeconds(2.5);  // the others turn for 1 s and fade out for 1 s; the picks stay
    EXPECT_EQ(fifth->getPosition(), engine::Vec2(907, 160));
    for (int tag = 1; tag <= 12; ++tag) EXPECT_EQ(avatar(tag)->getOpacity(), tag == 3 || tag == 5 ? 255 : 0) << tag;

    ASSERT_NE(testgame::stepUntilShown<game::FightAgainst>(r, 60), nullptr);
    auto changes = testgame::sceneChanges(r);
    EXPECT_EQ(changes.back().scene, "FightAgainst");
    EXPECT_EQ(changes.back().transition, "fade");
    EXPECT_DOUBLE_EQ(changes.back().duration, 0.5);
    // 3 s at 60 frames a second are 180 frames, and one more passes before the requested scene is
    // shown.
    EXPECT_EQ(changes.back().frame - secondPick, 181) << "3 s after the second pick, shown the frame after";
    ASSERT_GE(changes.size(), 2u);
    // Had the back button answered, a MenuScene entry would stand between the selection and the
    // versus screen.
    EXPECT_EQ(changes[changes.size() - 2].scene, "ChooseFighter") << "the back button did nothing";
    EXPECT_STREQ(game::fighterNameAgainst, "orvid");
    EXPECT_STREQ(game::computerNameAgainst, "dravon");
    EXPECT_EQ(game::difficultyValAgainst, 1);
}

TEST_F(CharacterSelection, BackButtonFadesToTheMenuKeepingAFirstPick) {
    auto* registry = game::HelperScene::getInstance();
    tapNode(avatar(12));
    EXPECT_EQ(registry->fighter1, registry->getFighterWithIndex(11));
    // The way here leads through the menu, which may have played this sound already, so only the
    // increase is checked.
    const int menuSounds = testgame::countSounds(r, "res/sounds/repo1.mp3");
    tapNode(screen->fighterMenu->getChildByTag(ChooseFighter::kBackButtonTag));
    ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 10), nullptr);
    auto changes = testgame::sceneChanges(r);
    EXPECT_EQ(changes.back().scene, "MenuScene");
    EXPECT_EQ(changes.back().transition, "fade");
    EXPECT_DOUBLE_EQ(changes.back().duration, 0.3);
    EXPECT_EQ(testgame::countSounds(r, "res/sounds/repo1.mp3"), menuSounds + 1);
    // Leaving by the back button does not clear the first pick from the registry.
    EXPECT_EQ(registry->fighter1, registry->getFighterWithIndex(11));
}

// Where the screen's pictures stand (1136 x 640).
TEST_F(CharacterSelection, PlacesTheBackdropTitleBackButtonAndMenu) {
    engine::Sprite *background = nullptr, *title = nullptr;
    for (engine::Node* child : screen->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child)) {
            // The backdrop and title are recognised by the end of their texture path, as a
            // substring, so a leading resource directory does not matter.
            const std::string& path = s->getTexture()->getPath();
            if (path.find("backscape/kelvarroBack.png") != std::string::npos) background = s;
            if (path.find("backscape/text-select-hero.png") != std::string::npos) title = s;
        }
    ASSERT_TRUE(background && title);
    engine::Node* back = screen->fighterMenu->getChildByTag(ChooseFighter::kBackButtonTag);
    ASSERT_NE(back, nullptr);
    const engine::Size titleSize = title->getContentSize();
    // Each row gives the centre, the size and the z-order. The back button's place is a fraction
    // of the screen: 1136 x 0.15 = 170.4 and 640 x 0.9 = 576.
    testgame::expectPlacements({
        {"background", background, 568, 320, 1136, 640, 1},
        {"title, natural size", title, 568, 576, titleSize.width, titleSize.height, 1},
        {"back button", back, 170.4f, 576, 128, 64, 0},
    });
    EXPECT_EQ(screen->getChildByTag(ChooseFighter::kMenuTag), screen->fighterMenu);
    EXPECT_EQ(screen->fighterMenu->getLocalZOrder(), 4);
    EXPECT_EQ(screen->fighterMenu->getPosition(), engine::Vec2(0, 0));
    for (int tag = 1; tag <= 12; ++tag) EXPECT_EQ(avatar(tag)->getLocalZOrder(), 1) << tag;
}

// The second pick brings the versus picture in between the two picks, and every avatar not
// picked makes one full turn before it fades away.
TEST_F(CharacterSelection, SecondPickFadesInTheVersusPictureAndSpinsTheOthersAway) {
    tapNode(avatar(1));
    r.stepSeconds(0.3);
    tapNode(avatar(9));
    engine::Sprite* versus = nullptr;
    for (engine::Node* child : screen->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child);
            s && s->getTexture() && s->getTexture()->getPath().find("fighters/vs.png") != std::string::npos)
            versus = s;
    // The picture must already be a child two frames after the second pick; it is created by the
    // pick, not when the fade ends.
    ASSERT_NE(versus, nullptr);
    EXPECT_EQ(versus->getLocalZOrder(), 99);
    EXPECT_EQ(versus->getPosition(), engine::Vec2(912, 300));
    EXPECT_FLOAT_EQ(versus->getScaleX(), 0.3f);
    EXPECT_FLOAT_EQ(versus->getScaleY(), 0.3f);
    EXPECT_LT(versus->getOpacity(), 255) << "fading in";

    // With the two frames from tapNode this makes 31, just over half of the one-second turn. The
    // rotation is then near 180 degrees, and the wide bounds below leave room for the exact frame.
    r.step(29);  // half a second after the pick (two frames went by in the tap)
    EXPECT_EQ(versus->getOpacity(), 255);
    const float halfTurn = avatar(5)->getRotation();
    EXPECT_GT(halfTurn, 90) << "the others turn";
    EXPECT_LT(halfTurn, 270);
    // Now 61 frames have passed, so the turn is over. The angle stays at 360 and is not brought
    // back to 0, which is how a turned avatar differs from a pick.
    r.step(30);
    for (int tag = 1; tag <= 12; ++tag) {
        if (tag == 1 || tag == 9) {
            EXPECT_EQ(avatar(tag)->getRotation(), 0) << "a pick stays upright: " << tag;
        } else {
            EXPECT_NEAR(avatar(tag)->getRotation(), 360, 0.01) << "one full turn: " << tag;
        }
    }
}

// What the screen says: the next pick under the title, and "You" / "Opponent" over the picks
// once they have arrived.
TEST_F(CharacterSelection, SaysWhichPickIsWhich) {
    // Looks the label up anew on each call, so the checks hold whether the screen changes its text
    // or puts another label under the same tag.
    auto prompt = [&] { return dynamic_cast<engine::Label*>(screen->getChildByTag(ChooseFighter::kPromptTag)); };
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getString(), "Pick your fighter");
    EXPECT_EQ(screen->getChildByTag(ChooseFighter::kYouTag), nullptr);
    tapNode(avatar(2));
    EXPECT_EQ(prompt()->getString(), "Pick your opponent");
    engine::Node* you = screen->getChildByTag(ChooseFighter::kYouTag);
    ASSERT_NE(you, nullptr);
    r.stepSeconds(1);
    EXPECT_EQ(you->getOpacity(), 255);
    EXPECT_FLOAT_EQ(you->getPositionX(), 907);
    // The pick's centre is at y = 437, so half its height further up is its top edge; the label
    // must stand above that.
    EXPECT_GT(you->getPositionY(), 437 + avatar(2)->getBoundingBox().size.height / 2) << "above the pick";
    tapNode(avatar(6));
    engine::Node* opponent = screen->getChildByTag(ChooseFighter::kOpponentTag);
    ASSERT_NE(opponent, nullptr);
    EXPECT_TRUE(testgame::hasText(opponent, "Opponent"));
    // The prompt is hidden rather than removed: the lookup still has to find it here.
    EXPECT_FALSE(prompt()->isVisible());
}

// The back key goes back where the back button does, and after the second pick a tap (or the
// back key) goes on to the versus screen without the rest of the 3 s; a tap within 0.3 s of
// the pick is the same press, not a skip.
TEST_F(CharacterSelection, TheBackKeyGoesBackAndATapSkipsTheWait) {
    r.back();
    ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 30), nullptr);
    auto changes = testgame::sceneChanges(r);
    EXPECT_EQ(changes.back().transition, "fade");
    EXPECT_DOUBLE_EQ(changes.back().duration, 0.3);

    // Both cases share one runner, so each ends back at the menu, where the next one taps the play
    // button again.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "tap");
        r.tap(568, 128);
        screen = testgame::stepUntilSettled<ChooseFighter>(r, 60);
        ASSERT_NE(screen, nullptr);
        tapNode(avatar(1));
        r.stepSeconds(0.3);
        tapNode(avatar(2));
        const long pick = r.frameNumber() - 2;
        r.tap(600, 300);  // at once: the same press
        // The early tap came 2 frames after the pick, inside the 18 frames that make up 0.3 s.
        // These 20 frames bring the pick's age to 22, so the next press counts as a skip, and the
        // screen still being there shows that the early one did not.
        r.step(20);
        ASSERT_NE(testgame::shownLayer<ChooseFighter>(), nullptr) << "that was no skip";
        if (byBackKey) r.back();
        else r.tap(600, 300);
        ASSERT_NE(testgame::stepUntilShown<game::FightAgainst>(r, 20), nullptr);
        changes = testgame::sceneChanges(r);
        EXPECT_EQ(changes.back().scene, "FightAgainst");
        EXPECT_DOUBLE_EQ(changes.back().duration, 0.5);
        // The skip is pressed about 22 frames after the pick, which leaves a few for the change;
        // the full wait would give 181.
        EXPECT_LT(changes.back().frame - pick, 30) << "not 3 s";
        EXPECT_STREQ(game::fighterNameAgainst, "yoran");
        EXPECT_STREQ(game::computerNameAgainst, "lumek");
        // Lets the fade into the versus screen finish before another scene is requested.
        testgame::stepUntilSettled<game::FightAgainst>(r, 60);
        // back to the menu for the next case
        engine::Director::getInstance()->replaceScene(game::MenuScene::createScene());
        ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 10), nullptr);
    }
}
