#include "game/shell/load_scene.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/action.h"
#include "engine/asset_stream.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"
#include "engine/texture.h"
#include "game/assets.h"
#include "game/fight/match_state.h"
#include "game/layout.h"
#include "game/shell/scene_flow.h"

namespace game {

namespace {

// The last texture queued, so its completion comes after all the others.
constexpr const char* kLastTexture = assets::kDownArrow.down;
// Each completion fills an equal share of the bar: the twelve fighters' pictures and the
// last one make it 100 %.
constexpr float kShareOfOneLoad = 100.0f / float(std::size(assets::kPreloadPictures) + 1);

}  // namespace

engine::Scene* LoadScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool LoadScene::init() {
    if (!Layer::init()) return false;
    progressValue = 0;
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    auto* rays = engine::Sprite::create(assets::kLoadingRays);
    resizeSprite(rays, W * 1.25f, W * 1.25f);
    rays->setPosition(origin.x + W / 2, origin.y + H / 2);

    auto* barBack = engine::Sprite::create(assets::kHealthBarBack);
    barBack->setColor(engine::Color3B::RED);
    resizeSprite(barBack, W * 30 / 100, H * 6 / 100);
    barBack->setPosition(origin.x + W / 2, origin.y + barBack->getBoundingBox().size.height / 2);

    auto* bar = engine::ProgressTimer::create(engine::Sprite::create(assets::kHealthBar));
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(progressValue);
    resizeSprite(bar, W * 30 / 100, H * 6 / 100);
    const engine::Rect barBox = bar->getBoundingBox();
    bar->setPosition(origin.x + W / 2, origin.y + barBox.size.height / 2);

    // Placed from its widest text, so that the percentage never runs into the bar.
    auto* percent = engine::Label::createWithTTF("100% Done", assets::kTrueTypeFont, 32, engine::Size(),
                                                 engine::TextHAlignment::RIGHT);
    const float labelWidth = percent->getBoundingBox().size.width;
    percent->setPosition(bar->getPositionX() + barBox.size.width / 2 + labelWidth / 2, bar->getPositionY());
    percent->setString("0%");

    addChild(rays, 0);
    addChild(bar, 40, kProgressBarTag);
    addChild(barBack, 39);
    addChild(percent, 41, kPercentLabelTag);
    rays->runAction(engine::RepeatForever::create(engine::RotateBy::create(20, 360)));

    auto* loading = engine::Label::createWithBMFont(assets::kLoadingFont, "Loading Game...",
                                                    engine::TextHAlignment::LEFT, 0, engine::Vec2());
    loading->setScale(H * 0.2f / 100);
    loading->setPosition(origin.x + W / 2, origin.y + H * 75 / 100);
    addChild(loading, 2);

    loadMode(nullptr);
    return true;
}

void LoadScene::loadMode(engine::Ref*) {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    auto* wait = engine::Sprite::create(assets::kWaitSign);
    resizeSprite(wait, size.height * 20 / 100, size.height * 20 / 100);
    wait->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    addChild(wait, 100);
    wait->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.5f, 360)));

    // The completions hold the layer, so a screen dropped before its loads finish (the shell
    // opened another screen first) is never reached through a dangling pointer; a screen
    // that is not running ignores them.
    auto* textures = engine::TextureCache::getInstance();
    engine::RefPtr<LoadScene> self(this);
    // One texture per fighter, queued before the sheets that use them.
    for (const char* stem : assets::kPreloadPictures)
        textures->addImageAsync(assets::sheetPicture(stem), [self](engine::Texture2D* t) { self->textureLoaded(t); });

    // In the browser a frame list may still be on its way (the page fetches them beside the
    // program): those are read as they come in, and the bar shows their download.
    auto* frames = engine::SpriteFrameCache::getInstance();
    _listsComing.clear();
    for (const char* stem : assets::kPreloadLists) {
        const std::string list = assets::sheetList(stem);
        if (engine::stream::isComing(list)) _listsComing.push_back(list);
        else frames->addSpriteFramesWithFile(list);
    }
    _listsAwaited = _listsComing;
    if (!_listsComing.empty()) schedule([this](float) { readArrivedLists(); }, 0, "frameLists");

    textures->addImageAsync(kLastTexture, [self](engine::Texture2D* t) { self->lastTextureLoaded(t); });
}

void LoadScene::readArrivedLists() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    const engine::stream::Progress progress = engine::stream::progressOf(_listsAwaited);
    for (auto it = _listsComing.begin(); it != _listsComing.end();) {
        if (engine::stream::isComing(*it)) {
            ++it;
        } else {
            frames->addSpriteFramesWithFile(*it);
            it = _listsComing.erase(it);
        }
    }
    if (_listsComing.empty()) {
        unschedule("frameLists");
        if (_lastLoaded) lastTextureLoaded(nullptr);
        return;
    }
    if (progress.bytesTotal > 0) {
        progressValue = std::min(99.0f, float(99 * progress.bytesIn / progress.bytesTotal));
        showProgress(progressValue, (std::to_string(int(progressValue)) + "%").c_str());
    }
}

// A progress-to of 0 s shows its value only from the next action step, which for the last
// load comes after the menu has replaced this screen; the gauge is set at once as well, so
// that every drawn frame shows the current value.
void LoadScene::showProgress(float percent, const char* text) {
    if (auto* bar = dynamic_cast<engine::ProgressTimer*>(getChildByTag(kProgressBarTag))) {
        bar->runAction(engine::ProgressTo::create(0, percent));
        bar->setPercentage(percent);
    }
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kPercentLabelTag))) label->setString(text);
}

void LoadScene::textureLoaded(engine::Texture2D*) {
    if (!isRunning() || !_listsComing.empty()) return;  // the bar shows the lists' download
    if (progressValue < 99) {
        progressValue = std::min(progressValue + kShareOfOneLoad, 99.0f);
        showProgress(progressValue, (std::to_string(int(progressValue)) + "%").c_str());
    }
}

void LoadScene::lastTextureLoaded(engine::Texture2D*) {
    if (!isRunning()) return;
    if (!_listsComing.empty()) {  // the selection needs every list: on once they are in
        _lastLoaded = true;
        return;
    }
    engine::printOut("Done\n");
    progressValue = 100;
    showProgress(100, "100% Done");
    backMode(nullptr);
}

void LoadScene::backMode(engine::Ref*) { sceneflow::loadingToMenu(); }

void LoadScene::resizeSprite(engine::Node* node, float w, float h) { resizeNode(node, w, h); }
void LoadScene::resizeLabel(engine::Label* label, float w, float h) { resizeNode(label, w, h); }
void LoadScene::resizeMenuItemImage(engine::MenuItemImage* item, float w, float h) { resizeNode(item, w, h); }

}  // namespace game
