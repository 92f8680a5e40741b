// The walking tick, every 0.02 s from the fight layer's creation to the knock-out: it lifts a
// combatant that sank below its ground, turns the held direction into walking, jumping or
// crouching, keeps both combatants inside the arena, turns them to face each other and
// scrolls the fight layer with the player.
#include "engine/sprite.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"

namespace game {

namespace {

constexpr float kSinkAllowance = 30;  // units below the ground line left alone

void liftIfSunk(engine::Sprite* sprite, bool jumping, bool idle, float ground) {
    if (!jumping && idle && sprite->getPositionY() < ground - kSinkAllowance)
        sprite->runAction(engine::MoveTo::create(0.1f, {sprite->getPositionX(), ground}));
}

// Only x changes, whatever the combatant is doing: walks, knock-backs and slides stop here.
void keepInside(engine::Sprite* sprite, float L, float R) {
    const float x = sprite->getPositionX();
    const float w = sprite->getBoundingBox().size.width;
    if (x - w / 2 < L)
        sprite->setPositionX(L + w * 50 / 100);
    else if (x + w / 2 > R)
        sprite->setPositionX(R - w * 50 / 100);
}

}  // namespace

void HelloWorld::walkingTick(float) {
    const Visible v = visibleArea();
    liftIfSunk(fighterSprite, fighterJumping, fighterIdle, originFighterY);
    liftIfSunk(computerSprite, computerJumping, computerIdle, originComputerY);

    // Only the first held direction acts; a held walk goes on step by step.
    if (left) {
        if (!walking && fighterIdle) makeFighterWalkReverse();
    } else if (right) {
        if (!walking && fighterIdle) makeFighterWalk();
    } else if (up) {
        if (fighterIdle) makeFighterJump();
    } else if (down) {
        if (!sitting && fighterIdle) makeFighterSit();
    }

    // The strip the fighters may use: 80 % of the arena's width, centred on it.
    const float s = stageSprite->getPositionX();
    float S = stageSprite->getBoundingBox().size.width;
    if (!(S > 0)) S = 2 * v.W;  // an arena picture that did not load
    const float L = s - S * 80 / 100 / 2, R = s + S * 80 / 100 / 2;
    keepInside(fighterSprite, L, R);
    keepInside(computerSprite, L, R);

    // Only the player's mirroring is tested; the computer turns when the player does.
    const bool fighterOnRight = fighterSprite->getPositionX() > computerSprite->getPositionX();
    if (fighterOnRight && !fighterSprite->isFlippedX()) {
        computerSprite->setFlippedX(false);
        fighterSprite->setFlippedX(true);
    } else if (!fighterOnRight && fighterSprite->isFlippedX()) {
        computerSprite->setFlippedX(true);
        fighterSprite->setFlippedX(false);
    }

    // The view follows the player past a quarter and three quarters of the visible width.
    const float x = fighterSprite->getPositionX();
    if (x < 0.25f * v.W)
        setPositionX(0.25f * v.W - x);
    else if (x > 0.75f * v.W)
        setPositionX(0.75f * v.W - x);
}

}  // namespace game
