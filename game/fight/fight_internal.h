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
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/roster/fighter.h"

namespace engine {
class ProgressTimer;
namespace trace {
class Fields;
}
}  // namespace engine

namespace game {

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

// One of the four attacks with a hit box: the animation word, the hit box of each side, its
// two places on the attacker's record (Left while the sprite is mirrored) and the sound it
// makes. The crouching attacks need the crouch and leave their side free, so that the crouch
// they end in can start.
struct HelloWorld::Attack {
    const char* action;
    int fighterHitBox, computerHitBox;
    engine::Vec2 Fighter::*left;
    engine::Vec2 Fighter::*right;
    const char* Fighter::*sound;
    bool crouching;
};

inline const HelloWorld::Attack kPunchAttack{"punch",
                                             tags::kFighterPunch,
                                             tags::kComputerPunch,
                                             &Fighter::punchPointLeft,
                                             &Fighter::punchPointRight,
                                             &Fighter::punchSound,
                                             false};
inline const HelloWorld::Attack kKickAttack{"kick",
                                            tags::kFighterKick,
                                            tags::kComputerKick,
                                            &Fighter::kickPointLeft,
                                            &Fighter::kickPointRight,
                                            &Fighter::kickSound,
                                            false};
inline const HelloWorld::Attack kSitPunchAttack{"sitpunch",
                                                tags::kFighterSitPunch,
                                                tags::kComputerSitPunch,
                                                &Fighter::sitPunchPointLeft,
                                                &Fighter::sitPunchPointRight,
                                                &Fighter::punchSound,
                                                true};
inline const HelloWorld::Attack kSitKickAttack{"sitkick",
                                               tags::kFighterSitKick,
                                               tags::kComputerSitKick,
                                               &Fighter::sitKickPointLeft,
                                               &Fighter::sitKickPointRight,
                                               &Fighter::kickSound,
                                               true};

// A walking step of dx cut short at the strip's end (walking.cpp): a fighter held against
// the end walks on the spot instead of stepping out and being put back by the walking tick.
float stepInsideStrip(const HelloWorld* layer, const engine::Sprite* walker, float dx);

// Switches a hit box on (visible, body enabled) or off.
void setHitBoxLive(engine::Node* hitBox, bool live);

// The fight's events in the trace (fight_trace.cpp); sides are "fighter" and "computer".
namespace fightTrace {
// An action routine of one side starts (its guard let it): named as the code names it,
// "make" + "Fighter" or "Computer" + the action word in camel case ("sitpunch":
// makeFighterSitPunch; "walkreverse", "quetchan" for the reverse walk and the leg sweep).
void routine(bool computer, const char* action);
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

// Everything one side of the fight is bound to: what the action routines (actions.cpp) and
// the combat resolution (contact.cpp, melee.cpp, projectiles.cpp) act on. Where the two sides
// play differently and it is a number or a flag, it is here; the rest is a branch on
// `computer` in actions.cpp.
struct HelloWorld::Side {
    bool computer;
    engine::Sprite* sprite;
    Fighter* info;
    const char* name;    // the asset stem: fighterName / computerName
    const char* suffix;  // of its animation keys: "" / "computer"
    bool* idle;          // fighterIdle / computerIdle
    bool* sitting;       // sitting / computerSitting
    bool* jumping;       // fighterJumping / computerJumping
    // Only the player has these two: its walk is held with the joystick (the computer's is
    // one step at a time), and the brain watches for the player's power move to answer it.
    bool* walking;        // walking / none
    bool* startingPower;  // fighterStartingPower / none
    int32_t* aura;        // fighterAura / computerAura
    engine::ParticleSystem* aura1;
    engine::ParticleSystem* aura2;
    void (HelloWorld::*idleRoutine)();  // what most actions end in
    void (HelloWorld::*sitRoutine)();   // what a crouching attack ends in
    void (HelloWorld::*powerThrow)();   // at 80 % of the power move
    // One walking step, in parts of the visible width: the computer's is shorter, so that the
    // player can outpace it.
    float walkStep;
    // The second move of a jump, in parts of the visible height (the first rises 60 % or
    // 70 %); gravity lands both sides on the floor whatever it is.
    float jumpFall;
    // The computer's blocks are heard (its kick sound), so that the player knows a blow was
    // stopped; the player's are silent.
    const char* Fighter::*blockSound;
    // Defending against a melee hit, a side blocks when a draw of 0 to 99 does not beat its
    // block rating divided by this: the player defends with a third of its rating, so that the
    // computer's blows land more often than they would against the record's own figure. The
    // quotient's whole part is the threshold (20 / 3 = 6); the computer's is 1 except at easy.
    float blockDivisor;
    float* health = nullptr;  // both point into the HUD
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
