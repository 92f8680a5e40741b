// The loading screen: turning rays, a wait sign and a progress bar while every fighter's
// sprite sheet is loaded; the last texture's completion opens the main menu.
#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {
class Label;
class MenuItemImage;
class Texture2D;
}  // namespace engine

namespace game {

class LoadScene : public engine::Layer {
public:
    static constexpr int kProgressBarTag = 9090;
    static constexpr int kPercentLabelTag = 1003;

    static engine::Scene* createScene();
    static LoadScene* create() { return engine::create<LoadScene>(); }
    bool init() override;

    // Builds the wait sign and starts the preload (sender ignored).
    void loadMode(engine::Ref* sender);
    // Opens the main menu at once, without a transition (sender ignored).
    void backMode(engine::Ref* sender);

    void resizeSprite(engine::Node* node, float w, float h);
    void resizeLabel(engine::Label* label, float w, float h);
    void resizeMenuItemImage(engine::MenuItemImage* item, float w, float h);

private:
    void textureLoaded(engine::Texture2D* texture);
    void lastTextureLoaded(engine::Texture2D* texture);
    void showProgress(float percent, const char* text);
    // In the browser: reads the frame lists the page has brought since the last frame.
    void readArrivedLists();

    std::vector<std::string> _listsComing;   // in the browser, the frame lists not yet in
    std::vector<std::string> _listsAwaited;  // ... and all that were not in at the start
    bool _lastLoaded = false;                // the last load completed while lists were coming
};

}  // namespace game
