/*
 * Lets the player pick two fighters, then hands over to the versus screen, or goes back to the
 * menu. init builds the avatar menu from the registry; fighterSelected handles both picks, told
 * apart by pickCount, stores them in the registry and asks for their files early. The second pick
 * starts a wait that ends in goToVersus, which skipWait can reach sooner and the file wait can
 * call again. _secondPickFrame marks that the wait has begun, and _leaving lets one exit win over
 * later calls.
 */
#include "game/setup/choose_fighter.h"

#include <string>

#include "engine/action.h"
#include "engine/asset_stream.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/touch.h"
#include "game/assets.h"
#include "game/fight/match_state.h"
#include "game/layout.h"
#include "game/roster/helper_scene.h"
#include "game/setup/file_wait.h"
#include "game/shell/scene_flow.h"
#include "game/ui/panel.h"

namespace game {

namespace {
engine::Sprite* avatarFrame(const char* stem, const char* suffix) {
    return engine::Sprite::createWithSpriteFrameName(assets::avatarFrame(stem, suffix));
}
}  // namespace

engine::Scene* ChooseFighter::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool ChooseFighter::init() {
    if (!Layer::init()) return false;
    pickCount = 0;
    chosenDifficulty = 1;
    setKeypadEnabled(true);

    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    auto* background = engine::Sprite::create(assets::kSelectBackground);
    resizeSprite(background, W, H);
    background->setPosition(origin.x + W / 2, origin.y + H / 2);
    addChild(background, 1);

    auto* title = engine::Sprite::create(assets::kSelectTitle);
    title->setPosition(origin.x + W / 2, origin.y + H * 0.9f);
    addChild(title, 1);

    fighterMenu = engine::Menu::create();
    HelperScene* registry = HelperScene::getInstance();
    const int count = registry->getFighterCount();
    for (int i = 1; i <= count; ++i) {
        const Fighter* fighter = registry->getFighterWithIndex(i - 1);
        engine::Sprite* normal = avatarFrame(fighter->name, "1");
        engine::Sprite* selected = avatarFrame(fighter->name, "2");
        engine::Sprite* disabled = avatarFrame(fighter->name, "2");
        auto* item = engine::MenuItemSprite::create(normal, selected, disabled,
                                                    [this](engine::Ref* sender) { fighterSelected(sender); });
        // An avatar that could not be built leaves its cell empty: column and row come from i, so
        // the others keep their places.
        if (!item) continue;
        // Cells fill from left to right, three to a row. With i = 5 and a 100 x 100 box: column 1,
        // row 1, so x = 1 * 120 + 150 = 270 and y = 480 - 1 * 120 = 360.
        const int col = (i - 1) % 3, row = (i - 1) / 3;
        const engine::Size box = item->getBoundingBox().size;
        item->setPosition(col * (box.width + kGridGap) + kGridLeft, kGridTop - row * (box.height + kGridGap));
        // The tag is the registry index plus one, and fighterSelected takes the one off again. The
        // back button's tag, 20, must stay outside this range.
        fighterMenu->addChild(item, 1, i);
    }

    auto* back = engine::MenuItemImage::create(assets::kBackButton.up, assets::kBackButton.down,
                                               [this](engine::Ref* sender) { goToMenu(sender); });
    resizeSprite(back, H * 20 / 100, H * 10 / 100);
    back->setPosition(origin.x + W * 15 / 100, origin.y + H * 90 / 100);
    back->setTag(kBackButtonTag);
    fighterMenu->addChild(back);

    // With the menu at 0, 0 its items' positions are the layer's own coordinates, which fixed
    // targets such as 907, 437 count on.
    fighterMenu->setPosition(0, 0);
    addChild(fighterMenu, 4, kMenuTag);

    if (auto* prompt = makeText("Pick your fighter", 32, {255, 236, 190})) {
        prompt->setPosition(origin.x + W * 0.6f, origin.y + H * 0.82f);
        addChild(prompt, 5, kPromptTag);
    }
    // Once both are picked, a tap anywhere (or Enter, which taps where nothing is) goes on.
    auto* taps = engine::EventListenerTouchAllAtOnce::create();
    taps->onTouchesBegan = [this](const std::vector<engine::Touch*>&, engine::Event*) { skipWait(); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(taps, this);
    return true;
}

// A label that shows once the pick has arrived, above its place.
void ChooseFighter::markPick(const char* text, int tag, float y) {
    auto* label = makeText(text, 30, {255, 214, 64});
    if (!label) return;
    label->setPosition(907, y);  // the picks' column
    // Unseen for 0.7 s, the time the avatar takes to grow (0.2 s) and travel (0.5 s), then faded
    // in over 0.2 s.
    label->setOpacity(0);
    label->runAction(engine::Sequence::create({engine::DelayTime::create(0.7f), engine::FadeIn::create(0.2f)}));
    addChild(label, 100, tag);
}

void ChooseFighter::skipWait() {
    // Does nothing before the second pick, once the screen is leaving, or while the file wait is
    // already retrying by itself.
    if (_secondPickFrame < 0 || _leaving || _waitingForFiles) return;
    // After a second pick at frame 200, taps up to frame 217 are ignored as part of the same
    // press; one at frame 218 goes on.
    if (engine::Director::getInstance()->getTotalFrames() - _secondPickFrame < kRepeatGuardFrames) return;
    stopAllActions();  // the 3-s wait
    goToVersus();
}

void ChooseFighter::keyBackClicked() {
    if (_leaving) return;
    // After the second pick the back key goes forward, just as a tap does; before it, the key
    // returns to the menu.
    if (_secondPickFrame >= 0) {
        skipWait();
        return;
    }
    goToMenu(nullptr);
}

void ChooseFighter::fighterSelected(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    const long now = engine::Director::getInstance()->getTotalFrames();
    // The start value of -1000 lets the first pick through even at frame 0. After a pick at frame
    // 100, one at 117 is dropped and one at 118 counts.
    if (now - _lastPickFrame < kRepeatGuardFrames) return;  // the same press twice
    _lastPickFrame = now;
    engine::Audio::getInstance()->playEffect(assets::kZapSound);
    fighterMenu->reorderChild(item, 999);  // above the other avatars while it moves
    item->setEnabled(false);               // the same fighter cannot be picked twice
    HelperScene* registry = HelperScene::getInstance();
    Fighter* picked = registry->getFighterWithIndex(item->getTag() - 1);

    if (pickCount == 0) {
        item->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.2f), engine::MoveTo::create(0.5f, {907, 437})}));
        registry->updateFighter1(picked);
        // Asks for this fighter's sheet now, so that the time spent choosing an opponent is used
        // for loading it.
        engine::stream::bringFirst({assets::sheetPicture(picked->name)});
        pickCount = 1;
        // Half the avatar's height once grown to 1.2. For a height of 100 that is 60, so the label
        // stands at 437 + 60 + 18 = 515, clear of the picture.
        const float half = item->getContentSize().height * 1.2f / 2;
        markPick("You", kYouTag, 437 + half + 18);
        if (auto* prompt = dynamic_cast<engine::Label*>(getChildByTag(kPromptTag)))
            prompt->setString("Pick your opponent");
    } else if (pickCount == 1) {
        auto* versus = engine::Sprite::create(assets::kVersus);
        versus->setPosition(912, 300);
        versus->setOpacity(0);
        versus->setScale(0.3f);
        addChild(versus, 99);
        versus->runAction(engine::FadeTo::create(0.5f, 255));

        item->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.2f), engine::MoveTo::create(0.5f, {907, 160})}));
        registry->updateFighter2(picked);
        // The match's files before anything else, and nothing else until its fight begins.
        if (registry->fighter1) engine::stream::bringFirst(filesOfAMatch(registry->fighter1->name, picked->name), true);
        // Back to 0 although both picks are made: from here _secondPickFrame tells the state, and
        // the disabled menu keeps a third pick from starting over.
        pickCount = 0;
        _secondPickFrame = now;
        const float half = item->getContentSize().height * 1.2f / 2;
        // Below the avatar this time: for a height of 100, 160 - 60 - 18 = 82.
        markPick("Opponent", kOpponentTag, 160 - half - 18);
        if (engine::Node* prompt = getChildByTag(kPromptTag)) prompt->setVisible(false);
        // The wait runs as an action of the layer itself, which is why skipWait can cancel it with
        // stopAllActions.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(3), engine::CallFunc::create([this] { goToVersus(); })}));
        // The avatars not picked spin out: a full turn from upright to 360 degrees (a turn by
        // 360, since a rotate-to takes the short way and would not move them), then a fade.
        for (engine::Node* child : fighterMenu->getChildren()) {
            auto* other = dynamic_cast<engine::MenuItem*>(child);
            // The two picks, disabled when they were chosen, and the back button stay as they are.
            // Turn and fade take 2 s together, so they end before the wait does.
            if (!other || !other->isEnabled() || other->getTag() == kBackButtonTag) continue;
            other->runAction(engine::Sequence::create({engine::RotateBy::create(1, 360), engine::FadeOut::create(1)}));
        }
        fighterMenu->setEnabled(false);  // nothing responds until the versus screen opens
    }
}

bool ChooseFighter::versusFilesAreIn() {
    HelperScene* registry = HelperScene::getInstance();
    // With a pick missing there are no names to build a file list from, so nothing is waited for.
    if (!registry->fighter1 || !registry->fighter2) return true;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // The flag keeps skipWait out while files are coming. The callback enters goToVersus again,
    // which repeats this check and so clears the flag once they are in.
    _waitingForFiles = !filesAreIn(this, filesOfTheVersus(registry->fighter1->name, registry->fighter2->name),
                                   origin.x + size.width * 0.4f, [this] { goToVersus(); });
    return !_waitingForFiles;
}

void ChooseFighter::goToVersus() {
    if (_leaving) return;
    if (!versusFilesAreIn()) return;  // tried again each frame until they are
    // Set after the file check: set any earlier, the retry would stop at the first test and the
    // screen would never change.
    _leaving = true;
    // Removal from the parent may drop the last other reference; this one keeps the object alive
    // until the function returns.
    engine::RefPtr<ChooseFighter> keep(this);  // the layer leaves its scene below
    removeAllChildren();
    removeFromParentAndCleanup(true);
    sceneflow::selectionToVersus();
}

void ChooseFighter::goToMenu(engine::Ref*) {
    if (_leaving) return;
    _leaving = true;
    engine::RefPtr<ChooseFighter> keep(this);
    // The clean-up is handed over as a callback, so selectionToMenu decides when the layer's nodes
    // go.
    sceneflow::selectionToMenu([this] {
        removeAllChildren();
        removeFromParentAndCleanup(true);
    });
}

void ChooseFighter::resizeSprite(engine::Node* node, float w, float h) { resizeNode(node, w, h); }

}  // namespace game
