#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/menu.h"
#include "hud_fight.h"

using game::GameHud;
using hudtest::Fight;
using hudtest::pictureOf;

namespace {

constexpr engine::Vec2 kLeft{25.6f, 224}, kRight{198.4f, 224}, kUp{112, 314.4f}, kDown{112, 131.2f};
constexpr engine::Vec2 kPunch{896, 244}, kKick{992, 340}, kPower{1088, 244}, kJump{992, 148}, kBlock{568, 148};
constexpr engine::Vec2 kNowhere{600, 420};

enum Held { kHeldLeft, kHeldRight, kHeldUp, kHeldDown, kHeldNone };

const char* const kArrowStems[] = {"left", "right", "up", "down"};
const int kArrowTags[] = {GameHud::kLeftArrowTag, GameHud::kRightArrowTag, GameHud::kUpArrowTag,
                          GameHud::kDownArrowTag};

// The direction flags and the arrows' pictures agree on one held arrow (or none).
void expectHeld(GameHud* hud, Held held) {
    const bool flags[] = {game::left, game::right, game::up, game::down};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kArrowStems[i]);
        EXPECT_EQ(flags[i], i == held);
        const std::string picture =
            std::string("res/images/buttons/") + kArrowStems[i] + (i == held ? "ButtonDown.png" : "ButtonUp.png");
        EXPECT_EQ(pictureOf(hud->getChildByTag(kArrowTags[i])), picture);
    }
}

// Which of punch, kick, power and jump shows pressed (null: none).
void expectSelected(GameHud* hud, engine::MenuItem* pressed) {
    for (engine::MenuItem* b :
         std::vector<engine::MenuItem*>{hud->punchButton, hud->kickButton, hud->powerButton, hud->jumpButton})
        EXPECT_EQ(b->isSelected(), b == pressed);
}

// Until the player stands free for a new action (at most 3 s).
void settle(Fight& f) {
    auto standing = [] {
        return game::fighterIdle && !game::walking && !game::fighterJumping && !game::fighterStartingPower &&
               !game::sitting;
    };
    for (int i = 0; i < 180 && !standing(); ++i) f.runner.step(1);
    ASSERT_TRUE(standing());
}

}  // namespace

// An arrow touched is held (one direction at most) and shows pressed; the walking arrows start
// the walk at once; lifting the finger there lets go, and on a walking arrow stops the walk.
TEST(HudJoystick, ArrowsHoldOneDirectionAndShowIt) {
    struct Case {
        const char* what;
        engine::Vec2 at;
        Held held;
        bool walks;
    } cases[] = {
        {"left", kLeft, kHeldLeft, true},
        {"right", kRight, kHeldRight, true},
        {"down", kDown, kHeldDown, false},
        {"up", kUp, kHeldUp, false},
    };
    Fight f;
    f.openControls();
    GameHud* hud = f.hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle(f);
        f.began(1, c.at);
        expectHeld(hud, c.held);
        EXPECT_EQ(game::walking, c.walks);
        f.ended(1, c.at);
        expectHeld(hud, kHeldNone);
        EXPECT_FALSE(game::walking);
    }
}

// Every ending touch lets go of the direction; only one ending on a walking arrow stops the
// walk at once, elsewhere the current step finishes first.
TEST(HudJoystick, OnlyAnEndOnAWalkingArrowStopsTheWalk) {
    struct Case {
        const char* what;
        engine::Vec2 end;
        bool stillWalking;
    } cases[] = {
        {"on the right arrow", kRight, false}, {"on the left arrow", kLeft, false}, {"on the up arrow", kUp, true},
        {"on the down arrow", kDown, true},    {"off the pad", kNowhere, true},
    };
    Fight f;
    f.openControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle(f);
        f.began(1, kRight);
        ASSERT_TRUE(game::walking);
        f.ended(1, c.end);
        expectHeld(f.hud(), kHeldNone);
        EXPECT_EQ(game::walking, c.stillWalking);
    }
}

// Sliding from up onto right starts the walk, from right onto down stops it and crouches,
// and off the pad lets go.
TEST(HudJoystick, SlidingAlongThePadTurnsStopsAndLetsGo) {
    Fight f;
    f.openControls();
    GameHud* hud = f.hud();
    f.runner.touch(engine::TouchPhase::Began, 1, kUp.x, kUp.y);
    f.moved(1, kRight);  // in the same frame, before a jump could start
    expectHeld(hud, kHeldRight);
    EXPECT_TRUE(game::walking);
    f.moved(1, kDown);
    expectHeld(hud, kHeldDown);
    EXPECT_FALSE(game::walking);
    f.moved(1, kNowhere);
    expectHeld(hud, kHeldNone);
    f.ended(1, kNowhere);
    expectHeld(hud, kHeldNone);
}

// Each attack button shows pressed and starts its action; the power button only from half a
// gauge, the strong projectile from a full one. Lifting the finger there releases it.
TEST(HudJoystick, AttackButtonsStartTheirActions) {
    struct Case {
        const char* what;
        engine::Vec2 at;
        float power;
        bool acts;          // the fighter leaves idle
        const char* sound;  // "punch" and "kick": the fighter's own; null: none checked
        bool bigPower;
    } cases[] = {
        {"punch", kPunch, 0, true, "punch", false},
        {"kick", kKick, 0, true, "kick", false},
        {"jump", kJump, 0, true, "res/sounds/groundrecover.wav", false},
        {"power at 49.9", kPower, 49.9f, false, nullptr, false},
        {"power at 50", kPower, 50, true, nullptr, false},
        {"power at 100", kPower, 100, true, nullptr, true},
    };
    Fight f;
    f.openControls();
    GameHud* hud = f.hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle(f);
        hud->fighterPower = c.power;
        game::fighterBigPower = false;
        engine::MenuItem* button = c.at == kPunch  ? hud->punchButton
                                   : c.at == kKick ? static_cast<engine::MenuItem*>(hud->kickButton)
                                   : c.at == kJump ? hud->jumpButton
                                                   : hud->powerButton;
        const size_t sounds = f.soundCount();
        f.began(1, c.at);
        expectSelected(hud, button);
        EXPECT_EQ(!game::fighterIdle, c.acts);
        EXPECT_EQ(game::fighterBigPower, c.bigPower);
        if (std::string(c.what) == "jump") {
            EXPECT_TRUE(game::fighterJumping);
        }
        if (c.at == kPower) {
            EXPECT_EQ(game::fighterStartingPower, c.acts);
        }
        if (c.sound) {
            std::string sound = c.sound;
            if (sound == "punch") sound = f.layer()->fighterInfo->punchSound;
            if (sound == "kick") sound = f.layer()->fighterInfo->kickSound;
            auto played = f.soundsSince(sounds);
            EXPECT_NE(std::find(played.begin(), played.end(), sound), played.end()) << sound;
        }
        if (!c.acts) {
            EXPECT_TRUE(f.soundsSince(sounds).empty());
        }
        EXPECT_EQ(hud->fighterPower, c.power) << "the button spends nothing";
        f.ended(1, c.at);
        expectSelected(hud, nullptr);
    }
}

// With the down arrow held, punch and kick give the crouching attacks (which leave the fighter
// free); the arrow stays its own finger's, so the crouch goes on.
TEST(HudJoystick, DownHeldGivesCrouchingAttacks) {
    struct Case {
        engine::Vec2 at;
        bool punch;
    } cases[] = {{kPunch, true}, {kKick, false}};
    Fight f;
    f.openControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.punch ? "punch" : "kick");
        settle(f);
        f.began(1, kDown);
        f.runner.step(40);  // the crouch, then held
        ASSERT_TRUE(game::sitting);
        ASSERT_TRUE(game::fighterIdle);
        const size_t sounds = f.soundCount();
        f.began(2, c.at);
        const std::string sound = c.punch ? f.layer()->fighterInfo->punchSound : f.layer()->fighterInfo->kickSound;
        auto played = f.soundsSince(sounds);
        EXPECT_NE(std::find(played.begin(), played.end(), sound), played.end());
        EXPECT_TRUE(game::fighterIdle) << "a crouching attack, not a standing one";
        expectHeld(f.hud(), kHeldDown);
        f.ended(2, c.at);
        f.ended(1, kDown);
    }
}

// The block area blocks while touched, even unseen; a touch on another button or lifted on the
// area lets go; lifted elsewhere, the block stays held.
TEST(HudJoystick, BlockAreaHoldsTheBlock) {
    Fight f;
    f.openControls();
    GameHud* hud = f.hud();
    ASSERT_EQ(hud->blockButton->getOpacity(), 0);
    f.began(1, kBlock);
    EXPECT_TRUE(game::blockFighter);
    expectSelected(hud, nullptr);
    f.ended(1, kBlock);
    EXPECT_FALSE(game::blockFighter);

    f.began(1, kBlock);
    f.ended(1, kNowhere);
    EXPECT_TRUE(game::blockFighter);
    f.began(2, kPunch);
    EXPECT_FALSE(game::blockFighter);
    f.ended(2, kPunch);
}

// Two thumbs: the joystick is the finger's that pressed it. Whatever a second finger does
// (taps, a wobble on a button, a hold on the block area, a touch that begins or ends off the
// pad, even one lifted on an arrow), the first one's direction stays held and the walk goes
// on; touches of one event are handled in order, the joystick's finger among them.
TEST(HudJoystick, ASecondFingerNeverTouchesTheDirection) {
    using engine::TouchPhase;
    struct Gesture {
        TouchPhase phase;
        engine::Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Gesture> second;  // finger 2, a frame each
    } cases[] = {
        {"a tap on punch", {{TouchPhase::Began, kPunch}, {TouchPhase::Ended, kPunch}}},
        {"a one-unit wobble on punch",
         {{TouchPhase::Began, kPunch},
          {TouchPhase::Moved, kPunch + engine::Vec2(1, 0)},
          {TouchPhase::Ended, kPunch + engine::Vec2(1, 0)}}},
        {"a tap on kick", {{TouchPhase::Began, kKick}, {TouchPhase::Ended, kKick}}},
        {"a hold on the block area", {{TouchPhase::Began, kBlock}, {TouchPhase::Moved, kBlock}}},
        {"a slide off the pad",
         {{TouchPhase::Began, kNowhere}, {TouchPhase::Moved, kJump}, {TouchPhase::Ended, kNowhere}}},
        {"a finger lifted on the left arrow", {{TouchPhase::Began, kNowhere}, {TouchPhase::Ended, kLeft}}},
    };
    Fight f;
    f.openControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle(f);
        f.began(1, kRight);
        ASSERT_TRUE(game::walking);
        for (const Gesture& g : c.second) {
            f.runner.touch(g.phase, 2, g.at.x, g.at.y);
            f.runner.step(1);
            expectHeld(f.hud(), kHeldRight);
        }
        f.runner.step(1);
        EXPECT_TRUE(game::walking || !game::fighterIdle) << "the walk goes on (or an attack between two steps)";
        f.ended(1, kRight);
        expectHeld(f.hud(), kHeldNone);
        f.ended(2, kNowhere);
    }
    {
        SCOPED_TRACE("left arrow and kick in one event");
        settle(f);
        f.runner.touch(TouchPhase::Began, 1, kLeft.x, kLeft.y);
        f.runner.touch(TouchPhase::Began, 2, kKick.x, kKick.y);
        f.runner.step(1);
        expectHeld(f.hud(), kHeldLeft);
        EXPECT_TRUE(game::walking);
        expectSelected(f.hud(), f.hud()->kickButton);
        f.runner.touch(TouchPhase::Ended, 1, kLeft.x, kLeft.y);
        f.ended(2, kKick);
        expectHeld(f.hud(), kHeldNone);
    }
}

// The joystick's own finger still steers: onto another arrow it turns, off the pad it lets go
// (and a new finger may take the pad), and a finger pressing an arrow takes the joystick from
// another. A touch the platform takes back ends like a lifted finger.
TEST(HudJoystick, TheJoystickFollowsItsOwnFinger) {
    using engine::TouchPhase;
    Fight f;
    f.openControls();
    GameHud* hud = f.hud();
    f.began(1, kRight);
    f.began(2, kPunch);
    f.moved(1, kLeft);
    expectHeld(hud, kHeldLeft);
    f.moved(1, kNowhere);
    expectHeld(hud, kHeldNone);
    f.moved(2, kDown);  // the pad is free again: the punch finger slides onto it
    expectHeld(hud, kHeldDown);
    f.began(3, kUp);  // a third finger presses an arrow: the joystick is its
    expectHeld(hud, kHeldUp);
    f.moved(2, kRight);
    expectHeld(hud, kHeldUp);
    f.ended(2, kRight);
    expectHeld(hud, kHeldUp);
    f.runner.touch(TouchPhase::Cancelled, 3, kUp.x, kUp.y);
    f.runner.step(1);
    expectHeld(hud, kHeldNone);
    f.ended(1, kNowhere);

    settle(f);
    f.began(4, kBlock);
    ASSERT_TRUE(game::blockFighter);
    f.runner.touch(TouchPhase::Cancelled, 4, kBlock.x, kBlock.y);
    f.runner.step(1);
    EXPECT_FALSE(game::blockFighter) << "a cancelled touch on the block area lets go as a lifted one";
}

// One thumb holds the block area while the other attacks: the block stays held until its own
// finger lets go. With no finger on the block area, an attack still lets go of a block left
// held by a finger lifted elsewhere.
TEST(HudJoystick, ABlockHeldByOneThumbOutlastsTheOthersAttacks) {
    Fight f;
    f.openControls();
    f.began(1, kBlock);
    f.began(2, kPunch);
    EXPECT_TRUE(game::blockFighter);
    f.ended(2, kPunch);
    f.began(3, kJump);
    f.ended(3, kJump);
    EXPECT_TRUE(game::blockFighter);
    f.ended(1, kNowhere);
    EXPECT_TRUE(game::blockFighter) << "lifted elsewhere, the block stays held";
    settle(f);
    f.began(2, kKick);
    EXPECT_FALSE(game::blockFighter);
    f.ended(2, kKick);
}

// One thumb holds right, the other taps punch every frame for ten seconds: the walk goes on
// through every tap, a tap during a walking step does nothing and every tap that meets the
// fighter between two steps punches at once.
TEST(HudJoystick, ATapBetweenTwoStepsPunchesAndTheWalkGoesOn) {
    Fight f;
    f.openControls();
    auto punches = [&] {
        int n = 0;
        for (const std::string& line : f.runner.traceEvents("routine"))
            n += testgame::field(line, "name") == "makeFighterPunch" && testgame::field(line, "side") == "fighter";
        return n;
    };
    f.began(1, kRight);
    const float startX = f.layer()->fighterSprite->getPositionX();
    int between = 0, during = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const bool idle = game::fighterIdle;  // what this frame's tap meets (input comes first)
        const int before = punches();
        f.runner.tap(kPunch.x, kPunch.y);
        f.runner.step(1);
        ASSERT_TRUE(game::right) << "frame " << frame;
        const bool punched = punches() > before;
        ASSERT_EQ(punched, idle) << "frame " << frame;
        (idle ? between : during)++;
    }
    f.runner.step(1);
    EXPECT_GT(between, 0) << "no tap met the fighter between two steps";
    EXPECT_GT(during, 300);
    EXPECT_GT(f.layer()->fighterSprite->getPositionX() - startX, 2 * 0.18f * 1136) << "the walk went on";
    expectHeld(f.hud(), kHeldRight);
}

// Before the round start, while paused or after a knock-out, no touch changes a flag or a
// picture.
TEST(HudJoystick, HeldFightIgnoresTouches) {
    struct Case {
        const char* what;
        bool pause, over;
    } cases[] = {{"before the round start", true, false}, {"after a knock-out", false, true}};
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::gamePause = c.pause;
        game::gameOverCheck = c.over;
        f.began(1, kLeft);
        f.began(2, kPunch);
        f.began(3, kBlock);
        expectHeld(f.hud(), kHeldNone);
        expectSelected(f.hud(), nullptr);
        EXPECT_FALSE(game::walking);
        EXPECT_FALSE(game::blockFighter);
        EXPECT_TRUE(game::fighterIdle);
        f.moved(1, kRight);
        expectHeld(f.hud(), kHeldNone);
        f.runner.touch(engine::TouchPhase::Ended, 1, kRight.x, kRight.y);
        f.runner.touch(engine::TouchPhase::Ended, 2, kPunch.x, kPunch.y);
        f.ended(3, kBlock);
    }
    game::gameOverCheck = false;
}

// A finger that slides off an attack button before lifting leaves it shown pressed; touching
// nothing changes no button, and only a later touch on the buttons (the block area included)
// shows them released.
TEST(HudJoystick, AButtonLeftByTheFingerStaysPressed) {
    struct Case {
        const char* what;
        engine::Vec2 beganAt, endedAt;
    } cases[] = {
        {"a new touch on the block area", kBlock, kNowhere},
        {"a touch lifted on another button", kNowhere, kJump},
    };
    Fight f;
    f.openControls();
    GameHud* hud = f.hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.began(1, kPunch);
        f.ended(1, kNowhere);
        expectSelected(hud, hud->punchButton);
        f.began(2, kNowhere);
        f.ended(2, kLeft);
        expectSelected(hud, hud->punchButton);
        f.began(3, c.beganAt);
        f.ended(3, c.endedAt);
        expectSelected(hud, nullptr);
        settle(f);
    }
}
