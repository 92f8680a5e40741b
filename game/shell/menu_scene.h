// The main menu: the home picture and the play button that opens character selection.
#pragma once

#include "engine/scene.h"

namespace engine {
class Label;
class MenuItemLabel;
}  // namespace engine

namespace game {

class MenuScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MenuScene* create() { return engine::create<MenuScene>(); }
    bool init() override;
    // The home picture and the play button.
    void addLogo();
    // The play button: on to character selection.
    void next(engine::Ref* sender);
    // Beside the home picture and the play button: the won and lost counts, how to play and
    // the settings.
    void addExtras();
    // The back key: closes an open panel, else asks before the game quits.
    void keyBackClicked() override;
    static constexpr int kRecordTag = 30;
    static constexpr int kExtrasMenuTag = 31;

    void resizeSprite(engine::Node* node, float w, float h);
    void resizeLabel(engine::Label* label, float w, float h);
    void resizeMenuLabel(engine::MenuItemLabel* item, float w, float h);
};

}  // namespace game
