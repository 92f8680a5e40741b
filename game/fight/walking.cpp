// The walking tick, every 0.02 s from the fight layer's creation to the knock-out: it lifts a
// combatant that sank below its ground, turns the held direction into walking, jumping or
// crouching, slides a combatant standing on the other off it, keeps both combatants
// inside the arena, turns them to face each other and scrolls the fight layer with the player.
#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/sprite.h"
#include "game/fight/body_outline.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"

namespace game {

namespace {

constexpr float kSinkAllowance = 30;  // units below the ground line left alone

void liftIfSunk(engine::Sprite* sprite, bool jumping, bool idle, float ground) {
    if (!jumping && idle && sprite->getPositionY() < ground - kSinkAllowance)
        sprite->runAction(engine::MoveTo::create(0.1f, {sprite->getPositionX(), ground}));
}

// Stops a body's run out of the strip at its end (`out` -1 left, 1 right): put back with that
// speed, the physics step would carry it out again before the frame is drawn.
void stopOutwards(engine::Sprite* sprite, float out) {
    engine::PhysicsBody* body = sprite->getPhysicsBody();
    if (!body) return;
    const engine::Vec2 v = body->getVelocity();
    if (v.x * out > 0) body->setVelocity({0, v.y});
}

// Only x changes, whatever the combatant is doing: walks, knock-backs and slides stop here.
void keepInside(engine::Sprite* sprite, float L, float R) {
    const float x = sprite->getPositionX();
    const float w = combatantBox(sprite).width;
    if (x - w / 2 < L) {
        sprite->setPositionX(L + w * 50 / 100);
        stopOutwards(sprite, -1);
    } else if (x + w / 2 > R) {
        sprite->setPositionX(R - w * 50 / 100);
        stopOutwards(sprite, 1);
    }
}

// A combatant resting on the other slides off to the side it is on, or to the other side when
// the strip ends there: the bodies' slopes hold it by friction, for minutes if nothing else
// moves. At 20 units a tick (1,000 a second) it clears any fighter within a third of a second,
// and within a second even while its own leg sweep (600 a second) carries it the other way.
constexpr float kSlidePerTick = 20;
// Standing on the other: the top's outline this close above the other's (the physics engine
// lets resting bodies sink a little into each other, or stand off by as much) and neither
// moving up or down faster than this.
constexpr float kTouching = 2;           // units
constexpr float kAtRestVertically = 30;  // units a second

// The strip the fighters may use: 80 % of the arena's width, centred on it.
struct Strip {
    float L, R;
};
Strip stripOf(const engine::Sprite* stage) {
    const float s = stage->getPositionX();
    float S = stage->getBoundingBox().size.width;
    if (!(S > 0)) S = 2 * visibleArea().W;  // an arena picture that did not load
    return {s - S * 80 / 100 / 2, s + S * 80 / 100 / 2};
}

BodyOutline outlineOf(const engine::Sprite* sprite) {
    const engine::Size box = combatantBox(sprite);
    return bodyOutline(box.width, box.height, sprite->getPosition());
}

bool atRestVertically(const engine::Sprite* sprite) {
    const engine::PhysicsBody* body = sprite->getPhysicsBody();
    return body && std::abs(body->getVelocity().y) <= kAtRestVertically;
}

// Only a combatant that stands on the other: above its ground line, its feet above the
// other's middle, its body on the other's (or pressed into it) and both at rest up and down;
// or one wedged between the other and the strip's end, touching the other, which stands on its
// ground at rest. One in the air above the other (a jump's animation ends well before the
// landing) is left to fall.
void slideOff(engine::Sprite* top, bool jumping, float ground, engine::Sprite* below, bool belowJumping,
              float belowGround, const Strip& strip) {
    if (jumping || top->getPositionY() <= ground + kSinkAllowance) return;
    const engine::Size a = combatantBox(top), b = combatantBox(below);
    const float dx = top->getPositionX() - below->getPositionX();
    if (std::abs(dx) >= (a.width + b.width) / 2) return;
    // Sunk into the other counts as standing on it: held by the strip's end on the other's
    // shoulder, a top the other walks into sinks tens of units into it and stays there.
    if (outlineDropOnto(outlineOf(top), outlineOf(below)) > kTouching) return;
    // Off the other's body: the two outlines are 0.8 of their boxes wide, and the top's lower
    // slopes rest on the other's upper ones until the outlines no longer overlap.
    float dir = dx < 0 ? -1.0f : 1.0f;
    const float clear = 0.4f * (a.width + b.width), half = a.width / 2;
    const bool cornered =
        dir < 0 ? below->getPositionX() - clear < strip.L + half : below->getPositionX() + clear > strip.R - half;
    // That place is past the strip's end, where the walking tick holds the top. Beside the
    // other's head, between it and the end, the top could only climb over the head: the other,
    // on its ground, is pushed out from under it instead, away from the end, for as long as
    // the top, sliding down into the room it leaves, still touches it. Held at the end it may
    // hang as low as the other's hips, where the other's widest part may overhang it: so the
    // two must touch, not merely overlap in height.
    // On its ground: not jumping, not above its start height (where a fighter at rest stands).
    const bool belowOnItsGround = !belowJumping && below->getPositionY() <= belowGround && atRestVertically(below);
    if (cornered && std::abs(dx) > a.width / 4 && belowOnItsGround &&
        outlineGap(outlineOf(top), outlineOf(below)) <= kTouching) {
        below->setPositionX(below->getPositionX() - dir * kSlidePerTick);
        return;
    }
    const bool feetAboveItsMiddle = top->getPositionY() - a.height / 2 >= below->getPositionY();
    if (!feetAboveItsMiddle || !atRestVertically(top) || !atRestVertically(below)) return;
    // With its feet (half its width) over the other's head, it goes over to the other side.
    if (cornered) dir = -dir;
    top->setPositionX(top->getPositionX() + dir * kSlidePerTick);
    // Along the other's slope with it, down or (towards the other side) up, so that it still
    // stands on the other at the next tick: left to fall it would be in the air for several,
    // pushed into the slope the bodies would fling it. Off the other's edge, gravity's.
    const float drop = outlineDropOnto(outlineOf(top), outlineOf(below));
    if (std::abs(drop) <= kSlidePerTick) top->setPositionY(top->getPositionY() - drop);
}

}  // namespace

float stepInsideStrip(const HelloWorld* layer, const engine::Sprite* walker, float dx) {
    const Strip strip = stripOf(layer->stageSprite);
    const float x = walker->getPositionX(), half = combatantBox(walker).width / 2;
    if (dx > 0) return std::max(0.0f, std::min(dx, strip.R - half - x));
    if (dx < 0) return std::min(0.0f, std::max(dx, strip.L + half - x));
    return 0;
}

void HelloWorld::slideOffTick(float) {
    const Strip strip = stripOf(stageSprite);
    slideOff(fighterSprite, fighterJumping, originFighterY, computerSprite, computerJumping, originComputerY, strip);
    slideOff(computerSprite, computerJumping, originComputerY, fighterSprite, fighterJumping, originFighterY, strip);
}

// The tick keeps them inside before the physics step of five frames in six; a knock-back moves
// a fighter on every frame, and a fighter held at the strip's end is pushed out again by the
// step whenever the other, moved by its own actions, presses into it. Put back after the step
// too, no frame shows one past the end. Stopped with the tick at the knock-out.
void HelloWorld::afterPhysicsStep() {
    if (!isScheduled("walkingTick")) return;
    const Strip strip = stripOf(stageSprite);
    keepInside(fighterSprite, strip.L, strip.R);
    keepInside(computerSprite, strip.L, strip.R);
}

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

    slideOffTick(0);
    const Strip strip = stripOf(stageSprite);
    keepInside(fighterSprite, strip.L, strip.R);
    keepInside(computerSprite, strip.L, strip.R);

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
    if (x < 0.25f * v.W) setPositionX(0.25f * v.W - x);
    else if (x > 0.75f * v.W) setPositionX(0.75f * v.W - x);
}

}  // namespace game
