// The replays list, from the main menu: the kept matches, newest first; touching one plays it
// back (the shell takes over from the end of that frame), "Back" returns to the menu. One that
// cannot be played is said over the list, which stays.
#pragma once

#include "engine/scene.h"

namespace game {

class ReplaysScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static ReplaysScene* create() { return engine::create<ReplaysScene>(); }
    bool init() override;
    // Escape or a controller's Back: an open panel takes it (a problem said), else the menu.
    void keyBackClicked() override;
};

}  // namespace game
