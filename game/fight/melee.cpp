// Punches and kicks: a hit box reaching the other fighter's body lands when a fresh draw from
// 0 to 99 beats the defender's block rating (the player defends with a third of its rating:
// Side::blockDivisor), and is blocked otherwise. A standing punch passes over a crouching defender altogether.
// The easier levels may weaken the computer's blows and let the held block area stop them
// (difficulty.cpp).
#include <algorithm>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"
#include "game/hud/game_hud.h"

namespace game {

void HelloWorld::resolveMelee(const MeleeRule& rule, engine::Node* hitBox, bool hitBoxFirst) {
    const Side attacker = rule.computerAttacks ? computerSide() : fighterSide();
    const Side victim = rule.computerAttacks ? fighterSide() : computerSide();
    const long draw = long(engine::arc4random() % 100);
    // In training the computer can be set to block every punch and kick: no draw beats 100.
    long threshold =
        victim.computer && trainingBlocksAll() ? 100 : long(float(victim.info->blockRating) / victim.blockDivisor);
    if (!victim.computer) threshold = std::max(threshold, long(currentLevel().playerBlockFloor));
    const bool ducked = rule.missesCrouching && *victim.sitting;
    // Below normal the player's own block counts: the block area held stops the blow.
    const bool heldOff = rule.computerAttacks && blockFighter && currentLevel().heldBlockStopsBlows;
    if (!(draw > threshold) || ducked || heldOff) {
        // A block starts only if the defender is free.
        if (!ducked) {
            _contact.result = "block";
            (this->*rule.block)();
        }
        return;
    }
    _contact.result = "hit";
    engine::printOut("Detected Punch\n");

    // Blood beside the striking limb, riding on the attacker.
    const engine::Size reach = attacker.sprite->getContentSize();
    auto* blood = engine::ParticleSystem::create(assets::kBloodEffect);
    blood->setScale(reach.height * 0.5f / 100);
    blood->setPosition(hitBox->getPositionX() + reach.width / 4, hitBox->getPositionY());
    blood->runAction(engine::Sequence::create({engine::DelayTime::create(0.75f), engine::RemoveSelf::create()}));
    attacker.sprite->addChild(blood);

    victim.sprite->stopAllActions();
    *victim.idle = true;
    (this->*rule.reaction)();
    const Level& level = currentLevel();
    const float base =
        rule.computerAttacks ? float(attacker.info->damage) : level.playerDamageOf(attacker.info->damage);
    const float levelFactor =
        rule.computerAttacks ? level.computerDamageAt(_hud->fighterHealth, _hud->computerHealth) : 1.0f;
    *victim.health -= base * rule.damageFactor * levelFactor;
    showHealth(victim);
    switch (rule.gain) {
        case MeleeRule::Gain::Hero: _hud->heroPowerUp(rule.powerGain); break;
        case MeleeRule::Gain::Computer: _hud->computerPowerUp(rule.powerGain); break;
        case MeleeRule::Gain::FighterWhenHitBoxFirst:
            // The player's power rises with its level sounds, but this gain is not one of the
            // player's own that the computer brain counts.
            if (hitBoxFirst) {
                _hud->heroPowerUp(rule.powerGain);
                fighterPowerGains -= 1;
            }
            break;
    }
    drainAura(victim, rule.auraDrain);
    knockOutCheck(victim, rule.dimLoser);
}

}  // namespace game
