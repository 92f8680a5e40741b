// Where the running fight's on-screen controls are, so that the desktop shell can press them
// with the touches a finger would make; and whether the fight is the one taking the keys.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace game {

// The fight's on-screen controls: the joystick's four arrows, the four attack buttons, the
// (unseen) block area and the pause button.
enum class Control { Left, Right, Up, Down, Punch, Kick, Power, Jump, Block, Pause };

inline constexpr std::array<Control, 10> kAllControls{Control::Left,  Control::Right, Control::Up,    Control::Down,
                                                      Control::Punch, Control::Kick,  Control::Power, Control::Jump,
                                                      Control::Block, Control::Pause};

// The control's name in settings and messages: "left", "right", "up", "down", "punch",
// "kick", "power", "jump", "block", "pause".
const char* controlName(Control control);
std::optional<Control> controlNamed(std::string_view name);

// The design-coordinate centre of a control of the running fight's HUD. False, *where
// untouched, when no fight is on show or the control is not.
bool controlPoint(Control control, engine::Vec2* where);

// True while a fight is on show and its pause menu is not: the keys are the controls'. While
// the pause menu is open it takes the keys like any other menu.
bool fightTakesControls();

// Draws the running fight's controls at low opacity (faded) or as usual.
void fadeControls(bool faded);

// ---- what the player is told about the controls ---------------------------------------

// The keys the shell gives a control, as the player reads them ("J, Z"); empty when none.
void setControlKeys(Control control, std::string names);
const std::string& controlKeys(Control control);
// The game controller's button of a control ("A"; "pad" for the four directions).
const char* controllerButton(Control control);

// What the player plays with, as the shell last saw it: the HUD's hints follow it.
enum class InputKind { Touch, Keys, Controller };
void setInputKind(InputKind kind);
InputKind inputKind();

// The pause key, Escape or a controller's Back in a fight: true when the fight took it for
// itself (during a round's first 2.5 s, when it pauses as the round starts, with a sign),
// false when it is to press the pause button as usual.
bool pauseKeyInPreRound();

class GameHud;
// Fits a new HUD to the screen it is shown on (the view's safe area and its smallest control
// a thumb can hit), once laid out: each group of controls (the joystick, the attack buttons,
// each side's avatar and gauges, the pause menu's buttons) moves as one inside the safe area,
// and every control's touch zone grows to the minimum around its picture where it does not
// reach another's. The pictures keep their sizes; with no insets nothing moves.
void fitControlsToScreen(GameHud* hud);
// The joystick's touch zone (its pad and arrows, grown to the minimum) and the radius around
// the pad's centre that gives no direction.
engine::Rect joystickZone(const GameHud* hud);
float joystickDeadZone(const GameHud* hud);

}  // namespace game
