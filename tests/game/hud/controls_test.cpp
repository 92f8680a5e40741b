#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/view.h"
#include "game/hud/controls.h"
#include "game/shell/menu_scene.h"
#include "hud_fight.h"

using hudtest::Fight;

// The keys press the controls where a finger would: the centres of the arrows, the attack
// buttons, the (unseen) block area and the pause button; nothing outside a fight.
TEST(HudControls, ControlPointsAreTheControlsCentres) {
    using game::Control;
    struct Case {
        Control control;
        float x, y;
    } cases[] = {
        {Control::Left, 25.6f, 224},  {Control::Right, 198.4f, 224}, {Control::Up, 112, 314.4f},
        {Control::Down, 112, 131.2f}, {Control::Punch, 896, 244},    {Control::Kick, 992, 340},
        {Control::Power, 1088, 244},  {Control::Jump, 992, 148},     {Control::Block, 568, 148},
        {Control::Pause, 568, 592},
    };
    ASSERT_EQ(std::size(cases), game::kAllControls.size()) << "every control has a place";
    engine::Vec2 where(-1, -1);
    {
        app::Runner menu(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(menu, 600), nullptr);
        EXPECT_FALSE(game::controlPoint(Control::Punch, &where)) << "no fight on show";
    }
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(game::controlName(c.control));
        ASSERT_TRUE(game::controlPoint(c.control, &where));
        EXPECT_NEAR(where.x, c.x, 0.01f);
        EXPECT_NEAR(where.y, c.y, 0.01f);
    }

    // Leaving the fight for the menu: the fight's controls are gone with it.
    engine::Director::getInstance()->replaceScene(game::MenuScene::createScene());
    f.runner.step(2);
    EXPECT_FALSE(game::controlPoint(Control::Pause, &where));
}

// Settings and messages name the controls; every name leads back to its control.
TEST(HudControls, ControlNamesRoundTrip) {
    for (game::Control c : game::kAllControls) {
        SCOPED_TRACE(game::controlName(c));
        EXPECT_EQ(game::controlNamed(game::controlName(c)), c);
    }
    EXPECT_EQ(game::controlNamed("fire"), std::nullopt);
    EXPECT_EQ(game::controlNamed(""), std::nullopt);
    EXPECT_EQ(game::controlNamed("Punch"), std::nullopt) << "names are lower case";
}

namespace {

// A new round's HUD laid out for a screen of w x h pixels (a phone's CSS pixels), stretched or
// letterboxed, with the safe area's insets.
game::GameHud* hudFor(Fight& f, float w, float h, bool letterbox, engine::View::Insets insets = {}) {
    engine::View* view = engine::Director::getInstance()->getView();
    view->setFrameSize(w, h);
    view->setLetterbox(letterbox);
    view->setSafeInsets(insets);
    engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
    f.runner.step(1);
    return f.hud();
}

struct Named {
    const char* name;
    engine::Node* node;
};

std::vector<Named> controlsOf(game::GameHud* hud) {
    engine::Node* menu = hud->getChildByTag(game::GameHud::kPauseMenuTag);
    engine::Node* pause = nullptr;
    for (engine::Node* item : menu->getChildren())
        if (item->getTag() == engine::Node::INVALID_TAG) pause = item;
    return {{"punch", hud->punchButton},
            {"kick", hud->kickButton},
            {"power", hud->powerButton},
            {"jump", hud->jumpButton},
            {"block", hud->blockButton},
            {"joystick", hud->joystickPad},
            {"pause", pause},
            {"back", menu->getChildByTag(game::GameHud::kBackButtonTag)},
            {"play again", menu->getChildByTag(game::GameHud::kPlayAgainButtonTag)}};
}

}  // namespace

// On a phone of 844 x 390 CSS pixels, stretched or letterboxed, every control's touch zone is
// at least 48 pixels across each way (the pause button's picture is 39 tall, the menu's
// buttons 39), no zone reaches into another, and the pictures stay where and as large as
// they are drawn.
TEST(HudControls, EveryTouchZoneTakesAThumb) {
    struct Case {
        const char* what;
        float w, h;
        bool letterbox;
    } cases[] = {{"stretched", 844, 390, false}, {"letterboxed", 844, 390, true}, {"the desktop", 1136, 640, false}};
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::GameHud* hud = hudFor(f, c.w, c.h, c.letterbox);
        const engine::Rect v = engine::Director::getInstance()->getView()->getViewport();
        const float sx = v.size.width / 1136, sy = v.size.height / 640;  // screen pixels a design unit
        const auto controls = controlsOf(hud);
        EXPECT_NEAR(hud->punchButton->getBoundingBox().size.width, 96, 0.01f) << "the picture keeps its size";
        EXPECT_NEAR(controls[6].node->getBoundingBox().getMidY(), 592, 0.01f) << "and its place";
        for (const Named& a : controls) {
            SCOPED_TRACE(a.name);
            const engine::Rect zone = a.node->getTouchZone();
            EXPECT_GE(zone.size.width * sx, 48 - 0.01f);
            EXPECT_GE(zone.size.height * sy, 48 - 0.01f);
            for (const Named& b : controls)
                if (a.node != b.node) {
                    EXPECT_FALSE(zone.intersectsRect(b.node->getBoundingBox()) &&
                                 !a.node->getBoundingBox().intersectsRect(b.node->getBoundingBox()))
                        << "reaches into " << b.name;
                }
        }
    }
}

// A finger anywhere on the joystick's pad takes the direction it lies towards from the pad's
// centre; the middle (a resting thumb) and the corners' own arrows stay as drawn.
TEST(HudControls, TheJoystickTakesAFingerByItsAngle) {
    struct Case {
        engine::Vec2 at;
        bool left, right, up, down;
    } cases[] = {
        {{112, 224}, false, false, false, false},  // the centre
        {{125, 235}, false, false, false, false},  // within the dead zone
        {{70, 230}, true, false, false, false},    // between the left arrow and the centre
        {{160, 210}, false, true, false, false},
        {{115, 280}, false, false, true, false},
        {{100, 170}, false, false, false, true},
        {{112, 108}, false, false, false, true},  // the down arrow below the pad
        {{20, 320}, true, false, false, false},   // the left arrow's picture, over the up arrow's
    };
    Fight f;
    f.openControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        f.began(1, c.at);
        EXPECT_EQ(game::left, c.left);
        EXPECT_EQ(game::right, c.right);
        EXPECT_EQ(game::up, c.up);
        EXPECT_EQ(game::down, c.down);
        f.ended(1, {600, 420});
        for (int i = 0; i < 120 && !game::fighterIdle; ++i) f.runner.step(1);
        game::walking = false;
    }
}

// With a notch on each side and a home bar (insets of 47, 47 and 21 pixels) no control lies
// outside the safe area; each group keeps its shape. Without insets nothing moves.
TEST(HudControls, ControlsStayClearOfTheNotch) {
    struct Case {
        const char* what;
        float w, h;
        bool letterbox;
        engine::View::Insets insets;
    } cases[] = {
        {"stretched 740 x 390", 740, 390, false, {47, 47, 0, 21}},
        {"letterboxed 844 x 390", 844, 390, true, {47, 47, 0, 21}},
        {"stretched 844 x 390, a notch above", 844, 390, false, {0, 0, 30, 0}},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::GameHud* hud = hudFor(f, c.w, c.h, c.letterbox, c.insets);
        const engine::Rect safe = engine::Director::getInstance()->getView()->getSafeArea();
        for (const Named& n : controlsOf(hud)) {
            SCOPED_TRACE(n.name);
            const engine::Rect b = n.node->getBoundingBox();
            EXPECT_GE(b.getMinX(), safe.getMinX() - 0.01f);
            EXPECT_LE(b.getMaxX(), safe.getMaxX() + 0.01f);
            EXPECT_GE(b.getMinY(), safe.getMinY() - 0.01f);
            EXPECT_LE(b.getMaxY(), safe.getMaxY() + 0.01f);
        }
        for (engine::Node* child : hud->getChildren()) {
            const engine::Rect b = child->getBoundingBox();
            if ((!dynamic_cast<engine::Sprite*>(child) && !dynamic_cast<engine::ProgressTimer*>(child)) ||
                b.getMidY() < 480 || b.getMidY() > 640)
                continue;
            SCOPED_TRACE("a picture at the top, at " + std::to_string(b.getMidX()));
            EXPECT_GE(b.getMinX(), safe.getMinX() - 0.01f);
            EXPECT_LE(b.getMaxX(), safe.getMaxX() + 0.01f);
        }
        EXPECT_NEAR(hud->fighterHealthBar->getBoundingBox().getMaxX(), 511.2f, 0.01f)
            << "the gauges' inner ends stay clear of the pause button";
        EXPECT_NEAR(hud->computerHealthBar->getBoundingBox().getMinX(), 624.8f, 0.01f);
        const float padX = hud->joystickPad->getPositionX();
        EXPECT_NEAR(hud->getChildByTag(game::GameHud::kLeftArrowTag)->getPositionX() - padX, 25.6f - 112, 0.01f)
            << "the joystick moves as one";
    }
    game::GameHud* plain = hudFor(f, 844, 390, false);
    EXPECT_NEAR(plain->powerButton->getPositionX(), 1088, 0.01f);
    EXPECT_NEAR(plain->joystickPad->getPositionX(), 112, 0.01f);
}
