// The ladder of levels (--difficulty, settings.ini's difficulty): one row of settings per
// level. Normal is the fight as designed; each easier level changes only what its row says,
// on the computer's side or as help for the player. The tuning of the rows, and how it was
// measured, is in docs/architecture.md.
#pragma once

#include <algorithm>
#include <string>

namespace game {

enum class Difficulty { Beginner, Easy, Normal };

struct Level {
    Difficulty difficulty;
    const char* name;            // as settings.ini and --difficulty take it
    const char* banner;          // said under the start banner ("": the banner alone)
    float brainInterval;         // seconds between the computer brain's decisions
    float computerBlockDivisor;  // the computer blocks draws up to its block rating / this
    float playerBlockDivisor;    // the player blocks draws up to its block rating / this
    int playerBlockFloor;        // ... and at least draws up to this (0: none)
    float computerDamage;        // factor on the damage of every computer blow and projectile
    // ... and on top of it this factor while the computer's health is above the player's: a
    // help that counts only for a player who is losing the round, so it lifts the picks that
    // are behind most of the time more than the strong ones, which are mostly ahead.
    float computerDamageWhileAhead;
    // The player's blows and projectiles count at least this much of base damage (0: the
    // fighter's own figure), so that the weakest fighters have a chance.
    float playerDamageFloor;
    // ... but lifts a fighter's own damage at most this many times (0: no limit), so that the
    // lowest figures, which come with the best blocks, are not lifted the most.
    float playerDamageFloorLift;
    // The leg sweep throws the player back only when its hit box reaches the player's body
    // (as designed it does at any distance, the frame the sweep starts).
    bool sweepWithinReach;
    // The block area held stops the computer's punches and kicks, whatever the draw.
    bool heldBlockStopsBlows;
    // An attack button pressed up to this many frames before the player's fighter is free
    // makes its move when it is (0: a press while busy is lost, as designed).
    int inputBufferFrames;

    // The base damage of a player's blow or projectile for a fighter of the given damage.
    float playerDamageOf(int damage) const {
        float floor = playerDamageFloor;
        if (playerDamageFloorLift > 0) floor = std::min(floor, float(damage) * playerDamageFloorLift);
        return std::max(float(damage), floor);
    }

    // The factor on a computer blow or projectile landing with the round's health as given.
    float computerDamageAt(float playerHealth, float computerHealth) const {
        return computerDamage * (computerHealth > playerHealth ? computerDamageWhileAhead : 1.0f);
    }
};

// Every level, the easiest first.
const Level* levels(int* count);
// The level's row.
const Level& levelOf(Difficulty difficulty);
// The row named `name` ("beginner", "easy", "normal"), or null.
const Level* levelNamed(const std::string& name);
// "beginner, easy or normal", for messages.
std::string levelNames();
// The row of the level being played (computerDifficulty, match_state.h; in a training room
// the level of its brain opponent).
const Level& currentLevel();

}  // namespace game
