// Where the game starts and the shell's direct ways into the screens.
#pragma once

#include <string>

#include "engine/scene.h"

namespace game {

// The scene the application opens first: the loading screen.
engine::Scene* firstScene();
// The first splash screen; the chain leads on to the loading screen.
engine::Scene* splashScene();

// Straight to the versus screen for two roster stems: loads both fighters' sprite sheets,
// fills the registry's player and computer slots and builds the versus scene into *out.
// False (and *out untouched) when either stem is not in the roster.
bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out);

// Every change of screen, one function a row: each builds the next screen and opens it
// through its transition. The screens call these for their exits and include none of the
// other screens' headers.
namespace sceneflow {

// The fight, 3 s after a knock-out that does not end the match: the next round of the same
// two fighters with the score so far (a fade of 0.5 s).
void nextRound(const char* fighterStem, const char* computerStem, int difficulty, int round, int fighterWins,
               int computerWins);
// The result card of a won match: the versus screen of the same two fighters, round 1, no
// wins (a fade of 0.5 s).
void wonMatchToVersus();
// The result card of a lost match: the main menu (a fade of 0.5 s).
void lostMatchToMenu();
// The pause menu's play again: the versus screen of the same two fighters and difficulty,
// round 1, no wins (a fade of 0.5 s).
void pauseToPlayAgain();
// The pause menu's back: the main menu, the match not counted (a fade of 0.5 s).
void pauseToMenu();

}  // namespace sceneflow

}  // namespace game
