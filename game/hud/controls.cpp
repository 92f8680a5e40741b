#include "game/hud/controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "engine/view.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

// Indexed by the enum's value, so the order must follow Control; the assertion below catches a
// wrong count but not two swapped names.
constexpr const char* kNames[] = {"left", "right", "up", "down", "punch", "kick", "power", "jump", "block", "pause"};
static_assert(std::size(kNames) == kAllControls.size());

// The running fight's HUD when its scene is the one on show (the incoming one of a
// transition), else null.
GameHud* hudOnShow() {
    if (!_hud || !_hud->isRunning()) return nullptr;
    // Transitions can nest, so this unwraps until it reaches a plain scene.
    engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
    while (shown && shown->isTransition()) shown = static_cast<engine::TransitionScene*>(shown)->getInScene();
    return shown && _hud->getScene() == shown ? _hud : nullptr;
}

// The pause menu's own button: its one item without a tag.
engine::Node* pauseButton(GameHud* hud) {
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    if (!menu) return nullptr;
    // Back and play again carry tags; giving the pause item one too would make this return null.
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

// The match is exact and case-sensitive: "left" gives Control::Left, "Left" gives nullopt.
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
    // The box is in the parent's coordinates, so the parent converts it; for the pause button that
    // is the menu, not the HUD.
    const engine::Rect box = node->getBoundingBox();
    *where = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    return true;
}

bool fightTakesControls() {
    GameHud* hud = hudOnShow();
    if (!hud) return false;
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    // The menu node also holds the pause button, so its presence alone doesn't show that it is
    // open; the play-again item, hidden at first, does.
    engine::Node* again = menu ? menu->getChildByTag(GameHud::kPlayAgainButtonTag) : nullptr;
    return !(again && again->isVisible());
}

namespace {

std::vector<engine::Node*> joystickNodes(GameHud* hud) {
    std::vector<engine::Node*> nodes;
    if (hud->joystickPad) nodes.push_back(hud->joystickPad);
    for (int tag : {GameHud::kLeftArrowTag, GameHud::kRightArrowTag, GameHud::kUpArrowTag, GameHud::kDownArrowTag})
        if (engine::Node* arrow = hud->getChildByTag(tag)) nodes.push_back(arrow);
    return nodes;
}

engine::Rect unionOf(const std::vector<engine::Node*>& nodes) {
    engine::Rect all;
    bool first = true;
    for (engine::Node* n : nodes) {
        const engine::Rect b = n->getBoundingBox();
        if (first) {
            all = b;
            first = false;
            continue;
        }
        const float x0 = std::min(all.getMinX(), b.getMinX()), y0 = std::min(all.getMinY(), b.getMinY());
        const float x1 = std::max(all.getMaxX(), b.getMaxX()), y1 = std::max(all.getMaxY(), b.getMaxY());
        all = {x0, y0, x1 - x0, y1 - y0};
    }
    return all;
}

// Moves the nodes together by the least that brings their union inside `safe`.
void moveInside(const std::vector<engine::Node*>& nodes, const engine::Rect& safe) {
    if (nodes.empty()) return;
    const engine::Rect box = unionOf(nodes);
    float dx = 0, dy = 0;
    if (box.getMinX() < safe.getMinX()) dx = safe.getMinX() - box.getMinX();
    else if (box.getMaxX() > safe.getMaxX()) dx = safe.getMaxX() - box.getMaxX();
    if (box.getMinY() < safe.getMinY()) dy = safe.getMinY() - box.getMinY();
    else if (box.getMaxY() > safe.getMaxY()) dy = safe.getMaxY() - box.getMaxY();
    if (dx == 0 && dy == 0) return;
    for (engine::Node* n : nodes) n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
}

// A side's avatar and gauges into the safe area: the avatar and the round-win markers move in,
// the health gauge and its back lose as much at their outer end (their inner end, with the
// power gauge flush with it, stays: the two sides never meet under the pause button).
void moveTopCornerInside(const std::vector<engine::Node*>& nodes, const engine::Node* powerBar,
                         const engine::Rect& safe) {
    if (nodes.empty()) return;
    const engine::Rect box = unionOf(nodes);
    float dx = 0;
    if (box.getMinX() < safe.getMinX()) dx = safe.getMinX() - box.getMinX();
    else if (box.getMaxX() > safe.getMaxX()) dx = safe.getMaxX() - box.getMaxX();
    float dy = box.getMaxY() > safe.getMaxY() ? safe.getMaxY() - box.getMaxY() : 0;
    for (engine::Node* n : nodes) {
        const float w = n->getBoundingBox().size.width;
        if (n == powerBar) {
            n->setPositionY(n->getPositionY() + dy);
        } else if (w > box.size.width / 2 && w > std::abs(dx)) {
            n->setScaleX(n->getScaleX() * (w - std::abs(dx)) / w);
            n->setPosition(n->getPositionX() + dx / 2, n->getPositionY() + dy);
        } else {
            n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
        }
    }
}

// The margins that grow `box` to `minimum` on each axis, evenly, each side stopped where it
// would reach one of the `others`.
engine::Node::TouchMargins marginsFor(const engine::Rect& box, engine::Size minimum,
                                      const std::vector<engine::Rect>& others) {
    const float gx = std::max(0.0f, (minimum.width - box.size.width) / 2);
    const float gy = std::max(0.0f, (minimum.height - box.size.height) / 2);
    engine::Node::TouchMargins m{gx, gx, gy, gy};
    const engine::Rect grown{box.getMinX() - gx, box.getMinY() - gy, box.size.width + 2 * gx, box.size.height + 2 * gy};
    for (const engine::Rect& o : others) {
        if (!grown.intersectsRect(o) || o.intersectsRect(box)) continue;
        if (o.getMinX() >= box.getMaxX()) m.right = std::min(m.right, o.getMinX() - box.getMaxX());
        else if (o.getMaxX() <= box.getMinX()) m.left = std::min(m.left, box.getMinX() - o.getMaxX());
        else if (o.getMinY() >= box.getMaxY()) m.top = std::min(m.top, o.getMinY() - box.getMaxY());
        else if (o.getMaxY() <= box.getMinY()) m.bottom = std::min(m.bottom, box.getMinY() - o.getMaxY());
    }
    return m;
}

engine::Size minimumTouchSize() {
    engine::View* view = engine::Director::getInstance()->getView();
    return view ? view->getMinimumTouchSize() : engine::Size{48, 48};
}

// Into the safe area, a group at a time; each side's avatar and gauges are the pictures in the
// top band on its half.
void moveIntoSafeArea(GameHud* hud, const std::vector<engine::Node*>& menuItems) {
    engine::View* view = engine::Director::getInstance()->getView();
    const engine::Size area = engine::Director::getInstance()->getVisibleSize();
    const engine::Rect safe = view ? view->getSafeArea() : engine::Rect{0, 0, area.width, area.height};
    std::vector<engine::Node*> topLeft, topRight;
    for (engine::Node* child : hud->getChildren()) {
        if (!dynamic_cast<engine::Sprite*>(child) && !dynamic_cast<engine::ProgressTimer*>(child)) continue;
        const engine::Rect b = child->getBoundingBox();
        if (b.getMidY() <= area.height * 0.75f || b.getMidY() > area.height) continue;
        if (std::abs(b.getMidX() - area.width / 2) < 1) continue;
        (b.getMidX() < area.width / 2 ? topLeft : topRight).push_back(child);
    }
    moveInside(joystickNodes(hud), safe);
    moveInside({hud->punchButton, hud->kickButton, hud->powerButton, hud->jumpButton}, safe);
    moveInside({hud->blockButton}, safe);
    moveTopCornerInside(topLeft, hud->fighterPowerBar, safe);
    moveTopCornerInside(topRight, hud->computerPowerBar, safe);
    for (engine::Node* item : menuItems) moveInside({item}, safe);
}

// Touch zones: the joystick's pad takes the whole of it (arrows included); the buttons grow to
// the minimum where that reaches no other control.
void growTouchZones(GameHud* hud, const std::vector<engine::Node*>& menuItems) {
    const engine::Size minimum = minimumTouchSize();
    std::vector<engine::Node*> buttons{hud->punchButton, hud->kickButton, hud->powerButton, hud->jumpButton,
                                       hud->blockButton};
    buttons.insert(buttons.end(), menuItems.begin(), menuItems.end());
    std::vector<engine::Rect> pictures;
    for (engine::Node* b : buttons) pictures.push_back(b->getBoundingBox());
    if (hud->joystickPad) {
        const engine::Rect pad = hud->joystickPad->getBoundingBox(), all = unionOf(joystickNodes(hud));
        engine::Node::TouchMargins m = marginsFor(all, minimum, pictures);
        m.left += pad.getMinX() - all.getMinX();
        m.right += all.getMaxX() - pad.getMaxX();
        m.bottom += pad.getMinY() - all.getMinY();
        m.top += all.getMaxY() - pad.getMaxY();
        hud->joystickPad->setTouchMargins(m);
        pictures.push_back(all);
    }
    // The pause menu's own buttons are shown only while the fight's controls are hidden, so a
    // zone of the one kind never competes with one of the other; the pause button is on show
    // with both.
    enum class Shown { InFight, WhenPaused, Always };
    std::vector<Shown> shown;
    for (engine::Node* b : buttons) {
        const int tag = b->getTag();
        const bool inMenu = std::find(menuItems.begin(), menuItems.end(), b) != menuItems.end();
        const bool paused = tag == GameHud::kBackButtonTag || tag == GameHud::kPlayAgainButtonTag ||
                            tag == GameHud::kResumeButtonTag || tag == GameHud::kSettingsButtonTag;
        shown.push_back(!inMenu ? Shown::InFight : paused ? Shown::WhenPaused : Shown::Always);
    }
    if (pictures.size() > buttons.size()) shown.push_back(Shown::InFight);  // the joystick
    auto together = [](Shown a, Shown b) {
        return !((a == Shown::InFight && b == Shown::WhenPaused) || (a == Shown::WhenPaused && b == Shown::InFight));
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        std::vector<engine::Rect> others;
        for (size_t j = 0; j < pictures.size(); ++j)
            if (j != i && together(shown[i], shown[j])) others.push_back(pictures[j]);
        buttons[i]->setTouchMargins(marginsFor(pictures[i], minimum, others));
    }
}

}  // namespace

void fitControlsToScreen(GameHud* hud) {
    if (!hud) return;
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    std::vector<engine::Node*> menuItems;
    if (menu)
        for (engine::Node* item : menu->getChildren()) menuItems.push_back(item);
    moveIntoSafeArea(hud, menuItems);
    growTouchZones(hud, menuItems);
}

engine::Rect joystickZone(const GameHud* hud) {
    return hud && hud->joystickPad ? hud->joystickPad->getTouchZone() : engine::Rect{};
}

float joystickDeadZone(const GameHud* hud) {
    // A fifth of the pad's half width: a thumb resting on the middle holds nothing.
    return hud && hud->joystickPad ? hud->joystickPad->getBoundingBox().size.width * 0.1f : 0;
}

void fadeControls(bool faded) {
    GameHud* hud = hudOnShow();
    if (!hud) return;
    const unsigned char opacity = faded ? kFadedOpacity : 255;
    for (Control c : kAllControls) {
        if (c == Control::Block) continue;  // the block area is never drawn
        if (engine::Node* node = controlNode(hud, c)) node->setOpacity(opacity);
    }
    // The pad is no Control, so the loop misses it.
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
