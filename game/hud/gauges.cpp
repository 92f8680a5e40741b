// The two routines through which power changes; health is changed by the contact handling,
// which updates its gauge itself. Every gauge jumps to its value (a progress-to of 0 s).
#include "engine/audio.h"
#include "engine/progress.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

// The power-level sound for a value already clamped at 0, or null: one band per fifth of the
// gauge from 20 up, none below 20 or at a full gauge.
const char* powerLevelSound(float power) {
    if (power >= 20 && power < 40) return assets::kPowerLevelSounds[0];
    if (power >= 40 && power < 60) return assets::kPowerLevelSounds[1];
    if (power >= 60 && power < 80) return assets::kPowerLevelSounds[2];
    if (power >= 80 && power < 100) return assets::kPowerLevelSounds[3];
    return nullptr;
}

void showValue(engine::ProgressTimer* bar, float value) {
    if (bar) bar->runAction(engine::ProgressTo::create(0, value));
}

}  // namespace

// The sound is chosen before the upper clamp, so a gain that fills the gauge plays none.
void GameHud::heroPowerUp(int amount) {
    if (amount > 0 && _fightLayer) _fightLayer->fighterPowerGains += 1;
    fighterPower += float(amount);
    if (fighterPower <= 0) fighterPower = 0;
    if (const char* sound = powerLevelSound(fighterPower)) engine::Audio::getInstance()->playEffect(sound);
    if (fighterPower >= 100) fighterPower = 100;
    showValue(fighterPowerBar, fighterPower);
}

void GameHud::computerPowerUp(int amount) {
    computerPower += float(amount);
    if (computerPower <= 0) computerPower = 0;
    if (computerPower >= 100) computerPower = 100;
    showValue(computerPowerBar, computerPower);
}

}  // namespace game
