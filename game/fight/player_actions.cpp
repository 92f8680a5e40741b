// The player's action routines. Each checks its guard flag, updates the shared flags, stops
// what the fighter's sprite is doing and plays one animation of the fighter's set, naming the
// routine that follows it (mostly makeFighterIdle). Attacks switch their hit box on for the
// second half of the animation.
//
// Durations come from the animations (frames x delay): punch 0.16 s, kick 0.3 s, crouching
// attacks 0.2 s, walk and jump 0.75 s, power 1.2 s, power hit 0.8 s.
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"
#include "game/roster/helper_scene.h"

namespace game {

namespace {
constexpr const char* kJumpSound = "res/sounds/groundrecover.wav";
}  // namespace

// ---- shared steps ------------------------------------------------------------------------

std::string HelloWorld::fighterKey(const char* action) const { return animationKey(fighterName, action, ""); }

std::string HelloWorld::computerKey(const char* action) const { return animationKey(computerName, action, "computer"); }

float HelloWorld::playAction(engine::Sprite* sprite, const std::string& key, void (HelloWorld::*then)(),
                             const std::function<engine::FiniteTimeAction*(float)>& alongside) {
    sprite->stopAllActions();
    engine::Animate* animate = animateOf(key);
    const float duration = animate->getDuration();
    if (alongside) sprite->runAction(alongside(duration));
    if (then)
        sprite->runAction(engine::Sequence::create({animate, callRoutine(this, then)}));
    else
        sprite->runAction(animate);
    return duration;
}

// The box is placed once, for the facing at the start: turning during the attack leaves it.
// Every start adds its own on-off sequence and leaves earlier ones running.
void HelloWorld::strike(engine::Sprite* attacker, const Fighter* info, const Attack& attack, int tag, float duration) {
    engine::Node* hitBox = attacker->getChildByTag(tag);
    if (!hitBox) return;
    hitBox->setPosition(attacker->isFlippedX() ? info->*attack.left : info->*attack.right);
    auto live = [](bool on) { return engine::CallFuncN::create([on](engine::Node* n) { setHitBoxLive(n, on); }); };
    hitBox->runAction(engine::Sequence::create(
        {engine::DelayTime::create(duration / 2), live(true), engine::DelayTime::create(duration / 2), live(false)}));
}

// ---- idle and walking --------------------------------------------------------------------

// After the knock-out nothing returns to idle. A held walk or crouch only frees the fighter:
// the walk animation goes on, the crouch keeps its last frame.
void HelloWorld::makeFighterIdle() {
    if (gameOverCheck) return;
    if ((walking && (left || right)) || (sitting && down)) {
        walking = false;
        fighterIdle = true;
        fighterStartingPower = false;
        fighterJumping = false;
        return;
    }
    walking = false;
    sitting = false;
    fighterStartingPower = false;
    fighterIdle = true;
    fighterJumping = false;
    fighterSprite->stopAllActions();
    fighterSprite->runAction(engine::RepeatForever::create(animateOf(fighterKey("idle"))));
}

// One step of 18 % of the visible width per run of the walk animation; the walking tick or the
// joystick starts the next step while a direction is held.
void HelloWorld::makeFighterWalk() {
    if (!fighterIdle) return;
    const Visible v = visibleArea();
    if (fighterSprite->isFlippedX()) fighterSprite->setFlippedX(false);
    fighterIdle = false;
    walking = true;
    fighterSprite->stopAllActions();
    engine::Animate* walk = animateOf(fighterKey("walk"));
    // The step first: it ends in the frame the run ends, before the idle that follows.
    fighterSprite->runAction(
        engine::MoveBy::create(walk->getDuration(), {stepInsideStrip(this, fighterSprite, 18.0f / 100 * v.W), 0}));
    fighterSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({walk, callRoutine(this, &HelloWorld::makeFighterIdle)})));
}

void HelloWorld::makeFighterWalkReverse() {
    if (!fighterIdle) return;
    const Visible v = visibleArea();
    if (!fighterSprite->isFlippedX()) fighterSprite->setFlippedX(true);
    fighterIdle = false;
    walking = true;
    fighterSprite->stopAllActions();
    engine::Animate* walk = animateOf(fighterKey("walk"));
    fighterSprite->runAction(
        engine::MoveBy::create(walk->getDuration(), {stepInsideStrip(this, fighterSprite, -18.0f / 100 * v.W), 0}));
    fighterSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({walk->reverse(), callRoutine(this, &HelloWorld::makeFighterIdle)})));
}

// ---- attacks -----------------------------------------------------------------------------

void HelloWorld::makeFighterPunch() {
    if (!fighterIdle) return;
    fighterIdle = false;
    const float d = playAction(fighterSprite, fighterKey("punch"), &HelloWorld::makeFighterIdle);
    strike(fighterSprite, fighterInfo, kPunchAttack, tags::kFighterPunch, d);
    playSound(fighterInfo->*kPunchAttack.sound);
}

void HelloWorld::makeFighterKick() {
    if (!fighterIdle) return;
    fighterIdle = false;
    const float d = playAction(fighterSprite, fighterKey("kick"), &HelloWorld::makeFighterIdle);
    strike(fighterSprite, fighterInfo, kKickAttack, tags::kFighterKick, d);
    playSound(fighterInfo->*kKickAttack.sound);
}

// The crouching attacks need the crouch and leave the fighter free, so that the crouch they
// end in can start.
void HelloWorld::makeFighterSitPunch() {
    if (!sitting) return;
    fighterIdle = true;
    const float d = playAction(fighterSprite, fighterKey("sitpunch"), &HelloWorld::makeFighterSit);
    strike(fighterSprite, fighterInfo, kSitPunchAttack, tags::kFighterSitPunch, d);
    playSound(fighterInfo->*kSitPunchAttack.sound);
}

void HelloWorld::makeFighterSitKick() {
    if (!sitting) return;
    fighterIdle = true;
    const float d = playAction(fighterSprite, fighterKey("sitkick"), &HelloWorld::makeFighterSit);
    strike(fighterSprite, fighterInfo, kSitKickAttack, tags::kFighterSitKick, d);
    playSound(fighterInfo->*kSitKickAttack.sound);
}

void HelloWorld::makeFighterSit() {
    if (!fighterIdle) return;
    fighterIdle = false;
    sitting = true;
    playAction(fighterSprite, fighterKey("sit"), &HelloWorld::makeFighterIdle);
}

// Two moves of half the jump each; the body stays under gravity, so it rises higher than the
// moves bring it down and lands on the arena floor.
void HelloWorld::makeFighterJump() {
    if (!fighterIdle) return;
    const Visible v = visibleArea();
    fighterIdle = false;
    fighterJumping = true;
    engine::Vec2 rise, fall;
    if (up) {
        rise = {0, 60.0f / 100 * v.H}, fall = {0, -35.0f / 100 * v.H};
    } else if (fighterSprite->isFlippedX()) {
        rise = {-20.0f / 100 * v.W, 70.0f / 100 * v.H}, fall = {-10.0f / 100 * v.W, -35.0f / 100 * v.H};
    } else {
        rise = {20.0f / 100 * v.W, 70.0f / 100 * v.H}, fall = {10.0f / 100 * v.W, -35.0f / 100 * v.H};
    }
    playAction(fighterSprite, fighterKey("jump"), &HelloWorld::makeFighterIdle, arc(rise, fall));
    playSound(kJumpSound);
}

// The throw comes at 80 % of the move, from the sprite: a hit reaction before then cancels it.
void HelloWorld::makeFighterPower() {
    if (!fighterIdle) return;
    fighterIdle = false;
    fighterStartingPower = true;
    const float d = playAction(fighterSprite, fighterKey("power"), &HelloWorld::makeFighterIdle);
    fighterSprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(80.0f / 100 * d), callRoutine(this, &HelloWorld::fighterPowerThrow)}));
}

// ---- blocks and hit reactions --------------------------------------------------------------

void HelloWorld::makeFighterBlockLow() {
    if (!fighterIdle) return;
    fighterIdle = false;
    playAction(fighterSprite, fighterKey("blocklow"), &HelloWorld::makeFighterIdle);
}

void HelloWorld::makeFighterBlockHigh() {
    if (!fighterIdle) return;
    fighterIdle = false;
    playAction(fighterSprite, fighterKey("blockhigh"), &HelloWorld::makeFighterIdle);
}

void HelloWorld::makeFighterPunchHit() {
    if (!fighterIdle) return;
    fighterIdle = false;
    playAction(fighterSprite, fighterKey("punchhit"), &HelloWorld::makeFighterIdle);
}

void HelloWorld::makeFighterKickHit() {
    if (!fighterIdle) return;
    fighterIdle = false;
    playAction(fighterSprite, fighterKey("kickhit"), &HelloWorld::makeFighterIdle);
}

void HelloWorld::makeFighterSitHit() {
    if (!fighterIdle) return;
    fighterIdle = false;
    playAction(fighterSprite, fighterKey("sithit"), &HelloWorld::makeFighterIdle);
}

// Knocked back, away from the way the fighter faces.
void HelloWorld::makeFighterPowerHit() {
    if (!fighterIdle) return;
    const Visible v = visibleArea();
    fighterIdle = false;
    const float away = fighterSprite->isFlippedX() ? 1.0f : -1.0f;
    playAction(fighterSprite, fighterKey("powerhit"), &HelloWorld::makeFighterIdle,
               arc({away * 30 / 100 * v.W, 20.0f / 100 * v.H}, {away * 15 / 100 * v.W, -13.0f / 100 * v.H}));
    playSound(fighterInfo->painSound);
}

// ---- victory -------------------------------------------------------------------------------

// The winner celebrates and the loser falls (its power-hit animation, without moving).
void HelloWorld::makeFighterWon() {
    fighterIdle = false;
    playAction(fighterSprite, fighterKey("won"), nullptr);
    playAction(computerSprite, computerKey("powerhit"), nullptr);
    if (_hud && _hud->koLayer) _hud->koLayer->setVisible(true);
}

}  // namespace game
