// The twelve roster fighters' numbers and hit-box points: one table, read by the game's
// records (roster.cpp), the asset generator (which draws each fighter's fist and foot at its
// points) and the tests. Header-only, so that the generator needs nothing of the game.
#pragma once

#include <optional>

#include "engine/geometry.h"
#include "game/assets.h"

namespace game {

inline constexpr int kRosterSize = 12;

// The eight hit-box points of a row, in this order.
enum RosterPoint {
    kPunchLeft,
    kPunchRight,
    kKickLeft,
    kKickRight,
    kSitPunchLeft,
    kSitPunchRight,
    kSitKickLeft,
    kSitKickRight,
    kRosterPointCount
};

struct RosterRow {
    int damage, damageSpread;
    std::optional<int> blockRating;  // none: Fighter's default
    const char* punchSound;          // null: Fighter's default
    // In the sprite's own unscaled coordinates (frame pixels, origin lower-left); Left while
    // the sprite is mirrored (faces left), Right while not.
    engine::Vec2 points[kRosterPointCount];
};

namespace rosterTable {
inline constexpr std::optional<int> kDefault = std::nullopt;
inline constexpr const char* kDefaultSound = nullptr;
inline constexpr const char* kGirlPunch = assets::kGirlPunchSound;
}  // namespace rosterTable

// One row per class, in roster order (the stems are assets::kStems). painSound, kickSound and
// powerParticleFile keep their defaults everywhere.
// clang-format off
inline constexpr RosterRow kRoster[kRosterSize] = {
#define D rosterTable::kDefault
#define S rosterTable::kDefaultSound
#define G rosterTable::kGirlPunch
    //            dmg spr block punchSound punch L   punch R    kick L    kick R     sitPunch L sitPunch R sitKick L  sitKick R
    /* Yoran   */ { 5,  5, D,    G,        {{5, 88}, {105, 88}, {15, 88}, {115, 88}, {0, 50},   {110, 50}, {0, 60},   {90, 60}}},
    /* Lumek   */ { 3,  8, 80,   G,        {{0, 60}, {108, 60}, {15, 68}, {108, 68}, {0, 55},   {90, 55},  {5, 55},   {108, 55}}},
    /* Orvid   */ { 4,  8, 60,   S,        {{5, 72}, {140, 72}, {15, 72}, {140, 72}, {5, 40},   {140, 40}, {15, 40},  {140, 40}}},
    /* Nivrek  */ { 5,  6, 60,   S,        {{5, 88}, {160, 88}, {15, 88}, {160, 88}, {5, 50},   {150, 50}, {15, 50},  {150, 50}}},
    /* Dravon  */ { 5,  8, 85,   S,        {{5, 88}, {120, 72}, {15, 88}, {120, 72}, {5, 50},   {105, 50}, {15, 50},  {115, 50}}},
    /* Hakkor  */ { 6,  7, 50,   S,        {{5, 65}, {120, 65}, {15, 88}, {120, 88}, {5, 50},   {105, 50}, {15, 50},  {115, 50}}},
    /* Iruun   */ { 9,  4, 60,   S,        {{5, 88}, {160, 88}, {15, 88}, {160, 88}, {0, 50},   {142, 50}, {10, 50},  {142, 50}}},
    /* Medro   */ { 4, 15, 60,   S,        {{0, 60}, {68, 60},  {-5, 68}, {72, 68},  {0, 30},   {68, 30},  {-5, 30},  {82, 30}}},
    /* Ulbek   */ { 3,  6, 90,   S,        {{0, 68}, {160, 68}, {10, 68}, {135, 68}, {0, 40},   {105, 40}, {10, 40},  {115, 40}}},
    /* Wobba   */ { 7,  8, 60,   S,        {{0, 88}, {140, 88}, {5, 88},  {150, 88}, {0, 50},   {140, 50}, {5, 50},   {150, 50}}},
    /* Quorran */ { 3, 10, 85,   S,        {{5, 68}, {120, 68}, {15, 90}, {120, 90}, {5, 50},   {105, 50}, {15, 50},  {115, 50}}},
    /* Ezzrak  */ { 8,  8, 86,   S,        {{5, 88}, {120, 88}, {5, 90},  {100, 90}, {5, 50},   {160, 50}, {15, 50},  {160, 50}}},
#undef D
#undef S
#undef G
};
// clang-format on

}  // namespace game
