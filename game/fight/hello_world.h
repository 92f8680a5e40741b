// The fight layer: one fight scene is one round.
//
// The scene holds an empty backdrop layer (z 0), this layer (z 1, tag 111) and the HUD (z 2).
// This layer holds the arena, the two combatants with their hit boxes and shadows, and runs
// the round: the round start 2.5 s after creation, the walking tick every 0.02 s, the
// computer brain every 0.2 s from the round start, and the round transition 3 s after a
// knock-out. Its routines live in one file per concept:
//
//   hello_world.cpp      scene and layer creation, the arena
//   bodies.cpp           the combatants, their hit boxes, shadows and auras
//   rounds.cpp           round start, round transition, result files
//   actions.cpp          the action routines of both sides, the leg sweep
//   power.cpp            the power throws
//   walking.cpp          the walking tick: ground, joystick, arena bounds, facing, scrolling
//   contact.cpp          contact classification, damage and knock-out
//   melee.cpp            punches and kicks landing or blocked
//   projectiles.cpp      power projectiles clashing, hitting, blocked
//   brain.cpp            the computer brain
//   approach.cpp         the approach manoeuvres
//
// The touch callbacks are the joystick's (game/hud/touch_joystick.cpp).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"
#include "game/roster/fighter.h"

namespace engine {
class Event;
class FiniteTimeAction;
class Node;
class ParticleSystem;
class PhysicsContact;
class PhysicsWorld;
class Sprite;
class Touch;
}  // namespace engine

namespace game {

// Physics body tags; the hit-box markers carry the same number as their node tag.
namespace tags {
inline constexpr int kFightLayer = 111;  // node tag of the fight layer in its scene
inline constexpr int kFighterBody = 101;
inline constexpr int kComputerBody = 102;
inline constexpr int kFighterProjectile = 201;
inline constexpr int kComputerProjectile = 202;
inline constexpr int kFighterPunch = 301;
inline constexpr int kComputerPunch = 302;
inline constexpr int kFighterSitPunch = 401;
inline constexpr int kComputerSitPunch = 402;
inline constexpr int kFighterKick = 501;
inline constexpr int kComputerKick = 502;
inline constexpr int kFighterSitKick = 601;
inline constexpr int kComputerSitKick = 602;
inline constexpr int kArenaEdge = 1010;
inline constexpr int kFighterShadow = 9234;
inline constexpr int kComputerShadow = 9232;
}  // namespace tags

class HelloWorld : public engine::Layer {
public:
    // A scene with a physics world holding the backdrop, a new fight layer for the two stems,
    // the difficulty, the round number and the round wins so far, and a new HUD.
    static engine::Scene* createScene(const char* fighterStem, const char* computerStem, int difficulty, int round,
                                      int fighterWins, int computerWins);
    static HelloWorld* create() { return engine::create<HelloWorld>(); }
    ~HelloWorld() override;
    // Resets the fight state, builds the arena and both combatants, connects touches and
    // contacts and starts the round's timers.
    bool init() override;

    // ---- touches (the joystick, game/hud/touch_joystick.cpp) -----------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // A touch the platform takes back ends as if lifted where it last was.
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // The touch ids of the finger holding the joystick and of the one that began on the block
    // area, while they are down: two thumbs each keep their own control.
    std::optional<int> joystickFinger, blockFinger;

    // ---- contacts (contact.cpp) ----------------------------------------------------------
    // true: the pair collides as usual; false: the engine ignores it.
    virtual bool onContactBegin(engine::PhysicsContact& contact);
    virtual void onContactSeparate(engine::PhysicsContact& contact);

    // ---- creation (hello_world.cpp, bodies.cpp) ------------------------------------------
    // Keeps the scene's world and gives it the fight's gravity, (0, -980).
    void setPhyWorld(engine::PhysicsWorld* world);
    void loadGameContent();
    void loadFighterAnimations(const char* stem);   // the player's set, suffix ""
    void loadComputerAnimations(const char* stem);  // the computer's set, suffix "computer"
    void setStage();
    // The backdrop's ground under the arena, on to the screen's bottom (node tag kGroundTag).
    static constexpr int kGroundTag = 77;
    static void fillGround(engine::Layer* backdrop, HelloWorld* layer);
    void createFighter();
    void createComputer();
    void resizeNode(engine::Node* node, float w, float h);

    // ---- the round (rounds.cpp) ----------------------------------------------------------
    void roundStart(float dt);
    void roundTransition(float dt);
    // Drops a knock-out's pending round transition: the pause menu has left the fight.
    void cancelRoundTransition();
    // The match is over: the result card over the fight, then the scene `next` builds.
    void showResultCard(bool playerWon, int playerRounds, int computerRounds, std::function<void()> next);
    // The number a result file holds; 0 when it is missing, cannot be read or does not
    // start with one.
    static int readFile(const std::string& path);
    // Replaces the file's content (atomically: a crash leaves the old count or the new one).
    static void saveFile(const std::string& path, const std::string& text);
    // Adds one to the count in the writable directory's file `name` ("\lastWon.txt"), under
    // a lock on the folder; a file that is there but cannot be read is left as it is (one
    // log line), never reset.
    static void countResult(const char* name);

    // ---- the player's actions (actions.cpp) ----------------------------------------------
    void makeFighterIdle();
    void makeFighterWalk();
    void makeFighterWalkReverse();
    void makeFighterPunch();
    void makeFighterKick();
    void makeFighterSitPunch();
    void makeFighterSitKick();
    void makeFighterSit();
    void makeFighterJump();
    void makeFighterPower();
    void makeFighterBlockLow();
    void makeFighterBlockHigh();
    void makeFighterPunchHit();
    void makeFighterKickHit();
    void makeFighterSitHit();
    void makeFighterPowerHit();
    void makeFighterWon();

    // ---- the computer's actions (actions.cpp) --------------------------------------------
    void makeComputerIdle();
    void makeComputerWalk();
    void makeComputerWalkReverse();
    void makeComputerPunch();
    void makeComputerKick();
    void makeComputerSitPunch();
    void makeComputerSitKick();
    // The crouch a crouching attack ends in.
    void makeComputerSit();
    void makeComputerJump();
    void makeComputerPower();
    void makeComputerBlockLow();
    void makeComputerBlockHigh();
    void makeComputerPunchHit();
    void makeComputerKickHit();
    void makeComputerSitHit();
    void makeComputerPowerHit();
    void makeComputerWon();
    // The leg sweep.
    void makeComputerQuetChan();

    // ---- power throws (power.cpp), at 80 % of the power move ------------------------------
    void fighterPowerThrow();
    void computerPowerThrow();

    // ---- walking (walking.cpp) -----------------------------------------------------------
    void walkingTick(float dt);
    // Slides a fighter resting on the other's head off it: part of the walking tick, and on its
    // own every 0.02 s after the knock-out (which stops the tick), so a loser that falls onto
    // the winner does not lie there until the next round.
    void slideOffTick(float dt);
    // After every physics step, while the walking tick runs: both inside the arena's strip
    // again, as the tick keeps them (it runs in five frames of six, before the step).
    void afterPhysicsStep();

    // ---- the computer opponent (brain.cpp, approach.cpp) ---------------------------------
    void computerBrain(float dt);
    void aiQuayTrai();  // the player faces right
    void aiQuayPhai();  // the player faces left

    // ---- fields ----------------------------------------------------------------------------
    engine::PhysicsWorld* physicsWorld = nullptr;
    Fighter* fighterInfo = nullptr;  // borrowed from the registry
    Fighter* computerInfo = nullptr;
    int fighterPowerGains = 0;  // the player's power gains since the brain last looked
    engine::Sprite* stageSprite = nullptr;
    engine::Sprite* fighterSprite = nullptr;
    engine::Sprite* computerSprite = nullptr;
    // Kept by the layer, in no node: their emission rates follow the aura counters.
    engine::ParticleSystem* fighterAura1 = nullptr;
    engine::ParticleSystem* fighterAura2 = nullptr;
    engine::ParticleSystem* computerAura1 = nullptr;
    engine::ParticleSystem* computerAura2 = nullptr;
    engine::Sprite* fighterShadow = nullptr;
    engine::Sprite* computerShadow = nullptr;

    // ---- shared by the fight's own sources (fight_internal.h) -----------------------------
    struct Side;       // everything one side of the fight is bound to
    struct Attack;     // one of the four attacks with a hit box
    struct MeleeRule;  // a hit box reaching the other fighter's body

private:
    Side fighterSide();
    Side computerSide();
    // The action routines of both sides (actions.cpp); the make... members above are one
    // line each, naming the side.
    void standIdle(const Side& side);
    // The leg sweep's hit box reaches the player's body (the easier levels' sweep, actions.cpp).
    bool sweepReaches(const engine::Node* hitBox) const;
    void walk(const Side& side, bool backwards);
    void attack(const Side& side, const Attack& attack);
    void crouch(const Side& side);
    void jump(const Side& side);
    void power(const Side& side);
    void block(const Side& side, const char* action);
    void react(const Side& side, const char* action);
    void reel(const Side& side);
    void win(const Side& winner, const Side& loser);
    void showBlockHint();
    // Stops the sprite's actions and plays one run of the side's animation, then `then` (none:
    // the sprite stays on the last frame). A move made of the run's duration goes with it
    // (`alongside`, given the duration); it is started first, so that it ends in the same frame
    // as the run rather than being stopped by what follows. Returns the duration in seconds.
    float playAction(const Side& side, const char* action, void (HelloWorld::*then)(),
                     const std::function<engine::FiniteTimeAction*(float)>& alongside = nullptr);
    // Makes the combatant of one side (bodies.cpp).
    engine::Sprite* createCombatant(bool computer);
    // A record for a stem when the registry holds none (hello_world.cpp).
    Fighter* recordFor(Fighter* picked, const char* stem);
    void throwPower(bool computer);

    // Combat resolution (contact.cpp, melee.cpp, projectiles.cpp).
    void showHealth(const Side& victim);
    void drainAura(const Side& victim, int amount);
    void knockOutCheck(const Side& victim, bool dimLoser);
    void knockOut(bool playerWon, bool dimLoser);
    // The outcome of a contact between bodies tagged t1 and t2; true: they collide.
    bool classifyContact(int t1, int t2, engine::Node* n1, engine::Node* n2);
    void resolveMelee(const MeleeRule& rule, engine::Node* hitBox, bool hitBoxFirst);
    void projectileClash(engine::Node* first, engine::Node* second, bool fighterProjectileFirst);
    void computerProjectileHitsFighter(engine::Node* projectile);
    void fighterProjectileHitsComputer(engine::Node* projectile, bool computerBodyFirst);
    // A particle effect that removes itself after `life` seconds.
    engine::ParticleSystem* addEffect(engine::Node* parent, const char* file, float scale, const engine::Vec2& at,
                                      float life, int z);

    std::vector<engine::RefPtr<engine::Ref>> _auras;  // the four aura effects
    // The contact being resolved, for its trace line: what came of it ("hit" or "block", set
    // by the resolvers) and the knock-out it caused, written after the contact's own line.
    struct ContactNote {
        bool resolving = false;
        const char* result = nullptr;
        bool knockout = false, playerWon = false;
    } _contact;
    std::vector<engine::RefPtr<Fighter>> _standInRecords;
};

// A combatant's box: the size its body was made from (its idle frame's, scaled). An attack's
// frames may be wider or narrower than the others (each as its hit-box points need), so what
// measures a combatant (the strip's ends, the head slide, the reach, the knock-back, the
// projectile, the bots) reads this box, which no frame changes; the sprite's own box where it
// has no body.
engine::Size combatantBox(const engine::Sprite* sprite);

}  // namespace game
