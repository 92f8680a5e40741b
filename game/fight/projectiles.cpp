// Power projectiles: two meeting cancel out; the computer's reaching the player is blocked
// while the block button is held and hurts otherwise; the player's reaching the computer always
// hurts and vanishes. A landing projectile does twice the thrower's base damage, three times
// after a power move made with a full gauge. Effects are sized by the computer sprite.
#include <algorithm>

#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/assets.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

// Both halt where they met, burst, grow, fade and are gone 0.8 s later.
void HelloWorld::projectileClash(engine::Node* first, engine::Node* second, bool fighterProjectileFirst) {
    const float ch = computerSprite->getContentSize().height;
    auto* explosion = engine::ParticleExplosion::create();
    explosion->setScale(ch * 5 / 100);
    explosion->setPosition(first->getPosition());
    explosion->runAction(engine::Sequence::create({engine::DelayTime::create(2), engine::RemoveSelf::create()}));
    first->stopAllActions();
    second->stopAllActions();
    addChild(explosion, 4);
    addEffect(this, assets::kClashEffect, ch * (fighterProjectileFirst ? 3 : 5) / 100, first->getPosition(), 2, 5);
    for (engine::Node* projectile : {first, second}) {
        if (auto* body = projectile->getPhysicsBody()) body->setEnabled(false);
        projectile->runAction(
            engine::Sequence::create({engine::ScaleBy::create(0.3f, ch * 5 / 100), engine::FadeOut::create(0.5f),
                                      fightTrace::removeProjectile()}));
    }
}

namespace {
// A projectile that has reached the player once. It flies on, and may catch up with the
// knocked-back player again, but one throw is one hit (or one block).
constexpr const char* kSpent = "spent";
}  // namespace

// The projectile flies on and the contact stays a collision.
void HelloWorld::computerProjectileHitsFighter(engine::Node* projectile) {
    if (projectile->getName() == kSpent) return;
    projectile->setName(kSpent);
    const float ch = computerSprite->getContentSize().height;
    const float fx = fighterSprite->getPositionX(), cx = computerSprite->getPositionX();
    if (fx > cx && !fighterSprite->isFlippedX()) fighterSprite->setFlippedX(true);
    else if (fx < cx && fighterSprite->isFlippedX()) fighterSprite->setFlippedX(false);
    addEffect(this, assets::kBloodEffect, ch * 3 / 100, fighterSprite->getPosition(), 2, 4);
    fighterSprite->stopAllActions();
    fighterIdle = true;
    if (blockFighter) {
        _contact.result = "block";
        makeFighterBlockHigh();
        addEffect(this, assets::kBlockEffect, ch / 100, fighterSprite->getPosition(), 2, 4);
        computerBigPower = false;
        return;
    }
    _contact.result = "hit";
    makeFighterPowerHit();
    const unsigned spread = computerInfo->damageSpread > 0 ? unsigned(computerInfo->damageSpread) : 1;
    const unsigned base = unsigned(computerInfo->damage) + engine::arc4random() % spread;
    const unsigned damage = base * (computerBigPower ? 3u : 2u);
    computerBigPower = false;
    const Side victim = fighterSide();
    *victim.health -= float(damage) * currentLevel().computerDamageAt(_hud->fighterHealth, _hud->computerHealth);
    showHealth(victim);
    drainAura(victim, 20);
    knockOutCheck(victim, true);
}

// The player earns power only when the computer's body is the contact's first shape.
void HelloWorld::fighterProjectileHitsComputer(engine::Node* projectile, bool computerBodyFirst) {
    _contact.result = "hit";
    const float ch = computerSprite->getContentSize().height;
    addEffect(this, assets::kBloodEffect, ch * 3 / 100, computerSprite->getPosition(), 2, 4);
    computerSprite->stopAllActions();
    computerIdle = true;
    makeComputerPowerHit();
    const float base = currentLevel().playerDamageOf(fighterInfo->damage);
    const float damage = base * (fighterBigPower ? 3.0f : 2.0f);
    fighterBigPower = false;
    const Side victim = computerSide();
    *victim.health -= damage;
    if (computerBodyFirst) _hud->heroPowerUp(10);
    showHealth(victim);
    drainAura(victim, 20);
    knockOutCheck(victim, true);
    projectile->runAction(engine::Sequence::create({fightTrace::removeProjectile()}));
}

}  // namespace game
