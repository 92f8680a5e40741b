/*
 * Builds the main menu and sends the player on from it. Play and Training share one way out to the
 * fighter selection and differ only in a global flag, which init clears and the Training button
 * sets. Replays leaves through sceneflow by itself, while How to play, Settings and the quit
 * question open as panels on this layer. The back key is offered to an open panel first, and only
 * then raises the question.
 */
#include "game/shell/menu_scene.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "game/assets.h"
#include "game/fight/result_card.h"
#include "game/fight/training.h"
#include "game/layout.h"
#include "game/shell/how_to_play.h"
#include "game/shell/scene_flow.h"
#include "game/ui/panel.h"
#include "game/ui/settings_panel.h"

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
    addExtras();
    setKeypadEnabled(true);
    engine::Audio::getInstance()->playEffect(assets::kPowerLevelSounds[0]);
    return true;
}

// The picture fills the visible area at depth 1, so the buttons at depth 4 and the record at 5 are
// drawn above it.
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
    auto* training =
        engine::MenuItemLabel::create(engine::Label::createWithTTF(engine::TTFConfig(assets::kTrueTypeFont, 30),
                                                                   "Training", engine::TextHAlignment::CENTER),
                                      [this](engine::Ref* sender) {
                                          // Set before next, which takes the player off this
                                          // screen; Play leaves the flag false, as init set it.
                                          trainingMode = true;
                                          next(sender);
                                      });
    training->setPosition(origin.x + size.width * 0.4f, origin.y + size.height * 0.07f);
    // Replays: the kept matches, to watch again.
    auto* replays =
        engine::MenuItemLabel::create(engine::Label::createWithTTF(engine::TTFConfig(assets::kTrueTypeFont, 30),
                                                                   "Replays", engine::TextHAlignment::CENTER),
                                      [](engine::Ref*) { sceneflow::menuToReplays(); });
    replays->setPosition(origin.x + size.width * 0.6f, origin.y + size.height * 0.07f);
    auto* menu = engine::Menu::create({play, training, replays});
    // With the menu at the origin, the positions given to its items are the layer's own
    // coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 4);
}

namespace {

// "Quit the game?" with Quit and Stay; Stay and the back key close it.
class QuitQuestion : public Panel {
public:
    static QuitQuestion* create() { return engine::create<QuitQuestion>(); }
    bool init() override {
        if (!initPanel("Quit the game?", 150, 520, 240)) return false;
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        // Centres 120 either side of the middle and widths of 180 leave a gap of 60 between the
        // buttons and end them 210 out, inside the panel's half width of 260.
        addButton("Quit", size.width / 2 - 120, size.height / 2 - 40, 180, 60,
                  [](engine::Ref*) { engine::Director::getInstance()->end(); });
        addButton("Stay", size.width / 2 + 120, size.height / 2 - 40, 180, 60, [this](engine::Ref*) { close(); });
        return true;
    }
};

}  // namespace

void MenuScene::addExtras() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    // The record is read once, as the menu is built; if no label can be made, the menu goes
    // without it.
    if (auto* record = makeText(recordText(readMatchRecord()), 34, {255, 236, 190})) {
        record->setPosition(origin.x + W / 2, origin.y + H * 0.52f);
        addChild(record, 5, kRecordTag);
    }
    auto* help = makeTextButton("How to play", 210, 52, [this](engine::Ref*) {
        if (auto* panel = HowToPlay::create()) panel->open(this);
    });
    // Half the button's 210 x 52 is added to a margin of 20, as the position is the centre: on a
    // screen 640 high with its origin at 0 that is 125, 594.
    help->setPosition(origin.x + 20 + 105, origin.y + H - 20 - 26);
    auto* settings = makeTextButton("Settings", 210, 52, [this](engine::Ref*) {
        if (auto* panel = SettingsPanel::create()) panel->open(this);
    });
    settings->setPosition(origin.x + W - 20 - 105, origin.y + H - 20 - 26);
    auto* menu = engine::Menu::create({help, settings});
    menu->setPosition(0, 0);
    addChild(menu, 4, kExtrasMenuTag);
}

void MenuScene::keyBackClicked() {
    // True means a panel has used the key, so the quit question does not open on top of it.
    if (Panel::takeBack(this)) return;
#ifndef __EMSCRIPTEN__  // a page in a browser is left, never quit
    if (auto* question = QuitQuestion::create()) question->open(this);
#endif
}

void MenuScene::next(engine::Ref*) {
    engine::RefPtr<MenuScene> keep(this);  // the layer leaves its scene below
    // The children removed here include the menu whose button led to this call, so nothing after
    // it may use them; `keep` holds the layer until the function returns.
    sceneflow::menuToSelection([this] {
        removeAllChildren();
        removeFromParentAndCleanup(true);
    });
    engine::Audio::getInstance()->playEffect(assets::kPowerLevelSounds[1]);
}

void MenuScene::resizeSprite(engine::Node* node, float w, float h) { resizeNode(node, w, h); }
void MenuScene::resizeLabel(engine::Label* label, float w, float h) { resizeNode(label, w, h); }
void MenuScene::resizeMenuLabel(engine::MenuItemLabel* item, float w, float h) { resizeNode(item, w, h); }

}  // namespace game
