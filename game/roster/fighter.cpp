#include "game/roster/fighter.h"

namespace game {

bool Fighter::init() {
    name = "yoran";
    painSound = "res/sounds/pain2.mp3";
    punchSound = "res/sounds/punch2.mp3";
    kickSound = "res/sounds/kick1.mp3";
    powerParticleFile = "res/powerParticles/bigPowerHero.plist";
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
