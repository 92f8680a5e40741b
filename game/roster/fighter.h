// The fixed description of one roster fighter: asset stem, sounds, projectile, where its four
// attack hit boxes sit on its sprite, and its three combat numbers. Records are set up once
// and then only read.
#pragma once

#include "engine/geometry.h"
#include "engine/ref.h"

namespace game {

class Fighter : public engine::Ref {
public:
    static Fighter* create() { return engine::create<Fighter>(); }
    ~Fighter() override = default;
    // Writes the defaults every roster class starts from; always succeeds.
    virtual bool init();

    // Asset stem, lower case ("yoran"): prefix of the fighter's frame and animation names and
    // of its avatar frames "%savatar.png", "%savatar1.png", "%savatar2.png".
    const char* name = nullptr;
    const char* painSound = nullptr;   // struck by a power projectile
    const char* punchSound = nullptr;  // punch and crouching punch
    const char* kickSound = nullptr;   // kicks, leg sweep, the computer's block reactions
    const char* powerParticleFile = nullptr;

    // Hit-box places in the sprite's own unscaled coordinates (origin lower-left, frame
    // pixels). "Left" is used while the sprite is mirrored (faces left), "Right" while not.
    engine::Vec2 punchPointLeft, punchPointRight;
    engine::Vec2 kickPointLeft, kickPointRight;
    engine::Vec2 sitPunchPointLeft, sitPunchPointRight;
    engine::Vec2 sitKickPointLeft, sitKickPointRight;  // also the computer's leg sweep

    int damage = 0;        // health points per hit (health runs 100 .. 0)
    int damageSpread = 0;  // > 0: the computer's projectile adds a draw modulo this
    int blockRating = 0;   // percent chance of blocking a melee attack unaided
};

}  // namespace game
