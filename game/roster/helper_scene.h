// The roster registry: the twelve records in roster order, the player's and the computer's
// picks, and the registration of a fighter's frame animations in the animation cache.
//
// Animation keys are stem + action + side suffix ("%s%s%s"): "" for the player's set,
// "computer" for the computer's (yoranpunch, hakkorpunchcomputer). The actions and their frame
// names are those of the asset contract (game/assets.h).
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"
#include "game/assets.h"
#include "game/roster/fighter.h"

namespace game {

// The animation-cache key of one of a fighter's actions.
std::string animationKey(const char* stem, const char* action, const char* suffix);

class HelperScene : public engine::Layer {
public:
    // The one registry, created on first use and never freed.
    static HelperScene* getInstance();
    static HelperScene* create() { return engine::create<HelperScene>(); }
    bool init() override;

    int getFighterCount() const { return int(fighters.size()); }
    // The record at roster index 0 .. 11 (null outside, which no caller passes).
    Fighter* getFighterWithIndex(int index) const;
    void updateFighter1(Fighter* fighter) { fighter1 = fighter; }
    void updateFighter2(Fighter* fighter) { fighter2 = fighter; }

    void createCharectors();
    // Registers the seventeen actions of one fighter under a side suffix ("" or "computer").
    void loadFighterAnimations(const char* stem, const char* suffix);
    // Registers frames first .. last of stem + action as one animation played once, replacing
    // an animation already under the key. Frames missing from the sprite-frame cache are
    // left out; an animation with no frame at all is not registered.
    void loadAnimationWithName(const char* stem, const char* action, int first, int last, float delay,
                               const char* suffix);

    std::vector<engine::RefPtr<Fighter>> fighters;
    Fighter* fighter1 = nullptr;  // the player's pick
    Fighter* fighter2 = nullptr;  // the computer's
};

}  // namespace game
