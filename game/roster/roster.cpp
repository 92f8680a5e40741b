/*
 * Turns a roster index into a filled fighter record. createRosterFighter picks a factory, whose
 * create call runs the class's init: Fighter's defaults first, then applyRosterRow over them. The
 * factory list, the table rows and the stems share one index, so a change of order in one must be
 * made in the others.
 */
#include "game/roster/roster.h"

#include <array>
#include <cstring>

#include "engine/system.h"
#include "game/assets.h"
#include "game/roster/roster_table.h"

namespace game {

namespace {

// Each class's create returns its own pointer type; this wrapper gives the twelve functions one
// signature, so that they fit in one array.
template <class T>
Fighter* make() {
    return T::create();
}
using Factory = Fighter* (*)();
constexpr Factory kFactories[kRosterSize] = {make<Yoran>,  make<Lumek>,  make<Orvid>,   make<Nivrek>,
                                             make<Dravon>, make<Hakkor>, make<Iruun>,   make<Medro>,
                                             make<Ulbek>,  make<Wobba>,  make<Quorran>, make<Ezzrak>};

// The bounds checks here test against kRosterSize before reading kStems, so the two lengths must
// agree.
static_assert(kRosterSize == assets::kStemCount);

}  // namespace

bool applyRosterRow(Fighter& f, int index) {
    if (index < 0 || index >= kRosterSize) return false;
    const RosterRow& row = kRoster[index];
    f.name = assets::kStems[index];
    f.damage = row.damage;
    f.damageSpread = row.damageSpread;
    // An empty optional keeps the default. The test asks whether a value is present, so a stored 0
    // would still be written.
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
    // Thirteen entries that start as null: the loop fills twelve and the last ends the list. The
    // array is static, so the returned pointer stays valid after the call.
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
