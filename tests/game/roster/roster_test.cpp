/*
 * Compares each fighter class with a hand-written table of its name, damage, block rating, punch
 * sound and strike points. A row carries a function that creates the fighter, so one loop can
 * build the classes in turn and check them field by field; the row's position is also the index
 * expected in the roster. A second test looks at the plain Fighter, whose values hold where a
 * class sets none of its own. A change to a fighter's figures has to be made here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ref.h"
#include "game/roster/roster.h"

namespace {

using game::Fighter;

struct P {
    float x, y;
};

// The roster as the game's design gives it, written out independently of the code's table.
struct Expected {
    Fighter* (*make)();
    const char* name;
    int damage, damageSpread, blockRating;
    const char* punchSound;
    P punchL, punchR, kickL, kickR, sitPunchL, sitPunchR, sitKickL, sitKickR;
};

constexpr const char* kGirl = "res/sounds/girlPunch.mp3";
constexpr const char* kPunch2 = "res/sounds/punch2.mp3";

// Gives the create() of each class the same signature, so that they fit the one pointer type in
// the table; the derived pointer turns into a Fighter* on return.
template <class T>
Fighter* make() {
    return T::create();
}

// clang-format off
const Expected kExpected[] = {
    {make<game::Yoran>,   "yoran",   5, 5, 20, kGirl,   {5, 88}, {105, 88}, {15, 88}, {115, 88}, {0, 50}, {110, 50}, {0, 60},  {90, 60}},
    {make<game::Lumek>,   "lumek",   3, 8, 80, kGirl,   {0, 60}, {108, 60}, {15, 68}, {108, 68}, {0, 55}, {90, 55},  {5, 55},  {108, 55}},
    {make<game::Orvid>,   "orvid",   4, 8, 60, kPunch2, {5, 72}, {140, 72}, {15, 72}, {140, 72}, {5, 40}, {140, 40}, {15, 40}, {140, 40}},
    {make<game::Nivrek>,  "nivrek",  5, 6, 60, kPunch2, {5, 88}, {160, 88}, {15, 88}, {160, 88}, {5, 50}, {150, 50}, {15, 50}, {150, 50}},
    {make<game::Dravon>,  "dravon",  5, 8, 85, kPunch2, {5, 88}, {120, 72}, {15, 88}, {120, 72}, {5, 50}, {105, 50}, {15, 50}, {115, 50}},
    {make<game::Hakkor>,  "hakkor",  6, 7, 50, kPunch2, {5, 65}, {120, 65}, {15, 88}, {120, 88}, {5, 50}, {105, 50}, {15, 50}, {115, 50}},
    {make<game::Iruun>,   "iruun",   9, 4, 60, kPunch2, {5, 88}, {160, 88}, {15, 88}, {160, 88}, {0, 50}, {142, 50}, {10, 50}, {142, 50}},
    {make<game::Medro>,   "medro",   4, 15, 60, kPunch2, {0, 60}, {68, 60},  {-5, 68}, {72, 68},  {0, 30}, {68, 30},  {-5, 30}, {82, 30}},
    {make<game::Ulbek>,   "ulbek",   3, 6, 90, kPunch2, {0, 68}, {160, 68}, {10, 68}, {135, 68}, {0, 40}, {105, 40}, {10, 40}, {115, 40}},
    {make<game::Wobba>,   "wobba",   7, 8, 60, kPunch2, {0, 88}, {140, 88}, {5, 88},  {150, 88}, {0, 50}, {140, 50}, {5, 50},  {150, 50}},
    {make<game::Quorran>, "quorran", 3, 10, 85, kPunch2, {5, 68}, {120, 68}, {15, 90}, {120, 90}, {5, 50}, {105, 50}, {15, 50}, {115, 50}},
    {make<game::Ezzrak>,  "ezzrak",  8, 8, 86, kPunch2, {5, 88}, {120, 88}, {5, 90},  {100, 90}, {5, 50}, {160, 50}, {15, 50}, {160, 50}},
};
// clang-format on

void expectPoint(const engine::Vec2& actual, P expected, const char* fighter, const char* field) {
    // Exact comparison works for these floats: the coordinates are small whole numbers, which a
    // float holds without rounding.
    EXPECT_EQ(actual.x, expected.x) << fighter << " " << field << ".x";
    EXPECT_EQ(actual.y, expected.y) << fighter << " " << field << ".y";
}

}  // namespace

TEST(Roster, EveryClassHoldsItsValuesAndTheDefaultsItDoesNotOverride) {
    // The loop below runs over the table, so a class added to the roster without a row would go
    // unchecked but for this.
    ASSERT_EQ(std::size(kExpected), size_t(game::kRosterSize));
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        const Expected& e = kExpected[i];
        engine::RefPtr<Fighter> f(e.make());
        ASSERT_TRUE(f) << e.name;
        EXPECT_STREQ(f->name, e.name);
        // Row i must be roster entry i: nivrek stands in row 3, so rosterStem(3) has to be
        // "nivrek".
        EXPECT_STREQ(game::rosterStem(int(i)), e.name) << "roster order";
        // The pain and kick sounds and the particle file have no column, being the same for the
        // twelve classes; only the punch sound varies.
        EXPECT_STREQ(f->painSound, "res/sounds/pain2.mp3") << e.name;
        EXPECT_STREQ(f->punchSound, e.punchSound) << e.name;
        EXPECT_STREQ(f->kickSound, "res/sounds/kick1.mp3") << e.name;
        EXPECT_STREQ(f->powerParticleFile, "res/powerParticles/bigPowerHero.plist") << e.name;
        EXPECT_EQ(f->damage, e.damage) << e.name;
        EXPECT_EQ(f->damageSpread, e.damageSpread) << e.name;
        // The smallest spread in the table is iruun's 4. The plain Fighter's 3 lies below this
        // floor, so a class that left its spread at the default would fail here.
        EXPECT_GE(f->damageSpread, 4) << e.name << ": the projectile's extra damage divides by it";
        EXPECT_EQ(f->blockRating, e.blockRating) << e.name;
        expectPoint(f->punchPointLeft, e.punchL, e.name, "punchPointLeft");
        expectPoint(f->punchPointRight, e.punchR, e.name, "punchPointRight");
        expectPoint(f->kickPointLeft, e.kickL, e.name, "kickPointLeft");
        expectPoint(f->kickPointRight, e.kickR, e.name, "kickPointRight");
        expectPoint(f->sitPunchPointLeft, e.sitPunchL, e.name, "sitPunchPointLeft");
        expectPoint(f->sitPunchPointRight, e.sitPunchR, e.name, "sitPunchPointRight");
        expectPoint(f->sitKickPointLeft, e.sitKickL, e.name, "sitKickPointLeft");
        expectPoint(f->sitKickPointRight, e.sitKickR, e.name, "sitKickPointRight");
    }
    engine::AutoreleasePool::drain();
}

TEST(Roster, PlainFighterHoldsTheDefaults) {
    engine::RefPtr<Fighter> f(Fighter::create());
    ASSERT_TRUE(f);
    // The base carries the first fighter's name, so the name alone does not tell it from a Yoran;
    // the spread does, 3 against 5.
    EXPECT_STREQ(f->name, "yoran");
    EXPECT_STREQ(f->punchSound, "res/sounds/punch2.mp3");
    EXPECT_EQ(f->damage, 5);
    EXPECT_EQ(f->damageSpread, 3);
    EXPECT_EQ(f->blockRating, 20);
    expectPoint(f->punchPointLeft, {5, 88}, "Fighter", "punchPointLeft");
    expectPoint(f->sitKickPointRight, {115, 50}, "Fighter", "sitKickPointRight");
    engine::AutoreleasePool::drain();
}
