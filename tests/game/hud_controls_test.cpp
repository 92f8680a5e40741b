#include <gtest/gtest.h>

#include <string>

#include "game/hud/controls.h"
#include "game/shell/menu_scene.h"
#include "hud_fight.h"

using hudtest::Fight;

// The keys press the controls where a finger would: the centres of the arrows, the attack
// buttons, the (unseen) block area and the pause button; nothing outside a fight.
TEST(HudControls, ControlPointsAreTheControlsCentres) {
    struct Case {
        const char* control;
        float x, y;
    } cases[] = {
        {"left", 25.6f, 224},  {"right", 198.4f, 224}, {"up", 112, 314.4f}, {"down", 112, 131.2f},
        {"punch", 896, 244},   {"kick", 992, 340},     {"power", 1088, 244}, {"jump", 992, 148},
        {"block", 568, 148},   {"pause", 568, 592},
    };
    engine::Vec2 where(-1, -1);
    {
        app::Runner menu(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(menu, 600), nullptr);
        EXPECT_FALSE(game::controlPoint("punch", &where)) << "no fight on show";
    }
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(game::controlPoint(c.control, &where));
        EXPECT_NEAR(where.x, c.x, 0.01f);
        EXPECT_NEAR(where.y, c.y, 0.01f);
    }
    where = {-1, -1};
    EXPECT_FALSE(game::controlPoint("fire", &where));
    EXPECT_FALSE(game::controlPoint("", &where));
    EXPECT_EQ(where, engine::Vec2(-1, -1));

    // Leaving the fight for the menu: the fight's controls are gone with it.
    engine::Director::getInstance()->replaceScene(game::MenuScene::createScene());
    f.runner.step(2);
    EXPECT_FALSE(game::controlPoint("pause", &where));
}
