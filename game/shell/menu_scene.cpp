#include "game/shell/menu_scene.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "game/assets.h"
#include "game/layout.h"
#include "game/fight/training.h"
#include "game/setup/choose_fighter.h"
#include "game/shell/replays_scene.h"

namespace game {

engine::Scene* MenuScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool MenuScene::init() {
    if (!Layer::init()) return false;
    trainingMode = false;  // back at the menu, a fight is a match again
    addLogo();
    setKeypadEnabled(true);
    engine::Audio::getInstance()->playEffect(assets::kPowerLevelSounds[0]);
    return true;
}

void MenuScene::addLogo() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    auto* home = engine::Sprite::create(assets::kHome);
    resizeSprite(home, size.width, size.height);
    home->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    addChild(home, 1);

    auto* play = engine::MenuItemImage::create(assets::kPlayButton.up, assets::kPlayButton.down,
                                               [this](engine::Ref* sender) { next(sender); });
    play->setPosition(origin.x + size.width * 0.5f, origin.y + size.height * 0.2f);
    // Training: the fighters are picked as for a match, and the fight has no rounds.
    auto* training = engine::MenuItemLabel::create(
        engine::Label::createWithTTF(engine::TTFConfig(assets::kTrueTypeFont, 30), "Training",
                                     engine::TextHAlignment::CENTER),
        [this](engine::Ref* sender) {
            trainingMode = true;
            next(sender);
        });
    training->setPosition(origin.x + size.width * 0.4f, origin.y + size.height * 0.07f);
    // Replays: the kept matches, to watch again.
    auto* replays = engine::MenuItemLabel::create(
        engine::Label::createWithTTF(engine::TTFConfig(assets::kTrueTypeFont, 30), "Replays",
                                     engine::TextHAlignment::CENTER),
        [](engine::Ref*) {
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(0.3f, ReplaysScene::createScene()));
        });
    replays->setPosition(origin.x + size.width * 0.6f, origin.y + size.height * 0.07f);
    auto* menu = engine::Menu::create({play, training, replays});
    menu->setPosition(0, 0);
    addChild(menu, 4);
}

void MenuScene::next(engine::Ref*) {
    engine::Scene* selection = ChooseFighter::createScene();
    engine::RefPtr<MenuScene> keep(this);  // the layer leaves its scene below
    removeAllChildren();
    removeFromParentAndCleanup(true);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.3f, selection));
    engine::Audio::getInstance()->playEffect(assets::kPowerLevelSounds[1]);
}

void MenuScene::resizeSprite(engine::Node* node, float w, float h) { resizeNode(node, w, h); }
void MenuScene::resizeLabel(engine::Label* label, float w, float h) { resizeNode(label, w, h); }
void MenuScene::resizeMenuLabel(engine::MenuItemLabel* item, float w, float h) { resizeNode(item, w, h); }

}  // namespace game
