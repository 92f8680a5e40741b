/*
 * Checks the way into a fight and out of it: preparing the versus screen from two fighter names,
 * the bounds on those names, the match variables in the trace, freezing in the background, and
 * what follows a decided match. The tests drive the real game headlessly through a Runner and then
 * read what it leaves behind: the registry's two slots, the global match variables and the trace
 * events. Since registry and globals are shared across the process, the tests reset them or set a
 * known match before judging. The background test compares two whole runs frame by frame, using
 * text snapshots of the node tree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/director.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"
#include "game/roster/roster.h"
#include "game/setup/fight_against.h"
#include "game/shell/scene_flow.h"
#include "fight_driver.h"
#include "screen_driver.h"

TEST(SceneFlow, PrepareFightFillsBothSlotsForRosterStemsOnly) {
    // The unknown rows vary where the bad name sits: in "nobody" against "lumek" it is the
    // player's, in "lumek" against "" the computer's, so one bad name is enough to refuse the
    // pair. "Yoran" shows that case matters, and the "medro" row that a fighter may meet itself.
    struct Case {
        const char *player, *computer;
        bool known;
    } cases[] = {
        {"yoran", "ezzrak", true}, {"medro", "medro", true},  {"nobody", "lumek", false},
        {"lumek", "", false},      {"Yoran", "lumek", false}, {"lumek,orvid", "x", false},
    };
    app::Runner r(testgame::headlessOptions());
    auto* registry = game::HelperScene::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.player) + "," + c.computer);
        // Both slots are emptied first because the registry outlives the loop pass. Otherwise the
        // null check on a refused pair would find the fighter left by the row before.
        registry->updateFighter1(nullptr);
        registry->updateFighter2(nullptr);
        engine::Scene* versus = nullptr;
        ASSERT_EQ(game::prepareFight(c.player, c.computer, &versus), c.known);
        if (!c.known) {
            EXPECT_EQ(versus, nullptr);
            // For "lumek" against "" the first name is not the bad one, yet its slot must stay
            // empty too: a refused pair leaves no half-filled registry.
            EXPECT_EQ(registry->fighter1, nullptr);
            continue;
        }
        // An accepted pair has to reach three places that must agree: the returned versus scene,
        // the registry's slots and the versus screen's own name texts.
        ASSERT_NE(testgame::layerOf<game::FightAgainst>(versus), nullptr);
        EXPECT_STREQ(registry->fighter1->name, c.player);
        EXPECT_STREQ(registry->fighter2->name, c.computer);
        EXPECT_STREQ(game::fighterNameAgainst, c.player);
        EXPECT_STREQ(game::computerNameAgainst, c.computer);
    }
    // The list carries no length; a null pointer ends it, which is what the count relies on.
    const char* const* stems = game::rosterStems();
    int n = 0;
    while (stems[n]) ++n;
    EXPECT_EQ(n, 12);
    EXPECT_STREQ(stems[0], "yoran");
    EXPECT_STREQ(stems[11], "ezzrak");
}

// Stems copied into the 100-byte texts never run past 99 characters and the terminator.
TEST(SceneFlow, NamesCopiedIntoTheMatchTextsAreBounded) {
    app::Runner r(testgame::headlessOptions());
    // 99 characters just fit with the terminator and must survive whole; 250 must be cut to the
    // same 99.
    const std::string longest(99, 'a'), tooLong(250, 'b');
    struct Case {
        const std::string* stem;
        size_t kept;
    } cases[] = {{&longest, 99}, {&tooLong, 99}};
    for (const auto& c : cases) {
        engine::RefPtr<engine::Scene> versus(
            game::FightAgainst::createScene(c.stem->c_str(), c.stem->c_str(), 1, 1, 0, 0));
        engine::RefPtr<engine::Scene> fight(
            game::HelloWorld::createScene(c.stem->c_str(), c.stem->c_str(), 1, 1, 0, 0));
        // Creating the two scenes is enough to fill these four globals; neither scene is ever run.
        // The versus screen and the fight keep separate copies, so both are measured.
        for (const char* text :
             {game::fighterNameAgainst, game::computerNameAgainst, game::fighterName, game::computerName}) {
            EXPECT_EQ(std::strlen(text), c.kept);
            EXPECT_EQ(std::string(text), c.stem->substr(0, c.kept));
        }
    }
    // Drained while the Runner is still alive, since it is destroyed at the end of this scope and
    // pooled objects should not outlast it.
    engine::AutoreleasePool::drain();
}

TEST(SceneFlow, StateLinesCarryTheMatchVariables) {
    app::Runner r(testgame::headlessOptions(), true);
    r.step(1);
    r.dump();
    r.step(1);
    auto states = r.traceEvents("state");
    ASSERT_FALSE(states.empty());
    const std::string& line = states.back();
    EXPECT_EQ(testgame::field(line, "scene"), "LoadScene");
    // The search includes both quotes and the colon, so "fighterName" cannot be satisfied by
    // "fighterNameAgainst", nor "up" by part of a longer key.
    for (const char* key : {"fighterName",
                            "computerName",
                            "currentRound",
                            "currentFighterWon",
                            "currentComputerWon",
                            "fighterWon",
                            "difficultyVal",
                            "chosenDifficulty",
                            "fighterNameAgainst",
                            "computerNameAgainst",
                            "difficultyValAgainst",
                            "progressValue",
                            "up",
                            "down",
                            "left",
                            "right",
                            "blockFighter",
                            "gamePause",
                            "gameOverCheck",
                            "fighterIdle",
                            "computerIdle",
                            "walking",
                            "sitting",
                            "computerSitting",
                            "fighterJumping",
                            "computerJumping",
                            "fighterStartingPower",
                            "fighterBigPower",
                            "computerBigPower",
                            "fighterAura",
                            "computerAura",
                            "originFighterY",
                            "originComputerY"})
        EXPECT_NE(line.find(std::string("\"") + key + "\":"), std::string::npos) << key;
}

namespace {

// What the running fight shows at one frame: every node's place, size, turn and opacity, and
// the pause flag.
void describe(const engine::Node* node, std::string& out) {
    // Places are rounded to three decimals and scales to four, so smaller differences do not
    // count. Whole snapshots are compared as text, which makes this format the precision of the
    // background test.
    char line[160];
    std::snprintf(line, sizeof line, "%d:%.3f,%.3f,%.4f,%.4f,%.3f,%d,%d;", node->getTag(), node->getPositionX(),
                  node->getPositionY(), node->getScaleX(), node->getScaleY(), node->getRotation(),
                  int(node->getOpacity()), int(node->isVisible()));
    out += line;
    // Children follow their parent in list order, so an added, missing or reordered child changes
    // the text as well as a moved one.
    for (const engine::Node* child : node->getChildren()) describe(child, out);
}

// The first `frames` stepped frames of a fight, as seen at each; with `awayAt` >= 0, the game
// goes to the background that many frames into the fight and comes back 200 frames later.
std::vector<std::string> fightFrames(int frames, int awayAt, int* frozen) {
    // The same argument and the same fighters for both runs make them comparable; what should
    // differ is the trip to the background.
    app::Options o = testgame::headlessOptions(7);
    o.fight = "yoran,lumek";
    app::Runner r(o);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // vector.
    EXPECT_NE(testgame::stepUntilShown<game::HelloWorld>(r, 600), nullptr);
    auto* director = engine::Director::getInstance();
    std::vector<std::string> seen;
    // Here i counts attempted steps, while seen grows by frames that really ran. With 240 frames
    // and 200 frozen steps the loop needs 440 passes; the cap of 640 ends it if the game never
    // wakes.
    for (int i = 0; int(seen.size()) < frames && i < frames + 400; ++i) {
        if (i == awayAt) r.background();
        if (i == awayAt + 200) r.foreground();
        const long before = director->getTotalFrames();
        r.step(1);
        // A step that leaves the director's total unchanged was frozen. It is counted but not
        // recorded, so index n means the nth stepped frame in both runs. The caller must start the
        // counter at 0, as it is only added to.
        if (director->getTotalFrames() == before) {
            ++*frozen;
            continue;
        }
        // The flag leads the text so that the caller can test for it as a prefix.
        std::string s = game::gamePause ? "paused|" : "running|";
        describe(director->getRunningScene(), s);
        seen.push_back(s);
    }
    return seen;
}

}  // namespace

// Going to the background in the middle of the pre-round pause and coming back later changes
// nothing but the wall clock: the round start, the HUD's banner and every running action go on
// exactly where they stopped.
TEST(SceneFlow, BackgroundFreezesAFightWhereItStands) {
    int frozenStraight = 0, frozenAway = 0;
    const std::vector<std::string> straight = fightFrames(240, -1, &frozenStraight);
    const std::vector<std::string> away = fightFrames(240, 90, &frozenAway);
    EXPECT_EQ(frozenStraight, 0);
    EXPECT_EQ(frozenAway, 200) << "nothing steps while in the background";
    ASSERT_EQ(straight.size(), 240u);
    ASSERT_EQ(away.size(), straight.size());
    // Frame 100 still being paused proves that leaving at 90 fell inside the pre-round pause;
    // frame 239 running proves the comparison also covers the start of the round.
    EXPECT_EQ(straight[100].rfind("paused", 0), 0u);
    EXPECT_EQ(straight[239].rfind("running", 0), 0u) << "the round has started in both";
    // Stops at the first difference, which names the frame where the runs part; later frames would
    // mostly repeat the same failure.
    for (size_t i = 0; i < straight.size(); ++i)
        if (away[i] != straight[i]) {
            ADD_FAILURE() << "the fights part at stepped frame " << i;
            break;
        }
}

// The end of a match: the player's third round win opens the versus screen for the same two
// fighters, which then opens round 1 with no wins; the computer's third leads to the menu.
TEST(SceneFlow, AWonMatchStartsAgainAndALostOneReturnsToTheMenu) {
    struct Case {
        bool playerWins;
        const char* next;
    } cases[] = {{true, "FightAgainst"}, {false, "MenuScene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        fighttest::Fight f;
        // Two wins on each side make this the deciding round, so whichever side the knock-out
        // favours reaches its third win.
        f.fresh(5, 2, 2);
        f.settle();
        f.throwKnockOut(c.playerWins);
        // Counted after the blow, so the loop stops at the first scene change that follows it, or
        // gives up after 400 steps. The exact count below then makes the last change the match's
        // outcome.
        const size_t scenes = testgame::sceneChanges(f.runner).size();
        for (int i = 0; i < 400 && testgame::sceneChanges(f.runner).size() == scenes; ++i) f.step(1);
        auto changes = testgame::sceneChanges(f.runner);
        ASSERT_EQ(changes.size(), scenes + 1);
        EXPECT_EQ(changes.back().scene, c.next);
        if (!c.playerWins) continue;

        EXPECT_STREQ(game::fighterNameAgainst, "yoran");
        EXPECT_STREQ(game::computerNameAgainst, "lumek");
        EXPECT_EQ(game::difficultyValAgainst, 1);
        ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(f.runner, 400), nullptr);
        EXPECT_STREQ(game::fighterName, "yoran");
        EXPECT_STREQ(game::computerName, "lumek");
        // The match began this test at round 5 with two wins each, so 1, 0 and 0 can only come
        // from a reset on the way through the versus screen.
        EXPECT_EQ(game::currentRound, 1);
        EXPECT_EQ(game::currentFighterWon, 0);
        EXPECT_EQ(game::currentComputerWon, 0);
    }
}
