// The action routines of both sides. Each checks its guard flag, updates the side's flags,
// stops what the side's sprite is doing and plays one animation of the side's set (the
// computer's keys end in "computer"), naming the routine that follows it (mostly the side's
// idle). Attacks switch their hit box on for the second half of the animation.
//
// The two sides share every routine here; what differs is data on the Side (fight_internal.h)
// or a branch on `side.computer` below, with the reason beside it. The leg sweep is the
// computer's alone. A routine that gets past its guard writes a "routine" line to the trace.
//
// Durations come from the animations (frames x delay): punch 0.16 s, kick 0.3 s, crouching
// attacks 0.2 s, walk and jump 0.75 s, power 1.2 s, power hit 0.8 s.
#include <algorithm>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/assets.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"
#include "game/roster/helper_scene.h"

namespace game {

namespace {

constexpr float kSweepSlide = 300;  // scene units, whatever the screen

std::string keyOf(const HelloWorld::Side& side, const char* action) {
    return animationKey(side.name, action, side.suffix);
}

// Shows the hit box and enables its body `after` seconds from now, for `length` seconds.
void switchOn(engine::Node* hitBox, float after, float length) {
    auto live = [](bool on) { return engine::CallFuncN::create([on](engine::Node* n) { setHitBoxLive(n, on); }); };
    hitBox->runAction(engine::Sequence::create(
        {engine::DelayTime::create(after), live(true), engine::DelayTime::create(length), live(false)}));
}

}  // namespace

// ---- shared steps ------------------------------------------------------------------------

float HelloWorld::playAction(const Side& side, const char* action, void (HelloWorld::*then)(),
                             const std::function<engine::FiniteTimeAction*(float)>& alongside) {
    side.sprite->stopAllActions();
    engine::Animate* animate = animateOf(keyOf(side, action));
    const float duration = animate->getDuration();
    if (alongside) side.sprite->runAction(alongside(duration));
    if (then) side.sprite->runAction(engine::Sequence::create({animate, callRoutine(this, then)}));
    else side.sprite->runAction(animate);
    return duration;
}

// ---- idle and walking --------------------------------------------------------------------

void HelloWorld::standIdle(const Side& side) {
    if (!side.computer) {
        // After the knock-out nothing returns the player to idle. A held walk or crouch only
        // frees the player: the walk animation goes on (the walking tick or the joystick
        // starts the next step), the crouch keeps its last frame. The computer has neither:
        // its idle always stands it up, even after the knock-out, so its walk is one step and
        // its crouch one run of the animation.
        if (gameOverCheck) return;
        if ((*side.walking && (left || right)) || (*side.sitting && down)) {
            *side.walking = false;
            *side.idle = true;
            *side.startingPower = false;
            *side.jumping = false;
            return;
        }
        *side.walking = false;
        *side.startingPower = false;
    }
    fightTrace::routine(side.computer, "idle");
    *side.sitting = false;
    *side.idle = true;
    *side.jumping = false;
    side.sprite->stopAllActions();
    if (side.computer) engine::log("%s", side.name);
    side.sprite->runAction(engine::RepeatForever::create(animateOf(keyOf(side, "idle"))));
}

// One step of the side's walkStep per run of the walk animation, facing the way it goes (the
// walking tick turns the fighter back towards the other within 0.02 s).
void HelloWorld::walk(const Side& side, bool backwards) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, backwards ? "walkreverse" : "walk");
    const Visible v = visibleArea();
    if (side.sprite->isFlippedX() != backwards) side.sprite->setFlippedX(backwards);
    *side.idle = false;
    if (side.walking) *side.walking = true;
    side.sprite->stopAllActions();
    engine::Animate* steps = animateOf(keyOf(side, "walk"));
    // The step first: it ends in the frame the run ends, before the idle that follows. It stops
    // at the strip's end, at the walking speed (a shorter step, not a slower one): a fighter
    // held there walks on the spot.
    const float step = (backwards ? -side.walkStep : side.walkStep) * v.W;
    const float inside = stepInsideStrip(this, side.sprite, step);
    const float share = step != 0 ? inside / step : 0;
    side.sprite->runAction(engine::MoveBy::create(steps->getDuration() * share, {inside, 0}));
    side.sprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({backwards ? steps->reverse() : steps, callRoutine(this, side.idleRoutine)})));
}

// ---- attacks -----------------------------------------------------------------------------

// The box is placed once, for the facing at the start: turning during the attack leaves it.
// Every start adds its own on-off sequence and leaves earlier ones running.
void HelloWorld::attack(const Side& side, const Attack& attack) {
    if (!*(attack.crouching ? side.sitting : side.idle)) return;
    fightTrace::routine(side.computer, attack.action);
    *side.idle = attack.crouching;
    const float d = playAction(side, attack.action, attack.crouching ? side.sitRoutine : side.idleRoutine);
    if (engine::Node* hitBox =
            side.sprite->getChildByTag(side.computer ? attack.computerHitBox : attack.fighterHitBox)) {
        hitBox->setPosition(side.sprite->isFlippedX() ? side.info->*attack.left : side.info->*attack.right);
        switchOn(hitBox, d / 2, d / 2);
    }
    playSound(side.info->*attack.sound);
}

void HelloWorld::crouch(const Side& side) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, "sit");
    *side.idle = false;
    *side.sitting = true;
    playAction(side, "sit", side.idleRoutine);
}

// Two moves of half the jump each; the body stays under gravity, so it rises higher than the
// moves bring it down and lands on the arena floor. Both sides go straight up while the
// player holds the up arrow (the computer has no flag of its own for it).
void HelloWorld::jump(const Side& side) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, "jump");
    const Visible v = visibleArea();
    *side.idle = false;
    *side.jumping = true;
    engine::Vec2 rise, fall;
    if (up) {
        rise = {0, 60.0f / 100 * v.H}, fall = {0, -side.jumpFall * v.H};
    } else if (side.sprite->isFlippedX()) {
        rise = {-20.0f / 100 * v.W, 70.0f / 100 * v.H}, fall = {-10.0f / 100 * v.W, -side.jumpFall * v.H};
    } else {
        rise = {20.0f / 100 * v.W, 70.0f / 100 * v.H}, fall = {10.0f / 100 * v.W, -side.jumpFall * v.H};
    }
    playAction(side, "jump", side.idleRoutine, arc(rise, fall));
    playSound(assets::kJumpSound);
}

// The throw comes at 80 % of the move, from the sprite: a hit reaction before then cancels it.
void HelloWorld::power(const Side& side) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, "power");
    *side.idle = false;
    if (side.startingPower) *side.startingPower = true;
    const float d = playAction(side, "power", side.idleRoutine);
    side.sprite->runAction(
        engine::Sequence::create({engine::DelayTime::create(80.0f / 100 * d), callRoutine(this, side.powerThrow)}));
    // The player is shown where to block the computer's throw; the computer needs no hint.
    if (side.computer) showBlockHint();
}

// The block button shows for 0.8 s at a random place between 30 % and 99 % of the visible
// width.
void HelloWorld::showBlockHint() {
    const Visible v = visibleArea();
    const long r = engine::lrand48();
    if (!_hud || !_hud->blockButton) return;
    engine::MenuItemImage* button = _hud->blockButton;
    button->setPosition(v.ox + v.W * float(30 + r % 70) / 100, v.oy + button->getBoundingBox().size.height / 2 + 100);
    button->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0), engine::DelayTime::create(0.8f), engine::FadeOut::create(0)}));
}

// ---- blocks and hit reactions --------------------------------------------------------------

void HelloWorld::block(const Side& side, const char* action) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, action);
    *side.idle = false;
    playAction(side, action, side.idleRoutine);
    if (side.blockSound) playSound(side.info->*side.blockSound);
}

void HelloWorld::react(const Side& side, const char* action) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, action);
    *side.idle = false;
    const float d = playAction(side, action, side.idleRoutine);
    if (!side.computer) return;
    // The player's blows push the computer back half its width in half the reaction, away
    // from the player, so that the player has to close in again: to the left when the player
    // faces left (the computer stands on its left), else to the right. The player is not
    // pushed back.
    const float w = combatantBox(side.sprite).width;
    side.sprite->runAction(engine::MoveBy::create(d / 2, {fighterSprite->isFlippedX() ? -w / 2 : w / 2, 0}));
}

// Knocked back, away from the way the side faces.
void HelloWorld::reel(const Side& side) {
    if (!*side.idle) return;
    fightTrace::routine(side.computer, "powerhit");
    const Visible v = visibleArea();
    *side.idle = false;
    const float away = side.sprite->isFlippedX() ? 1.0f : -1.0f;
    playAction(side, "powerhit", side.idleRoutine,
               arc({away * 30 / 100 * v.W, 20.0f / 100 * v.H}, {away * 15 / 100 * v.W, -13.0f / 100 * v.H}));
    playSound(side.info->painSound);
}

// ---- victory and the leg sweep -------------------------------------------------------------

// The winner celebrates and the loser falls (its power-hit animation, without moving).
void HelloWorld::win(const Side& winner, const Side& loser) {
    fightTrace::routine(winner.computer, "won");
    *winner.idle = false;
    playAction(winner, "won", nullptr);
    playAction(loser, "powerhit", nullptr);
    if (_hud && _hud->koLayer) _hud->koLayer->setVisible(true);
}

// A crouching kick that slides 300 units the way the computer faces, its hit box live from
// 0.1 s to 0.2 s; the player reels at once if free (the damage comes only from a contact).
// It leaves the computer free, so that anything may cut it short.
// Whether the sweep's hit box, where it stands now, overlaps the player's body in x: the box
// is 30 units of the computer's sprite, the body 0.8 of the player's box wide (bodies.cpp).
bool HelloWorld::sweepReaches(const engine::Node* hitBox) const {
    if (!hitBox || !fighterSprite || !computerSprite) return false;
    const engine::Rect box = hitBox->getBoundingBox();
    const engine::Vec2 a = computerSprite->getNodeToParentTransform().apply({box.getMinX(), box.getMidY()});
    const engine::Vec2 b = computerSprite->getNodeToParentTransform().apply({box.getMaxX(), box.getMidY()});
    const float mid = fighterSprite->getPositionX(), half = 0.4f * combatantBox(fighterSprite).width;
    return std::max(a.x, b.x) >= mid - half && std::min(a.x, b.x) <= mid + half;
}

void HelloWorld::makeComputerQuetChan() {
    const Side side = computerSide();
    fightTrace::routine(true, "quetchan");
    *side.idle = true;
    playAction(side, "sitkick", nullptr);
    const bool mirrored = side.sprite->isFlippedX();
    engine::Node* hitBox = side.sprite->getChildByTag(kSitKickAttack.computerHitBox);
    if (hitBox) hitBox->setPosition(mirrored ? side.info->*kSitKickAttack.left : side.info->*kSitKickAttack.right);
    side.sprite->runAction(
        engine::Sequence::create({engine::MoveBy::create(0.5f, {mirrored ? -kSweepSlide : kSweepSlide, 0}),
                                  callRoutine(this, side.idleRoutine)}));
    if (hitBox) switchOn(hitBox, 0.1f, 0.1f);
    // As designed the sweep throws the player back at any distance; the easier levels only
    // within the reach of its hit box.
    if (!currentLevel().sweepWithinReach || sweepReaches(hitBox)) makeFighterPowerHit();
    playSound(side.info->kickSound);
}

// ---- the routines the fight calls ----------------------------------------------------------

void HelloWorld::makeFighterIdle() {
    standIdle(fighterSide());
    if (_hud && fighterIdle && !gameOverCheck) _hud->playBufferedPress();
}
void HelloWorld::makeFighterWalk() { walk(fighterSide(), false); }
void HelloWorld::makeFighterWalkReverse() { walk(fighterSide(), true); }
void HelloWorld::makeFighterPunch() { attack(fighterSide(), kPunchAttack); }
void HelloWorld::makeFighterKick() { attack(fighterSide(), kKickAttack); }
void HelloWorld::makeFighterSitPunch() { attack(fighterSide(), kSitPunchAttack); }
void HelloWorld::makeFighterSitKick() { attack(fighterSide(), kSitKickAttack); }
void HelloWorld::makeFighterSit() { crouch(fighterSide()); }
void HelloWorld::makeFighterJump() { jump(fighterSide()); }
void HelloWorld::makeFighterPower() { power(fighterSide()); }
void HelloWorld::makeFighterBlockLow() { block(fighterSide(), "blocklow"); }
void HelloWorld::makeFighterBlockHigh() { block(fighterSide(), "blockhigh"); }
void HelloWorld::makeFighterPunchHit() { react(fighterSide(), "punchhit"); }
void HelloWorld::makeFighterKickHit() { react(fighterSide(), "kickhit"); }
void HelloWorld::makeFighterSitHit() { react(fighterSide(), "sithit"); }
void HelloWorld::makeFighterPowerHit() { reel(fighterSide()); }
void HelloWorld::makeFighterWon() { win(fighterSide(), computerSide()); }

void HelloWorld::makeComputerIdle() { standIdle(computerSide()); }
void HelloWorld::makeComputerWalk() { walk(computerSide(), false); }
void HelloWorld::makeComputerWalkReverse() { walk(computerSide(), true); }
void HelloWorld::makeComputerPunch() { attack(computerSide(), kPunchAttack); }
void HelloWorld::makeComputerKick() { attack(computerSide(), kKickAttack); }
void HelloWorld::makeComputerSitPunch() { attack(computerSide(), kSitPunchAttack); }
void HelloWorld::makeComputerSitKick() { attack(computerSide(), kSitKickAttack); }
void HelloWorld::makeComputerSit() { crouch(computerSide()); }
void HelloWorld::makeComputerJump() { jump(computerSide()); }
void HelloWorld::makeComputerPower() { power(computerSide()); }
void HelloWorld::makeComputerBlockLow() { block(computerSide(), "blocklow"); }
void HelloWorld::makeComputerBlockHigh() { block(computerSide(), "blockhigh"); }
void HelloWorld::makeComputerPunchHit() { react(computerSide(), "punchhit"); }
void HelloWorld::makeComputerKickHit() { react(computerSide(), "kickhit"); }
void HelloWorld::makeComputerSitHit() { react(computerSide(), "sithit"); }
void HelloWorld::makeComputerPowerHit() { reel(computerSide()); }
void HelloWorld::makeComputerWon() { win(computerSide(), fighterSide()); }

}  // namespace game
