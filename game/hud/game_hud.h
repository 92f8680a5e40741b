// The HUD drawn over the fight: avatars, health and power gauges, round-win markers, the attack
// buttons and the joystick, the pause menu, the "K.O" overlay, the round label and the fight
// banner. One HUD per fight scene (per round), at z 2 above the fight layer; it owns the four
// gauge values the whole fight works with.
//
// The attack buttons and the arrows are plain nodes: the fight layer's touch handling
// (touch_joystick.cpp) tests touches against them and swaps their pictures. Only the pause
// menu takes taps of its own.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"
#include "game/hud/controls.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace game {

class GameHud : public engine::Layer {
public:
    // ---- node tags -------------------------------------------------------------------
    static constexpr int kLeftArrowTag = 101;
    static constexpr int kRightArrowTag = 102;
    static constexpr int kUpArrowTag = 103;
    static constexpr int kDownArrowTag = 104;
    static constexpr int kPauseMenuTag = 100;
    static constexpr int kBackButtonTag = 20;       // item of the pause menu
    static constexpr int kPlayAgainButtonTag = 21;  // item of the pause menu
    static constexpr int kPausedLabelTag = 10111;
    static constexpr int kKoLayerTag = 999;
    static constexpr int kLevelLabelTag = 10112;  // the level under the start banner (below normal)
    // Added beside the pause menu's own: resume and settings (items of the pause menu), the
    // dim behind it, the sign that a pause waits for the round's start, the first round's
    // hints.
    static constexpr int kResumeButtonTag = 22;
    static constexpr int kSettingsButtonTag = 23;
    static constexpr int kPauseDimTag = 10115;
    static constexpr int kPauseSoonTag = 10113;
    static constexpr int kHintsTag = 10114;

    static GameHud* create() { return engine::create<GameHud>(); }
    ~GameHud() override;
    // Builds the whole HUD for the round in the match state (names, round, wins, difficulty)
    // and starts the fight music.
    bool init() override;

    // Scales a node so that its bounding box becomes w x h (design units).
    void resizeNode(engine::Node* node, float w, float h);
    // Shows the i-th round-win marker (from 1) of the player's or the computer's side. The HUD
    // shows those of the rounds won before its own at its creation; the match's last round is
    // marked when the result card comes.
    void markWin(bool computer, int i);

    // ---- gauges (gauges.cpp) ---------------------------------------------------------
    // The player's power changes only here: amount > 0 is a gain (counted for the computer
    // brain), < 0 spending. Kept within 0 .. 100; the new level picks a power sound.
    void heroPowerUp(int amount);
    // The same for the computer, without sound or counting.
    void computerPowerUp(int amount);

    // ---- buttons (buttons.cpp); the sender is not read -------------------------------
    void punchCall(engine::Ref* sender);
    void kickCall(engine::Ref* sender);
    void powerCall(engine::Ref* sender);
    void jumpCall(engine::Ref* sender);
    // The pause button: pauses the fight and shows the pause menu, or resumes.
    void pauseCall(engine::Ref* sender);
    // Play again: the same match afresh from its versus screen.
    void playAgainCall(engine::Ref* sender);
    // Back: to the main menu.
    void backCall(engine::Ref* sender);
    // The player's fighter has just become free: an attack button pressed while it was busy,
    // no more than the level's input buffer ago, makes its move now (none at normal).
    void playBufferedPress();

    // Resume: closes the pause menu, as the pause button does.
    void resumeCall(engine::Ref* sender);
    // Settings: the settings panel over the paused fight.
    void settingsCall(engine::Ref* sender);

    // ---- keys (buttons.cpp) ------------------------------------------------------------
    // Escape or a controller's Back: an open panel takes it, else it opens and closes the
    // pause menu; in the round's first 2.5 s it asks for a pause at the round's start.
    void keyBackClicked() override;
    // The pause key before the round starts: a pause as the round starts, with its sign (a
    // second press takes it back). True while one is asked for.
    bool pauseWhenRoundStarts = false;
    void askPauseAtRoundStart();
    // The round has started: a pause asked for opens now.
    void roundStarted();
    // True before the round's start, while the controls are not live yet.
    bool inPreRound() const;

    // ---- hints and signs (hints.cpp) -----------------------------------------------------
    // The first round after the launch shows a hint beside each control (its key or button
    // when keys or a controller play); each goes at the first press of its control.
    static bool hintsGiven;
    void hintUsed(Control control);

    // ---- fields ----------------------------------------------------------------------
    // Gauges are the HUD's children; values in percent of a full gauge. Health is never
    // clamped (at or below 0 is a knock-out); power stays within 0 .. 100.
    engine::ProgressTimer* fighterHealthBar = nullptr;
    float fighterHealth = 100;
    engine::ProgressTimer* computerHealthBar = nullptr;
    float computerHealth = 100;
    engine::ProgressTimer* computerPowerBar = nullptr;
    float computerPower = 0;
    engine::ProgressTimer* fighterPowerBar = nullptr;
    float fighterPower = 0;
    engine::Layer* koLayer = nullptr;  // hidden "K.O" overlay, shown by the victory routines
    engine::MenuItemImage* punchButton = nullptr;
    engine::MenuItemImage* kickButton = nullptr;
    engine::MenuItemImage* powerButton = nullptr;
    engine::MenuItemImage* blockButton = nullptr;  // transparent but touchable
    engine::MenuItemImage* jumpButton = nullptr;
    engine::Node* joystickPad = nullptr;  // the picture under the four arrows

private:
    // Whether the press goes into the input buffer, the fighter being busy (`free` false).
    bool buffered(bool free, void (GameHud::*call)(engine::Ref*));
    void (GameHud::*_bufferedCall)(engine::Ref*) = nullptr;
    long _bufferedAt = 0;  // the frame of the press
    void addAttackButtons(float ox, float oy, float W, float H);
    engine::Menu* makePauseMenu(float ox, float oy, float W, float H);
    void addJoystick(float ox, float oy, float H);
    void addGauges(float ox, float oy, float W, float H);
    void addFighterGauges(engine::Sprite* leftBack, engine::Size back, float H);
    void addComputerGauges(engine::Sprite* rightBack, float H);
    void addBanners(float ox, float oy, float W, float H);
    void addPauseExtras(engine::Menu* menu, float ox, float oy, float W, float H);
    void addHints();
    void refreshHints();
    void showPauseMenu(bool shown);
    // Once a frame: the power button lit when the gauge allows a throw, the hints' words.
    void updateSigns(float dt);
    engine::Node* _hints = nullptr;
    InputKind _hintKind = InputKind::Touch;
    std::vector<Control> _hintsLeft;
    std::vector<std::pair<engine::Node*, bool>> _hiddenForPause;
    // The round label and the fight banner while they drop in and out (they remove
    // themselves), hidden under the pause menu.
    std::vector<engine::RefPtr<engine::Node>> _dropIns;
};

// The flags a finger holds follow the fingers that are down now: the direction and arrows
// (the last one on an arrow decides; none: nothing held) and the block (a finger on the block
// area). On resume: a finger lifted or moved while paused was not heard, and its direction or
// block would otherwise stay held (touch_joystick.cpp).
void followFingersDown(GameHud* hud);

}  // namespace game
