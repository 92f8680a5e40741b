#include <gtest/gtest.h>

#include <string>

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
