// Where the game starts and the shell's direct ways into the screens.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// The asset files a match of these two fighters needs, from the versus screen to the result:
// their sheets first, then every picture and sound the versus screen and the fight may use.
// In the browser some come in after the start (engine/asset_stream.h), and a match opens only
// once all of these are in.
std::vector<std::string> filesOfAMatch(const std::string& stem1, const std::string& stem2);

// Every change of screen, one function a row: each builds the next screen and opens it
// through its transition. The screens call these for their exits and include none of the
// other screens' headers.
namespace sceneflow {

// Where a row takes `leave`, the screen being left takes its layer down in it: after the next
// screen is built and before it opens.

// The first splash screen, once its ball has grown: the second (a fade of 0.5 s).
void firstSplashToSecond(const std::function<void()>& leave);
// The second splash screen at 4 s: the loading screen (a fade of 0.3 s).
void secondSplashToLoading(const std::function<void()>& leave);
// The loading screen, done: the main menu (no transition).
void loadingToMenu();
// The main menu's play (and training): the fighter selection (a fade of 0.3 s).
void menuToSelection(const std::function<void()>& leave);
// The main menu's replays: the kept matches (a fade of 0.3 s).
void menuToReplays();
// The replays screen's back: the main menu (a fade of 0.3 s).
void replaysToMenu();
// The fighter selection, a fighter chosen: the versus screen, round 1 (a fade of 0.5 s).
void selectionToVersus();
// The fighter selection's back: the main menu (a fade of 0.3 s).
void selectionToMenu(const std::function<void()>& leave);
// The versus screen, its picture grown or skipped: round 1 of the fight (a fade of 0.5 s).
void versusToFight();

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

// The launch: straight to a versus screen made by prepareFight (a fade of 0.5 s for a
// played-back match that came in so, else none), or the splash screens (a roto-zoom of 1 s).
void launchToVersus(engine::Scene* versus, bool fadeIn);
void launchToSplash();
// The end of watching a replay: the main menu (a fade of 0.3 s).
void playbackToMenu();

// The match lab's measuring: round 1 of the two fighters on show at once (no transition), no
// wins; false when the fight could not be made.
bool labToFight(const char* fighterStem, const char* computerStem);

}  // namespace sceneflow

}  // namespace game
