#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/label.h"
#include "fight_driver.h"
#include "game/fight/difficulty.h"
#include "game/hud/game_hud.h"

using fighttest::aimAt;
using fighttest::Fight;
using game::HelloWorld;

namespace {

// The computer's idle animation, expected wherever a case should end with no move started.
constexpr const char* kIdle = "lumekidlecomputer";

// The brain's reach: half the player's width and 0.6 of the computer's.
float reachOf(Fight& f) {
    return f.player()->getBoundingBox().size.width / 2 + f.computer()->getBoundingBox().size.width * 60 / 100;
}

// The two stand in reach (the gap 0.95 of it) unless placed otherwise; the walking tick is
// off, so that nobody turns round behind the test's back.
void quietRound(Fight& f, float playerX = 284, float computerX = 0) {
    f.fresh();
    f.layer()->unschedule("walkingTick");
    f.player()->setPositionX(playerX);
    f.computer()->setPositionX(computerX ? computerX : playerX + reachOf(f) * 0.95f);
}

}  // namespace

// Each run: nothing while the computer is busy; a sweep two times in five right after the
// player's first gain; a power move after the fourth gain or when low on health with power to
// spare; else an approach, and against the player's power move a jump or a power move back.
TEST(FightBrain, ChoosesBySituationAndDraw) {
    struct Case {
        const char* what;
        bool computerBusy;
        int gains;
        float health, power;
        bool playerPowering;
        // Scripts for two separate random sources. The length of arc is also the number of draws
        // the brain must take from it, so an empty list claims that the sweep was not even
        // considered. After {3} the sweep ends the run; after {2} the brain goes on to the
        // approach and needs an lrand value too.
        std::vector<uint32_t> arc;
        std::vector<long> lrand;  // the approach's draw first (2: nothing in reach)
        const char* shown;
        // A sweep or a power move brought on by gains uses them up: 1 or 4 becomes 0. A run that
        // only reaches the approach keeps them, as in "no sweep on a 2", where 1 stays 1.
        int gainsAfter;
        // Doubling belongs to the answer to the player's power move: 100 power and a second draw
        // of 9 set it, while the move earned by four gains leaves it false even at 100 power.
        bool bigPower;
    } cases[] = {
        {"busy", true, 4, 100, 100, true, {}, {}, kIdle, 4, false},
        {"sweep after the first gain", false, 1, 100, 0, false, {3}, {}, "lumeksitkickcomputer", 0, false},
        {"sweep on a 4", false, 1, 100, 0, false, {4}, {}, "lumeksitkickcomputer", 0, false},
        {"no sweep on a 2", false, 1, 100, 0, false, {2}, {2}, kIdle, 1, false},
        {"no sweep after two gains", false, 2, 100, 0, false, {}, {2}, kIdle, 2, false},
        {"power move after the fourth gain", false, 4, 100, 0, false, {}, {}, "lumekpowercomputer", 0, false},
        {"power move when low", false, 0, 29, 36, false, {}, {}, "lumekpowercomputer", 0, false},
        {"power move at full power is not doubled", false, 4, 100, 100, true, {}, {}, "lumekpowercomputer", 0, false},
        {"health 30 is not low", false, 0, 30, 36, false, {}, {2}, kIdle, 0, false},
        {"power 35 is not enough", false, 0, 29, 35, false, {}, {2}, kIdle, 0, false},
        {"jump from the player's power move", false, 0, 100, 100, true, {}, {2, 4}, "lumekjumpcomputer", 0, false},
        {"power back", false, 0, 100, 25, true, {}, {2, 5}, "lumekpowercomputer", 0, false},
        {"power back doubled", false, 0, 100, 100, true, {}, {2, 9}, "lumekpowercomputer", 0, true},
        {"too little to throw back", false, 0, 100, 24, true, {}, {2, 5}, kIdle, 0, false},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietRound(f);
        f.layer()->fighterPowerGains = c.gains;
        f.hud()->computerHealth = c.health;
        f.hud()->computerPower = c.power;
        game::fighterStartingPower = c.playerPowering;
        game::computerIdle = !c.computerBusy;
        // The draws must be queued before the call, in the order the brain takes them: with {2, 5}
        // the 2 goes to the approach, which finds nothing to do, and the 5 picks the power move as
        // the answer to the player's.
        f.random->arc.assign(c.arc.begin(), c.arc.end());
        f.random->lrand.assign(c.lrand.begin(), c.lrand.end());
        f.layer()->computerBrain(0.2f);
        // One Fight serves all the cases, so this comparison relies on the reset in quietRound to
        // start the count at zero again.
        EXPECT_EQ(f.random->arcTaken, int(c.arc.size())) << "a draw only where its step is reached";
        EXPECT_EQ(f.layer()->fighterPowerGains, c.gainsAfter);
        EXPECT_EQ(game::computerBigPower, c.bigPower);
        f.step(2);
        EXPECT_TRUE(fighttest::shows(f.computer(), c.shown));
    }
}

// The approach: the band of the gap (beyond reach to the right or left, or within it), a draw
// d and the row of the table it picks. Attacking rows give 10 power at once; a walk leaves the
// computer busy for the punch or kick queued after it, while a crouching attack cuts the walk
// short.
TEST(FightBrain, ApproachPicksItsRowByBandAndDraw) {
    enum Band { FarRight, FarLeft, InReach, ExactlyReach };
    struct Case {
        const char* what;
        bool playerFacesLeft;  // aiQuayPhai, else aiQuayTrai
        Band band;
        long d;
        float power;
        bool playerBusy;
        const char* shown;
        bool mirroredAfter;  // the computer's facing (walk: right, walk back: left)
        bool crouch, gain, bigPower;
        const char* printed;
    } cases[] = {
        {"trai far right 5 with power", false, FarRight, 5, 30, false, "lumekpowercomputer", true, false, false, false,
         nullptr},
        {"trai far right 5 full power", false, FarRight, 5, 100, false, "lumekpowercomputer", true, false, false, true,
         nullptr},
        {"trai far right 5 without power", false, FarRight, 5, 24, false, "lumekwalkcomputer", true, false, false,
         false, "Running Else Part 5"},
        {"trai far right 6", false, FarRight, 6, 0, false, "lumekwalkcomputer", true, false, true, false, nullptr},
        {"trai far right 7", false, FarRight, 7, 0, false, "lumekwalkcomputer", true, false, true, false, nullptr},
        {"trai far right 3", false, FarRight, 3, 0, false, "lumeksitkickcomputer", true, true, true, false,
         "Running Else Part 3"},
        {"trai far right 3 player busy", false, FarRight, 3, 0, true, "lumekwalkcomputer", true, false, false, false,
         "Running Else Part 3"},
        {"trai far right 4", false, FarRight, 4, 0, false, "lumeksitpunchcomputer", true, true, true, false, nullptr},
        {"trai far right 8", false, FarRight, 8, 0, false, "lumekwalkcomputer", true, false, false, false,
         "Running Else Part 8"},
        {"trai far left 0 with power", false, FarLeft, 0, 25, false, "lumekpowercomputer", true, false, false, false,
         nullptr},
        {"trai far left 5", false, FarLeft, 5, 0, false, "lumekwalkcomputer", false, false, true, false, nullptr},
        {"trai far left 2", false, FarLeft, 2, 0, false, "lumekwalkcomputer", false, false, true, false,
         "Running Else Part 2"},
        {"trai far left 7", false, FarLeft, 7, 0, false, "lumeksitpunchcomputer", false, true, true, false, nullptr},
        {"trai far left 6", false, FarLeft, 6, 0, false, "lumeksitkickcomputer", false, true, true, false, nullptr},
        {"trai far left 9", false, FarLeft, 9, 0, false, "lumekwalkcomputer", false, false, false, false,
         "Running Else Part  9"},
        {"trai in reach 1", false, InReach, 1, 0, false, "lumekpunchcomputer", true, false, true, false, nullptr},
        {"trai in reach 1 player busy", false, InReach, 1, 0, true, kIdle, true, false, false, false, nullptr},
        {"trai in reach 5", false, InReach, 5, 0, false, "lumekkickcomputer", true, false, true, false, nullptr},
        {"trai in reach 9", false, InReach, 9, 0, false, "lumeksitkickcomputer", true, true, true, false, nullptr},
        {"trai in reach 6", false, InReach, 6, 0, false, "lumeksitpunchcomputer", true, true, true, false, nullptr},
        {"trai in reach 0 without power", false, InReach, 0, 0, false, kIdle, true, false, false, false, nullptr},
        {"trai exactly reach apart", false, ExactlyReach, 1, 0, false, "lumekpunchcomputer", true, false, true, false,
         nullptr},
        {"phai far left 1", true, FarLeft, 1, 0, false, "lumekwalkcomputer", false, false, true, false, nullptr},
        {"phai far left 5 player busy", true, FarLeft, 5, 0, true, "lumekwalkcomputer", false, false, false, false,
         "Running Else Part -5"},
        {"phai far left 7", true, FarLeft, 7, 0, false, "lumeksitpunchcomputer", false, true, true, false, nullptr},
        {"phai far right 0 with power", true, FarRight, 0, 50, false, "lumekpowercomputer", true, false, false, false,
         nullptr},
        {"phai far right 1", true, FarRight, 1, 0, false, "lumekwalkcomputer", true, false, true, false, nullptr},
        {"phai far right 5 walks away", true, FarRight, 5, 0, false, "lumekwalkcomputer", false, false, true, false,
         nullptr},
        {"phai far right 9", true, FarRight, 9, 0, false, "lumeksitkickcomputer", true, true, true, false, nullptr},
        {"phai far right 3", true, FarRight, 3, 0, false, "lumekjumpcomputer", true, false, false, false,
         "Running Else Part 3"},
        {"phai in reach 0", true, InReach, 0, 100, false, "lumekjumpcomputer", true, false, false, false,
         "Running Else Part 0"},
        {"phai in reach 1 player busy", true, InReach, 1, 0, true, "lumekpunchcomputer", true, false, true, false,
         nullptr},
        {"phai in reach 6", true, InReach, 6, 0, false, "lumeksitpunchcomputer", true, true, true, false, nullptr},
        {"phai in reach 4", true, InReach, 4, 0, false, kIdle, true, false, false, false, nullptr},
    };
    Fight f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietRound(f);
        const float reach = reachOf(f);
        switch (c.band) {
            case FarRight: f.player()->setPositionX(284), f.computer()->setPositionX(852); break;
            case FarLeft: f.player()->setPositionX(852), f.computer()->setPositionX(284); break;
            case InReach: f.player()->setPositionX(284), f.computer()->setPositionX(284 + reach * 0.95f); break;
            case ExactlyReach: f.player()->setPositionX(284), f.computer()->setPositionX(284 + reach); break;
        }
        f.player()->setFlippedX(c.playerFacesLeft);
        f.hud()->computerPower = c.power;
        game::fighterIdle = !c.playerBusy;
        f.random->lrand = {c.d};
        const size_t printed = f.runner.traceEvents("stdout").size();
        (f.layer()->*(c.playerFacesLeft ? &HelloWorld::aiQuayPhai : &HelloWorld::aiQuayTrai))();
        EXPECT_EQ(game::computerSitting, c.crouch) << "set at once";
        EXPECT_EQ(game::computerBigPower, c.bigPower);
        EXPECT_FLOAT_EQ(f.hud()->computerPower, c.power + (c.gain ? 10 : 0));
        EXPECT_TRUE(fighttest::shows(f.computer(), kIdle) || f.computer()->getSpriteFrame() == nullptr)
            << "the rest is queued";
        f.step(2);
        EXPECT_TRUE(fighttest::shows(f.computer(), c.shown));
        EXPECT_EQ(f.computer()->isFlippedX(), c.mirroredAfter);
        EXPECT_EQ(fighttest::printedSince(f.runner, printed),
                  c.printed ? std::vector<std::string>{c.printed} : std::vector<std::string>{});
    }
}

// Each level plays as its row of the level table says (difficulty.cpp): how often the brain
// thinks, how the two sides block, how much the computer's blows hurt and the player's at
// least, whether the held block area stops a blow, whether the sweep fells a player out of
// its reach, whether a press while busy is kept for later, and what the start banner says. Normal is the fight as
// designed (every other fight test runs at normal).
TEST(FightDifficulty, TheDamageFloorLiftsTheLowestFiguresAtMostItsLift) {
    // Easy: at least 5.5, but never above 1.6 times the fighter's own; normal: the own figure.
    struct Case {
        game::Difficulty level;
        int damage;
        float base;
    } cases[] = {
        {game::Difficulty::Easy, 3, 4.8f},   {game::Difficulty::Easy, 4, 5.5f},     {game::Difficulty::Easy, 5, 5.5f},
        {game::Difficulty::Easy, 9, 9.0f},   {game::Difficulty::Beginner, 3, 6.0f}, {game::Difficulty::Normal, 3, 3.0f},
        {game::Difficulty::Normal, 9, 9.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::levelOf(c.level).playerDamageOf(c.damage), c.base)
            << game::levelOf(c.level).name << " " << c.damage;
}

TEST(FightDifficulty, EachLevelPlaysAsItsRowSays) {
    int count = 0;
    const game::Level* rows = game::levels(&count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        const game::Level& level = rows[i];
        SCOPED_TRACE(level.name);
        {
            Fight f(true);
            game::computerDifficulty = level.difficulty;  // as --difficulty would have set it
            f.fresh(1, 0, 0, true);
            auto* label = dynamic_cast<engine::Label*>(f.hud()->getChildByTag(game::GameHud::kLevelLabelTag));
            EXPECT_EQ(label != nullptr, *level.banner != 0);
            if (label) {
                EXPECT_EQ(label->getString(), level.banner);
            }
            const size_t before = f.runner.traceEvents("brain").size();
            f.step(150 + 360);  // the round start, then 6 s
            const int thoughts = int(f.runner.traceEvents("brain").size() - before);
            EXPECT_NEAR(thoughts, 6 / level.brainInterval, 1.5);
        }
        Fight f;
        game::computerDifficulty = level.difficulty;
        // lumek's block rating is 80, yoran's 20; lumek's damage 3, yoran's 5.
        ASSERT_EQ(f.layer()->fighterInfo->blockRating, 20);
        const long computerBlocks = long(80 / level.computerBlockDivisor);
        const long playerBlocks = std::max(long(20 / level.playerBlockDivisor), long(level.playerBlockFloor));
        const float computerBlow = 3 * 1.5f * level.computerDamage;
        const float playerBlow = std::max(5.0f, level.playerDamageFloor);
        struct Melee {
            bool computerAttacks;
            uint32_t draw;
            bool blockHeld;
            float damage;        // 0: blocked
            float playerHealth;  // before the blow
            float computerHealth;
        } melees[] = {
            {false, uint32_t(computerBlocks), false, 0, 100, 100},
            {false, uint32_t(computerBlocks + 1), false, playerBlow, 100, 100},
            {true, uint32_t(playerBlocks), false, 0, 100, 100},
            {true, uint32_t(playerBlocks + 1), false, computerBlow, 100, 100},
            {true, 99, true, level.heldBlockStopsBlows ? 0 : computerBlow, 100, 100},
            {false, 99, true, playerBlow, 100, 100},  // the player's own blows are the computer's to block
            // The computer ahead in the round, and behind.
            {true, 99, false, computerBlow * level.computerDamageWhileAhead, 60, 61},
            {true, 99, false, computerBlow, 61, 60},
            {false, 99, false, playerBlow, 60, 61},
        };
        for (const Melee& m : melees) {
            SCOPED_TRACE(testing::Message() << (m.computerAttacks ? "computer" : "player") << " draw " << m.draw
                                            << (m.blockHeld ? " block held" : "") << " health " << m.playerHealth
                                            << " to " << m.computerHealth);
            f.fresh();
            f.settle();
            f.hud()->fighterHealth = m.playerHealth, f.hud()->computerHealth = m.computerHealth;
            engine::Sprite* attacker = m.computerAttacks ? f.computer() : f.player();
            engine::Sprite* victim = m.computerAttacks ? f.player() : f.computer();
            game::blockFighter = m.blockHeld;
            f.random->arc = {m.draw};
            m.computerAttacks ? f.layer()->makeComputerPunch() : f.layer()->makeFighterPunch();
            aimAt(attacker->getChildByTag(m.computerAttacks ? 302 : 301), victim);
            f.step(20);
            game::blockFighter = false;
            const float health = m.computerAttacks ? f.hud()->fighterHealth : f.hud()->computerHealth;
            EXPECT_NEAR((m.computerAttacks ? m.playerHealth : m.computerHealth) - health, m.damage, 1e-3);
        }
        // The sweep from across the arena, and from close in.
        for (bool close : {false, true}) {
            SCOPED_TRACE(close ? "sweep close in" : "sweep from afar");
            f.fresh();
            f.place(close ? 480 : 100, close ? 560 : 900);
            f.computer()->setFlippedX(true);
            f.layer()->makeComputerQuetChan();
            const bool reels = !game::fighterIdle;
            EXPECT_EQ(reels, close || !level.sweepWithinReach);
        }
        // The punch button pressed during a kick (18 frames): some frames before its end, or
        // many.
        for (int early : {6, 13}) {
            SCOPED_TRACE(testing::Message() << "punch " << early << " frames before the kick ends");
            f.fresh();
            f.settle();
            f.layer()->makeFighterKick();
            f.step(18 - early);
            f.hud()->punchCall(nullptr);
            EXPECT_FALSE(fighttest::shows(f.player(), "yoranpunch")) << "not while the kick is on";
            f.step(early + 1);
            EXPECT_EQ(fighttest::shows(f.player(), "yoranpunch"), early <= level.inputBufferFrames);
        }
    }
    game::computerDifficulty = game::Difficulty::Normal;
}
