// The computer's action routines: the player's family on the computer's sprite, record, flags
// and animation set (keys ending in "computer"), with its own differences: no held states
// (idle always stands the fighter up), one-step walks of 15 % of the visible width, hit
// reactions that push the computer back, blocks with a sound, the block-button hint of the
// power move and the leg sweep.
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {
constexpr const char* kJumpSound = "res/sounds/groundrecover.wav";
constexpr float kSweepSlide = 300;  // scene units, whatever the screen
}  // namespace

// No round check and no held states: even after the knock-out the computer stands idle again.
void HelloWorld::makeComputerIdle() {
    computerSitting = false;
    computerIdle = true;
    computerJumping = false;
    computerSprite->stopAllActions();
    engine::log("%s", computerName);
    computerSprite->runAction(engine::RepeatForever::create(animateOf(computerKey("idle"))));
}

// One step: the idle at its end stops the sprite.
void HelloWorld::makeComputerWalk() {
    if (!computerIdle) return;
    const Visible v = visibleArea();
    if (computerSprite->isFlippedX()) computerSprite->setFlippedX(false);
    computerIdle = false;
    computerSprite->stopAllActions();
    engine::Animate* walk = animateOf(computerKey("walk"));
    computerSprite->runAction(
        engine::MoveBy::create(walk->getDuration(), {stepInsideStrip(this, computerSprite, 15.0f / 100 * v.W), 0}));
    computerSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({walk, callRoutine(this, &HelloWorld::makeComputerIdle)})));
}

void HelloWorld::makeComputerWalkReverse() {
    if (!computerIdle) return;
    const Visible v = visibleArea();
    if (!computerSprite->isFlippedX()) computerSprite->setFlippedX(true);
    computerIdle = false;
    computerSprite->stopAllActions();
    engine::Animate* walk = animateOf(computerKey("walk"));
    computerSprite->runAction(
        engine::MoveBy::create(walk->getDuration(), {stepInsideStrip(this, computerSprite, -15.0f / 100 * v.W), 0}));
    computerSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({walk->reverse(), callRoutine(this, &HelloWorld::makeComputerIdle)})));
}

// ---- attacks -----------------------------------------------------------------------------

void HelloWorld::makeComputerPunch() {
    if (!computerIdle) return;
    computerIdle = false;
    const float d = playAction(computerSprite, computerKey("punch"), &HelloWorld::makeComputerIdle);
    strike(computerSprite, computerInfo, kPunchAttack, tags::kComputerPunch, d);
    playSound(computerInfo->*kPunchAttack.sound);
}

void HelloWorld::makeComputerKick() {
    if (!computerIdle) return;
    computerIdle = false;
    const float d = playAction(computerSprite, computerKey("kick"), &HelloWorld::makeComputerIdle);
    strike(computerSprite, computerInfo, kKickAttack, tags::kComputerKick, d);
    playSound(computerInfo->*kKickAttack.sound);
}

void HelloWorld::makeComputerSitPunch() {
    if (!computerSitting) return;
    computerIdle = true;
    const float d = playAction(computerSprite, computerKey("sitpunch"), &HelloWorld::makeComputerSit);
    strike(computerSprite, computerInfo, kSitPunchAttack, tags::kComputerSitPunch, d);
    playSound(computerInfo->*kSitPunchAttack.sound);
}

void HelloWorld::makeComputerSitKick() {
    if (!computerSitting) return;
    computerIdle = true;
    const float d = playAction(computerSprite, computerKey("sitkick"), &HelloWorld::makeComputerSit);
    strike(computerSprite, computerInfo, kSitKickAttack, tags::kComputerSitKick, d);
    playSound(computerInfo->*kSitKickAttack.sound);
}

// One run of the crouch, then the computer stands up again.
void HelloWorld::makeComputerSit() {
    if (!computerIdle) return;
    computerIdle = false;
    computerSitting = true;
    playAction(computerSprite, computerKey("sit"), &HelloWorld::makeComputerIdle);
}

// Straight up while the player holds the up arrow; it comes down 30 % of the visible height
// (the player's jump 35 %).
void HelloWorld::makeComputerJump() {
    if (!computerIdle) return;
    const Visible v = visibleArea();
    computerIdle = false;
    computerJumping = true;
    engine::Vec2 rise, fall;
    if (up) {
        rise = {0, 60.0f / 100 * v.H}, fall = {0, -30.0f / 100 * v.H};
    } else if (computerSprite->isFlippedX()) {
        rise = {-20.0f / 100 * v.W, 70.0f / 100 * v.H}, fall = {-10.0f / 100 * v.W, -30.0f / 100 * v.H};
    } else {
        rise = {20.0f / 100 * v.W, 70.0f / 100 * v.H}, fall = {10.0f / 100 * v.W, -30.0f / 100 * v.H};
    }
    playAction(computerSprite, computerKey("jump"), &HelloWorld::makeComputerIdle, arc(rise, fall));
    playSound(kJumpSound);
}

// The throw at 80 % of the move; meanwhile the block button shows for 0.8 s at a random place
// between 30 % and 99 % of the visible width, as a hint to block.
void HelloWorld::makeComputerPower() {
    if (!computerIdle) return;
    const Visible v = visibleArea();
    computerIdle = false;
    const float d = playAction(computerSprite, computerKey("power"), &HelloWorld::makeComputerIdle);
    computerSprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(80.0f / 100 * d), callRoutine(this, &HelloWorld::computerPowerThrow)}));
    const long r = engine::lrand48();
    if (!_hud || !_hud->blockButton) return;
    engine::MenuItemImage* block = _hud->blockButton;
    block->setPosition(v.ox + v.W * float(30 + r % 70) / 100, v.oy + block->getBoundingBox().size.height / 2 + 100);
    block->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0), engine::DelayTime::create(0.8f), engine::FadeOut::create(0)}));
}

// ---- blocks and hit reactions --------------------------------------------------------------

void HelloWorld::makeComputerBlockLow() {
    if (!computerIdle) return;
    computerIdle = false;
    playAction(computerSprite, computerKey("blocklow"), &HelloWorld::makeComputerIdle);
    playSound(computerInfo->kickSound);
}

void HelloWorld::makeComputerBlockHigh() {
    if (!computerIdle) return;
    computerIdle = false;
    playAction(computerSprite, computerKey("blockhigh"), &HelloWorld::makeComputerIdle);
    playSound(computerInfo->kickSound);
}

namespace {
// Half the computer's width in half the reaction, away from the player: to the left when the
// player faces left (the computer stands on its left), else to the right.
void pushBack(engine::Sprite* computer, const engine::Sprite* fighter, float duration) {
    const float w = computer->getBoundingBox().size.width;
    computer->runAction(engine::MoveBy::create(duration / 2, {fighter->isFlippedX() ? -w / 2 : w / 2, 0}));
}
}  // namespace

void HelloWorld::makeComputerPunchHit() {
    if (!computerIdle) return;
    computerIdle = false;
    pushBack(computerSprite, fighterSprite,
             playAction(computerSprite, computerKey("punchhit"), &HelloWorld::makeComputerIdle));
}

void HelloWorld::makeComputerKickHit() {
    if (!computerIdle) return;
    computerIdle = false;
    pushBack(computerSprite, fighterSprite,
             playAction(computerSprite, computerKey("kickhit"), &HelloWorld::makeComputerIdle));
}

void HelloWorld::makeComputerSitHit() {
    if (!computerIdle) return;
    computerIdle = false;
    pushBack(computerSprite, fighterSprite,
             playAction(computerSprite, computerKey("sithit"), &HelloWorld::makeComputerIdle));
}

// Knocked back, away from the way the computer faces.
void HelloWorld::makeComputerPowerHit() {
    if (!computerIdle) return;
    const Visible v = visibleArea();
    computerIdle = false;
    const float away = computerSprite->isFlippedX() ? 1.0f : -1.0f;
    playAction(computerSprite, computerKey("powerhit"), &HelloWorld::makeComputerIdle,
               arc({away * 30 / 100 * v.W, 20.0f / 100 * v.H}, {away * 15 / 100 * v.W, -13.0f / 100 * v.H}));
    playSound(computerInfo->painSound);
}

// ---- victory and the leg sweep -------------------------------------------------------------

void HelloWorld::makeComputerWon() {
    computerIdle = false;
    playAction(computerSprite, computerKey("won"), nullptr);
    playAction(fighterSprite, fighterKey("powerhit"), nullptr);
    if (_hud && _hud->koLayer) _hud->koLayer->setVisible(true);
}

// A crouching kick that slides 300 units the way the computer faces, its hit box live from
// 0.1 s to 0.2 s; the player reels at once if free (the damage comes only from a contact).
// It leaves the computer free, so that anything may cut it short.
void HelloWorld::makeComputerQuetChan() {
    computerIdle = true;
    computerSprite->stopAllActions();
    computerSprite->runAction(animateOf(computerKey("sitkick")));
    const bool mirrored = computerSprite->isFlippedX();
    engine::Node* hitBox = computerSprite->getChildByTag(tags::kComputerSitKick);
    if (hitBox) hitBox->setPosition(mirrored ? computerInfo->sitKickPointLeft : computerInfo->sitKickPointRight);
    computerSprite->runAction(
        engine::Sequence::create({engine::MoveBy::create(0.5f, {mirrored ? -kSweepSlide : kSweepSlide, 0}),
                                  callRoutine(this, &HelloWorld::makeComputerIdle)}));
    if (hitBox) {
        auto live = [](bool on) { return engine::CallFuncN::create([on](engine::Node* n) { setHitBoxLive(n, on); }); };
        hitBox->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.1f), live(true), engine::DelayTime::create(0.1f), live(false)}));
    }
    makeFighterPowerHit();
    playSound(computerInfo->kickSound);
}

}  // namespace game
