#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "app/runner.h"
#include "app/sdl_input.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/view.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"
#include "game/hud/controls.h"

namespace {

app::Options fightOptions() {
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.writableDir = testing::TempDir() + "tf_sdl_input_wd";
    o.fight = "yoran,lumek";
    return o;
}

// A finger event at a design point, given as the fraction of a window of the view's frame.
SDL_Event finger(Uint32 type, SDL_FingerID id, engine::Vec2 design) {
    const engine::Size frame = engine::Director::getInstance()->getView()->getFrameSize();
    engine::Vec2 window = engine::Director::getInstance()->getView()->convertToWindow(design);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = window.x / frame.width;
    e.tfinger.y = window.y / frame.height;
    return e;
}

SDL_Event resized(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

struct Fight {
    app::Runner runner{fightOptions(), true};
    Fight() {
        engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
        runner.stepSeconds(3);  // past the round start
    }
    engine::Vec2 at(game::Control control) {
        engine::Vec2 p;
        EXPECT_TRUE(game::controlPoint(control, &p)) << game::controlName(control);
        return p;
    }
};

}  // namespace

// Two thumbs at once, on windows of several shapes: one holds the joystick down (crouching)
// while the other presses punch (a crouching punch, since down is held); the direction stays
// the crouching thumb's through the punch and after it is lifted: each finger keeps its own
// touch.
TEST(SdlInput, TwoFingersCrouchAndPunchAtOnce) {
    struct Case {
        const char* what;
        int w, h;
        SDL_FingerID stick, button;
    } cases[] = {
        {"desktop window", 1136, 640, 0, 1},
        {"phone in landscape at 3x", 2532, 1170, 7, 8},
        {"finger ids past the id range", 844, 390, 1999, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f;
        ASSERT_TRUE(f.runner.ok()) << f.runner.error();
        app::SdlInput input(f.runner, engine::Director::getInstance()->getView());
        EXPECT_TRUE(input.handle(resized(c.w, c.h)));

        input.handle(finger(SDL_FINGERDOWN, c.stick, f.at(game::Control::Down)));
        f.runner.step(10);
        ASSERT_TRUE(game::down);
        ASSERT_TRUE(game::sitting);
        const size_t sounds = f.runner.traceEvents("sound").size();
        input.handle(finger(SDL_FINGERDOWN, c.button, f.at(game::Control::Punch)));
        f.runner.step(2);
        EXPECT_EQ(f.runner.traceEvents("sound").size(), sounds + 1) << "no crouching punch";
        EXPECT_TRUE(game::down) << "the punching thumb took the crouch from the other";
        input.handle(finger(SDL_FINGERUP, c.button, f.at(game::Control::Punch)));
        input.handle(finger(SDL_FINGERMOTION, c.stick, f.at(game::Control::Down)));
        f.runner.step(2);
        EXPECT_TRUE(game::down) << "the crouching thumb lost its touch";
        input.handle(finger(SDL_FINGERUP, c.stick, f.at(game::Control::Down)));
        f.runner.step(2);
        EXPECT_FALSE(game::down);
    }
}

// Leaving the game (the window's focus, minimising, and in a browser the page being hidden)
// lets go of a held key, holds the sound and sends the game to the background; coming back
// resumes both. A desktop window's hidden and shown events (sent as it opens) change nothing.
TEST(SdlInput, LeavingTheWindowIsTheBackground) {
    struct Case {
        const char* what;
        Uint8 away, back;
        bool visibility, leaves;
    } cases[] = {
        {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, false, true},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, false, true},
        {"page hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, true, true},
        {"desktop window hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f;
        ASSERT_TRUE(f.runner.ok()) << f.runner.error();
        app::SdlInput input(f.runner, engine::Director::getInstance()->getView());
        input.setVisibilityIsBackground(c.visibility);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_RIGHT;
        input.handle(key);
        f.runner.step(2);
        ASSERT_TRUE(game::right);

        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = c.away;
        input.handle(window);
        auto* director = engine::Director::getInstance();
        const auto before = director->getTotalFrames();
        f.runner.step(10);
        EXPECT_EQ(director->getTotalFrames() - before, c.leaves ? 0 : 10) << "frozen while away";
        EXPECT_EQ(engine::Audio::getInstance()->isSuspended(), c.leaves) << "the sound held while away";
        window.window.event = c.back;
        input.handle(window);
        f.runner.step(2);
        EXPECT_EQ(director->getTotalFrames() - before, c.leaves ? 2 : 12) << "resumed";
        EXPECT_FALSE(engine::Audio::getInstance()->isSuspended());
        EXPECT_EQ(f.runner.traceEvents("audio").size(), c.leaves ? 2u : 0u) << "suspend and resume";
        EXPECT_EQ(game::right, !c.leaves);
    }

    Fight f;
    app::SdlInput input(f.runner, engine::Director::getInstance()->getView());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.handle(quit)) << "a quit request ends the loop";
}

// In training the number keys and the sticks' clicks tap the training menu where a finger
// would (and so are recorded as taps): 5 pauses, 6 steps one frame, a click of the left
// stick resumes.
TEST(SdlInput, KeysAndControllerWorkTheTrainingMenu) {
    game::trainingMode = true;
    {
        Fight f;
        ASSERT_TRUE(f.runner.ok()) << f.runner.error();
        app::SdlInput input(f.runner, engine::Director::getInstance()->getView());
        game::TrainingLayer* training = game::trainingLayer();
        ASSERT_NE(training, nullptr);
        auto press = [&](SDL_Keycode sym) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = sym;
            input.handle(key);
            f.runner.step(2);
        };
        press(SDLK_5);
        ASSERT_TRUE(training->isPaused());
        const long frames = training->frames();
        press(SDLK_6);
        EXPECT_EQ(training->frames(), frames + 1);
        press(SDLK_1);
        EXPECT_FALSE(training->showsBoxes());
        SDL_Event button{};
        button.type = SDL_CONTROLLERBUTTONDOWN;
        button.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSTICK;
        input.handle(button);
        f.runner.step(2);
        EXPECT_FALSE(training->isPaused());
    }
    game::trainingMode = false;
}

// A controller reaches every training item without giving up a fight control: Back opens the
// training menu's highlight (not the pause menu), the pad and the stick move it round, A
// presses the highlighted item (and punches nothing), B closes it (and kicks nothing), and A
// punches again.
TEST(SdlInput, ControllerBackWorksEveryTrainingItem) {
    game::trainingMode = true;
    {
        Fight f;
        ASSERT_TRUE(f.runner.ok()) << f.runner.error();
        app::SdlInput input(f.runner, engine::Director::getInstance()->getView());
        game::TrainingLayer* training = game::trainingLayer();
        ASSERT_NE(training, nullptr);
        auto press = [&](Uint8 b) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERBUTTONDOWN;
            e.cbutton.button = b;
            input.handle(e);
            f.runner.step(2);
            e.type = SDL_CONTROLLERBUTTONUP;
            input.handle(e);
            f.runner.step(2);
        };
        auto stick = [&](Sint16 value) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
            e.caxis.value = value;
            input.handle(e);
            f.runner.step(1);
        };
        auto routines = [&](const char* name) {
            long n = 0;
            for (const std::string& line : f.runner.traceLines())
                n += line.find(std::string("\"name\":\"") + name + "\"") != std::string::npos;
            return n;
        };
        auto highlighted = [&](game::TrainingLayer::Item item) {
            engine::Vec2 centre;
            auto box = input.trainingHighlight();
            return box && game::trainingItemCentre(item, &centre) && box->containsPoint(centre);
        };
        using T = game::TrainingLayer;
        EXPECT_FALSE(input.trainingHighlight());
        const long punches = routines("makeFighterPunch"), kicks = routines("makeFighterKick");
        press(SDL_CONTROLLER_BUTTON_BACK);
        ASSERT_TRUE(input.trainingMenuOpen());
        EXPECT_TRUE(game::fightTakesControls());  // the pause menu stays shut
        const game::TrainingOpponent opponent = training->opponent();
        const long frames = training->frames();
        struct Case {
            Uint8 move;  // before A (0: none)
            T::Item item;
            std::function<bool()> done;
        } cases[] = {
            {0, T::Boxes, [&] { return !training->showsBoxes(); }},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, T::Power, [&] { return training->keepsPowerFull(); }},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, T::Opponent, [&] { return training->opponent() != opponent; }},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, T::Power, [&] { return !training->keepsPowerFull(); }},
            {SDL_CONTROLLER_BUTTON_DPAD_UP, T::Boxes, [&] { return training->showsBoxes(); }},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, T::Step, [&] { return !training->isPaused(); }},  // round the end
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, T::Pause, [&] { return training->isPaused(); }},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, T::Step, [&] { return training->frames() > frames; }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.item));
            if (c.move) press(c.move);
            EXPECT_TRUE(highlighted(c.item));
            press(SDL_CONTROLLER_BUTTON_A);
            EXPECT_TRUE(c.done());
        }
        // The stick moves it one item a push, however long it is held.
        stick(30000);
        stick(32000);
        EXPECT_TRUE(highlighted(T::Boxes));
        stick(0);
        stick(-30000);
        EXPECT_TRUE(highlighted(T::Step));
        stick(0);
        press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        press(SDL_CONTROLLER_BUTTON_A);  // resumes
        EXPECT_FALSE(training->isPaused());
        EXPECT_EQ(routines("makeFighterPunch"), punches);
        press(SDL_CONTROLLER_BUTTON_B);
        EXPECT_FALSE(input.trainingMenuOpen());
        EXPECT_FALSE(input.trainingHighlight());
        EXPECT_EQ(routines("makeFighterKick"), kicks);
        press(SDL_CONTROLLER_BUTTON_A);
        f.runner.step(10);
        EXPECT_GT(routines("makeFighterPunch"), punches);
    }
    game::trainingMode = false;
}
