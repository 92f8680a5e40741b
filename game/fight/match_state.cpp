/*
 * Holds the single definitions of the variables that screens, fight layer and HUD share, with
 * their values at program start, and writes them to the trace's state line.
 * HelloWorld::createScene fills in the names, round and wins before it creates the layer, whose
 * init reads the names and resets part of the fight state. registerStateDump hands addMatchState
 * to the trace, which then reads the variables as they stand at each call.
 */
#include "game/fight/match_state.h"

#include <cstdio>

#include "engine/trace.h"
#include "game/fight/fight_internal.h"
#include "game/hud/game_hud.h"

namespace game {

// The "%s" format keeps a percent sign in a name literal. Source and target must not overlap,
// which is why createScene copies its stems to strings first.
void copyName(char (&target)[kNameSize], const char* source) {
    std::snprintf(target, kNameSize, "%s", source ? source : "");
}

char fighterName[kNameSize] = "";
char computerName[kNameSize] = "";
int32_t currentRound = 1;
int32_t currentFighterWon = 0;
int32_t currentComputerWon = 0;
// Cleared at the start of HelloWorld::init, so a round's result has to be read before the next
// fight layer is built.
bool fighterWon = false;
int32_t difficultyVal = 1;
Difficulty computerDifficulty = Difficulty::Normal;

int32_t chosenDifficulty = 1;
char fighterNameAgainst[kNameSize] = "";
char computerNameAgainst[kNameSize] = "";
int32_t difficultyValAgainst = 0;
float progressValue = 0;

// Not owning. The layer's destructor clears this only if it still names that layer, so an old
// fight destroyed late cannot wipe out its successor.
HelloWorld* _fightLayer = nullptr;
GameHud* _hud = nullptr;
engine::Layer* skyLayer = nullptr;
bool up = false, down = false, left = false, right = false;
bool blockFighter = false;
bool gamePause = false;
bool gameOverCheck = false;
bool fighterIdle = true, computerIdle = true;
bool walking = false, sitting = false, computerSitting = false;
bool fighterJumping = false, computerJumping = false;
bool fighterStartingPower = false;
bool fighterBigPower = false, computerBigPower = false;
int32_t fighterAura = 500, computerAura = 500;
float originFighterY = 0, originComputerY = 0;

namespace {
void addMatchState(engine::trace::Fields& f) {
    // Writes flags as the numbers 1 and 0.
    auto flag = [&](const char* key, bool v) { f.add(key, v ? 1 : 0); };
    f.add("fighterName", fighterName);
    f.add("computerName", computerName);
    f.add("currentRound", currentRound);
    f.add("currentFighterWon", currentFighterWon);
    f.add("currentComputerWon", currentComputerWon);
    flag("fighterWon", fighterWon);
    f.add("difficultyVal", difficultyVal);
    f.add("chosenDifficulty", chosenDifficulty);
    f.add("fighterNameAgainst", fighterNameAgainst);
    f.add("computerNameAgainst", computerNameAgainst);
    f.add("difficultyValAgainst", difficultyValAgainst);
    f.add("progressValue", progressValue);
    flag("up", up);
    flag("down", down);
    flag("left", left);
    flag("right", right);
    flag("blockFighter", blockFighter);
    flag("gamePause", gamePause);
    flag("gameOverCheck", gameOverCheck);
    flag("fighterIdle", fighterIdle);
    flag("computerIdle", computerIdle);
    flag("walking", walking);
    flag("sitting", sitting);
    flag("computerSitting", computerSitting);
    flag("fighterJumping", fighterJumping);
    flag("computerJumping", computerJumping);
    flag("fighterStartingPower", fighterStartingPower);
    flag("fighterBigPower", fighterBigPower);
    flag("computerBigPower", computerBigPower);
    f.add("fighterAura", fighterAura);
    f.add("computerAura", computerAura);
    f.add("originFighterY", originFighterY);
    f.add("originComputerY", originComputerY);
    // With no HUD these four keys are left out, not written as null.
    if (_hud) {
        f.add("fighterHealth", _hud->fighterHealth);
        f.add("computerHealth", _hud->computerHealth);
        f.add("fighterPower", _hud->fighterPower);
        f.add("computerPower", _hud->computerPower);
    }
    fightTrace::addFighterState(f);
}
}  // namespace

// In a fight the HUD's four gauge values join these.
void registerStateDump() { engine::trace::setStateProvider(addMatchState); }

}  // namespace game
