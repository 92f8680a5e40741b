/*
 * Holds callbacks that outside code installs and the fight code calls through plain functions, and
 * turns the match's shared variables into one line of text and back. Each callback is tested
 * before its call, so with none installed the calls do nothing or return an empty or false result.
 * Saving and restoring both go through one table that pairs a name with a variable's type and
 * address, which keeps the two directions in step. Restoring checks the whole text first and
 * writes the variables only once every word has passed.
 */
#include "game/fight/match_hooks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/system.h"
#include "engine/trace.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"

namespace game {

namespace {
// The hook is a function-local static, built on the first call, so it exists by the time anything
// sets or reads it.
MatchStartHook& startHook() {
    static MatchStartHook hook;
    return hook;
}
}  // namespace

void setMatchStartHook(MatchStartHook hook) { startHook() = std::move(hook); }

namespace {
ReplayListHook g_listHook;
WatchReplayHook g_watchHook;
}  // namespace

// Both hooks are replaced together; an empty one turns its side off again, giving an empty list or
// a watch request that does nothing.
void setReplayHooks(ReplayListHook list, WatchReplayHook watch) {
    g_listHook = std::move(list);
    g_watchHook = std::move(watch);
}

std::vector<ReplayListing> keptReplays() { return g_listHook ? g_listHook() : std::vector<ReplayListing>{}; }

void watchReplay(const std::string& id) {
    if (g_watchHook) g_watchHook(id);
}

namespace {
GiveUpWatchHook g_giveUpHook;
}  // namespace

void setGiveUpWatchHook(GiveUpWatchHook hook) { g_giveUpHook = std::move(hook); }

bool giveUpWatching() { return g_giveUpHook && g_giveUpHook(); }

// A null stem reaches the hook as an empty string.
void matchStarting(const char* fighterStem, const char* computerStem) {
    if (startHook()) startHook()(fighterStem ? fighterStem : "", computerStem ? computerStem : "");
}

}  // namespace game

namespace game {

namespace {

// One carried variable: its name, and where it lives.
struct Carried {
    const char* name;
    enum { Flag, Int, Float, Name } type;
    // Untyped, so `type` alone decides the cast: Flag needs a bool, Int an int32_t, Float a float
    // and Name a char array of kNameSize. A wrong pairing compiles and then corrupts memory.
    void* where;
};

// The names are part of the text format: after a rename, texts saved under the old name are
// refused. Order matters only for the output, since restoring looks names up.
const Carried kCarried[] = {
    {"fighterName", Carried::Name, fighterName},
    {"computerName", Carried::Name, computerName},
    {"currentRound", Carried::Int, &currentRound},
    {"currentFighterWon", Carried::Int, &currentFighterWon},
    {"currentComputerWon", Carried::Int, &currentComputerWon},
    {"fighterWon", Carried::Flag, &fighterWon},
    {"difficultyVal", Carried::Int, &difficultyVal},
    {"chosenDifficulty", Carried::Int, &chosenDifficulty},
    {"progressValue", Carried::Float, &progressValue},
    {"up", Carried::Flag, &up},
    {"down", Carried::Flag, &down},
    {"left", Carried::Flag, &left},
    {"right", Carried::Flag, &right},
    {"blockFighter", Carried::Flag, &blockFighter},
    {"gamePause", Carried::Flag, &gamePause},
    {"gameOverCheck", Carried::Flag, &gameOverCheck},
    {"fighterIdle", Carried::Flag, &fighterIdle},
    {"computerIdle", Carried::Flag, &computerIdle},
    {"walking", Carried::Flag, &walking},
    {"sitting", Carried::Flag, &sitting},
    {"computerSitting", Carried::Flag, &computerSitting},
    {"fighterJumping", Carried::Flag, &fighterJumping},
    {"computerJumping", Carried::Flag, &computerJumping},
    {"fighterStartingPower", Carried::Flag, &fighterStartingPower},
    {"fighterBigPower", Carried::Flag, &fighterBigPower},
    {"computerBigPower", Carried::Flag, &computerBigPower},
    {"fighterAura", Carried::Int, &fighterAura},
    {"computerAura", Carried::Int, &computerAura},
    {"originFighterY", Carried::Float, &originFighterY},
    {"originComputerY", Carried::Float, &originComputerY},
    {"trainingMode", Carried::Flag, &trainingMode},
};

// The strict size test leaves room for the terminating zero. The character set has no space, '='
// or '-', so a name cannot break the word splitting or be mistaken for the "-" placeholder. An
// empty string passes, so callers test for that themselves.
bool plainName(const std::string& s) {
    return s.size() < kNameSize && s.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

}  // namespace

// Gives words such as "currentRound=2 fighterWon=0", parted by single spaces. A name that is not
// plain comes back from a restore as empty.
std::string saveCarriedState() {
    std::string out;
    for (const Carried& c : kCarried) {
        if (!out.empty()) out += ' ';
        out += c.name;
        out += '=';
        switch (c.type) {
            case Carried::Flag: out += *static_cast<bool*>(c.where) ? "1" : "0"; break;
            case Carried::Int: out += std::to_string(*static_cast<int32_t*>(c.where)); break;
            case Carried::Float: out += engine::trace::number(*static_cast<float*>(c.where)); break;
            // A name no stem has (empty, say) is written as "-".
            case Carried::Name: {
                const char* text = static_cast<const char*>(c.where);
                out += *text && plainName(text) ? text : "-";
                break;
            }
        }
    }
    return out;
}

// Variables the text does not mention keep their present values, and of a repeated name the last
// one wins. `error` may be null and is written only on failure.
bool restoreCarriedState(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Everything is read and checked before anything is changed.
    struct Value {
        const Carried* var;
        std::string text;
    };
    std::vector<Value> values;
    for (const std::string& word : engine::splitWords(text)) {
        const auto eq = word.find('=');
        // Without '=', the whole word becomes the name, and the test on `eq` below refuses it even
        // if that name is in the table.
        const std::string name = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        const Carried* var = nullptr;
        for (const Carried& c : kCarried)
            if (name == c.name) var = &c;
        if (!var || eq == std::string::npos) return fail("unknown carried value \"" + name.substr(0, 20) + "\"");
        bool good = false;
        if (var->type == Carried::Flag) good = value == "0" || value == "1";
        if (var->type == Carried::Name) good = value == "-" || (!value.empty() && plainName(value));
        if (var->type == Carried::Int || var->type == Carried::Float) {
            char* end = nullptr;
            errno = 0;
            const double v = std::strtod(value.c_str(), &end);
            // The 1e9 limit keeps an Int well inside int32_t, and the character filter refuses
            // forms strtod would take, such as "0x10". "1e3" passes for a Float but not for an
            // Int, where strtol would later stop at the 'e' and store 1.
            good = !value.empty() && !errno && !*end && std::isfinite(v) && std::fabs(v) < 1e9 &&
                   value.find_first_not_of("0123456789.eE+-") == std::string::npos &&
                   (var->type == Carried::Float || value.find_first_not_of("0123456789-") == std::string::npos);
        }
        if (!good)
            return fail(std::string("carried value ") + var->name + " cannot be \"" + value.substr(0, 20) + "\"");
        values.push_back({var, value});
    }
    // Nothing can fail from here on, so a refused text never leaves the state half restored.
    for (const Value& v : values) {
        switch (v.var->type) {
            case Carried::Flag: *static_cast<bool*>(v.var->where) = v.text == "1"; break;
            case Carried::Int:
                *static_cast<int32_t*>(v.var->where) = int32_t(std::strtol(v.text.c_str(), nullptr, 10));
                break;
            case Carried::Float: *static_cast<float*>(v.var->where) = std::strtof(v.text.c_str(), nullptr); break;
            case Carried::Name:
                std::snprintf(static_cast<char*>(v.var->where), kNameSize, "%s", v.text == "-" ? "" : v.text.c_str());
                break;
        }
    }
    return true;
}

}  // namespace game
