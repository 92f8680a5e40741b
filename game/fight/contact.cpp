// Contact handling: every combat outcome of a round is decided here, from the tags of the two
// bodies that begin to touch. Projectile events come first (rows of two tags in either order),
// then the eight melee events; any other pair is an ordinary collision. Also the steps every
// landed hit ends with: the gauge, the aura and the knock-out.
#include <array>

#include "engine/label.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "engine/trace.h"
#include "game/assets.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

using Gain = HelloWorld::MeleeRule::Gain;

bool pair(int t1, int t2, int a, int b) { return (t1 == a && t2 == b) || (t1 == b && t2 == a); }

}  // namespace

// The eight melee events: hit box, victim, who attacks, whether a crouch ducks it, block,
// reaction, damage factor, power gain, aura drain, whether a knock-out dims the loser.
static const std::array<HelloWorld::MeleeRule, 8>& meleeRules() {
    using H = HelloWorld;
    static const std::array<H::MeleeRule, 8> rules{{
        {tags::kFighterPunch, tags::kComputerBody, false, true, &H::makeComputerBlockHigh, &H::makeComputerPunchHit,
         1.0f, Gain::Hero, 10, 3, true},
        {tags::kFighterKick, tags::kComputerBody, false, false, &H::makeComputerBlockHigh, &H::makeComputerKickHit,
         1.0f, Gain::Hero, 15, 4, true},
        {tags::kFighterSitPunch, tags::kComputerBody, false, false, &H::makeComputerBlockLow, &H::makeComputerSitHit,
         1.0f, Gain::Hero, 10, 3, false},
        {tags::kFighterSitKick, tags::kComputerBody, false, false, &H::makeComputerBlockLow, &H::makeComputerSitHit,
         1.0f, Gain::Hero, 10, 4, false},
        {tags::kComputerPunch, tags::kFighterBody, true, true, &H::makeFighterBlockHigh, &H::makeFighterPunchHit, 1.5f,
         Gain::FighterWhenHitBoxFirst, 10, 3, true},
        {tags::kComputerKick, tags::kFighterBody, true, false, &H::makeFighterBlockHigh, &H::makeFighterKickHit, 1.5f,
         Gain::Computer, 10, 3, true},
        {tags::kComputerSitPunch, tags::kFighterBody, true, false, &H::makeFighterBlockLow, &H::makeFighterSitHit, 1.2f,
         Gain::Computer, 10, 3, false},
        {tags::kComputerSitKick, tags::kFighterBody, true, false, &H::makeFighterBlockLow, &H::makeFighterSitHit, 1.2f,
         Gain::Computer, 10, 4, false},
    }};
    return rules;
}

bool HelloWorld::onContactBegin(engine::PhysicsContact& contact) {
    engine::PhysicsBody* first = contact.getShapeA()->getBody();
    engine::PhysicsBody* second = contact.getShapeB()->getBody();
    const int t1 = first->getTag(), t2 = second->getTag();
    engine::Node* n1 = first->getNode();
    engine::Node* n2 = second->getNode();
    // Every outcome moves a gauge of the running fight's HUD. Once the next round is built
    // (its scene waits for the switch at the next frame), _hud is that round's: this round's
    // last contacts are plain collisions then.
    if (!_hud || _fightLayer != this || !n1 || !n2) {
        fightTrace::contact(t1, t2, "collide");
        return true;
    }
    const float fighterBefore = _hud->fighterHealth, computerBefore = _hud->computerHealth;
    _contact = ContactNote{true};
    const bool collide = classifyContact(t1, t2, n1, n2);
    _contact.resolving = false;
    if (engine::trace::enabled()) {
        const char* result = _contact.result ? _contact.result : collide ? "collide" : "ignore";
        if (_hud->fighterHealth != fighterBefore)
            fightTrace::contact(t1, t2, result, fighterBefore - _hud->fighterHealth, "fighter");
        else if (_hud->computerHealth != computerBefore)
            fightTrace::contact(t1, t2, result, computerBefore - _hud->computerHealth, "computer");
        else fightTrace::contact(t1, t2, result);
        if (_contact.knockout) fightTrace::knockout(_contact.playerWon);
    }
    if (TrainingLayer* training = trainingLayer())
        training->contact(_contact.result, computerBefore - _hud->computerHealth, fighterBefore - _hud->fighterHealth);
    return collide;
}

bool HelloWorld::classifyContact(int t1, int t2, engine::Node* n1, engine::Node* n2) {
    if (pair(t1, t2, tags::kFighterProjectile, tags::kComputerProjectile))
        projectileClash(n1, n2, t1 == tags::kFighterProjectile);
    if (pair(t1, t2, tags::kFighterBody, tags::kComputerProjectile))
        computerProjectileHitsFighter(t1 == tags::kComputerProjectile ? n1 : n2);
    if (pair(t1, t2, tags::kComputerBody, tags::kFighterProjectile)) {
        const bool bodyFirst = t1 == tags::kComputerBody;
        fighterProjectileHitsComputer(bodyFirst ? n2 : n1, bodyFirst);
        return false;  // the projectile never pushes the computer
    }
    for (const MeleeRule& rule : meleeRules()) {
        if (!pair(t1, t2, rule.hitBoxTag, rule.victimTag)) continue;
        const bool hitBoxFirst = t1 == rule.hitBoxTag;
        resolveMelee(rule, hitBoxFirst ? n1 : n2, hitBoxFirst);
        break;
    }
    return true;
}

void HelloWorld::onContactSeparate(engine::PhysicsContact&) {}

// ---- the sides -------------------------------------------------------------------------------

HelloWorld::Side HelloWorld::fighterSide() {
    Side side{.computer = false,
              .sprite = fighterSprite,
              .info = fighterInfo,
              .name = fighterName,
              .suffix = "",
              .idle = &fighterIdle,
              .sitting = &sitting,
              .jumping = &fighterJumping,
              .walking = &walking,
              .startingPower = &fighterStartingPower,
              .aura = &fighterAura,
              .aura1 = fighterAura1,
              .aura2 = fighterAura2,
              .idleRoutine = &HelloWorld::makeFighterIdle,
              .sitRoutine = &HelloWorld::makeFighterSit,
              .powerThrow = &HelloWorld::fighterPowerThrow,
              .walkStep = 18.0f / 100,
              .jumpFall = 35.0f / 100,
              .blockSound = nullptr,
              .blockDivisor = currentLevel().playerBlockDivisor};
    if (_hud) side.health = &_hud->fighterHealth, side.healthBar = _hud->fighterHealthBar;
    return side;
}

HelloWorld::Side HelloWorld::computerSide() {
    Side side{.computer = true,
              .sprite = computerSprite,
              .info = computerInfo,
              .name = computerName,
              .suffix = "computer",
              .idle = &computerIdle,
              .sitting = &computerSitting,
              .jumping = &computerJumping,
              .walking = nullptr,
              .startingPower = nullptr,
              .aura = &computerAura,
              .aura1 = computerAura1,
              .aura2 = computerAura2,
              .idleRoutine = &HelloWorld::makeComputerIdle,
              .sitRoutine = &HelloWorld::makeComputerSit,
              .powerThrow = &HelloWorld::computerPowerThrow,
              .walkStep = 15.0f / 100,
              .jumpFall = 30.0f / 100,
              .blockSound = &Fighter::kickSound,
              .blockDivisor = currentLevel().computerBlockDivisor};
    if (_hud) side.health = &_hud->computerHealth, side.healthBar = _hud->computerHealthBar;
    return side;
}

// ---- damage and knock-out --------------------------------------------------------------------

// A hit on the player is felt as well as seen, where the device can buzz.
constexpr int kHitBuzzMs = 40, kKnockOutBuzzMs = 250;

void HelloWorld::showHealth(const Side& victim) {
    if (victim.healthBar && victim.health) victim.healthBar->runAction(engine::ProgressTo::create(0, *victim.health));
    if (!victim.computer) engine::vibrate(kHitBuzzMs);
}

// Never below 0; after the first hit both auras emit at the full counter.
void HelloWorld::drainAura(const Side& victim, int amount) {
    *victim.aura -= amount;
    if (*victim.aura < 1) *victim.aura = 0;
    for (engine::ParticleSystem* aura : {victim.aura1, victim.aura2})
        if (aura) aura->setEmissionRate(float(*victim.aura));
}

void HelloWorld::knockOutCheck(const Side& victim, bool dimLoser) {
    if (!victim.health || *victim.health > 0) return;
    // Training has no rounds: the health comes back instead.
    if (TrainingLayer* training = trainingLayer()) {
        training->healthRanOut();
        return;
    }
    knockOut(victim.computer, dimLoser);
}

// Stops the round: the timers of both layers end, the winner celebrates, and the round
// transition comes 3 s later. A hit landing afterwards runs all of it again.
void HelloWorld::knockOut(bool playerWon, bool dimLoser) {
    if (_contact.resolving) _contact.knockout = true, _contact.playerWon = playerWon;
    else fightTrace::knockout(playerWon);
    const Side loser = playerWon ? computerSide() : fighterSide();
    if (dimLoser)
        for (engine::ParticleSystem* aura : {loser.aura1, loser.aura2})
            if (aura) aura->setEmissionRate(1);
    gameOverCheck = true;
    engine::vibrate(kKnockOutBuzzMs);
    if (_hud) {
        _hud->unscheduleAllCallbacks();
        _hud->stopAllActions();
    }
    unscheduleAllCallbacks();
    stopAllActions();
    if (playerWon) makeFighterWon();
    else makeComputerWon();
    schedule([this](float dt) { roundTransition(dt); }, 3.0f, "roundTransition");
    schedule([this](float dt) { slideOffTick(dt); }, 0.02f, "slideOffTick");
    fighterWon = playerWon;

    // The winner's third round wins the match.
    if ((playerWon ? currentFighterWon : currentComputerWon) + 1 > 2 && _hud) {
        const Visible v = visibleArea();
        auto* label = engine::Label::createWithTTF(playerWon ? "You Won!" : "You Lost!", assets::kTrueTypeFont, 120,
                                                   engine::Size(), engine::TextHAlignment::CENTER);
        label->setPosition(v.ox + v.W * 50 / 100, v.oy + v.H * 65 / 100);
        label->setColor(engine::Color3B::RED);
        label->runAction(engine::ScaleBy::create(2, v.H * 0.2f / 100));
        _hud->addChild(label, 10);
    }
}

engine::ParticleSystem* HelloWorld::addEffect(engine::Node* parent, const char* file, float scale,
                                              const engine::Vec2& at, float life, int z) {
    auto* effect = engine::ParticleSystem::create(file);
    effect->setScale(scale);
    effect->setPosition(at);
    effect->runAction(engine::Sequence::create({engine::DelayTime::create(life), engine::RemoveSelf::create()}));
    parent->addChild(effect, z);
    return effect;
}

}  // namespace game
