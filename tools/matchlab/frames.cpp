#include "frames.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/options.h"
#include "app/runner.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/hud/game_hud.h"
#include "game/roster/roster.h"
#include "game/shell/scene_flow.h"
#include "trace_line.h"

namespace lab {

std::vector<std::string> rosterStems() {
    std::vector<std::string> out;
    for (const char* const* s = game::rosterStems(); *s; ++s) out.push_back(*s);
    return out;
}

namespace {

constexpr const char* kOpponent = "lumek";  // damage and gains depend on the attacker only
constexpr int kWindow = 240;                // frames watched after the touch

// Every draw gives the same number: 99 beats every block rating (melee hits land); 0 and
// 839999 (one less than a multiple of every spread of the roster) give a projectile's least and
// greatest damage.
class FixedDraws : public engine::RandomSource {
public:
    explicit FixedDraws(uint32_t value) : _value(value) {}
    uint32_t arc4random() override { return _value; }
    long lrand48() override { return 0; }

private:
    uint32_t _value;
};
constexpr uint32_t kLands = 99, kLeast = 0, kGreatest = 840 * 1000 - 1;

struct Move {
    const char* name;
    game::Control control;  // what the finger touches (Pause: the computer's sweep, no touch)
    bool crouched;          // the down arrow held first
    int hitBox;             // the hit box's tag; 0: the projectile (power) or none (jump)
};

const Move kMoves[] = {
    {"punch", game::Control::Punch, false, game::tags::kFighterPunch},
    {"kick", game::Control::Kick, false, game::tags::kFighterKick},
    {"crouching punch", game::Control::Punch, true, game::tags::kFighterSitPunch},
    {"crouching kick", game::Control::Kick, true, game::tags::kFighterSitKick},
    {"jump", game::Control::Jump, false, 0},
    {"power throw", game::Control::Power, false, 0},
};

struct Measured {
    int startup = -1, active = -1, recovery = -1, total = -1;
    double damage = -1, damageHigh = -1;  // damageHigh: the top of a spread, when it has one
    double power = 0;
};

// The fight on show, taking touches, with the computer brain off and the two side by side.
// `asComputer`: the fighter plays the computer's side against the opponent.
bool freshRound(app::Runner& r, const std::string& fighter, bool asComputer) {
    const bool made = asComputer ? game::sceneflow::labToFight(kOpponent, fighter.c_str())
                                 : game::sceneflow::labToFight(fighter.c_str(), kOpponent);
    if (!made) return false;
    r.step(2);
    game::HelloWorld* layer = game::_fightLayer;
    if (!layer || !layer->fighterSprite || !layer->computerSprite || !game::_hud) return false;
    layer->unschedule("roundStart");
    game::gamePause = false;
    // Bodies touching: the polygons are 0.8 of the boxes' widths.
    const float gap =
        (layer->fighterSprite->getBoundingBox().size.width + layer->computerSprite->getBoundingBox().size.width) / 2 *
        0.8f;
    layer->computerSprite->setPositionX(layer->fighterSprite->getPositionX() + gap);
    r.step(40);
    return true;
}

Measured measure(app::Runner& r, const Move& move, bool computerSweep) {
    Measured m;
    const size_t from = r.traceLines().size();
    engine::Vec2 down{}, at{};
    const bool touches = !computerSweep;
    if (touches && !game::controlPoint(move.control, &at)) return m;
    if (move.crouched && game::controlPoint(game::Control::Down, &down)) {
        r.touch(engine::TouchPhase::Began, 1, down.x, down.y);
        r.step(30);
    }
    if (move.control == game::Control::Power && game::_hud) game::_hud->fighterPower = 50;
    const long touch = r.frameNumber();
    const double powerBefore = !game::_hud ? 0 : computerSweep ? game::_hud->computerPower : game::_hud->fighterPower;
    if (touches) r.touch(engine::TouchPhase::Began, 2, at.x, at.y);
    else game::_fightLayer->makeComputerQuetChan();
    for (int i = 0; i < kWindow; ++i) {
        if (touches && i == 2) r.touch(engine::TouchPhase::Ended, 2, at.x, at.y);
        r.dump();
        r.step(1);
    }
    if (move.crouched) r.touch(engine::TouchPhase::Ended, 1, down.x, down.y);

    long on = -1, off = -1, free = -1, lastIdleRoutine = -1;
    double powerAfter = powerBefore;
    const int tag = computerSweep ? game::tags::kComputerSitKick : move.hitBox;
    const bool projectile = !computerSweep && move.control == game::Control::Power;
    const bool jump = !computerSweep && move.control == game::Control::Jump;
    const auto& lines = r.traceLines();
    for (size_t i = from; i < lines.size(); ++i) {
        TraceLine j;
        if (!j.parse(lines[i])) continue;
        const long frame = j.whole("frame");
        if (frame < touch) continue;
        const std::string event = j.text("event");
        if (event == "hitbox" && tag && int(j.whole("tag")) == tag) {
            if (j.number("on") && on < 0) on = frame;
            if (!j.number("on") && on >= 0 && off < 0) off = frame;
        } else if (event == "projectile" && projectile && int(j.whole("tag")) == game::tags::kFighterProjectile) {
            if (j.text("action") == "spawn" && on < 0) on = frame;
            if (j.text("action") == "remove" && on >= 0 && off < 0) off = frame;
        } else if (event == "contact" && j.has("side") && j.number("damage") > 0) {
            const bool hurtComputer = j.text("side") == "computer";
            if (hurtComputer != computerSweep && m.damage < 0) m.damage = j.number("damage");
            if (projectile && hurtComputer && off < 0 && on >= 0) off = frame;
        } else if (event == "routine" && computerSweep && j.text("name") == "makeComputerIdle" && frame > touch) {
            if (lastIdleRoutine < 0) lastIdleRoutine = frame;
        } else if (event == "state" && frame > touch) {
            if (jump) {
                const bool airborne = j.number("fighterSpriteY") > j.number("originFighterY") + 1;
                if (airborne && on < 0) on = frame;
                if (!airborne && on >= 0 && off < 0) off = frame;
            }
            if (!computerSweep && free < 0 && j.number("fighterIdle") == 1 && j.number("fighterJumping") == 0 &&
                j.number("fighterStartingPower") == 0)
                free = frame;
            powerAfter = j.number(computerSweep ? "computerPower" : "fighterPower");  // the window's last
        }
    }
    if (computerSweep) free = lastIdleRoutine;
    if (on >= 0) m.startup = int(on - touch);
    if (on >= 0 && off >= 0) m.active = int(off - on);
    if (free >= 0) {
        m.total = int(free - touch);
        if (off >= 0) m.recovery = int(std::max(0L, free - off));
    }
    m.power = powerAfter - powerBefore;
    return m;
}

std::string signedNumber(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%+g", std::round(v * 100) / 100);
    return v == 0 ? std::string("0") : std::string(b);
}

std::string cell(int v) { return v < 0 ? "-" : std::to_string(v); }

std::string number(double v) {
    if (v < 0) return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::round(v * 100) / 100);
    return b;
}

}  // namespace

std::string frameDataPage(const std::string& assets, std::string& error) {
    std::ostringstream page;
    page << "# Frame data\n\n"
            "Every fighter's moves as the game plays them, measured by `tools/lab frames` from the game's own "
            "trace (60 frames a second). Do not edit this page by hand: a test measures the game again and fails "
            "when the page differs; after a change to the fight run `tools/lab frames` and commit the page.\n\n"
            "Each move is touched with the other fighter standing against the attacker (bodies touching), every "
            "hit landing.\n\n"
            "- **startup**: frames from the touch to the first frame the hit box is on (the projectile is "
            "thrown; the jump leaves the ground).\n"
            "- **active**: frames the hit box stays on (the projectile flies until it hits; the jump is in the "
            "air).\n"
            "- **recovery**: frames from the end of the active frames until the fighter takes a new input (0: it "
            "takes one earlier).\n"
            "- **free after**: frames from the touch until the fighter takes a new input.\n"
            "- **damage**: health taken from the other fighter by a landed hit (a range where the move draws "
            "from a spread; - where the move does not reach the other at that distance).\n"
            "- The leg sweep is the computer's own move: the fighter plays the computer's side for it, and "
            "free after counts until the computer's idle routine.\n"
            "- **power**: the change of the attacker's power gauge over the move (the throw spends what it "
            "needs; a landed hit gains).\n";
    const std::vector<std::string> stems = rosterStems();
    // The game's own output lines ("Detected Punch") stay in its trace.
    engine::setStdoutToTraceOnly(true);
    struct Restore {
        ~Restore() { engine::setStdoutToTraceOnly(false); }
    } restore;
    // A game of these two, past the versus screen, with every block draw landing.
    auto startGame = [&](const std::string& player, const std::string& computer) {
        app::Options o;
        o.headless = true;
        o.seed = 1;
        o.assets = assets;
        o.fight = player + "," + computer;
        o.writableDir = "/tmp/twelvefists-frames";
        auto r = std::make_unique<app::Runner>(o, true);
        if (!r->ok()) return r;
        r->step(300);
        return r;
    };
    for (const std::string& fighter : stems) {
        page << "\n## " << fighter
             << "\n\n| move | startup | active | recovery | free after | damage | power |\n"
                "|---|---|---|---|---|---|---|\n";
        auto row = [&](const char* name, const Measured& m, double high) {
            std::string damage = number(m.damage);
            if (high >= 0 && high != m.damage) damage += " to " + number(high);
            page << "| " << name << " | " << cell(m.startup) << " | " << cell(m.active) << " | " << cell(m.recovery)
                 << " | " << cell(m.total) << " | " << damage << " | " << signedNumber(m.power) << " |\n";
        };
        auto measured = [&](app::Runner& r, const Move& move, bool sweep, uint32_t draws, bool asComputer) {
            engine::setRandomSource(std::make_unique<FixedDraws>(draws));
            Measured m;
            if (freshRound(r, fighter, asComputer)) m = measure(r, move, sweep);
            engine::setRandomSource(nullptr);
            return m;
        };
        {
            auto r = startGame(fighter, kOpponent);
            if (!r->ok()) return error = r->error(), std::string();
            for (const Move& move : kMoves) {
                const bool projectile = move.control == game::Control::Power;
                const Measured m = measured(*r, move, false, projectile ? kLeast : kLands, false);
                row(move.name, m, projectile ? measured(*r, move, false, kGreatest, false).damage : -1);
            }
        }
        // The sweep is the computer's: this fighter on the computer's side.
        auto r = startGame(kOpponent, fighter);
        if (!r->ok()) return error = r->error(), std::string();
        row("leg sweep (as the computer)", measured(*r, kMoves[0], true, kLands, true), -1);
    }
    return page.str();
}

}  // namespace lab
