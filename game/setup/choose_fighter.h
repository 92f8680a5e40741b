// Character selection: a 3 x 4 grid of avatars; the first tap picks the player's fighter, the
// second the opponent, and 3 s later the versus screen opens.
#pragma once

#include "engine/scene.h"

namespace engine {
class Menu;
}

namespace game {

class ChooseFighter : public engine::Layer {
public:
    static constexpr int kMenuTag = 98;
    static constexpr int kBackButtonTag = 20;
    // Fixed design coordinates of the grid (not scaled to the visible size).
    static constexpr float kGridLeft = 150, kGridTop = 480, kGridGap = 20;

    static engine::Scene* createScene();
    static ChooseFighter* create() { return engine::create<ChooseFighter>(); }
    ~ChooseFighter() override = default;
    bool init() override;

    void resizeSprite(engine::Node* node, float w, float h);

    int pickCount = 0;                    // 0 before the first pick and after the second
    engine::Menu* fighterMenu = nullptr;  // the twelve avatars (tags 1 .. 12) and the back button

private:
    void fighterSelected(engine::Ref* sender);
    void goToVersus();
    void goToMenu(engine::Ref* sender);
};

}  // namespace game
