// The two combatants: a scaled body sprite with a seven-sided body, four hidden attack hit
// boxes riding on it, a shadow on the floor and two aura effects the layer keeps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/assets.h"
#include "game/fight/body_outline.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/layout.h"

namespace game {

namespace {

constexpr float kHitBoxSize = 30;  // in the owner sprite's frame pixels

// Where a hit box waits before its first attack, in fractions of the owner's content size.
struct HitBoxStart {
    int fighterTag, computerTag;
    float fighterX, computerX, y;
    bool dynamic;  // the crouching kick's box falls with the world
};
constexpr std::array<HitBoxStart, 4> kHitBoxes{{
    {tags::kFighterPunch, tags::kComputerPunch, 0.25f, 0, 0.75f, false},
    {tags::kFighterKick, tags::kComputerKick, 1, 0, 0.90f, false},
    {tags::kFighterSitPunch, tags::kComputerSitPunch, 1, 0, 0.40f, false},
    {tags::kFighterSitKick, tags::kComputerSitKick, 1, 0, 0.20f, true},
}};

bool hasArea(const engine::Size& s) { return s.width > 0 && s.height > 0; }

// The hit boxes come after the idle routine has started, as the combatant's last parts.
void addHitBoxes(engine::Sprite* owner, bool computer) {
    const engine::Size content = owner->getContentSize();
    for (const HitBoxStart& start : kHitBoxes) {
        const int tag = computer ? start.computerTag : start.fighterTag;
        auto* marker = engine::Sprite::create(assets::kHitBox);
        if (hasArea(marker->getContentSize())) resizeNode(marker, kHitBoxSize, kHitBoxSize);
        marker->setVisible(false);
        auto* body = engine::PhysicsBody::createBox(engine::Size(kHitBoxSize, kHitBoxSize));
        body->setMass(50);
        body->setDynamic(start.dynamic);
        body->setEnabled(false);
        body->setTag(tag);
        body->setCategoryBitmask(engine::kPhysicsAllBits);
        body->setCollisionBitmask(engine::kPhysicsAllBits);
        body->setContactTestBitmask(engine::kPhysicsAllBits);
        marker->setPhysicsBody(body);
        marker->setTag(tag);
        marker->setPosition(content.width * (computer ? start.computerX : start.fighterX), content.height * start.y);
        owner->addChild(marker, 0);
        setHitBoxLive(marker, false);
    }
}

// The shadow lies on the floor line under the combatant's start: the player's as wide as its
// sprite, the computer's 0.8 times.
engine::Sprite* addShadow(HelloWorld* layer, engine::Sprite* owner, bool computer) {
    const Visible v = visibleArea();
    const engine::Size box = owner->getBoundingBox().size;
    auto* shadow = engine::Sprite::create(assets::kShadow);
    if (hasArea(shadow->getContentSize()) && hasArea(box))
        resizeNode(shadow, box.width * (computer ? 0.8f : 1.0f), box.height * 0.16f);
    shadow->setPosition(owner->getPositionX(), v.oy + v.H * 0.28f);
    layer->addChild(shadow, 2, computer ? tags::kComputerShadow : tags::kFighterShadow);
    return shadow;
}

}  // namespace

engine::Size combatantBox(const engine::Sprite* sprite) {
    if (!sprite) return {};
    // The body is the outline of that box: 0.8 of its width at the widest, all of its height.
    if (const engine::PhysicsBody* body = sprite->getPhysicsBody())
        if (const engine::PhysicsShape* shape = body->getFirstShape()) {
            float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
            for (const engine::Vec2& p : shape->getPoints()) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            if (x1 > x0 && y1 > y0) return {(x1 - x0) / 0.8f, y1 - y0};
        }
    return sprite->getBoundingBox().size;
}

void setHitBoxLive(engine::Node* hitBox, bool live) {
    if (!hitBox) return;
    fightTrace::hitbox(hitBox, live);
    hitBox->setVisible(live);
    if (auto* body = hitBox->getPhysicsBody()) body->setEnabled(live);
}

void HelloWorld::createFighter() {
    fighterSprite = createCombatant(false);
    makeFighterIdle();
    addHitBoxes(fighterSprite, false);
    fighterShadow = addShadow(this, fighterSprite, false);
}

void HelloWorld::createComputer() {
    computerSprite = createCombatant(true);
    makeComputerIdle();
    addHitBoxes(computerSprite, true);
    computerShadow = addShadow(this, computerSprite, true);
}

engine::Sprite* HelloWorld::createCombatant(bool computer) {
    const Visible v = visibleArea();
    const char* stem = computer ? computerName : fighterName;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(assets::actionFrame(stem, "idle", 1));
    sprite->setScale(v.H * 0.4f / 100);
    const engine::Size content = sprite->getContentSize();

    // Two auras on the sprite's centre; kept here, drawn nowhere.
    const int32_t aura = computer ? computerAura : fighterAura;
    engine::ParticleSystem* auras[2] = {engine::ParticleSystem::create(assets::kAuraEffect),
                                        engine::ParticleSystem::create(assets::kAuraEffect)};
    for (int i = 0; i < 2; ++i) {
        auras[i]->setPosition(content.width / 2, content.height / 2);
        auras[i]->setScale(content.height * (i == 0 ? 0.4f : 0.6f) / 100);
        auras[i]->setEmissionRate(float(i == 0 ? aura : aura / 10));
        _auras.emplace_back(auras[i]);
    }
    (computer ? computerAura1 : fighterAura1) = auras[0];
    (computer ? computerAura2 : fighterAura2) = auras[1];

    const engine::Size box = sprite->getBoundingBox().size;
    sprite->setPosition(v.W * (computer ? 0.75f : 0.25f) + v.ox, v.oy + box.height / 2 + v.H * 25 / 100);
    float& ground = computer ? originComputerY : originFighterY;
    ground = v.oy + sprite->getPositionY();
    if (!computer) engine::log("height :%f", ground);

    // A body only for a picture that loaded: a sprite of no size has nothing to collide with.
    if (hasArea(box)) {
        const BodyOutline outline = bodyOutline(box.width, box.height);
        auto* body =
            engine::PhysicsBody::createPolygon(outline.data(), int(outline.size()), engine::PhysicsMaterial{100, 0, 1});
        body->setDynamic(true);
        body->setRotationEnable(false);
        body->setMass(1);
        body->setGravityEnable(true);
        body->setTag(computer ? tags::kComputerBody : tags::kFighterBody);
        body->setCategoryBitmask(engine::kPhysicsAllBits);
        body->setCollisionBitmask(engine::kPhysicsAllBits);
        body->setContactTestBitmask(engine::kPhysicsAllBits);
        sprite->setPhysicsBody(body);
    }
    sprite->setTag(computer ? tags::kComputerBody : tags::kFighterBody);
    if (computer) sprite->setFlippedX(true);
    addChild(sprite, computer ? 3 : 4);
    return sprite;
}

}  // namespace game
