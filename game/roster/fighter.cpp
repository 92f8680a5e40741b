/*
 * Gives a new record a full set of baseline values, borrowing the stem of roster index 0; a
 * derived init must call it first, since calling it later would overwrite that class's own row.
 */
#include "game/roster/fighter.h"

#include "game/assets.h"

namespace game {

bool Fighter::init() {
    name = assets::kStems[0];
    painSound = assets::kPainSound;
    punchSound = assets::kPunchSound;
    kickSound = assets::kKickSound;
    powerParticleFile = assets::kPowerEffect;
    punchPointLeft = {5, 88};
    punchPointRight = {105, 88};
    kickPointLeft = {15, 88};
    kickPointRight = {115, 88};
    sitPunchPointLeft = {5, 50};
    sitPunchPointRight = {105, 50};
    sitKickPointLeft = {15, 50};
    sitKickPointRight = {115, 50};
    damage = 5;
    damageSpread = 3;
    blockRating = 20;
    return true;
}

}  // namespace game
