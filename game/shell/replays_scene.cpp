/*
 * Lists the kept matches as touchable labels in two columns and starts the playback of the one
 * touched. init() builds the whole screen once: background, heading, then a single menu holding
 * the rows and the Back item. The list is read only there, so a change to the kept matches shows
 * when the scene is next created.
 */
#include "game/shell/replays_scene.h"

#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "game/assets.h"
#include "game/fight/match_hooks.h"
#include "game/layout.h"
#include "game/ui/panel.h"
#include "game/shell/scene_flow.h"

namespace game {

namespace {
constexpr float kTitleSize = 44, kItemSize = 26;
constexpr int kRows = 10;  // two columns of ten: the twenty kept
}  // namespace

engine::Scene* ReplaysScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool ReplaysScene::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    auto* background = engine::Sprite::create(assets::kSelectBackground);
    resizeNode(background, W, H);
    background->setPosition(origin.x + W / 2, origin.y + H / 2);
    addChild(background, 0);

    const engine::TTFConfig title(assets::kTrueTypeFont, kTitleSize), font(assets::kTrueTypeFont, kItemSize);
    auto* heading = engine::Label::createWithTTF(title, "Replays", engine::TextHAlignment::CENTER);
    heading->setPosition(origin.x + W / 2, origin.y + H * 0.9f);
    addChild(heading, 1);

    std::vector<engine::MenuItem*> items;
    const std::vector<ReplayListing> kept = keptReplays();
    // Matches past the twentieth get no row. The first ten fill the left column from the top, the
    // next ten the right: i = 13 gives column 0.72 and row 3, at 0.78 - 0.186 = 0.594 of the
    // height. The lowest row is at 0.222, clear of Back at 0.1.
    for (size_t i = 0; i < kept.size() && i < 2 * kRows; ++i) {
        auto* label = engine::Label::createWithTTF(font, kept[i].title, engine::TextHAlignment::CENTER);
        // Copied into the callback by value, because `kept` is gone once init() returns and the
        // touch comes later.
        const std::string id = kept[i].id;
        auto* item = engine::MenuItemLabel::create(label, [id](engine::Ref*) { watchReplay(id); });
        const float column = i < kRows ? 0.28f : 0.72f;
        item->setPosition(origin.x + W * column, origin.y + H * (0.78f - 0.062f * float(i % kRows)));
        items.push_back(item);
    }
    if (kept.empty()) {
        auto* none =
            engine::Label::createWithTTF(font, "No match kept yet: play one first", engine::TextHAlignment::CENTER);
        none->setPosition(origin.x + W / 2, origin.y + H / 2);
        addChild(none, 1);
    }
    auto* back =
        engine::MenuItemLabel::create(engine::Label::createWithTTF(title, "Back", engine::TextHAlignment::CENTER),
                                      [](engine::Ref*) { sceneflow::replaysToMenu(); });
    back->setPosition(origin.x + W / 2, origin.y + H * 0.1f);
    items.push_back(back);
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 2);
    return true;
}

void ReplaysScene::keyBackClicked() {
    // The order matters: an open panel takes the key first, then a replay still waiting, and the
    // screen changes only when neither claims it.
    if (Panel::takeBack(this)) return;
    if (giveUpWatching()) return;  // a replay waiting for its files: the list stays
    sceneflow::replaysToMenu();
}

}  // namespace game
