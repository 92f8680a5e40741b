#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/script.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "files.h"

using testfiles::readAll;

namespace {

app::Options botOptions(const std::string& bot, uint64_t seed, const std::string& record = "") {
    app::Options o;
    o.headless = true;
    o.seed = seed;
    o.assets = TF_TEST_ASSET_DIR;
    o.writableDir = testing::TempDir() + "tf_bot_wd";
    o.fight = "yoran,lumek";
    o.bot = bot;
    o.record = record;
    o.seconds = 30;
    return o;
}

// The trace from the first scene on (the registry's own log lines come only with the first
// run of the process).
std::vector<std::string> fromFirstScene(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("\"event\":\"scene\"") != std::string::npos) return {lines.begin() + long(i), lines.end()};
    return {};
}

std::vector<std::string> traceOf(const app::Options& o) {
    app::Runner r(o, true);
    EXPECT_TRUE(r.ok()) << r.error();
    r.run();
    return fromFirstScene(r.traceLines());
}

// The control under a point of the fight's HUD (by the centres controlPoint gives), or "".
std::string controlAt(const std::map<std::string, engine::Vec2>& centres, engine::Vec2 p) {
    for (const auto& [name, c] : centres)
        if (std::fabs(c.x - p.x) < 0.01f && std::fabs(c.y - p.y) < 0.01f) return name;
    return "";
}

}  // namespace

// The same seed gives the same match, line for line; another seed another match (the idle bot
// touches nothing, so its matches differ only by the game's own draws).
TEST(Bots, EveryBotIsDeterministicUnderTheSeed) {
    for (const std::string& bot : app::Bot::names()) {
        SCOPED_TRACE(bot);
        const auto a = traceOf(botOptions(bot, 11)), b = traceOf(botOptions(bot, 11));
        EXPECT_GT(a.size(), 20u);
        EXPECT_EQ(a, b);
        if (bot != "idle") {
            EXPECT_NE(a, traceOf(botOptions(bot, 12)));
        }
    }
}

// A bot's touches go the way of a finger's: --record writes them as a script, each touch
// begins on one of the controls the bot uses, and the script played without the bot gives the
// same match.
TEST(Bots, TheyTouchTheHudControlsAsAFingerWould) {
    struct Case {
        const char* bot;
        std::set<std::string> controls;  // the controls its touches may begin on
        bool touches;
    } cases[] = {
        {"idle", {}, false},
        {"masher", {"punch", "kick"}, true},
        {"turtle", {"block", "down", "punch", "kick"}, true},
        {"fighter", {"left", "right", "down", "punch", "kick", "power", "jump", "block"}, true},
        {"random", {"left", "right", "up", "down", "punch", "kick", "power", "jump", "block"}, true},
        {"human", {"left", "right", "down", "punch", "kick", "power", "jump", "block"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bot);
        const std::string record = testing::TempDir() + "tf_bot_record_" + c.bot + ".txt";
        std::map<std::string, engine::Vec2> centres;
        std::vector<std::string> played;
        {
            app::Runner r(botOptions(c.bot, 3, record), true);
            ASSERT_TRUE(r.ok()) << r.error();
            while (r.frame())
                if (centres.empty())
                    for (game::Control control : game::kAllControls)
                        if (engine::Vec2 p; control != game::Control::Block && game::controlPoint(control, &p))
                            centres[game::controlName(control)] = p;
            played = fromFirstScene(r.traceLines());
        }
        ASSERT_FALSE(centres.empty());
        auto script = app::parseScript(readAll(record));
        ASSERT_EQ(script.error, "");
        int began = 0;
        for (const app::ScriptEvent& e : script.events) {
            if (e.kind != app::ScriptEvent::Began) continue;
            ++began;
            // The block area moves with its hint; every other control has its fixed centre.
            const std::string control = controlAt(centres, e.location);
            EXPECT_TRUE(c.controls.count(control.empty() ? "block" : control))
                << "touch at " << e.location.x << "," << e.location.y;
        }
        EXPECT_EQ(began > 0, c.touches) << began << " touches";

        app::Options replay = botOptions("", 3);
        replay.script = record;
        EXPECT_EQ(traceOf(replay), played);
    }
}

// The fighter bot reads the fight: within half a minute it walks into reach and lands hits.
TEST(Bots, TheFighterLandsHitsOnTheComputer) {
    app::Runner r(botOptions("fighter", 5), true);
    ASSERT_TRUE(r.ok()) << r.error();
    r.run();
    int landed = 0;
    for (const std::string& line : r.traceEvents("contact"))
        if (line.find("\"result\":\"hit\"") != std::string::npos &&
            line.find("\"side\":\"computer\"") != std::string::npos)
            ++landed;
    EXPECT_GE(landed, 3);
}

// The person-like bot is the fighter bot seeing the computer late and missing touches: with no
// delay and no misses it plays the fighter's very match; with every touch missed it touches
// nothing; and its block answers the computer's power move a reaction time later than the
// fighter's.
TEST(Bots, TheHumanIsTheFighterSeeingLateAndMissing) {
    auto o = botOptions("fighter", 4);
    o.seconds = 60;
    auto human = [&](const std::string& bot) {
        app::Options h = o;
        h.bot = bot;
        return h;
    };
    EXPECT_EQ(traceOf(human("human:0,0")), traceOf(o));

    const std::string record = testing::TempDir() + "tf_bot_record_missing.txt";
    {
        app::Options all = human("human:0.25,100");
        all.record = record;
        traceOf(all);
    }
    auto script = app::parseScript(readAll(record));
    ASSERT_EQ(script.error, "");
    for (const app::ScriptEvent& e : script.events) EXPECT_NE(e.kind, app::ScriptEvent::Began);

    // Frames from each computer power move to the block area's first touch after it.
    auto blockDelays = [&](const std::string& bot) {
        app::Options p = human(bot);
        p.record = testing::TempDir() + "tf_bot_record_block.txt";
        std::map<std::string, engine::Vec2> centres;
        std::vector<std::string> lines;
        {
            app::Runner r(p, true);
            EXPECT_TRUE(r.ok()) << r.error();
            while (r.frame())
                if (centres.empty())
                    for (game::Control control : game::kAllControls)
                        if (engine::Vec2 at; control != game::Control::Block && game::controlPoint(control, &at))
                            centres[game::controlName(control)] = at;
            lines = r.traceLines();
        }
        std::vector<long> powers;
        for (const std::string& line : lines)
            if (line.find("\"name\":\"makeComputerPower\"") != std::string::npos)
                powers.push_back(std::atol(line.c_str() + line.find(':') + 1));
        std::vector<long> blocks;  // frames of the touches the block area took (no fixed centre)
        for (const app::ScriptEvent& e : app::parseScript(readAll(p.record)).events)
            if (e.kind == app::ScriptEvent::Began && controlAt(centres, e.location).empty()) blocks.push_back(e.frame);
        std::vector<long> delays;
        for (long power : powers) {
            auto after = std::lower_bound(blocks.begin(), blocks.end(), power);
            if (after != blocks.end()) delays.push_back(*after - power);
        }
        return delays;
    };
    // The first throw of the match (later ones may find the block still held, or taken
    // again for an earlier throw).
    const std::vector<long> fighter = blockDelays("fighter"), late = blockDelays("human:0.25,0");
    ASSERT_FALSE(fighter.empty());
    ASSERT_FALSE(late.empty());
    EXPECT_LE(fighter[0], 2);
    EXPECT_GE(late[0], 15);
    EXPECT_LE(late[0], 17);
}

// The turtle holds the block area from its first touch to the end of the round: an attack
// button lets go of the block (for every finger), and the turtle takes it again on the next
// frame.
TEST(Bots, TheTurtleKeepsTheBlockHeld) {
    auto o = botOptions("turtle", 6);
    o.seconds = 90;
    app::Runner r(o, true);
    ASSERT_TRUE(r.ok()) << r.error();
    long live = 0, blocking = 0, attacks = 0;
    bool started = false;
    while (r.frame()) {
        if (!game::_fightLayer || !game::_hud || game::gamePause || game::gameOverCheck) continue;
        started = started || game::blockFighter;
        if (!started) continue;
        ++live;
        blocking += game::blockFighter;
    }
    for (const std::string& line : r.traceEvents("routine"))
        attacks += line.find("\"makeFighterPunch\"") != std::string::npos ||
                   line.find("\"makeFighterKick\"") != std::string::npos;
    EXPECT_GT(live, 3000);
    EXPECT_GT(attacks, 0) << "it attacks now and then";
    // Each attack button's touch lets go for the rest of its frame, and each round starts with
    // one frame before the first touch.
    EXPECT_GE(double(blocking), 0.98 * double(live)) << blocking << " of " << live << " frames";
}
