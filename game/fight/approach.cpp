// The approach manoeuvres the computer brain hands over to: the gap between the fighters
// falls into a distance band, a draw d from 0 to 9 picks a row of the band's table, and the
// row names what the computer does: a power move, a walk (or walk back) followed by an
// attack, an attack on the spot, a jump, or nothing. Every attacking row gives the computer
// 10 power at once, whether or not the attack then starts.
//
// Everything a row starts is queued on the fight layer and runs at its next action step. In
// a walk-then-punch or walk-then-kick row the walk has taken the computer when the attack
// comes, so only the walk happens; a crouching attack (guarded by the crouch flag the row
// sets) stops the walk and takes place.
#include <array>
#include <vector>

#include "engine/sprite.h"
#include "engine/system.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

namespace {

enum class Band { FarRight, FarLeft, InReach };
enum class Needs { Nothing, Power, PlayerFree };  // power: computerPower >= 25
enum class Move { None, Walk, WalkBack };         // walk: to the right, walk back: to the left
enum class Act { None, Punch, Kick, SitPunch, SitKick, Jump, PowerMove };

struct Row {
    int d;  // -1: the band's last row, for any other case
    Needs needs;
    bool crouch;  // computerSitting set at once
    Move move;
    Act act;
    const char* print;  // printf format with d, or null
    bool gain;          // computerPowerUp(10)
};

struct BandRows {
    Band band;
    std::vector<Row> rows;  // the last is the band's any-other-case row
};

constexpr const char* kElse = "Running Else Part %d\n";

// The player faces right.
const std::array<BandRows, 3> kQuayTrai{{
    {Band::FarRight,
     {{5, Needs::Power, false, Move::None, Act::PowerMove, nullptr, false},
      {6, Needs::Nothing, false, Move::WalkBack, Act::Punch, nullptr, true},
      {7, Needs::Nothing, false, Move::WalkBack, Act::Kick, nullptr, true},
      {3, Needs::PlayerFree, true, Move::WalkBack, Act::SitKick, kElse, true},
      {4, Needs::Nothing, true, Move::WalkBack, Act::SitPunch, nullptr, true},
      {-1, Needs::Nothing, false, Move::WalkBack, Act::None, kElse, false}}},
    {Band::FarLeft,
     {{0, Needs::Power, false, Move::None, Act::PowerMove, nullptr, false},
      {5, Needs::PlayerFree, false, Move::Walk, Act::Punch, nullptr, true},
      {2, Needs::PlayerFree, false, Move::Walk, Act::Kick, kElse, true},
      {7, Needs::Nothing, true, Move::Walk, Act::SitPunch, nullptr, true},
      {6, Needs::Nothing, true, Move::Walk, Act::SitKick, nullptr, true},
      {-1, Needs::Nothing, false, Move::Walk, Act::None, "Running Else Part  %d\n", false}}},
    {Band::InReach,
     {{0, Needs::Power, false, Move::None, Act::PowerMove, nullptr, false},
      {1, Needs::PlayerFree, false, Move::None, Act::Punch, nullptr, true},
      {5, Needs::PlayerFree, false, Move::None, Act::Kick, nullptr, true},
      {9, Needs::PlayerFree, true, Move::None, Act::SitKick, nullptr, true},
      {6, Needs::PlayerFree, true, Move::None, Act::SitPunch, nullptr, true},
      {-1, Needs::Nothing, false, Move::None, Act::None, nullptr, false}}},
}};

// The player faces left.
const std::array<BandRows, 3> kQuayPhai{{
    {Band::FarLeft,
     {{0, Needs::Power, false, Move::None, Act::PowerMove, nullptr, false},
      {1, Needs::Nothing, false, Move::Walk, Act::Punch, nullptr, true},
      {2, Needs::PlayerFree, false, Move::Walk, Act::Kick, nullptr, true},
      {7, Needs::Nothing, true, Move::Walk, Act::SitPunch, nullptr, true},
      {5, Needs::PlayerFree, true, Move::Walk, Act::SitKick, nullptr, true},
      {-1, Needs::Nothing, false, Move::Walk, Act::None, "Running Else Part -%d\n", false}}},
    {Band::FarRight,
     {{0, Needs::Power, false, Move::None, Act::PowerMove, nullptr, false},
      {1, Needs::Nothing, false, Move::WalkBack, Act::Punch, nullptr, true},
      {5, Needs::Nothing, false, Move::Walk, Act::Kick, nullptr, true},
      {9, Needs::Nothing, true, Move::WalkBack, Act::SitKick, nullptr, true},
      {6, Needs::Nothing, true, Move::WalkBack, Act::SitPunch, nullptr, true},
      {-1, Needs::Nothing, false, Move::None, Act::Jump, kElse, false}}},
    {Band::InReach,
     {{0, Needs::Nothing, false, Move::None, Act::Jump, kElse, false},
      {1, Needs::Nothing, false, Move::None, Act::Punch, nullptr, true},
      {5, Needs::Nothing, false, Move::None, Act::Kick, nullptr, true},
      {9, Needs::Nothing, true, Move::None, Act::SitKick, nullptr, true},
      {6, Needs::Nothing, true, Move::None, Act::SitPunch, nullptr, true},
      {-1, Needs::Nothing, false, Move::None, Act::None, nullptr, false}}},
}};

using Routine = void (HelloWorld::*)();

Routine routineOf(Move move) {
    switch (move) {
        case Move::Walk: return &HelloWorld::makeComputerWalk;
        case Move::WalkBack: return &HelloWorld::makeComputerWalkReverse;
        case Move::None: break;
    }
    return nullptr;
}

Routine routineOf(Act act) {
    switch (act) {
        case Act::Punch: return &HelloWorld::makeComputerPunch;
        case Act::Kick: return &HelloWorld::makeComputerKick;
        case Act::SitPunch: return &HelloWorld::makeComputerSitPunch;
        case Act::SitKick: return &HelloWorld::makeComputerSitKick;
        case Act::Jump: return &HelloWorld::makeComputerJump;
        case Act::PowerMove: return &HelloWorld::makeComputerPower;
        case Act::None: break;
    }
    return nullptr;
}

// Measures the gap, draws d and carries out the first matching row of the band.
void approach(HelloWorld* layer, const std::array<BandRows, 3>& bands) {
    GameHud* hud = _hud;
    if (!hud) return;
    const float xC = layer->computerSprite->getPositionX();
    const float xF = layer->fighterSprite->getPositionX();
    const float reach =
        combatantBox(layer->fighterSprite).width / 2 + combatantBox(layer->computerSprite).width * 60 / 100;
    auto inBand = [&](Band b) {
        switch (b) {
            case Band::FarRight: return xC > xF + reach;
            case Band::FarLeft: return xC < xF - reach;
            case Band::InReach: return true;  // both limits included
        }
        return false;
    };
    const BandRows* band = &bands.back();
    for (const BandRows& b : bands)
        if (inBand(b.band)) {
            band = &b;
            break;
        }
    const int d = int(engine::lrand48() % 10);
    auto holds = [&](Needs n) {
        switch (n) {
            case Needs::Power: return hud->computerPower >= 25;
            case Needs::PlayerFree: return fighterIdle;
            case Needs::Nothing: return true;
        }
        return false;
    };
    const Row* row = &band->rows.back();
    for (const Row& r : band->rows)
        if (r.d == d && holds(r.needs)) {
            row = &r;
            break;
        }

    if (row->crouch) computerSitting = true;
    if (row->act == Act::PowerMove && hud->computerPower >= 100) computerBigPower = true;
    const Routine first = routineOf(row->move), then = routineOf(row->act);
    if (first || then)
        layer->runAction(engine::CallFunc::create([layer, first, then] {
            if (first) (layer->*first)();
            if (then) (layer->*then)();
        }));
    if (row->print) engine::printOut(row->print, d);
    if (row->gain) hud->computerPowerUp(10);
}

}  // namespace

void HelloWorld::aiQuayTrai() { approach(this, kQuayTrai); }

void HelloWorld::aiQuayPhai() { approach(this, kQuayPhai); }

}  // namespace game
