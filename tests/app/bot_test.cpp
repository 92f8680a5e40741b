#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/script.h"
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
        if (line.find("\"result\":\"hit\"") != std::string::npos && line.find("\"side\":\"computer\"") != std::string::npos)
            ++landed;
    EXPECT_GE(landed, 3);
}
