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
}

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

// A walking step of dx cut short at the strip's end (walking.cpp): a fighter held against
// the end walks on the spot instead of stepping out and being put back by the walking tick.
float stepInsideStrip(const HelloWorld* layer, const engine::Sprite* walker, float dx);

// Switches a hit box on (visible, body enabled) or off.
void setHitBoxLive(engine::Node* hitBox, bool live);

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
