// What the trace tells of a fight: the fighters in the state line, and the routine, hitbox,
// contact, knockout, projectile and brain events on the frames they happen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/read_json.h"
#include "fight_driver.h"

using fighttest::aimAt;
using fighttest::Fight;
using game::HelloWorld;
using Value = testjson::Json;

namespace {

// The lines of one event written since `from` lines of it had been seen, parsed.
std::vector<Value> eventsSince(const app::Runner& r, const std::string& event, size_t from = 0) {
    std::vector<Value> out;
    auto lines = r.traceEvents(event);
    for (size_t i = from; i < lines.size(); ++i) {
        std::string error;
        out.push_back(testjson::parse(lines[i], &error));
        EXPECT_TRUE(error.empty()) << error << " in " << lines[i];
    }
    return out;
}

// A state line written at the end of the next frame.
Value stateAfterFrame(Fight& f) {
    f.runner.dump();
    f.step(1);
    auto states = eventsSince(f.runner, "state");
    return states.empty() ? Value() : states.back();
}

TEST(FightTrace, StateLineFollowsTheFightersThroughAWalkAJumpAndATurn) {
    struct Step {
        const char* what;
        std::function<void(Fight&)> act;
        int frames;
        const char* fighterAnimation;
        const char* computerAnimation;
    };
    const Step steps[] = {
        {"standing", [](Fight&) {}, 0, "yoranidle", "lumekidlecomputer"},
        {"walking", [](Fight& f) { f.layer()->makeFighterWalk(); }, 10, "yoranwalk", "lumekidlecomputer"},
        {"jumping", [](Fight& f) { f.step(60), game::fighterIdle = true, f.layer()->makeFighterJump(); }, 15,
         "yoranjump", "lumekidlecomputer"},
        {"the computer walks", [](Fight& f) { f.step(60), f.layer()->makeComputerWalk(); }, 5, "yoranidle",
         "lumekwalkcomputer"},
        // A backward walk plays its walk backwards, under the walk's key.
        {"both walk backwards",
         [](Fight& f) { f.step(60), f.layer()->makeFighterWalkReverse(), f.layer()->makeComputerWalkReverse(); }, 5,
         "yoranwalk", "lumekwalkcomputer"},
        // Past the computer, both turn on the next walking tick.
        {"crossed over", [](Fight& f) { f.step(60), f.player()->setPositionX(f.computer()->getPositionX() + 200); }, 3,
         "yoranidle", "lumekidlecomputer"},
    };
    Fight f;
    f.fresh();
    f.settle();
    const float groundY = f.player()->getPositionY();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(f);
        f.step(s.frames);
        const Value state = stateAfterFrame(f);
        ASSERT_FALSE(state.is_null());
        EXPECT_FLOAT_EQ(float(state.at("fighterSpriteX").get<double>()), f.player()->getPositionX());
        EXPECT_FLOAT_EQ(float(state.at("fighterSpriteY").get<double>()), f.player()->getPositionY());
        EXPECT_EQ(state.at("fighterSpriteFlipped").get<bool>(), f.player()->isFlippedX());
        EXPECT_EQ(state.at("fighterSpriteAnimation").get<std::string>(), s.fighterAnimation);
        EXPECT_FLOAT_EQ(float(state.at("computerSpriteX").get<double>()), f.computer()->getPositionX());
        EXPECT_FLOAT_EQ(float(state.at("computerSpriteY").get<double>()), f.computer()->getPositionY());
        EXPECT_EQ(state.at("computerSpriteFlipped").get<bool>(), f.computer()->isFlippedX());
        EXPECT_EQ(state.at("computerSpriteAnimation").get<std::string>(), s.computerAnimation);
        EXPECT_FLOAT_EQ(float(state.at("fightLayerX").get<double>()), f.layer()->getPositionX());
        EXPECT_EQ(state.at("fighterPowerGains").get<double>(), 0);
        EXPECT_EQ(state.at("projectiles").get<double>(), 0);
        if (std::string(s.what) == "jumping") {
            EXPECT_GT(state.at("fighterSpriteY").get<double>(), groundY + 50);
        }
        if (std::string(s.what) == "crossed over") {
            EXPECT_TRUE(state.at("fighterSpriteFlipped").get<bool>());
            EXPECT_FALSE(state.at("computerSpriteFlipped").get<bool>());
        }
    }
}

// Outside a fight the fighters' fields are absent, not stale.
TEST(FightTrace, StateLineOutsideAFightHasNoFighters) {
    app::Runner r(testgame::headlessOptions(), true);
    r.dump();
    r.step(1);
    auto states = eventsSince(r, "state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].contains("fighterSpriteX"));
    EXPECT_FALSE(states[0].contains("projectiles"));
}

// The punch's routine line on the frame it is called, its hit box on for frames 5 to 9 after
// it (the second half of the 0.16-s animation) with its box in the scene, then off.
TEST(FightTrace, PunchWritesItsRoutineAndItsHitBoxOnItsLiveFrames) {
    Fight f;
    f.fresh();
    f.settle();
    const size_t routines = f.runner.traceEvents("routine").size();
    const long called = f.runner.frameNumber();  // the frame the call belongs to
    f.layer()->makeFighterPunch();
    f.step(10);  // up to the frame the box goes off
    auto started = eventsSince(f.runner, "routine", routines);
    ASSERT_GE(started.size(), 1u);
    EXPECT_EQ(started[0].at("name").get<std::string>(), "makeFighterPunch");
    EXPECT_EQ(started[0].at("side").get<std::string>(), "fighter");

    std::vector<Value> boxes;
    for (Value& v : eventsSince(f.runner, "hitbox"))
        if (v.at("frame").get<double>() >= called) boxes.push_back(v);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].at("tag").get<double>(), 301);
    EXPECT_TRUE(boxes[0].at("on").get<bool>());
    EXPECT_EQ(boxes[0].at("frame").get<double>(), called + 4);
    EXPECT_FALSE(boxes[1].at("on").get<bool>());
    EXPECT_EQ(boxes[1].at("frame").get<double>(), called + 9);
    // Where the box is at that frame: its own box, through the fighter and the fight layer.
    engine::Node* hitBox = f.player()->getChildByTag(301);
    const engine::Size size = hitBox->getContentSize();
    const engine::Rect r = hitBox->getNodeToWorldTransform().applyRect({0, 0, size.width, size.height});
    const Value& world = boxes[1].at("world");
    ASSERT_EQ(world.size(), 4u);
    EXPECT_NEAR(world.at(0).get<double>(), r.origin.x, 0.01);
    EXPECT_NEAR(world.at(1).get<double>(), r.origin.y, 0.01);
    EXPECT_NEAR(world.at(2).get<double>(), r.size.width, 0.01);
    EXPECT_NEAR(world.at(3).get<double>(), r.size.height, 0.01);
}

// Every routine line names the routine as the code does, whichever helper it goes through.
TEST(FightTrace, RoutineLinesNameTheRoutinesAsTheCodeDoes) {
    using Routine = void (HelloWorld::*)();
    struct Case {
        Routine routine;
        const char* name;
        bool crouched;  // a crouching attack starts from a crouch
    } cases[] = {
        {&HelloWorld::makeFighterWalk, "makeFighterWalk", false},
        {&HelloWorld::makeFighterWalkReverse, "makeFighterWalkReverse", false},
        {&HelloWorld::makeFighterSitPunch, "makeFighterSitPunch", true},
        {&HelloWorld::makeFighterBlockHigh, "makeFighterBlockHigh", false},
        {&HelloWorld::makeFighterPowerHit, "makeFighterPowerHit", false},
        {&HelloWorld::makeComputerSitKick, "makeComputerSitKick", true},
        {&HelloWorld::makeComputerBlockLow, "makeComputerBlockLow", false},
        {&HelloWorld::makeComputerKickHit, "makeComputerKickHit", false},
        {&HelloWorld::makeComputerQuetChan, "makeComputerQuetChan", false},
        {&HelloWorld::makeComputerWon, "makeComputerWon", false},
        {&HelloWorld::makeComputerJump, "makeComputerJump", false},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.fresh();
        f.settle();
        game::sitting = game::computerSitting = c.crouched;
        const size_t before = f.runner.traceEvents("routine").size();
        (f.layer()->*c.routine)();
        auto lines = eventsSince(f.runner, "routine", before);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].at("name").get<std::string>(), c.name);
        const bool computer = std::string(c.name).find("Computer") != std::string::npos;
        EXPECT_EQ(lines[0].at("side").get<std::string>(), computer ? "computer" : "fighter");
    }
    // A routine its guard stops writes nothing.
    f.fresh();
    f.settle();
    game::fighterIdle = false;
    const size_t before = f.runner.traceEvents("routine").size();
    f.layer()->makeFighterPunch();
    EXPECT_EQ(f.runner.traceEvents("routine").size(), before);
}

// A punch that reaches the computer: one contact line on the frame the box switches on, with
// the two tags, what came of it and, when it lands, the damage and who took it.
TEST(FightTrace, ContactLinesTellALandedPunchFromABlockedOne) {
    struct Case {
        const char* what;
        uint32_t draw;
        const char* result;
        bool damaged;
    } cases[] = {
        {"lands", 81, "hit", true},
        {"blocked", 80, "block", false},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        f.random->arc = {c.draw};
        const size_t before = f.runner.traceEvents("contact").size();
        const long called = f.runner.frameNumber();
        f.layer()->makeFighterPunch();
        aimAt(f.player()->getChildByTag(301), f.computer());
        f.step(6);
        std::vector<Value> punches;
        for (Value& v : eventsSince(f.runner, "contact", before)) {
            const double a = v.at("a").get<double>(), b = v.at("b").get<double>();
            if ((a == 301 && b == 102) || (a == 102 && b == 301)) punches.push_back(v);
        }
        ASSERT_EQ(punches.size(), 1u);
        EXPECT_EQ(punches[0].at("frame").get<double>(), called + 4);
        EXPECT_EQ(punches[0].at("result").get<std::string>(), c.result);
        EXPECT_EQ(punches[0].contains("damage"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(punches[0].at("damage").get<double>(), 5);
            EXPECT_EQ(punches[0].at("side").get<std::string>(), "computer");
        }
    }
}

// A throw at a computer with one health point left: the projectile's spawn, the contact that
// hurts, the knock-out and the projectile's removal, in that order; meanwhile the state line
// counts the projectile.
TEST(FightTrace, APowerThrowThatKnocksOutIsSpawnHitKnockoutAndRemoval) {
    Fight f;
    f.fresh();
    f.place(400, 700);
    f.runner.step(1);
    const size_t lines = f.runner.traceLines().size();
    f.throwKnockOut(true);
    EXPECT_EQ(stateAfterFrame(f).at("projectiles").get<double>(), 1);
    f.step(90);
    std::vector<std::string> order;
    for (size_t i = lines; i < f.runner.traceLines().size(); ++i) {
        const Value v = testjson::parse(f.runner.traceLines()[i]);
        const std::string event = v.at("event").get<std::string>();
        if (event == "projectile") order.push_back("projectile " + v.at("action").get<std::string>());
        if (event == "knockout") order.push_back("knockout " + v.at("loser").get<std::string>());
        if (event == "contact" && v.at("result").get<std::string>() == "hit")
            order.push_back("hit " + v.at("side").get<std::string>());
        if (event == "vibrate") order.push_back("vibrate " + std::to_string(v.at("ms").get<int>()));
    }
    // The knock-out is felt (where the device can buzz); the computer's hurt is not.
    EXPECT_EQ(order, (std::vector<std::string>{"projectile spawn", "vibrate 250", "hit computer", "knockout computer",
                                               "projectile remove"}));
    EXPECT_EQ(stateAfterFrame(f).at("projectiles").get<double>(), 0);
}

// One brain line per decision, naming the branch by the routine it calls and the draws made.
TEST(FightTrace, EachBrainDecisionIsOneLineWithItsBranchAndDraws) {
    struct Case {
        const char* what;
        int gains;
        bool computerFree;
        uint32_t sweepDraw;
        const char* branch;
        long sweepDrawSeen;  // -1: none drawn
    } cases[] = {
        {"busy", 1, false, 4, "busy", -1},
        {"sweep", 1, true, 3, "makeComputerQuetChan", 3},
        {"no sweep: approach", 1, true, 2, "aiQuayTrai", 2},
        {"many gains: power", 5, true, 0, "makeComputerPower", -1},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fresh();
        f.settle();
        f.layer()->fighterPowerGains = c.gains;
        game::computerIdle = c.computerFree;
        f.random->arc = {c.sweepDraw};
        const size_t before = f.runner.traceEvents("brain").size();
        f.layer()->computerBrain(0.2f);
        auto decisions = eventsSince(f.runner, "brain", before);
        ASSERT_EQ(decisions.size(), 1u);
        EXPECT_EQ(decisions[0].at("branch").get<std::string>(), c.branch);
        EXPECT_EQ(decisions[0].contains("sweepDraw"), c.sweepDrawSeen >= 0);
        if (c.sweepDrawSeen >= 0) {
            EXPECT_EQ(decisions[0].at("sweepDraw").get<double>(), c.sweepDrawSeen);
        }
        EXPECT_FALSE(decisions[0].contains("answer")) << "the player is not starting a power move";
    }
}

}  // namespace
