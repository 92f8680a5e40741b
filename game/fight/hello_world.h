// The fight layer: one fight scene is one round.
#pragma once

#include "engine/scene.h"
#include "game/roster/fighter.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class HelloWorld : public engine::Layer {
public:
    // A scene with a physics world holding the fight layer (z 1, tag 111) for the two stems,
    // the difficulty, the round number and the round wins so far.
    static engine::Scene* createScene(const char* fighterStem, const char* computerStem, int difficulty, int round,
                                      int fighterWins, int computerWins);
    static HelloWorld* create() { return engine::create<HelloWorld>(); }
    bool init() override;
    void setPhyWorld(engine::PhysicsWorld* world) { physicsWorld = world; }

    engine::PhysicsWorld* physicsWorld = nullptr;
    Fighter* fighterInfo = nullptr;   // borrowed from the registry
    Fighter* computerInfo = nullptr;
    int fighterPowerGains = 0;
};

}  // namespace game
