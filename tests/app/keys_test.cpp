#include <gtest/gtest.h>

#include <SDL.h>

#include "app/keys.h"
#include "app/runner.h"
#include "engine/director.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"

namespace {

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

app::Options fightOptions() {
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.writableDir = testing::TempDir() + "tf_keys_wd";
    o.fight = "yoran,lumek";
    return o;
}

}  // namespace

TEST(KeyControls, HeldKeysHoldTheJoystickAndReleaseLiftsIt) {
    app::Runner r(fightOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
    r.stepSeconds(3);  // past the round start
    app::KeyControls keys(r);

    EXPECT_TRUE(keys.handle(key(SDL_KEYDOWN, SDLK_RIGHT)));
    r.step(2);
    EXPECT_TRUE(game::right);
    // A second key on the same control and the key's auto-repeat change nothing.
    keys.handle(key(SDL_KEYDOWN, SDLK_d));
    keys.handle(key(SDL_KEYDOWN, SDLK_RIGHT, true));
    keys.handle(key(SDL_KEYUP, SDLK_RIGHT));
    r.step(2);
    EXPECT_TRUE(game::right) << "still held by D";
    keys.handle(key(SDL_KEYUP, SDLK_d));
    r.step(2);
    EXPECT_FALSE(game::right);

    keys.handle(key(SDL_KEYDOWN, SDLK_DOWN));
    r.step(2);
    EXPECT_TRUE(game::down);
    keys.releaseAll();
    r.step(2);
    EXPECT_FALSE(game::down);
    EXPECT_FALSE(keys.handle(key(SDL_KEYDOWN, SDLK_F5))) << "keys of no control are left alone";
}

TEST(KeyControls, NoFightNoTouches) {
    app::Options o = fightOptions();
    o.fight.clear();
    app::Runner r(o, true);
    r.step(5);
    app::KeyControls keys(r);
    engine::Vec2 where;
    EXPECT_FALSE(game::controlPoint(game::Control::Punch, &where));
    keys.handle(key(SDL_KEYDOWN, SDLK_j));
    keys.handle(key(SDL_KEYUP, SDLK_j));
    r.step(2);  // nothing to press on the loading screen: nothing happens, nothing breaks
}

// Losing the window's focus lets go of every held key (the desktop shell releases them and
// then enters the background in one go): back in the game, nothing is still held.
TEST(KeyControls, KeysHeldWhenTheFocusIsLostAreLetGo) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        bool* flag;
    } cases[] = {
        {"walking right", SDLK_RIGHT, &game::right},
        {"crouching", SDLK_DOWN, &game::down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Runner r(fightOptions(), true);
        ASSERT_TRUE(r.ok()) << r.error();
        engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
        r.stepSeconds(3);
        app::KeyControls keys(r);
        keys.handle(key(SDL_KEYDOWN, c.key));
        r.step(2);
        ASSERT_TRUE(*c.flag);
        keys.releaseAll();
        r.background();
        r.step(10);
        r.foreground();
        r.step(2);
        EXPECT_FALSE(*c.flag);
    }
}

// A key holds its control with a touch of its own: a finger of the touch screen, whatever id
// the shell gives it (1 to 1000), going down and up elsewhere leaves the key's control held.
TEST(KeyControls, FingersNeverTakeOverAKeysTouch) {
    app::Runner r(fightOptions(), true);
    ASSERT_TRUE(r.ok()) << r.error();
    engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
    r.stepSeconds(3);
    app::KeyControls keys(r);
    keys.handle(key(SDL_KEYDOWN, SDLK_RIGHT));
    r.step(2);
    ASSERT_TRUE(game::right);
    for (int id = 1; id <= 1000; ++id) {
        r.touch(engine::TouchPhase::Began, id, 568, 600);  // the empty middle of the screen
        r.touch(engine::TouchPhase::Ended, id, 568, 600);
    }
    r.step(2);
    EXPECT_TRUE(game::right) << "a finger ended the key's touch";
    keys.handle(key(SDL_KEYUP, SDLK_RIGHT));
    r.step(2);
    EXPECT_FALSE(game::right);
}
