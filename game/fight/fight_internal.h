// What the fight layer's own source files share: the attacks with a hit box, the two sides
// of a fight, the melee rules, and small helpers for actions and the visible area.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/geometry.h"
#include "game/fight/hello_world.h"
#include "game/roster/fighter.h"

namespace engine {
class ProgressTimer;
namespace trace {
class Fields;
}
}  // namespace engine

namespace game {

inline constexpr const char* kFightMusic = "res/sounds/orvalenshutheme1.mp3";
inline constexpr const char* kBloodEffect = "res/Particles/bloodExplode.plist";

// The visible area, read fresh: (ox, oy) origin, W x H size (1136 x 640 under exact fit).
struct Visible {
    float ox, oy, W, H;
};
inline Visible visibleArea() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    return {origin.x, origin.y, size.width, size.height};
}

// One run of a cached animation (an empty, 0-s run when the key is not registered).
inline engine::Animate* animateOf(const std::string& key) {
    return engine::Animate::create(engine::AnimationCache::getInstance()->getAnimation(key));
}

inline void playSound(const char* file) {
    if (file) engine::Audio::getInstance()->playEffect(file);
}

// A call of one of the layer's routines, as an action step.
inline engine::CallFunc* callRoutine(HelloWorld* layer, void (HelloWorld::*routine)()) {
    return engine::CallFunc::create([layer, routine] { (layer->*routine)(); });
}

// Two moves of half a run each (a jump, a knock-back), for playAction's `alongside`.
inline std::function<engine::FiniteTimeAction*(float)> arc(engine::Vec2 first, engine::Vec2 second) {
    return [first, second](float d) -> engine::FiniteTimeAction* {
        return engine::Sequence::create({engine::MoveBy::create(d / 2, first), engine::MoveBy::create(d / 2, second)});
    };
}

// One of the four attacks with a hit box: the animation word, the hit box's two places on
// the attacker's record (Left while the sprite is mirrored) and the sound it makes.
struct HelloWorld::Attack {
    const char* action;
    engine::Vec2 Fighter::*left;
    engine::Vec2 Fighter::*right;
    const char* Fighter::*sound;
};

inline const HelloWorld::Attack kPunchAttack{"punch", &Fighter::punchPointLeft, &Fighter::punchPointRight,
                                             &Fighter::punchSound};
inline const HelloWorld::Attack kKickAttack{"kick", &Fighter::kickPointLeft, &Fighter::kickPointRight,
                                            &Fighter::kickSound};
inline const HelloWorld::Attack kSitPunchAttack{"sitpunch", &Fighter::sitPunchPointLeft, &Fighter::sitPunchPointRight,
                                                &Fighter::punchSound};
inline const HelloWorld::Attack kSitKickAttack{"sitkick", &Fighter::sitKickPointLeft, &Fighter::sitKickPointRight,
                                               &Fighter::kickSound};

// Switches a hit box on (visible, body enabled) or off.
void setHitBoxLive(engine::Node* hitBox, bool live);

// The fight's events in the trace (fight_trace.cpp); sides are "fighter" and "computer".
namespace fightTrace {
// An action routine of one side starts.
void routine(const char* name, bool computer);
// A hit box is switched on or off (only while its fight runs).
void hitbox(const engine::Node* hitBox, bool on);
// A contact begins: the two body tags as the physics engine gave them, the outcome ("hit",
// "block", "collide", "ignore") and, when a health changed, the damage and the side hurt.
void contact(int a, int b, const char* result, float damage = 0, const char* side = nullptr);
void knockout(bool playerWon);
// "spawn" or "remove"
void projectile(const char* action, const engine::Node* projectile);
// Removes the projectile it runs on, and says so.
engine::FiniteTimeAction* removeProjectile();
// The fighters' fields of the state line, while a fight runs.
void addFighterState(engine::trace::Fields& f);
// One decision of the computer brain, written when it goes out of scope.
struct Brain {
    const char* branch = "busy";
    long sweepDraw = -1;           // arc4random() % 5 of the sweep, when drawn
    const char* answer = nullptr;  // the answer to the player's power move, when there is one
    long answerDraw = -1;          // its lrand48() % 10
    ~Brain();
};
}  // namespace fightTrace

// Everything one side of the fight is bound to. The health fields point into the HUD.
struct HelloWorld::Side {
    bool computer;
    engine::Sprite* sprite;
    Fighter* info;
    bool* idle;     // fighterIdle / computerIdle
    bool* sitting;  // sitting / computerSitting
    int32_t* aura;  // fighterAura / computerAura
    engine::ParticleSystem* aura1;
    engine::ParticleSystem* aura2;
    float* health = nullptr;
    engine::ProgressTimer* healthBar = nullptr;
};

// A melee event: a hit box of the attacker reaching the victim's body.
struct HelloWorld::MeleeRule {
    enum class Gain {
        Hero,      // heroPowerUp(powerGain)
        Computer,  // computerPowerUp(powerGain)
        // The computer's punch: the player's power rises by 10 (uncounted), but only when
        // the hit box is the contact's first shape.
        FighterWhenHitBoxFirst,
    };
    int hitBoxTag;
    int victimTag;
    bool computerAttacks;
    // A standing punch passes over a crouching defender: neither hit nor block.
    bool missesCrouching;
    void (HelloWorld::*block)();
    void (HelloWorld::*reaction)();
    float damageFactor;
    Gain gain;
    int powerGain;
    int auraDrain;
    bool dimLoser;  // the knock-out drops the loser's auras to 1
};

}  // namespace game
