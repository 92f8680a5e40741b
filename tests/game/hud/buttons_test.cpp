#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/menu.h"
#include "fight_driver.h"
#include "game/setup/fight_against.h"
#include "game/shell/menu_scene.h"
#include "game/ui/panel.h"
#include "hud_fight.h"

using game::GameHud;
using hudtest::Fight;

namespace {

constexpr engine::Vec2 kPause{568, 592}, kBack{284, 320}, kPlayAgain{852, 320}, kLeftArrow{25.6f, 224};

struct PauseMenu {
    engine::Node* label;
    engine::MenuItem* back;
    engine::MenuItem* again;
};

PauseMenu pauseMenuOf(GameHud* hud) {
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    return {hud->getChildByTag(GameHud::kPausedLabelTag),
            dynamic_cast<engine::MenuItem*>(menu->getChildByTag(GameHud::kBackButtonTag)),
            dynamic_cast<engine::MenuItem*>(menu->getChildByTag(GameHud::kPlayAgainButtonTag))};
}

void expectPauseMenuShown(GameHud* hud, bool shown) {
    PauseMenu m = pauseMenuOf(hud);
    EXPECT_EQ(m.label->isVisible(), shown);
    EXPECT_EQ(m.back->isVisible(), shown);
    EXPECT_EQ(m.again->isVisible(), shown);
    if (shown) {
        EXPECT_TRUE(m.back->isEnabled());
        EXPECT_TRUE(m.again->isEnabled());
    }
}

// "pause"/"resume" of the music and effects events since line `from` of the trace.
std::vector<std::string> audioActions(const app::Runner& r, const char* event, size_t from) {
    std::vector<std::string> out;
    auto lines = r.traceEvents(event);
    for (size_t i = from; i < lines.size(); ++i) out.push_back(testgame::field(lines[i], "action"));
    return out;
}

using Actions = std::vector<std::string>;

}  // namespace

// The pause button freezes the fight (its clock stops: the round label hangs where it is)
// and the music and effects; its menu stays live, the joystick does not; the second press
// resumes it all and hides the menu again, disabled.
TEST(HudPause, PauseFreezesTheFightAndResumes) {
    Fight f;
    f.startRound();
    ASSERT_FALSE(game::gamePause);
    GameHud* hud = f.hud();
    auto* director = engine::Director::getInstance();
    const size_t music = f.runner.traceEvents("music").size(), effects = f.runner.traceEvents("effects").size();

    f.tap(kPause);
    EXPECT_TRUE(game::gamePause);
    EXPECT_TRUE(director->isPaused());
    expectPauseMenuShown(hud, true);
    EXPECT_EQ(audioActions(f.runner, "music", music), Actions({"pause"}));
    EXPECT_EQ(audioActions(f.runner, "effects", effects), Actions({"pause", "pause"}));

    // Frozen: the walking tick and the actions stand still, the joystick takes nothing.
    const engine::Vec2 fighterAt = f.layer()->fighterSprite->getPosition();
    f.began(1, kLeftArrow);
    f.runner.step(30);
    EXPECT_FALSE(game::left);
    EXPECT_FALSE(game::walking);
    EXPECT_EQ(f.layer()->fighterSprite->getPosition(), fighterAt);
    EXPECT_EQ(hudtest::pictureOf(hud->getChildByTag(GameHud::kLeftArrowTag)), "res/images/buttons/leftButtonUp.png");
    f.ended(1, kLeftArrow);

    f.tap(kPause);
    EXPECT_FALSE(game::gamePause);
    EXPECT_FALSE(director->isPaused());
    expectPauseMenuShown(hud, false);
    PauseMenu m = pauseMenuOf(hud);
    EXPECT_FALSE(m.back->isEnabled());
    EXPECT_FALSE(m.again->isEnabled());
    EXPECT_EQ(audioActions(f.runner, "music", music), Actions({"pause", "resume"}));
    EXPECT_EQ(audioActions(f.runner, "effects", effects), Actions({"pause", "pause", "resume", "resume"}));

    // Hidden and disabled, the companions take no tap.
    f.tap(kBack);
    f.tap(kPlayAgain);
    f.runner.step(2);
    EXPECT_EQ(testgame::shownLayer<game::HelloWorld>(), f.layer());
}

// In the first 2.5 s the fight is already held (gamePause), so the button takes the resume
// branch: nothing shows, the controls open early. After a knock-out it still pauses.
TEST(HudPause, PauseButtonFollowsTheHeldFlagNotTheClock) {
    {
        SCOPED_TRACE("before the round start");
        Fight f;
        f.runner.step(10);
        ASSERT_TRUE(game::gamePause);
        f.tap(kPause);
        EXPECT_FALSE(game::gamePause);
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        expectPauseMenuShown(f.hud(), false);
        f.began(1, kLeftArrow);
        EXPECT_TRUE(game::left) << "the controls work before the round start";
        f.ended(1, kLeftArrow);
    }
    {
        SCOPED_TRACE("after a knock-out");
        Fight f;
        f.startRound();
        game::gameOverCheck = true;
        f.tap(kPause);
        EXPECT_TRUE(game::gamePause);
        EXPECT_TRUE(engine::Director::getInstance()->isPaused());
        expectPauseMenuShown(f.hud(), true);
        f.tap(kPause);
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    }
}

// Play again restarts the match from its versus screen (same fighters and difficulty, round 1,
// no wins) with the fight music; back goes to the main menu with the music stopped. Neither
// counts the match, and the scene runner runs again.
TEST(HudPause, PlayAgainAndBackLeaveTheFight) {
    struct Case {
        const char* what;
        engine::Vec2 button;
        const char* scene;
        const char* music;  // the music event's file, or its action
    } cases[] = {
        {"play again", kPlayAgain, "FightAgainst", "res/sounds/orvalenshutheme1.mp3"},
        {"back", kBack, "MenuScene", "stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f({3, 2, 1, 1});
        f.startRound();
        f.tap(kPause);
        ASSERT_TRUE(engine::Director::getInstance()->isPaused());
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        const size_t music = f.runner.traceEvents("music").size();
        const size_t effects = f.runner.traceEvents("effects").size();
        f.tap(c.button);
        f.runner.step(1);  // the replacement takes effect
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        EXPECT_EQ(audioActions(f.runner, "effects", effects), Actions({"resume"}))
            << "no effect stays held past the fight";

        auto changes = testgame::sceneChanges(f.runner);
        ASSERT_EQ(changes.size(), scenes + 1);
        EXPECT_EQ(changes.back().scene, c.scene);
        EXPECT_EQ(changes.back().transition, "fade");
        EXPECT_DOUBLE_EQ(changes.back().duration, 0.5);
        auto musicLines = f.runner.traceEvents("music");
        ASSERT_EQ(musicLines.size(), music + 1);
        const std::string& line = musicLines.back();
        if (std::string(c.music) == "stop") {
            EXPECT_EQ(testgame::field(line, "action"), "stop");
        } else {
            EXPECT_EQ(testgame::field(line, "file"), c.music);
            EXPECT_EQ(testgame::field(line, "loop"), "true");
        }
        EXPECT_TRUE(f.runner.traceEvents("file").empty()) << "no result file is written";

        if (std::string(c.scene) == "FightAgainst") {
            EXPECT_STREQ(game::fighterNameAgainst, "yoran");
            EXPECT_STREQ(game::computerNameAgainst, "lumek");
            EXPECT_EQ(game::difficultyValAgainst, 1);
            ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(f.runner, 400), nullptr);
            EXPECT_EQ(game::currentRound, 1);
            EXPECT_EQ(game::currentFighterWon, 0);
            EXPECT_EQ(game::currentComputerWon, 0);
            EXPECT_STREQ(game::fighterName, "yoran");
            EXPECT_STREQ(game::computerName, "lumek");
        } else {
            EXPECT_NE(testgame::stepUntilSettled<game::MenuScene>(f.runner, 60), nullptr);
            EXPECT_EQ(game::_hud, nullptr) << "the torn-down HUD is no longer named";
        }
    }
}

// A pause after a knock-out holds the round transition: the next round comes as many running
// frames after the knock-out as it would without the pause.
TEST(HudPause, PauseAfterAKnockOutHoldsTheRoundTransition) {
    struct Case {
        const char* what;
        int pausedFrames;
    } cases[] = {{"never paused", 0}, {"paused for 400 frames", 400}};
    auto* director = engine::Director::getInstance();
    fighttest::Fight f;
    std::vector<int> runningFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        game::gamePause = false;
        f.throwKnockOut(true);
        for (int i = 0; i < 300 && !game::gameOverCheck; ++i) f.step(1);
        ASSERT_TRUE(game::gameOverCheck);
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        int running = 0;
        auto step = [&] {
            f.step(1);
            running += director->isPaused() ? 0 : 1;
        };
        if (c.pausedFrames > 0) {
            f.runner.tap(kPause.x, kPause.y);
            for (int i = 0; i < c.pausedFrames; ++i) step();
            EXPECT_TRUE(director->isPaused());
            EXPECT_TRUE(f.layer()->isScheduled("roundTransition"));
            EXPECT_EQ(testgame::sceneChanges(f.runner).size(), scenes) << "the transition waits";
            f.runner.tap(kPause.x, kPause.y);
        }
        for (int i = 0; i < 400 && testgame::sceneChanges(f.runner).size() == scenes; ++i) step();
        auto changes = testgame::sceneChanges(f.runner);
        ASSERT_EQ(changes.size(), scenes + 1);
        EXPECT_EQ(changes.back().scene, "HelloWorld");
        EXPECT_EQ(game::currentRound, 2);
        runningFrames.push_back(running);
    }
    EXPECT_EQ(runningFrames[0], runningFrames[1]);
}

// Play again or back pressed just before a knock-out's round transition is due: the old round
// keeps running through the fade, yet its transition no longer fires there, so the screen the
// player chose stays and nothing is counted.
TEST(HudPause, LeavingAfterAKnockOutDropsTheRoundTransition) {
    struct Case {
        const char* what;
        engine::Vec2 button;
        int round, fighterWins;  // the player's knock-out would open round 2, or win the match
        const char* scene;
    } cases[] = {
        {"play again in round 1", kPlayAgain, 1, 0, "FightAgainst"},
        {"back in the deciding round", kBack, 3, 2, "MenuScene"},
    };
    fighttest::Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh(c.round, c.fighterWins, 0);
        f.settle();
        game::gamePause = false;
        f.throwKnockOut(true);
        for (int i = 0; i < 300 && !game::gameOverCheck; ++i) f.step(1);
        ASSERT_TRUE(game::gameOverCheck);
        f.step(150);  // the transition is due 30 frames from here, within the 0.5 s fade
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        const size_t files = f.runner.traceEvents("file").size();
        f.runner.tap(kPause.x, kPause.y);
        f.step(2);
        ASSERT_TRUE(engine::Director::getInstance()->isPaused());
        f.runner.tap(c.button.x, c.button.y);
        f.step(90);

        auto changes = testgame::sceneChanges(f.runner);
        ASSERT_EQ(changes.size(), scenes + 1);
        EXPECT_EQ(changes.back().scene, c.scene);
        EXPECT_EQ(f.runner.traceEvents("file").size(), files) << "the match is not counted";
    }
}

// The pause button pressed as the round transition comes and let go during the fade: the
// screen on its way out no longer takes input, so its pause neither freezes the fade half
// way (for good: nothing takes a touch during a fade) nor opens the next round's controls
// early.
TEST(HudPause, PauseLetGoDuringTheFadeAfterAKnockOutDoesNothing) {
    struct Case {
        const char* what;
        int round, fighterWins, computerWins;
        bool playerWins;
        const char* scene;
    } cases[] = {
        {"the player wins the match", 3, 2, 0, true, "FightAgainst"},
        {"the computer wins the match", 3, 0, 2, false, "MenuScene"},
        {"the next round", 1, 0, 0, true, "HelloWorld"},
    };
    fighttest::Fight f;
    auto* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh(c.round, c.fighterWins, c.computerWins);
        f.settle();
        game::gamePause = false;
        f.throwKnockOut(c.playerWins);
        for (int i = 0; i < 300 && !game::gameOverCheck; ++i) f.step(1);
        ASSERT_TRUE(game::gameOverCheck);
        f.step(178);  // the transition is due in two frames
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        const size_t music = f.runner.traceEvents("music").size();
        f.runner.touch(engine::TouchPhase::Began, 7, kPause.x, kPause.y);
        // (after the match's last round, through the 2 s of its result card)
        for (int i = 0; i < 140 && testgame::sceneChanges(f.runner).size() == scenes; ++i) f.step(1);
        ASSERT_EQ(testgame::sceneChanges(f.runner).size(), scenes + 1);
        ASSERT_TRUE(director->getRunningScene()->isTransition());
        f.runner.touch(engine::TouchPhase::Ended, 7, kPause.x, kPause.y);
        f.step(60);

        EXPECT_FALSE(director->isPaused());
        EXPECT_FALSE(director->getRunningScene()->isTransition()) << "the fade is over";
        EXPECT_EQ(director->getRunningSceneName(), c.scene);
        const Actions actions = audioActions(f.runner, "music", music);
        EXPECT_FALSE(actions.empty()) << "the transition starts the music";
        EXPECT_EQ(std::count(actions.begin(), actions.end(), "pause"), 0) << "and nothing pauses it";
        if (std::string(c.scene) == "HelloWorld") {
            EXPECT_TRUE(game::gamePause) << "the new round's controls wait for its start";
        }
    }
}

// A finger lifted, moved or put down on the joystick while paused is not heard then; on
// resume the direction follows the fingers actually down (the last one on an arrow), so the
// fighter never walks on with no finger on the arrow.
TEST(HudPause, OnResumeTheDirectionFollowsTheFingersDown) {
    // static: the lambdas below are plain functions and capture nothing.
    static constexpr engine::Vec2 kRightArrow{198.4f, 224}, kUpArrow{112, 314.4f}, kNowhere{600, 420};
    struct Case {
        const char* what;
        void (*whilePaused)(Fight&);
        bool left, right, up;
    } cases[] = {
        {"the finger lifted", [](Fight& f) { f.ended(1, kLeftArrow); }, false, false, false},
        {"the finger still down", [](Fight&) {}, true, false, false},
        {"the finger slid onto the right arrow", [](Fight& f) { f.moved(1, kRightArrow); }, false, true, false},
        {"the finger slid off the pad", [](Fight& f) { f.moved(1, kNowhere); }, false, false, false},
        {"lifted, and another put on up",
         [](Fight& f) {
             f.ended(1, kLeftArrow);
             f.began(2, kUpArrow);
         },
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f;
        f.startRound();
        f.began(1, kLeftArrow);
        ASSERT_TRUE(game::left);
        f.tap(kPause);
        ASSERT_TRUE(game::gamePause);
        c.whilePaused(f);
        f.tap(kPause);
        ASSERT_FALSE(game::gamePause);
        EXPECT_EQ(game::left, c.left);
        EXPECT_EQ(game::right, c.right);
        EXPECT_EQ(game::up, c.up);
        EXPECT_FALSE(game::down);
        EXPECT_EQ(hudtest::pictureOf(f.hud()->getChildByTag(GameHud::kLeftArrowTag)),
                  c.left ? "res/images/buttons/leftButtonDown.png" : "res/images/buttons/leftButtonUp.png");
        if (!c.left && !c.right) {
            f.runner.step(120);  // the step under way ends; no new one starts
            EXPECT_FALSE(game::walking);
        }
    }
}

// The block is held by a finger on the block area like a direction on an arrow: on resume it
// follows the fingers actually down, so a finger lifted while paused no longer blocks every
// projectile that comes after.
TEST(HudPause, OnResumeTheBlockFollowsTheFingersDown) {
    static constexpr engine::Vec2 kBlock{568, 148}, kNowhere{600, 420};
    struct Case {
        const char* what;
        void (*whilePaused)(Fight&);
        bool blocking;
    } cases[] = {
        {"the finger lifted", [](Fight& f) { f.ended(1, kBlock); }, false},
        {"the finger still down", [](Fight&) {}, true},
        {"the finger slid off the block area", [](Fight& f) { f.moved(1, kNowhere); }, false},
        {"lifted, and another put on it",
         [](Fight& f) {
             f.ended(1, kBlock);
             f.began(2, kBlock);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f;
        f.startRound();
        f.began(1, kBlock);
        ASSERT_TRUE(game::blockFighter);
        f.tap(kPause);
        ASSERT_TRUE(game::gamePause);
        c.whilePaused(f);
        f.tap(kPause);
        ASSERT_FALSE(game::gamePause);
        EXPECT_EQ(game::blockFighter, c.blocking);
        f.runner.step(60);
        EXPECT_EQ(game::blockFighter, c.blocking) << "and it stays so";
    }
}

// Beside the Part's pause menu: the fight dimmed behind it, its controls out of the way,
// Resume and Settings with Back and Play again. The pause button, Resume and the back key all
// close it again.
TEST(HudPause, ThePauseMenuDimsTheFightAndResumesByEachWay) {
    enum class Close { PauseButton, Resume, BackKey };
    for (Close close : {Close::PauseButton, Close::Resume, Close::BackKey}) {
        SCOPED_TRACE(int(close));
        Fight f;
        f.startRound();
        GameHud* hud = f.hud();
        engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
        auto* resume = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(GameHud::kResumeButtonTag));
        auto* settings = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(GameHud::kSettingsButtonTag));
        engine::Node* dim = hud->getChildByTag(GameHud::kPauseDimTag);
        ASSERT_TRUE(resume && settings && dim);
        EXPECT_FALSE(resume->isVisible() || settings->isVisible() || dim->isVisible()) << "hidden until paused";

        if (close == Close::BackKey) {
            f.runner.back();  // opens it too
            f.runner.step(1);
        } else {
            f.tap(kPause);
        }
        ASSERT_TRUE(game::gamePause);
        expectPauseMenuShown(hud, true);
        EXPECT_TRUE(resume->isVisible() && resume->isEnabled());
        EXPECT_TRUE(settings->isVisible() && settings->isEnabled());
        EXPECT_TRUE(dim->isVisible());
        EXPECT_EQ(resume->getPosition(), engine::Vec2(568, 320)) << "between Back and Play again";
        for (engine::Node* control : {static_cast<engine::Node*>(hud->punchButton), hud->joystickPad,
                                      hud->getChildByTag(GameHud::kLeftArrowTag)})
            EXPECT_FALSE(control->isVisible()) << "nothing drawn over the menu's buttons";

        if (close == Close::PauseButton) f.tap(kPause);
        if (close == Close::Resume) testgame::tapOn(f.runner, resume);
        if (close == Close::BackKey) f.runner.back(), f.runner.step(1);
        EXPECT_FALSE(game::gamePause);
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        expectPauseMenuShown(hud, false);
        EXPECT_FALSE(resume->isVisible() || resume->isEnabled() || dim->isVisible());
        EXPECT_TRUE(hud->punchButton->isVisible() && hud->joystickPad->isVisible());
    }
}

// Settings from the pause menu: the panel over the paused fight; the back key closes the
// panel first and the pause menu next.
TEST(HudPause, SettingsOpenOverThePausedFight) {
    Fight f;
    f.startRound();
    f.tap(kPause);
    engine::Node* menu = f.hud()->getChildByTag(GameHud::kPauseMenuTag);
    testgame::tapOn(f.runner, menu->getChildByTag(GameHud::kSettingsButtonTag));
    game::Panel* panel = game::Panel::topOf(f.hud());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(testgame::hasText(panel, "Settings"));
    EXPECT_TRUE(game::gamePause);
    f.tap(kBack);  // under the panel: the pause menu takes no tap while it is open
    EXPECT_EQ(testgame::shownLayer<game::HelloWorld>(), f.layer());
    f.runner.back();
    f.runner.step(1);
    EXPECT_EQ(game::Panel::topOf(f.hud()), nullptr);
    EXPECT_TRUE(game::gamePause) << "the panel closed, the pause menu still open";
    f.runner.back();
    f.runner.step(1);
    EXPECT_FALSE(game::gamePause);
}

// In the round's first 2.5 s the pause key (here the back key) is heard with a sign and pauses
// as the round starts; a second press takes it back. The Part's pause button keeps its own
// rule then (it lets the round start early).
TEST(HudPause, ThePauseKeyBeforeTheRoundStartsPausesAsItStarts) {
    for (int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        Fight f;
        f.runner.step(10);
        GameHud* hud = f.hud();
        engine::Node* sign = hud->getChildByTag(GameHud::kPauseSoonTag);
        ASSERT_NE(sign, nullptr);
        EXPECT_FALSE(sign->isVisible());
        for (int i = 0; i < presses; ++i) {
            f.runner.back();
            f.runner.step(1);
        }
        EXPECT_EQ(sign->isVisible(), presses == 1);
        EXPECT_TRUE(game::gamePause);
        expectPauseMenuShown(hud, false);
        f.runner.step(int(hudtest::kRoundStartFrames));
        EXPECT_EQ(game::gamePause, presses == 1);
        EXPECT_EQ(engine::Director::getInstance()->isPaused(), presses == 1);
        expectPauseMenuShown(hud, presses == 1);
        EXPECT_FALSE(sign->isVisible());
    }
}
