// The power throws, at 80 % of either side's power move: the thrower pays for it, and a
// projectile (a particle effect with a circular body, out of gravity's reach) flies one visible
// width ahead in one second, sinking to the thrower's centre line, and removes itself there,
// unless a contact removes it first.
#include <algorithm>
#include <cstring>

#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "game/assets.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

void HelloWorld::fighterPowerThrow() { throwPower(false); }

void HelloWorld::computerPowerThrow() { throwPower(true); }

// The cost is judged now, not when the move started: a full gauge pays all of it, anything
// else half (the gauge routines keep power at 0 or more).
void HelloWorld::throwPower(bool computer) {
    const Visible v = visibleArea();
    engine::Sprite* thrower = computer ? computerSprite : fighterSprite;
    const Fighter* info = computer ? computerInfo : fighterInfo;
    if (_hud && !computer) {
        _hud->heroPowerUp(_hud->fighterPower >= 100 ? -100 : -50);
    } else if (_hud) {
        if (_hud->computerPower >= 100) {
            _hud->computerPowerUp(-100);
            _hud->computerPower = 0;
            if (_hud->computerPowerBar) _hud->computerPowerBar->runAction(engine::ProgressTo::create(0, 0));
        } else {
            _hud->computerPowerUp(-50);
        }
    }

    const engine::Vec2 at = thrower->getPosition();
    const engine::Size box = combatantBox(thrower);
    auto* projectile = engine::ParticleSystem::create(info->powerParticleFile ? info->powerParticleFile : "");
    projectile->setScale(box.height * 0.4f / 100);
    // A thrower whose picture did not load still throws something to collide with.
    auto* body = engine::PhysicsBody::createCircle(std::max(box.width / 4, 1.0f));
    body->setMass(20);
    // Its flight is the move below alone: under gravity it fell from the line towards the
    // floor while it flew, and came down short.
    body->setGravityEnable(false);
    body->setTag(computer ? tags::kComputerProjectile : tags::kFighterProjectile);
    body->setCategoryBitmask(engine::kPhysicsAllBits);
    body->setCollisionBitmask(engine::kPhysicsAllBits);
    body->setContactTestBitmask(engine::kPhysicsAllBits);
    projectile->setPhysicsBody(body);

    // Starts 60 % of the sprite's width ahead and a little above its centre, and sinks to the
    // centre line on the way.
    const float ahead = thrower->isFlippedX() ? -1.0f : 1.0f;
    projectile->setPosition(at.x + ahead * box.width * 60 / 100, at.y + box.height * 10 / 100);
    projectile->runAction(engine::Sequence::create(
        {engine::MoveTo::create(1, {at.x + ahead * v.W, at.y}), fightTrace::removeProjectile()}));
    addChild(projectile, 4);
    fightTrace::projectile("spawn", projectile);

    if (!computer) {
        playSound(assets::kZapSound);
        playSound(assets::kMonsterThrowSounds[0]);
    } else if (std::strcmp(computerName, "girl") == 0) {
        playSound(assets::kBluePowerSound);
        playSound(assets::kGirlPowerSound);
    } else {
        playSound(assets::kBluePowerSound);
        playSound(assets::kMonsterThrowSounds[1]);
    }
}

}  // namespace game
