// The process-wide match and fight state shared by the screens, the fight layer, the HUD and
// the computer opponent. Plain variables: everything runs on the main thread.
//
// Flags are one byte (0 or 1); texts are 100-byte arrays holding a zero-terminated stem,
// written only through copyName so that they never overflow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/fight/difficulty.h"

namespace engine {
class Layer;
}

namespace game {

class GameHud;
class HelloWorld;

inline constexpr size_t kNameSize = 100;

// Installs the trace's state line: the process-wide match variables and, in a fight, the
// HUD's four gauge values.
void registerStateDump();

// Copies at most 99 characters of `source` (null reads as empty) and the terminator.
void copyName(char (&target)[kNameSize], const char* source);

// ---- match ----------------------------------------------------------------------------
extern char fighterName[kNameSize];   // the player's stem
extern char computerName[kNameSize];  // the computer's stem
extern int32_t currentRound;          // from 1
extern int32_t currentFighterWon;     // rounds won in this match
extern int32_t currentComputerWon;
extern bool fighterWon;  // who won the round that just ended (1: the player)
extern int32_t difficultyVal;
// The level played (--difficulty, settings.ini): normal is the fight as designed, the easier
// levels change what their row of difficulty.cpp says. difficultyVal plays no part in it.
extern Difficulty computerDifficulty;

// ---- handed between the screens -------------------------------------------------------
extern int32_t chosenDifficulty;  // selection -> versus screen; always 1
extern char fighterNameAgainst[kNameSize];
extern char computerNameAgainst[kNameSize];
extern int32_t difficultyValAgainst;
extern float progressValue;  // loading screen, percent

// ---- the running fight ----------------------------------------------------------------
extern HelloWorld* _fightLayer;
extern GameHud* _hud;
extern engine::Layer* skyLayer;
extern bool up, down, left, right;  // joystick directions held
extern bool blockFighter;
extern bool gamePause;      // fight input suspended
extern bool gameOverCheck;  // the round has been decided
extern bool fighterIdle, computerIdle;
extern bool walking, sitting, computerSitting;
extern bool fighterJumping, computerJumping;
extern bool fighterStartingPower;
extern bool fighterBigPower, computerBigPower;
extern int32_t fighterAura, computerAura;  // emission rate of the first aura effect
extern float originFighterY, originComputerY;

}  // namespace game
