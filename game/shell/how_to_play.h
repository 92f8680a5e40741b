// How to play: a panel from the main menu with every control by touch, by keys (the keys of
// the player's settings) and by a game controller, and what the fight's signs mean.
#pragma once

#include "game/ui/panel.h"

namespace game {

class HowToPlay : public Panel {
public:
    static HowToPlay* create() { return engine::create<HowToPlay>(); }
    bool init() override;
};

}  // namespace game
