#include "game/hud/controls.h"

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/transition.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

constexpr const char* kNames[] = {"left", "right", "up", "down", "punch", "kick", "power", "jump", "block", "pause"};
static_assert(std::size(kNames) == kAllControls.size());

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

engine::Node* controlNode(GameHud* hud, Control control) {
    switch (control) {
        case Control::Left: return hud->getChildByTag(GameHud::kLeftArrowTag);
        case Control::Right: return hud->getChildByTag(GameHud::kRightArrowTag);
        case Control::Up: return hud->getChildByTag(GameHud::kUpArrowTag);
        case Control::Down: return hud->getChildByTag(GameHud::kDownArrowTag);
        case Control::Punch: return hud->punchButton;
        case Control::Kick: return hud->kickButton;
        case Control::Power: return hud->powerButton;
        case Control::Jump: return hud->jumpButton;
        case Control::Block: return hud->blockButton;  // transparent, yet always there
        case Control::Pause: return pauseButton(hud);
    }
    return nullptr;
}

// Faded controls are drawn at this opacity (of 255).
constexpr unsigned char kFadedOpacity = 70;

}  // namespace

const char* controlName(Control control) { return kNames[size_t(control)]; }

std::optional<Control> controlNamed(std::string_view name) {
    for (Control c : kAllControls)
        if (name == controlName(c)) return c;
    return std::nullopt;
}

bool controlPoint(Control control, engine::Vec2* where) {
    GameHud* hud = hudOnShow();
    if (!hud || !where) return false;
    engine::Node* node = controlNode(hud, control);
    if (!node || !node->isVisibleInTree() || !node->getParent()) return false;
    const engine::Rect box = node->getBoundingBox();
    *where = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    return true;
}

bool fightTakesControls() {
    GameHud* hud = hudOnShow();
    if (!hud) return false;
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    engine::Node* again = menu ? menu->getChildByTag(GameHud::kPlayAgainButtonTag) : nullptr;
    return !(again && again->isVisible());
}

void fadeControls(bool faded) {
    GameHud* hud = hudOnShow();
    if (!hud) return;
    const unsigned char opacity = faded ? kFadedOpacity : 255;
    for (Control c : kAllControls) {
        if (c == Control::Block) continue;  // the block area is never drawn
        if (engine::Node* node = controlNode(hud, c)) node->setOpacity(opacity);
    }
    if (hud->joystickPad) hud->joystickPad->setOpacity(opacity);
}

namespace {
std::array<std::string, kAllControls.size()>& keyNames() {
    static std::array<std::string, kAllControls.size()> names;
    return names;
}
InputKind lastInput = InputKind::Touch;
}  // namespace

void setControlKeys(Control control, std::string names) { keyNames()[size_t(control)] = std::move(names); }
const std::string& controlKeys(Control control) { return keyNames()[size_t(control)]; }

// As the shell's controller mapping (app/keys.cpp) gives them.
const char* controllerButton(Control control) {
    switch (control) {
        case Control::Left:
        case Control::Right:
        case Control::Up:
        case Control::Down: return "pad";
        case Control::Punch: return "A";
        case Control::Kick: return "B";
        case Control::Power: return "X";
        case Control::Jump: return "Y";
        case Control::Block: return "LB or RB";
        case Control::Pause: return "Start";
    }
    return "";
}

void setInputKind(InputKind kind) { lastInput = kind; }
InputKind inputKind() { return lastInput; }

bool pauseKeyInPreRound() {
    GameHud* hud = hudOnShow();
    if (!hud || !hud->inPreRound()) return false;
    hud->askPauseAtRoundStart();
    return true;
}

}  // namespace game
