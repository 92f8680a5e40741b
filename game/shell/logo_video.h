// The two splash screens: the maker's logo with its spinning ball, then a full-screen picture
// fading in; they lead into the loading screen.
#pragma once

#include "engine/scene.h"

namespace engine {
class Label;
class MenuItemLabel;
class Sprite;
}  // namespace engine

namespace game {

class Logovideo : public engine::Layer {
public:
    static engine::Scene* createScene();
    static Logovideo* create() { return engine::create<Logovideo>(); }
    bool init() override;
    // The logo and the ball, sliding in from the right.
    void addLogo();

    void resizeSprite(engine::Sprite* sprite, float w, float h);
    void resizeLabel(engine::Label* label, float w, float h);
    void resizeMenuLabel(engine::MenuItemLabel* item, float w, float h);

    engine::Sprite* logoBall = nullptr;

private:
    void tick(float dt);
    void leave();
};

class Logovideo2 : public engine::Layer {
public:
    static engine::Scene* createScene();
    static Logovideo2* create() { return engine::create<Logovideo2>(); }
    bool init() override;
    // The full-screen picture, fading in.
    void addLogo();

    void resizeSprite(engine::Sprite* sprite, float w, float h);
    void resizeLabel(engine::Label* label, float w, float h);
    void resizeMenuLabel(engine::MenuItemLabel* item, float w, float h);

private:
    void tick(float dt);
};

}  // namespace game
