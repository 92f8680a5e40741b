// The replays list, from the main menu: the kept matches, newest first; touching one plays it
// back (the shell takes over from the end of that frame), "Back" returns to the menu.
#pragma once

#include "engine/scene.h"

namespace game {

class ReplaysScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static ReplaysScene* create() { return engine::create<ReplaysScene>(); }
    bool init() override;
};

}  // namespace game
