#include "game/hud/controls.h"

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/transition.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

// The running fight's HUD when its scene is the one on show (the incoming one of a
// transition), else null.
GameHud* hudOnShow() {
    if (!_hud || !_hud->isRunning()) return nullptr;
    engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
    while (shown && shown->isTransition()) shown = static_cast<engine::TransitionScene*>(shown)->getInScene();
    return shown && _hud->getScene() == shown ? _hud : nullptr;
}

// The pause menu's own button: its one item without a tag.
engine::Node* pauseButton(GameHud* hud) {
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    if (!menu) return nullptr;
    for (engine::Node* item : menu->getChildren())
        if (item->getTag() == engine::Node::INVALID_TAG) return item;
    return nullptr;
}

engine::Node* controlNode(GameHud* hud, const std::string& control) {
    if (control == "left") return hud->getChildByTag(GameHud::kLeftArrowTag);
    if (control == "right") return hud->getChildByTag(GameHud::kRightArrowTag);
    if (control == "up") return hud->getChildByTag(GameHud::kUpArrowTag);
    if (control == "down") return hud->getChildByTag(GameHud::kDownArrowTag);
    if (control == "punch") return hud->punchButton;
    if (control == "kick") return hud->kickButton;
    if (control == "power") return hud->powerButton;
    if (control == "jump") return hud->jumpButton;
    if (control == "block") return hud->blockButton;  // transparent, yet always there
    if (control == "pause") return pauseButton(hud);
    return nullptr;
}

}  // namespace

bool controlPoint(const std::string& control, engine::Vec2* where) {
    GameHud* hud = hudOnShow();
    if (!hud || !where) return false;
    engine::Node* node = controlNode(hud, control);
    if (!node || !node->isVisibleInTree() || !node->getParent()) return false;
    const engine::Rect box = node->getBoundingBox();
    *where = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    return true;
}

}  // namespace game
