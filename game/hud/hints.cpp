// What the HUD tells a newcomer: a hint beside each control in the first round after the
// launch, in the words of what plays (touch, keys, a controller), each gone at the first press
// of its control; and the power button lit only when the gauge allows a throw.
#include <algorithm>
#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/touch.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/hud/game_hud.h"
#include "game/ui/panel.h"

namespace game {

bool GameHud::hintsGiven = false;

namespace {

constexpr float kPowerButtonThreshold = 50;  // as the power button's rule
constexpr engine::Color3B kUnlit{110, 110, 110};

// The first of a control's keys ("J" of "J, Z").
std::string firstKey(Control c) {
    const std::string& all = controlKeys(c);
    return all.substr(0, all.find(','));
}

// The words of a hint for the input that plays.
std::string hintText(Control c, InputKind kind) {
    if (kind == InputKind::Touch) {
        switch (c) {
            case Control::Left: return "hold to walk, up to jump, down to crouch";
            case Control::Punch: return "tap to punch";
            case Control::Kick: return "tap to kick";
            case Control::Jump: return "tap to jump";
            case Control::Power: return "throw: half a gauge";
            case Control::Block: return "hold here to block";
            case Control::Pause: return "pause";
            default: return "";
        }
    }
    const bool keys = kind == InputKind::Keys;
    auto name = [&](Control k) { return keys ? firstKey(k) : std::string(controllerButton(k)); };
    switch (c) {
        case Control::Left:
            return keys ? firstKey(Control::Left) + " " + firstKey(Control::Right) + " walk, " + firstKey(Control::Up) +
                              " jump, " + firstKey(Control::Down) + " crouch"
                        : "pad or stick: walk, jump, crouch";
        case Control::Punch: return name(Control::Punch) + ": punch";
        case Control::Kick: return name(Control::Kick) + ": kick";
        case Control::Jump: return name(Control::Jump) + ": jump";
        case Control::Power: return name(Control::Power) + ": throw (half a gauge)";
        case Control::Block: return name(Control::Block) + ": block";
        case Control::Pause: return name(Control::Pause) + (keys ? " or Escape" : "") + ": pause";
        default: return "";
    }
}

engine::Node* hintPlate(const std::string& text) { return makeTextPlate(text, 22, {255, 236, 150}, 160, 8, 3); }

}  // namespace

void GameHud::addHints() {
    if (hintsGiven || currentRound != 1) return;
    hintsGiven = true;
    _hints = engine::Node::create();
    addChild(_hints, 45, kHintsTag);
    _hintsLeft = {Control::Left,  Control::Punch, Control::Kick, Control::Jump,
                  Control::Power, Control::Block, Control::Pause};
    _hintKind = inputKind();
    refreshHints();

    // The HUD only looks at the touches the fight takes; it claims none.
    auto* watch = engine::EventListenerTouchAllAtOnce::create();
    watch->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        if (gamePause || gameOverCheck) return;  // the fight is not taking touches
        for (engine::Touch* t : touches) {
            const engine::Vec2 p = t->getLocation();
            auto on = [&](engine::Node* n) { return n && n->getBoundingBox().containsPoint(p); };
            if (on(punchButton)) hintUsed(Control::Punch);
            else if (on(kickButton)) hintUsed(Control::Kick);
            else if (on(powerButton)) hintUsed(Control::Power);
            else if (on(jumpButton)) hintUsed(Control::Jump);
            else if (on(blockButton)) hintUsed(Control::Block);
            if (on(joystickPad)) hintUsed(Control::Left);
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(watch, this);
}

// Each hint beside its control: the joystick's above the pad, the buttons' to their left,
// the block area's on it, the pause button's to its left.
void GameHud::refreshHints() {
    if (!_hints) return;
    _hints->removeAllChildren();
    for (Control c : _hintsLeft) {
        const std::string text = hintText(c, _hintKind);
        if (text.empty()) continue;
        engine::Node* plate = hintPlate(text);
        const engine::Size box = plate->getContentSize();
        engine::Node* at = c == Control::Left    ? joystickPad
                           : c == Control::Punch ? static_cast<engine::Node*>(punchButton)
                           : c == Control::Kick  ? static_cast<engine::Node*>(kickButton)
                           : c == Control::Jump  ? static_cast<engine::Node*>(jumpButton)
                           : c == Control::Power ? static_cast<engine::Node*>(powerButton)
                           : c == Control::Block ? static_cast<engine::Node*>(blockButton)
                                                 : nullptr;
        engine::Vec2 p;
        if (at) {
            const engine::Rect r = at->getBoundingBox();
            if (c == Control::Left) p = {std::max(4.f, r.getMidX() - box.width / 2), r.getMaxY() + 6};
            else if (c == Control::Block) p = {r.getMidX() - box.width / 2, r.getMidY() - box.height / 2};
            else if (c == Control::Power || c == Control::Kick)
                p = {std::min(r.getMaxX(), 1132.f) - box.width, r.getMaxY() + 2};
            else p = {r.getMinX() - box.width - 4, r.getMidY() - box.height / 2};
        } else {
            const engine::Size size = engine::Director::getInstance()->getVisibleSize();
            p = {size.width / 2 - 40 - box.width, size.height - 48 - box.height / 2};
        }
        plate->setPosition(p);
        plate->setTag(int(c));
        _hints->addChild(plate);
    }
}

void GameHud::hintUsed(Control control) {
    if (!_hints) return;
    auto it = std::find(_hintsLeft.begin(), _hintsLeft.end(), control);
    if (it == _hintsLeft.end()) return;
    _hintsLeft.erase(it);
    if (engine::Node* plate = _hints->getChildByTag(int(control))) plate->removeFromParent();
}

void GameHud::updateSigns(float) {
    if (_hints && inputKind() != _hintKind) {
        _hintKind = inputKind();
        refreshHints();
    }
    if (powerButton) {
        const engine::Color3B colour = fighterPower >= kPowerButtonThreshold ? engine::Color3B::WHITE : kUnlit;
        if (engine::Node* image = powerButton->getNormalImage()) image->setColor(colour);
    }
}

}  // namespace game
