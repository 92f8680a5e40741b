// The twelve roster fighters. Each class only writes its own row of the roster table
// (roster_table.h) over the defaults of Fighter.
#pragma once

#include "engine/ref.h"
#include "game/roster/fighter.h"
#include "game/roster/roster_table.h"

namespace game {

// Writes row `index` (0 .. 11) of the roster table over a record's defaults; false for an
// index outside the table.
bool applyRosterRow(Fighter& fighter, int index);

template <class Self, int Index>
class RosterFighter : public Fighter {
public:
    static constexpr int rosterIndex = Index;
    static Self* create() { return engine::create<Self>(); }
    bool init() override { return Fighter::init() && applyRosterRow(*this, Index); }
};

// In roster order; the index is the one character selection uses (avatar tag - 1).
class Yoran : public RosterFighter<Yoran, 0> {
public:
    bool init() override;  // also logs its punch sound
};
class Lumek : public RosterFighter<Lumek, 1> {};
class Orvid : public RosterFighter<Orvid, 2> {};
class Nivrek : public RosterFighter<Nivrek, 3> {};
class Dravon : public RosterFighter<Dravon, 4> {};
class Hakkor : public RosterFighter<Hakkor, 5> {};
class Iruun : public RosterFighter<Iruun, 6> {};
class Medro : public RosterFighter<Medro, 7> {};
class Ulbek : public RosterFighter<Ulbek, 8> {};
class Wobba : public RosterFighter<Wobba, 9> {};
class Quorran : public RosterFighter<Quorran, 10> {};
class Ezzrak : public RosterFighter<Ezzrak, 11> {};

// A new (autoreleased) record of the class at roster index 0 .. 11; null outside.
Fighter* createRosterFighter(int index);
// The stem of roster index 0 .. 11 ("yoran" ... "ezzrak"); null outside.
const char* rosterStem(int index);
// The roster index of a stem, or -1.
int rosterIndexOf(const char* stem);
// The twelve roster stems in roster order, followed by a null.
const char* const* rosterStems();

}  // namespace game
