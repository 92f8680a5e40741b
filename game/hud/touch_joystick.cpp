// The fight layer's touch handling: the attack buttons and the four-arrow joystick drawn by
// the HUD. Each touch is tested against the nodes' boxes (the HUD sits at the scene origin,
// unscaled, so scene and HUD coordinates agree); the buttons' pictures and the arrows' show
// what is held. The direction flags are read by the walking tick. Touches of one event are
// handled in order; the joystick follows the finger that pressed it and the block the finger
// on the block area, so a thumb on each side plays both at once.
#include <array>
#include <cmath>
#include <optional>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

enum Arrow { kLeft, kRight, kUp, kDown, kNoArrow };

struct ArrowPictures {
    int tag;
    const char* released;
    const char* pressed;
};

constexpr std::array<ArrowPictures, 4> kArrows{{
    {GameHud::kLeftArrowTag, assets::kLeftArrow.up, assets::kLeftArrow.down},
    {GameHud::kRightArrowTag, assets::kRightArrow.up, assets::kRightArrow.down},
    {GameHud::kUpArrowTag, assets::kUpArrow.up, assets::kUpArrow.down},
    {GameHud::kDownArrowTag, assets::kDownArrow.up, assets::kDownArrow.down},
}};

// A control's touch zone: its picture's box, grown where it is small (controls.cpp).
bool contains(const engine::Node* node, const engine::Vec2& p) { return node && node->getTouchZone().containsPoint(p); }

// The first arrow (left, right, up, down) whose picture holds the point; elsewhere on the
// joystick's zone, the arrow the point lies towards from the pad's centre, beyond a small dead
// zone (a thumb resting on the middle holds nothing, as the pictures' own middle does).
Arrow arrowAt(GameHud* hud, const engine::Vec2& p) {
    for (int i = 0; i < kNoArrow; ++i) {
        const engine::Node* arrow = hud->getChildByTag(kArrows[size_t(i)].tag);
        if (arrow && arrow->getBoundingBox().containsPoint(p)) return Arrow(i);
    }
    if (!hud->joystickPad || !joystickZone(hud).containsPoint(p)) return kNoArrow;
    const engine::Rect pad = hud->joystickPad->getBoundingBox();
    const float dx = p.x - pad.getMidX(), dy = p.y - pad.getMidY();
    if (std::hypot(dx, dy) < joystickDeadZone(hud)) return kNoArrow;
    if (std::abs(dx) >= std::abs(dy)) return dx < 0 ? kLeft : kRight;
    return dy > 0 ? kUp : kDown;
}

// Shows `held` pressed and the other arrows released (kNoArrow releases all four).
void showArrows(GameHud* hud, Arrow held) {
    for (int i = 0; i < kNoArrow; ++i)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(hud->getChildByTag(kArrows[size_t(i)].tag)))
            sprite->setTexture(i == held ? kArrows[size_t(i)].pressed : kArrows[size_t(i)].released);
}

// At most one direction held.
void holdDirection(Arrow held) {
    left = held == kLeft;
    right = held == kRight;
    up = held == kUp;
    down = held == kDown;
}

void pressArrow(GameHud* hud, Arrow arrow) {
    holdDirection(arrow);
    showArrows(hud, arrow);
}

// Shows one attack button pressed (or none) and the other three released; the block button's
// picture never changes.
void showAttackButtons(GameHud* hud, engine::MenuItem* pressed) {
    for (engine::MenuItem* button :
         {static_cast<engine::MenuItem*>(hud->punchButton), static_cast<engine::MenuItem*>(hud->kickButton),
          static_cast<engine::MenuItem*>(hud->powerButton), static_cast<engine::MenuItem*>(hud->jumpButton)}) {
        if (!button) continue;
        if (button == pressed) button->selected();
        else button->unselected();
    }
}

// The fight takes touches only between the round's start and its knock-out, and not while
// paused.
GameHud* liveHud() {
    if (gameOverCheck || gamePause) return nullptr;
    return _hud;
}

}  // namespace

void followFingersDown(GameHud* hud) {
    if (!hud) return;
    Arrow held = kNoArrow;
    bool blocking = false;
    std::optional<int> finger, blockingFinger;
    for (const engine::TouchInput& down :
         engine::Director::getInstance()->getEventDispatcher()->unclaimedTouchesDown()) {
        const engine::Vec2& p = down.location;
        if (Arrow a = arrowAt(hud, p); a != kNoArrow) held = a, finger = down.id;
        // The block area holds the block where no attack button lies over it.
        if (contains(hud->blockButton, p) && !contains(hud->punchButton, p) && !contains(hud->kickButton, p) &&
            !contains(hud->powerButton, p) && !contains(hud->jumpButton, p))
            blocking = true, blockingFinger = down.id;
    }
    pressArrow(hud, held);
    blockFighter = blocking;
    if (_fightLayer) {
        _fightLayer->joystickFinger = finger;
        _fightLayer->blockFinger = blockingFinger;
    }
}

// Each finger keeps its own control. The joystick belongs to the last finger that pressed an
// arrow, for as long as it stays on the pad: other fingers never change the direction (a
// thumb on punch no longer drops the walk the other thumb holds). A finger that begins, moves
// or ends off the arrows while no finger holds the joystick lets go of the direction, as
// before, so one finger alone plays exactly as it always did.
void HelloWorld::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    GameHud* hud = liveHud();
    if (!hud) return;
    for (engine::Touch* touch : touches) {
        const engine::Vec2 p = touch->getLocation();
        const int id = touch->getID();
        // An attack lets go of the block unless another finger is still holding the block area.
        auto attack = [&](engine::MenuItem* button, void (GameHud::*call)(engine::Ref*)) {
            showAttackButtons(hud, button);
            (hud->*call)(nullptr);
            if (!blockFinger) blockFighter = false;
        };

        if (contains(hud->punchButton, p)) {
            attack(hud->punchButton, &GameHud::punchCall);
        } else if (contains(hud->kickButton, p)) {
            attack(hud->kickButton, &GameHud::kickCall);
        } else if (contains(hud->powerButton, p)) {
            attack(hud->powerButton, &GameHud::powerCall);
        } else if (contains(hud->jumpButton, p)) {
            attack(hud->jumpButton, &GameHud::jumpCall);
        } else if (contains(hud->blockButton, p)) {
            // Tested while transparent too: the block area is always there.
            showAttackButtons(hud, nullptr);
            blockFighter = true;
            blockFinger = id;
        }

        const Arrow arrow = arrowAt(hud, p);
        if (arrow == kNoArrow && joystickFinger) continue;  // another finger holds the joystick
        joystickFinger = arrow == kNoArrow ? std::nullopt : std::optional<int>(id);
        if (arrow == kLeft) makeFighterWalkReverse();
        if (arrow == kRight) makeFighterWalk();
        pressArrow(hud, arrow);
    }
}

// Sliding from one walking arrow to the other turns the walk around; sliding onto up or down
// stops it; sliding off the pad lets go of the direction (and of the joystick).
void HelloWorld::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    GameHud* hud = liveHud();
    if (!hud) return;
    for (engine::Touch* touch : touches) {
        if (joystickFinger && *joystickFinger != touch->getID()) continue;
        const Arrow arrow = arrowAt(hud, touch->getLocation());
        joystickFinger = arrow == kNoArrow ? std::nullopt : std::optional<int>(touch->getID());
        if (arrow == kLeft) makeFighterWalkReverse();
        if (arrow == kRight) makeFighterWalk();
        if ((arrow == kUp || arrow == kDown) && walking) {
            makeFighterIdle();
            walking = false;
        }
        pressArrow(hud, arrow);
    }
}

// The joystick's finger lifted lets go of the direction; only one that ends on a walking
// arrow stops the walk at once, otherwise the current step finishes.
void HelloWorld::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    GameHud* hud = liveHud();
    for (engine::Touch* touch : touches) {
        const int id = touch->getID();
        const bool heldTheJoystick = !joystickFinger || *joystickFinger == id;
        const bool heldTheBlock = !blockFinger || *blockFinger == id;
        if (joystickFinger == id) joystickFinger.reset();
        if (blockFinger == id) blockFinger.reset();
        if (!hud) continue;
        const engine::Vec2 p = touch->getLocation();

        if (contains(hud->punchButton, p) || contains(hud->kickButton, p) || contains(hud->powerButton, p) ||
            contains(hud->jumpButton, p)) {
            showAttackButtons(hud, nullptr);
        } else if (contains(hud->blockButton, p)) {
            showAttackButtons(hud, nullptr);
            if (heldTheBlock) blockFighter = false;
        }

        if (!heldTheJoystick) continue;
        const Arrow arrow = arrowAt(hud, p);
        pressArrow(hud, kNoArrow);
        if ((arrow == kLeft || arrow == kRight) && walking) {
            makeFighterIdle();
            walking = false;
        }
    }
}

void HelloWorld::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    onTouchesEnded(touches, event);
}

}  // namespace game
