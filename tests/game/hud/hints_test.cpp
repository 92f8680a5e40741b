// The first round's hints beside the controls, in the words of what plays, each gone at the
// first press of its control; the power button lit only when the gauge allows a throw.
#include <gtest/gtest.h>

#include <string>

#include "engine/menu.h"
#include "game/hud/controls.h"
#include "hud_fight.h"

using game::Control;
using game::GameHud;
using hudtest::Fight;

namespace {

std::string hintOf(GameHud* hud, Control c) {
    engine::Node* hints = hud->getChildByTag(GameHud::kHintsTag);
    engine::Node* plate = hints ? hints->getChildByTag(int(c)) : nullptr;
    const auto texts = testgame::textsIn(plate);
    return texts.empty() ? std::string() : texts[0];
}

}  // namespace

TEST(HudHints, TheFirstRoundNamesEachControlUntilItIsPressed) {
    game::setInputKind(game::InputKind::Touch);
    Fight f;
    GameHud* hud = f.hud();
    ASSERT_NE(hud->getChildByTag(GameHud::kHintsTag), nullptr);
    EXPECT_EQ(hintOf(hud, Control::Punch), "tap to punch");
    EXPECT_EQ(hintOf(hud, Control::Left), "hold to walk, up to jump, down to crouch");

    // What the hints say follows what plays, the keys as the settings give them.
    game::setInputKind(game::InputKind::Keys);
    f.runner.step(1);
    EXPECT_EQ(hintOf(hud, Control::Punch), "J: punch");
    EXPECT_EQ(hintOf(hud, Control::Pause), "P or Escape: pause");
    game::setInputKind(game::InputKind::Controller);
    f.runner.step(1);
    EXPECT_EQ(hintOf(hud, Control::Kick), "B: kick");

    // A press before the round starts does nothing, so the hint stays; once it starts, the
    // first press of each control takes its hint away, the others stay.
    f.tap(hudtest::centreOf(hud->punchButton));
    EXPECT_FALSE(hintOf(hud, Control::Punch).empty());
    f.startRound();
    f.tap(hudtest::centreOf(hud->punchButton));
    EXPECT_TRUE(hintOf(hud, Control::Punch).empty());
    EXPECT_FALSE(hintOf(hud, Control::Kick).empty());
    f.tap(hudtest::centreOf(hud->getChildByTag(GameHud::kLeftArrowTag)));
    EXPECT_TRUE(hintOf(hud, Control::Left).empty());
    f.tap({568, 592});  // the pause button
    EXPECT_TRUE(hintOf(hud, Control::Pause).empty());
    EXPECT_FALSE(hud->getChildByTag(GameHud::kHintsTag)->isVisible()) << "hidden under the pause menu";
    game::setInputKind(game::InputKind::Touch);
}

TEST(HudHints, OnlyTheFirstRoundAfterTheLaunchHasThem) {
    Fight f;
    EXPECT_NE(f.hud()->getChildByTag(GameHud::kHintsTag), nullptr);
    engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 1, 0, 0));
    f.runner.step(1);
    EXPECT_EQ(f.hud()->getChildByTag(GameHud::kHintsTag), nullptr) << "a second match";
    Fight again;  // a new launch
    EXPECT_NE(again.hud()->getChildByTag(GameHud::kHintsTag), nullptr);
}

TEST(HudHints, ThePowerButtonIsLitOnlyWhenTheGaugeAllowsAThrow) {
    Fight f;
    f.startRound();
    GameHud* hud = f.hud();
    for (float power : {0.f, 49.9f, 50.f, 100.f, 20.f}) {
        SCOPED_TRACE(power);
        hud->fighterPower = power;
        f.runner.step(1);
        const engine::Color3B c = hud->powerButton->getNormalImage()->getColor();
        EXPECT_EQ(c.r == 255, power >= 50);
    }
}
