#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/physics.h"
#include "fight_driver.h"
#include "game/fight/difficulty.h"
#include "game/fight/training.h"

using fighttest::aimAt;
using fighttest::Fight;
using game::TrainingLayer;
using game::TrainingOpponent;

namespace {

// A fight made while the training room is on: it carries the training layer.
struct TrainingFight {
    TrainingFight(bool brain = false) : on(), fight(brain) {}
    ~TrainingFight() { game::trainingMode = false; }
    struct On {
        On() { game::trainingMode = true; }
    } on;
    Fight fight;
    TrainingLayer* training() const { return game::trainingLayer(); }
};

long frameOf(const std::string& line) { return std::atol(testgame::field(line, "frame").c_str()); }

// The frame of the last routine line of that name.
long lastRoutine(const app::Runner& r, const std::string& name) {
    long frame = -1;
    for (const std::string& line : r.traceEvents("routine"))
        if (testgame::field(line, "name") == name) frame = frameOf(line);
    return frame;
}

}  // namespace

TEST(Training, EveryFightOfTheRoomCarriesItsLayerAndAMatchDoesNot) {
    {
        TrainingFight t;
        ASSERT_NE(t.training(), nullptr);
        EXPECT_EQ(t.training()->getParent(), t.fight.layer()->getParent()) << "a layer of the fight scene";
    }
    Fight match;
    EXPECT_EQ(game::trainingLayer(), nullptr);
}

// The frame advantage is how many frames earlier the player is free again than the computer
// after the exchange, from the game's own idle routines; the damage and the hits are the
// player's in that exchange.
TEST(Training, AfterEachExchangeItShowsTheFrameAdvantageDamageAndHits) {
    struct Case {
        const char* what;
        void (game::HelloWorld::*attack)();
        int tag, onFrame;
        uint32_t draw;
        bool lands;
    } cases[] = {
        {"a punch that lands", &game::HelloWorld::makeFighterPunch, 301, 5, 99, true},
        {"a kick that lands", &game::HelloWorld::makeFighterKick, 501, 9, 99, true},
        {"a punch blocked", &game::HelloWorld::makeFighterPunch, 301, 5, 0, false},
    };
    TrainingFight t;
    Fight& f = t.fight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        TrainingLayer* training = t.training();
        ASSERT_NE(training, nullptr);
        EXPECT_EQ(training->advantageText(), "");
        f.random->arc = {c.draw};
        (f.layer()->*c.attack)();
        aimAt(f.player()->getChildByTag(c.tag), f.computer());
        f.step(c.onFrame + 60);
        const long playerFree = lastRoutine(f.runner, "makeFighterIdle");
        const long computerFree = lastRoutine(f.runner, "makeComputerIdle");
        ASSERT_GT(playerFree, 0);
        const long advantage = computerFree - playerFree;
        char want[16];
        std::snprintf(want, sizeof want, "%+ld", advantage);
        EXPECT_EQ(training->advantageText(), want);
        EXPECT_GT(computerFree, playerFree - 60) << "the exchange was seen";
        EXPECT_EQ(training->lastHits(), c.lands ? 1 : 0);
        EXPECT_FLOAT_EQ(training->lastDamage(), c.lands ? 100 - f.hud()->computerHealth : 0);
    }
}

// No knock-out in training: a health that runs out comes back 2 s later, or at once from
// "Refill"; the round goes on.
TEST(Training, HealthRefillsInsteadOfAKnockOut) {
    for (bool button : {false, true}) {
        SCOPED_TRACE(button ? "refill button" : "2 s later");
        TrainingFight t;
        Fight& f = t.fight;
        f.settle();
        f.random->arc = {99};
        f.hud()->computerHealth = 1;
        f.layer()->makeFighterPunch();
        aimAt(f.player()->getChildByTag(301), f.computer());
        f.step(10);
        ASSERT_LE(f.hud()->computerHealth, 0);
        EXPECT_FALSE(game::gameOverCheck);
        EXPECT_TRUE(f.runner.traceEvents("knockout").empty());
        if (button) {
            auto* item = t.training()->item(TrainingLayer::Refill);
            item->activate();
            EXPECT_FLOAT_EQ(f.hud()->computerHealth, 100);
        } else {
            f.step(110);
            EXPECT_LE(f.hud()->computerHealth, 0) << "not before 2 s";
            f.step(15);
            EXPECT_FLOAT_EQ(f.hud()->computerHealth, 100);
            EXPECT_FLOAT_EQ(f.hud()->computerHealthBar->getPercentage(), 100);
        }
        EXPECT_FLOAT_EQ(f.hud()->fighterHealth, 100);
    }
}

// Set to block everything, the computer blocks a punch whatever the draw; otherwise the
// draw decides as in a match.
TEST(Training, BlockEverythingBlocksAPunchAnyDrawWouldLand) {
    TrainingFight t;
    Fight& f = t.fight;
    for (TrainingOpponent o : {TrainingOpponent::BlockAll, TrainingOpponent::Stand}) {
        SCOPED_TRACE(game::trainingOpponentName(o));
        f.fresh();
        f.settle();
        t.training()->setOpponent(o);
        f.random->arc = {99};
        const size_t before = f.runner.traceEvents("contact").size();
        f.layer()->makeFighterPunch();
        aimAt(f.player()->getChildByTag(301), f.computer());
        f.step(6);
        auto contacts = f.runner.traceEvents("contact");
        bool blocked = false, hit = false;
        for (size_t i = before; i < contacts.size(); ++i) {
            blocked |= testgame::field(contacts[i], "result") == "block";
            hit |= testgame::field(contacts[i], "result") == "hit";
        }
        EXPECT_EQ(blocked, o == TrainingOpponent::BlockAll);
        EXPECT_EQ(hit, o != TrainingOpponent::BlockAll);
    }
}

// The behaviours take the brain's turn: crouch crouches, jump jumps, stand does nothing; the
// brain at a level thinks as in a match.
TEST(Training, TheOpponentDoesWhatItIsSetTo) {
    struct Case {
        TrainingOpponent opponent;
        bool crouches, jumps, thinks;
        const char* level;  // the row the fight plays by
    } cases[] = {
        {TrainingOpponent::Stand, false, false, false, "normal"},
        {TrainingOpponent::Crouch, true, false, false, "normal"},
        {TrainingOpponent::Jump, false, true, false, "normal"},
        {TrainingOpponent::BrainNormal, false, false, true, "normal"},
        {TrainingOpponent::BrainEasy, false, false, true, "easy"},
        {TrainingOpponent::BrainBeginner, false, false, true, "beginner"},
    };
    TrainingFight t(true);
    Fight& f = t.fight;
    for (const Case& c : cases) {
        SCOPED_TRACE(game::trainingOpponentName(c.opponent));
        f.fresh(1, 0, 0, true);
        t.training()->setOpponent(c.opponent);
        const size_t brainLines = f.runner.traceEvents("brain").size();
        bool crouched = false, jumped = false;
        for (int i = 0; i < 200; ++i) {
            f.step(1);
            crouched |= game::computerSitting;
            jumped |= game::computerJumping;
        }
        EXPECT_EQ(crouched, c.crouches);
        EXPECT_EQ(jumped, c.jumps);
        EXPECT_EQ(f.runner.traceEvents("brain").size() > brainLines, c.thinks);
        EXPECT_STREQ(game::currentLevel().name, c.level);
    }
}

// Paused, nothing of the fight moves; each step runs exactly one frame of it.
TEST(Training, PauseHoldsTheFightAndStepRunsOneFrame) {
    TrainingFight t;
    Fight& f = t.fight;
    f.settle();
    TrainingLayer* training = t.training();
    f.layer()->makeFighterKick();
    f.step(2);
    training->item(TrainingLayer::Pause)->activate();
    ASSERT_TRUE(training->isPaused());
    EXPECT_TRUE(training->item(TrainingLayer::Step)->isEnabled());
    const long frames = training->frames();
    const engine::SpriteFrame* shown = f.player()->getSpriteFrame();
    f.step(30);
    EXPECT_EQ(training->frames(), frames);
    EXPECT_EQ(f.player()->getSpriteFrame(), shown);
    for (int i = 1; i <= 3; ++i) {
        training->item(TrainingLayer::Step)->activate();
        f.step(5);
        EXPECT_EQ(training->frames(), frames + i);
        EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    }
    training->item(TrainingLayer::Pause)->activate();
    f.step(5);
    EXPECT_EQ(training->frames(), frames + 8);
    EXPECT_FALSE(training->item(TrainingLayer::Step)->isEnabled());
}

// The outlines: the bodies blue, a hit box red while it is live (and absent otherwise); the
// power kept full; the last ten inputs, newest first.
TEST(Training, BoxesPowerAndTheLastTenInputs) {
    TrainingFight t;
    Fight& f = t.fight;
    f.settle();
    TrainingLayer* training = t.training();
    auto* world = f.layer()->getScene()->getPhysicsWorld();
    EXPECT_EQ(world->getDebugDrawMask(), engine::PhysicsWorld::kDebugDrawShapes);
    auto colours = [&] {
        int blue = 0, red = 0;
        for (const auto& s : world->debugSegments()) {
            blue += s.color.b == 255 && s.color.r < 100;
            red += s.color.r == 255 && s.color.b < 100;
        }
        return std::pair{blue, red};
    };
    EXPECT_GT(colours().first, 0);
    EXPECT_EQ(colours().second, 0);
    f.layer()->makeFighterPunch();
    f.step(5);
    EXPECT_TRUE(fighttest::live(f.player()->getChildByTag(301)));
    EXPECT_GT(colours().second, 0);
    training->item(TrainingLayer::Boxes)->activate();
    EXPECT_EQ(world->getDebugDrawMask(), engine::PhysicsWorld::kDebugDrawNone);
    f.step(30);

    training->item(TrainingLayer::Power)->activate();
    f.step(1);
    EXPECT_FLOAT_EQ(f.hud()->fighterPower, 100);

    for (int i = 0; i < 12; ++i) {
        f.hud()->kickCall(nullptr);
        f.step(40);
    }
    game::down = true;
    f.step(1);
    ASSERT_EQ(training->inputs().size(), 10u);
    EXPECT_EQ(training->inputs().front(), "frame " + std::to_string(training->frames()) + " down");
    EXPECT_NE(training->inputs()[1].find(" kick"), std::string::npos);
}

// A finger on the middle of an item's words presses it, wherever the words reach: each item
// is as wide as its text (the texts are set after the items are made), and the text is
// centred on the item.
TEST(Training, ATouchOnTheMiddleOfAnItemsWordsPressesIt) {
    TrainingFight t;
    Fight& f = t.fight;
    f.settle();
    TrainingLayer* training = t.training();
    for (int i = 0; i < TrainingLayer::kItems; ++i) {
        engine::MenuItemLabel* item = training->item(TrainingLayer::Item(i));
        engine::Node* label = item->getLabel();
        const engine::Rect words = label->getBoundingBox();
        EXPECT_GT(words.size.width, 30) << "item " << i;
        EXPECT_NEAR(item->getContentSize().width, words.size.width, 0.5f) << "item " << i;
    }
    engine::MenuItemLabel* boxes = training->item(TrainingLayer::Boxes);
    const engine::Rect words = boxes->getLabel()->getBoundingBox();
    const engine::Vec2 middle = boxes->convertToWorldSpace({words.getMidX(), words.getMidY()});
    auto* world = f.layer()->getScene()->getPhysicsWorld();
    ASSERT_EQ(world->getDebugDrawMask(), engine::PhysicsWorld::kDebugDrawShapes);
    f.runner.tap(middle.x, middle.y);
    f.step(2);
    EXPECT_EQ(world->getDebugDrawMask(), engine::PhysicsWorld::kDebugDrawNone)
        << "a tap at (" << middle.x << ", " << middle.y << ") on \"Boxes: on\"";
}
