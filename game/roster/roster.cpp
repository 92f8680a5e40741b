#include "game/roster/roster.h"

#include <array>
#include <cstring>
#include <optional>

#include "engine/system.h"
#include "game/assets.h"

namespace game {

namespace {

constexpr std::optional<int> kDefault = std::nullopt;  // the field keeps Fighter's default
constexpr const char* kDefaultSound = nullptr;
constexpr const char* kGirlPunch = assets::kGirlPunchSound;

struct RosterRow {
    int damage, damageSpread;
    std::optional<int> blockRating;
    const char* punchSound;
    // punch L, punch R, kick L, kick R, sit punch L, sit punch R, sit kick L, sit kick R
    engine::Vec2 points[8];
};

// One row per class, in roster order (the stems are assets::kStems). painSound, kickSound and
// powerParticleFile keep their defaults everywhere.
// clang-format off
const RosterRow kRoster[kRosterSize] = {
    //            dmg spr block     punchSound     punch L   punch R    kick L    kick R     sitPunch L sitPunch R sitKick L  sitKick R
    /* Yoran   */ { 5,  5, kDefault, kGirlPunch,    {{5, 88}, {105, 88}, {15, 88}, {115, 88}, {0, 50},   {110, 50}, {0, 60},   {90, 60}}},
    /* Lumek   */ { 3,  8, 80,       kGirlPunch,    {{0, 60}, {108, 60}, {15, 68}, {108, 68}, {0, 55},   {90, 55},  {5, 55},   {108, 55}}},
    /* Orvid   */ { 4,  8, 60,       kDefaultSound, {{5, 72}, {140, 72}, {15, 72}, {140, 72}, {5, 40},   {140, 40}, {15, 40},  {140, 40}}},
    /* Nivrek  */ { 5,  6, 60,       kDefaultSound, {{5, 88}, {160, 88}, {15, 88}, {160, 88}, {5, 50},   {150, 50}, {15, 50},  {150, 50}}},
    /* Dravon  */ { 5,  8, 85,       kDefaultSound, {{5, 88}, {120, 72}, {15, 88}, {120, 72}, {5, 50},   {105, 50}, {15, 50},  {115, 50}}},
    /* Hakkor  */ { 6,  7, 50,       kDefaultSound, {{5, 65}, {120, 65}, {15, 88}, {120, 88}, {5, 50},   {105, 50}, {15, 50},  {115, 50}}},
    /* Iruun   */ { 9,  4, 60,       kDefaultSound, {{5, 88}, {160, 88}, {15, 88}, {160, 88}, {0, 50},   {142, 50}, {10, 50},  {142, 50}}},
    /* Medro   */ { 4, 15, 60,       kDefaultSound, {{0, 60}, {68, 60},  {-5, 68}, {72, 68},  {0, 30},   {68, 30},  {-5, 30},  {82, 30}}},
    /* Ulbek   */ { 3,  6, 90,       kDefaultSound, {{0, 68}, {160, 68}, {10, 68}, {135, 68}, {0, 40},   {105, 40}, {10, 40},  {115, 40}}},
    /* Wobba   */ { 7,  8, 60,       kDefaultSound, {{0, 88}, {140, 88}, {5, 88},  {150, 88}, {0, 50},   {140, 50}, {5, 50},   {150, 50}}},
    /* Quorran */ { 3, 10, 85,       kDefaultSound, {{5, 68}, {120, 68}, {15, 90}, {120, 90}, {5, 50},   {105, 50}, {15, 50},  {115, 50}}},
    /* Ezzrak  */ { 8,  8, 86,       kDefaultSound, {{5, 88}, {120, 88}, {5, 90},  {100, 90}, {5, 50},   {160, 50}, {15, 50},  {160, 50}}},
};
// clang-format on

template <class T>
Fighter* make() {
    return T::create();
}
using Factory = Fighter* (*)();
constexpr Factory kFactories[kRosterSize] = {make<Yoran>, make<Lumek>,  make<Orvid>, make<Nivrek>,
                                             make<Dravon>, make<Hakkor>, make<Iruun>, make<Medro>,
                                             make<Ulbek>, make<Wobba>,  make<Quorran>, make<Ezzrak>};

static_assert(kRosterSize == assets::kStemCount);

}  // namespace

bool applyRosterRow(Fighter& f, int index) {
    if (index < 0 || index >= kRosterSize) return false;
    const RosterRow& row = kRoster[index];
    f.name = assets::kStems[index];
    f.damage = row.damage;
    f.damageSpread = row.damageSpread;
    if (row.blockRating) f.blockRating = *row.blockRating;
    if (row.punchSound) f.punchSound = row.punchSound;
    f.punchPointLeft = row.points[0];
    f.punchPointRight = row.points[1];
    f.kickPointLeft = row.points[2];
    f.kickPointRight = row.points[3];
    f.sitPunchPointLeft = row.points[4];
    f.sitPunchPointRight = row.points[5];
    f.sitKickPointLeft = row.points[6];
    f.sitKickPointRight = row.points[7];
    return true;
}

bool Yoran::init() {
    if (!RosterFighter::init()) return false;
    engine::log("ok LOGO %s", punchSound);
    return true;
}

Fighter* createRosterFighter(int index) {
    if (index < 0 || index >= kRosterSize) return nullptr;
    return kFactories[index]();
}

const char* rosterStem(int index) { return index < 0 || index >= kRosterSize ? nullptr : assets::kStems[index]; }

const char* const* rosterStems() {
    static const std::array<const char*, kRosterSize + 1> stems = [] {
        std::array<const char*, kRosterSize + 1> s{};
        for (int i = 0; i < kRosterSize; ++i) s[size_t(i)] = rosterStem(i);
        return s;
    }();
    return stems.data();
}

int rosterIndexOf(const char* stem) {
    if (!stem) return -1;
    for (int i = 0; i < kRosterSize; ++i)
        if (std::strcmp(assets::kStems[i], stem) == 0) return i;
    return -1;
}

}  // namespace game
