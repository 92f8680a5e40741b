// What the HUD's buttons do: the four attack routines the touch handling calls, and the pause
// menu (pause toggle, play again, back), which the engine's menu handling calls even while
// the scene runner is paused.
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"
#include "game/hud/game_hud.h"
#include "game/shell/scene_flow.h"
#include "game/ui/panel.h"
#include "game/ui/settings_panel.h"

namespace game {

namespace {
constexpr float kPowerButtonThreshold = 50;  // the power move needs half a gauge
constexpr float kFullPower = 100;            // a full gauge makes the strong projectile

// Leaving a paused fight: the scene runner runs again, and so do the effects the pause held,
// which would otherwise stay held and play out at some later resume. A knock-out's round
// transition still pending is dropped, so that it cannot override the player's choice while
// the old round fades out.
void leavePause() {
    engine::Director::getInstance()->resume();
    engine::Audio::getInstance()->resumeAllEffects();
    if (_fightLayer) _fightLayer->cancelRoundTransition();
}

}  // namespace

// ---- attacks ---------------------------------------------------------------------------

// The easier levels keep a press the fighter is too busy for (its routine's guard is false),
// and make the move once the fighter is free, if that comes within the level's buffer.
bool GameHud::buffered(bool free, void (GameHud::*call)(engine::Ref*)) {
    if (free || currentLevel().inputBufferFrames <= 0) return false;
    _bufferedCall = call;
    _bufferedAt = engine::Director::getInstance()->getTotalFrames();
    return true;
}

void GameHud::playBufferedPress() {
    auto call = _bufferedCall;
    _bufferedCall = nullptr;
    if (!call || engine::Director::getInstance()->getTotalFrames() - _bufferedAt > currentLevel().inputBufferFrames)
        return;
    (this->*call)(nullptr);
}

void GameHud::punchCall(engine::Ref*) {
    if (gameOverCheck || !_fightLayer) return;
    if (buffered(down ? sitting : fighterIdle, &GameHud::punchCall)) return;
    if (TrainingLayer* training = trainingLayer()) training->input("punch");
    if (down) _fightLayer->makeFighterSitPunch();
    else _fightLayer->makeFighterPunch();
}

void GameHud::kickCall(engine::Ref*) {
    if (gameOverCheck || !_fightLayer) return;
    if (buffered(down ? sitting : fighterIdle, &GameHud::kickCall)) return;
    if (TrainingLayer* training = trainingLayer()) training->input("kick");
    if (down) _fightLayer->makeFighterSitKick();
    else _fightLayer->makeFighterKick();
}

// Spends nothing: the throw itself costs the power.
void GameHud::powerCall(engine::Ref*) {
    if (gameOverCheck || !_fightLayer || fighterPower < kPowerButtonThreshold) return;
    if (buffered(fighterIdle, &GameHud::powerCall)) return;
    if (TrainingLayer* training = trainingLayer()) training->input("power");
    if (fighterPower >= kFullPower) fighterBigPower = true;
    _fightLayer->makeFighterPower();
}

void GameHud::jumpCall(engine::Ref*) {
    if (gameOverCheck || !_fightLayer) return;
    if (buffered(fighterIdle, &GameHud::jumpCall)) return;
    if (TrainingLayer* training = trainingLayer()) training->input("jump");
    sitting = false;
    walking = false;
    _fightLayer->makeFighterJump();
}

// ---- pause menu ------------------------------------------------------------------------

void GameHud::pauseCall(engine::Ref*) {
    auto* audio = engine::Audio::getInstance();
    auto* director = engine::Director::getInstance();
    engine::Node* label = getChildByTag(kPausedLabelTag);
    engine::Node* menu = getChildByTag(kPauseMenuTag);
    auto* back = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kBackButtonTag)) : nullptr;
    auto* again = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kPlayAgainButtonTag)) : nullptr;
    if (!gamePause) {
        hintUsed(Control::Pause);
        gamePause = true;
        audio->pauseAllEffects();
        director->pause();
        if (label) label->setVisible(true);
        if (back) back->setVisible(true);
        if (again) again->setVisible(true);
        if (again) again->setEnabled(true);
        if (back) back->setEnabled(true);
        showPauseMenu(true);
        audio->pauseBackgroundMusic();
        audio->pauseAllEffects();
    } else {
        gamePause = false;
        followFingersDown(this);
        audio->resumeAllEffects();
        director->resume();
        if (label) label->setVisible(false);
        if (back) {
            back->setVisible(false);
            back->setEnabled(false);
        }
        if (again) {
            again->setVisible(false);
            again->setEnabled(false);
        }
        showPauseMenu(false);
        audio->resumeBackgroundMusic();
        audio->resumeAllEffects();
    }
}

// The same two fighters and difficulty from the versus screen, round 1, no wins; the next
// fight layer sets the pre-round pause again.
void GameHud::playAgainCall(engine::Ref*) {
    leavePause();
    sceneflow::pauseToPlayAgain();
    engine::Audio::getInstance()->playBackgroundMusic(assets::kFightMusic, true);
}

// To the main menu, without counting the match.
void GameHud::backCall(engine::Ref*) {
    leavePause();
    sceneflow::pauseToMenu();
    engine::Audio::getInstance()->stopBackgroundMusic();
}

// ---- beside the pause menu -------------------------------------------------------------

// The pause menu's own additions: the resume and settings buttons with back and play again,
// the fight dimmed behind them, and the fight's controls (which take no touch while paused)
// out of the way, so that nothing is drawn over the menu's buttons.
void GameHud::showPauseMenu(bool shown) {
    engine::Node* menu = getChildByTag(kPauseMenuTag);
    for (int tag : {kResumeButtonTag, kSettingsButtonTag})
        if (auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr) {
            item->setVisible(shown);
            item->setEnabled(shown);
        }
    if (engine::Node* dim = getChildByTag(kPauseDimTag)) dim->setVisible(shown);
    if (_hints) _hints->setVisible(!shown);
    if (shown) {
        if (!_hiddenForPause.empty()) return;
        std::vector<engine::Node*> controls = {punchButton,
                                               kickButton,
                                               powerButton,
                                               jumpButton,
                                               joystickPad,
                                               getChildByTag(kLeftArrowTag),
                                               getChildByTag(kRightArrowTag),
                                               getChildByTag(kUpArrowTag),
                                               getChildByTag(kDownArrowTag)};
        for (const auto& n : _dropIns)  // the round label and banner still on their way
            if (n->getParent() == this) controls.push_back(n.get());
        for (engine::Node* n : controls)
            if (n) {
                _hiddenForPause.emplace_back(n, n->isVisible());
                n->setVisible(false);
            }
    } else {
        for (auto& [n, visible] : _hiddenForPause) n->setVisible(visible);
        _hiddenForPause.clear();
    }
}

void GameHud::resumeCall(engine::Ref* sender) {
    if (gamePause) pauseCall(sender);
}

void GameHud::settingsCall(engine::Ref*) {
    if (auto* panel = SettingsPanel::create()) panel->open(this);
}

bool GameHud::inPreRound() const {
    engine::Node* menu = getChildByTag(kPauseMenuTag);
    engine::Node* again = menu ? menu->getChildByTag(kPlayAgainButtonTag) : nullptr;
    return gamePause && !gameOverCheck && !(again && again->isVisible());
}

void GameHud::askPauseAtRoundStart() {
    pauseWhenRoundStarts = !pauseWhenRoundStarts;
    if (engine::Node* sign = getChildByTag(kPauseSoonTag)) sign->setVisible(pauseWhenRoundStarts);
}

void GameHud::roundStarted() {
    if (engine::Node* sign = getChildByTag(kPauseSoonTag)) sign->setVisible(false);
    if (!pauseWhenRoundStarts) return;
    pauseWhenRoundStarts = false;
    if (!gamePause) pauseCall(nullptr);
}

void GameHud::keyBackClicked() {
    if (Panel::takeBack(this)) return;
    if (inPreRound()) {
        askPauseAtRoundStart();
        return;
    }
    pauseCall(nullptr);
}

}  // namespace game
