#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "app/focus.h"
#include "app/runner.h"
#include "app/sdl_input.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/renderer.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/hud/game_hud.h"
#include "game/roster/helper_scene.h"
#include "game/setup/choose_fighter.h"
#include "game/setup/fight_against.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

namespace {

using Dir = app::FocusCursor::Direction;

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = 7;
    e.cbutton.button = button;
    return e;
}

// A player with one kind of input only: the keyboard, or a controller.
struct Hands {
    const char* what;
    SDL_Keycode left, right, up, down, activate, pause;  // keys, or the controller's buttons
    bool controller;

    void press(app::SdlInput& in, int code) const {
        if (controller) {
            in.handle(buttonEvent(SDL_CONTROLLERBUTTONDOWN, Uint8(code)));
            in.handle(buttonEvent(SDL_CONTROLLERBUTTONUP, Uint8(code)));
        } else {
            in.handle(keyEvent(SDL_KEYDOWN, code));
            in.handle(keyEvent(SDL_KEYUP, code));
        }
    }
    void hold(app::SdlInput& in, int code, bool down) const {
        if (controller) in.handle(buttonEvent(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, Uint8(code)));
        else in.handle(keyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, code));
    }
};

const Hands kKeyboard{"keyboard", SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_RETURN, SDLK_p, false};
const Hands kController{"controller",
                        SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                        SDL_CONTROLLER_BUTTON_DPAD_UP,
                        SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                        SDL_CONTROLLER_BUTTON_A,
                        SDL_CONTROLLER_BUTTON_START,
                        true};

// The item the highlight is on, found by its box among the items that take touches.
engine::MenuItem* highlighted(app::FocusCursor& focus) {
    auto box = focus.highlight();
    if (!box) return nullptr;
    for (const auto& i : app::FocusCursor::items())
        if (i.box.origin == box->origin && i.box.size.width == box->size.width) return i.item;
    return nullptr;
}

app::Options flowOptions() {
    app::Options o = testgame::headlessOptions(3);
    o.writableDir = testing::TempDir() + "tf_focus_wd";
    return o;
}

}  // namespace

// From the menu through the selection and the versus screen into a fight, and out of it
// through the pause menu back to the menu, with the keyboard alone and with a controller
// alone: every step is a touch at an item's centre, as a finger's would be.
TEST(FocusCursor, TheWholeFlowByKeysOnlyAndByControllerOnly) {
    for (const Hands& hands : {kKeyboard, kController}) {
        SCOPED_TRACE(hands.what);
        app::Runner r(flowOptions(), true);
        ASSERT_TRUE(r.ok()) << r.error();
        app::SdlInput in(r, engine::Director::getInstance()->getView());
        app::FocusCursor& focus = in.focus();

        ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 1200), nullptr);
        EXPECT_FALSE(focus.highlight()) << "hidden until the first key";
        hands.press(in, hands.activate);
        r.step(1);
        ASSERT_TRUE(focus.highlight()) << "the first key shows the highlight";
        EXPECT_NE(testgame::shownLayer<game::MenuScene>(), nullptr) << "... and does nothing else";
        hands.press(in, hands.activate);
        auto* selection = testgame::stepUntilSettled<game::ChooseFighter>(r, 120);
        ASSERT_NE(selection, nullptr) << "Play was not tapped";

        // Two picks: the first fighter picked is disabled, so the highlight leaves it.
        engine::MenuItem* first = highlighted(focus);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->getTag(), game::ChooseFighter::kBackButtonTag);
        hands.press(in, hands.activate);
        r.step(2);
        EXPECT_FALSE(first->isEnabled());
        engine::MenuItem* second = highlighted(focus);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first) << "a disabled item is skipped";
        EXPECT_NE(second->getTag(), game::ChooseFighter::kBackButtonTag) << "the highlight stays on the grid";
        hands.press(in, hands.activate);  // the same press again at once is not a second pick
        r.step(2);
        EXPECT_TRUE(second->isEnabled());
        hands.press(in, hands.left);
        r.step(1);
        EXPECT_NE(highlighted(focus), first);
        second = highlighted(focus);
        r.step(18);
        hands.press(in, hands.activate);
        r.step(2);
        auto* registry = game::HelperScene::getInstance();
        ASSERT_NE(registry->fighter1, nullptr);
        ASSERT_NE(registry->fighter2, nullptr);
        EXPECT_EQ(registry->fighter1, registry->getFighterWithIndex(first->getTag() - 1));
        EXPECT_EQ(registry->fighter2, registry->getFighterWithIndex(second->getTag() - 1));

        ASSERT_NE(testgame::stepUntilShown<game::FightAgainst>(r, 400), nullptr);
        ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(r, 600), nullptr);
        r.stepSeconds(3);  // past the round start

        // In the fight the keys are the fight's own: the highlight is gone, a held direction walks.
        EXPECT_TRUE(game::fightTakesControls());
        EXPECT_FALSE(focus.highlight());
        hands.hold(in, hands.right, true);
        r.step(3);
        EXPECT_TRUE(game::right);
        hands.hold(in, hands.right, false);
        r.step(3);
        EXPECT_FALSE(game::right);

        // Pausing opens the pause menu; the highlight takes up where the pause key pressed.
        hands.press(in, hands.pause);
        r.step(2);
        ASSERT_TRUE(game::gamePause);
        EXPECT_FALSE(game::fightTakesControls());
        engine::MenuItem* onPause = highlighted(focus);
        ASSERT_NE(onPause, nullptr);
        EXPECT_EQ(onPause->getTag(), engine::Node::INVALID_TAG) << "the pause button itself";
        hands.press(in, hands.left);
        r.step(1);
        engine::MenuItem* back = highlighted(focus);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getTag(), game::GameHud::kBackButtonTag);
        hands.press(in, hands.activate);
        EXPECT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 120), nullptr) << "Back was not tapped";
        ASSERT_TRUE(focus.highlight()) << "the highlight stays on show from screen to screen";
    }
}

// A fight begun without a key in the menus (the mouse chose, or --fight): the pause key opens
// the pause menu with the highlight on show, so the first arrow already moves it.
TEST(FocusCursor, PausingByAKeyShowsTheHighlightAtOnce) {
    for (const Hands& hands : {kKeyboard, kController}) {
        SCOPED_TRACE(hands.what);
        app::Options o = flowOptions();
        o.fight = "yoran,lumek";
        app::Runner r(o, true);
        ASSERT_TRUE(r.ok()) << r.error();
        app::SdlInput in(r, engine::Director::getInstance()->getView());
        ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(r, 600), nullptr);
        r.stepSeconds(3);
        hands.press(in, hands.pause);
        r.step(2);
        ASSERT_TRUE(game::gamePause);
        ASSERT_NE(highlighted(in.focus()), nullptr) << "shown with the pause menu";
        hands.press(in, hands.left);
        r.step(1);
        engine::MenuItem* back = highlighted(in.focus());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getTag(), game::GameHud::kBackButtonTag) << "the first arrow moved it";
    }
}

// Moving by direction: the nearest item that way, never one behind; at the edge it stays.
TEST(FocusCursor, MovesToTheNearestItemInThatDirection) {
    app::Runner r(flowOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::ChooseFighter::createScene());
    r.step(2);
    app::FocusCursor focus(r);
    auto itemTagged = [](int tag) -> engine::MenuItem* {
        for (const auto& i : app::FocusCursor::items())
            if (i.item->getTag() == tag) return i.item;
        return nullptr;
    };
    ASSERT_EQ(app::FocusCursor::items().size(), 13u) << "twelve fighters and the back button";
    focus.move(Dir::Left);  // shows it
    ASSERT_NE(highlighted(focus), nullptr);
    for (int i = 0; i < 5; ++i) focus.move(Dir::Left);
    for (int i = 0; i < 5; ++i) focus.move(Dir::Down);
    EXPECT_EQ(highlighted(focus), itemTagged(10)) << "the bottom-left fighter";
    focus.move(Dir::Down);
    EXPECT_EQ(highlighted(focus), itemTagged(10)) << "nothing below: it stays";
    focus.move(Dir::Right);
    EXPECT_EQ(highlighted(focus), itemTagged(11));
    for (int i = 0; i < 5; ++i) focus.move(Dir::Up);
    EXPECT_EQ(highlighted(focus), itemTagged(game::ChooseFighter::kBackButtonTag)) << "above the grid";
    focus.move(Dir::Down);
    focus.move(Dir::Right);
    EXPECT_EQ(highlighted(focus), itemTagged(2)) << "from the first fighter";
}

// A mouse move or a touch hides the highlight; a screen whose items take no touches (a
// disabled menu) has nothing to highlight, and a tap there is not made.
TEST(FocusCursor, HidesForThePointerAndNeverTapsWhatTakesNoTouches) {
    app::Runner r(flowOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::MenuScene::createScene());
    r.step(2);
    app::SdlInput in(r, engine::Director::getInstance()->getView());
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_DOWN));
    ASSERT_TRUE(in.focus().highlight());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    in.handle(motion);
    EXPECT_FALSE(in.focus().highlight());
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    ASSERT_TRUE(in.focus().highlight());
    SDL_Event fingerDown{};
    fingerDown.type = SDL_FINGERDOWN;
    fingerDown.tfinger.x = fingerDown.tfinger.y = 0.01f;
    in.handle(fingerDown);
    EXPECT_FALSE(in.focus().highlight());

    // The menu disabled: no item, no highlight, no tap.
    auto* menuLayer = testgame::shownLayer<game::MenuScene>();
    ASSERT_NE(menuLayer, nullptr);
    int menus = 0;
    for (engine::Node* c : menuLayer->getChildren())
        if (auto* m = dynamic_cast<engine::Menu*>(c)) m->setEnabled(false), ++menus;
    ASSERT_GT(menus, 0);
    EXPECT_TRUE(app::FocusCursor::items().empty());
    EXPECT_FALSE(in.focus().activate());
    EXPECT_FALSE(in.focus().highlight());
    r.step(5);
    EXPECT_NE(testgame::shownLayer<game::MenuScene>(), nullptr);
}

// The highlight is drawn over the frame: an outline around the item, the item itself unframed.
TEST(FocusCursor, TheHighlightIsDrawnAroundItsItem) {
    app::Runner r(flowOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::MenuScene::createScene());
    r.step(2);
    app::FocusCursor focus(r);
    focus.move(Dir::Up);
    auto box = focus.highlight();
    ASSERT_TRUE(box);
    auto renderer = engine::Renderer::createOffscreen(1136, 640);
    ASSERT_NE(renderer, nullptr);
    renderer->setOverlay([&](engine::RenderContext& ctx) { focus.draw(ctx); });
    renderer->render(engine::Director::getInstance()->getRunningScene());
    engine::Image frame;
    ASSERT_TRUE(renderer->readPixels(frame));
    auto pixel = [&](float x, float y) { return frame.pixels[size_t(640 - int(y)) * 1136 + size_t(x)] & 0xffffffu; };
    // The bright frame lies 3 to 7 units outside the item's box; its colour is (255, 214, 64).
    EXPECT_EQ(pixel(box->getMidX(), box->getMaxY() + 5), 0xffd640u);
    EXPECT_EQ(pixel(box->getMinX() - 5, box->getMidY()), 0xffd640u);
    EXPECT_NE(pixel(box->getMidX(), box->getMidY()), 0xffd640u);
}

// A controller unplugged in the middle of a fight lets go of what it held; one plugged in
// later plays at once. With the "fade" overlay the controls go faint at the first button and
// come back at the next touch.
TEST(FocusCursor, ControllersComeAndGoAndTheOverlayFades) {
    app::Options o = flowOptions();
    o.fight = "yoran,lumek";
    app::Runner r(o, true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
    r.stepSeconds(3);
    app::SdlInput in(r, engine::Director::getInstance()->getView());
    in.setFadeControls(true);

    in.handle(buttonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    in.applyOverlay();
    r.step(2);
    ASSERT_TRUE(game::right);
    ASSERT_NE(game::_hud, nullptr);
    EXPECT_LT(game::_hud->punchButton->getOpacity(), 128) << "faint while a controller plays";
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    in.handle(removed);
    r.step(2);
    EXPECT_FALSE(game::right) << "the unplugged controller still holds the joystick";

    SDL_Event other = buttonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    other.cbutton.which = 8;
    in.handle(other);
    r.step(2);
    EXPECT_TRUE(game::left);
    other.type = SDL_CONTROLLERBUTTONUP;
    in.handle(other);
    r.step(2);
    EXPECT_FALSE(game::left);

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    in.handle(down);
    in.applyOverlay();
    EXPECT_EQ(game::_hud->punchButton->getOpacity(), 255) << "a click brings the controls back";
}

// Enter all the way: after the first pick the highlight stays on the grid (the fighter next
// to the top-left one, not the back button just above it); after the second pick Enter skips
// the wait, on the versus screen the rest of it, and in the round's first 2.5 s the pause key
// is heard with a sign and pauses as the round starts.
TEST(FocusCursor, EnterPicksSkipsTheWaitsAndThePauseKeyWaitsForTheRound) {
    app::Runner r(flowOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::ChooseFighter::createScene());
    r.step(2);
    app::SdlInput in(r, engine::Director::getInstance()->getView());
    auto press = [&](SDL_Keycode k) {
        kKeyboard.press(in, k);
        r.step(2);
    };
    for (int i = 0; i < 6; ++i) press(SDLK_LEFT);
    for (int i = 0; i < 5; ++i) press(SDLK_UP);
    ASSERT_NE(highlighted(in.focus()), nullptr);
    ASSERT_EQ(highlighted(in.focus())->getTag(), game::ChooseFighter::kBackButtonTag);
    press(SDLK_DOWN);
    ASSERT_EQ(highlighted(in.focus())->getTag(), 1) << "the top-left fighter";
    press(SDLK_RETURN);
    engine::MenuItem* next = highlighted(in.focus());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->getTag() == 2 || next->getTag() == 4) << "a neighbour on the grid, not " << next->getTag();
    r.stepSeconds(0.3);
    press(SDLK_RETURN);
    auto* registry = game::HelperScene::getInstance();
    ASSERT_EQ(registry->fighter2, registry->getFighterWithIndex(next->getTag() - 1));
    const long secondPick = r.frameNumber();
    r.stepSeconds(0.5);
    press(SDLK_RETURN);  // nothing left to highlight: Enter goes on
    ASSERT_NE(testgame::stepUntilShown<game::FightAgainst>(r, 10), nullptr) << "the 3 s skipped";
    EXPECT_LT(r.frameNumber() - secondPick, 60);
    testgame::stepUntilSettled<game::FightAgainst>(r, 60);
    const long versus = r.frameNumber();
    press(SDLK_RETURN);
    ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(r, 10), nullptr) << "the versus screen skipped";
    EXPECT_LT(r.frameNumber() - versus, 10);
    testgame::stepUntilSettled<game::HelloWorld>(r, 60);

    ASSERT_TRUE(game::gamePause) << "before the round's start";
    press(SDLK_p);
    game::GameHud* hud = game::_hud;
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->pauseWhenRoundStarts);
    EXPECT_TRUE(hud->getChildByTag(game::GameHud::kPauseSoonTag)->isVisible()) << "the sign that it was heard";
    EXPECT_TRUE(game::fightTakesControls()) << "no pause menu yet";
    r.stepSeconds(2.5);
    EXPECT_TRUE(game::gamePause);
    EXPECT_FALSE(game::fightTakesControls()) << "the pause menu opened with the round";
    EXPECT_FALSE(hud->getChildByTag(game::GameHud::kPauseSoonTag)->isVisible());
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
}
