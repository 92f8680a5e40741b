#include "game/fight/difficulty.h"

#include <iterator>

#include "game/fight/match_state.h"
#include "game/fight/training.h"

namespace game {

namespace {

// The numbers were tuned with the match lab and the person-like bot (docs/architecture.md):
// at easy the bot wins about half its matches, at beginner nine in ten. The floors lift the
// weakest fighters most (the player's damage and block), so that no pick is hopeless. The
// strongest picks are seldom behind in a round: easy's computer hits a little harder than
// normal's while the player leads or is level, and softer while the player is losing, so
// that those picks win a little more than at normal, not nearly every match, and a player
// who is behind gets the most help.
// clang-format off
constexpr Level kLevels[] = {
    // level               name        banner      brain  computer player  player    computer  while  player  at most sweep    held block   input
    //                                             (s)    blocks / blocks/ blocks >= damage x  ahead  damage  x own   reaches  stops blows  buffer
    //                                                                                         x      >=      (0 any)
    {Difficulty::Beginner, "beginner", "Beginner", 0.22f, 1.15f,  3.0f,  33,       0.85f,    1.0f,  6.0f,   0.0f,   true,    true,        8},
    {Difficulty::Easy,     "easy",     "Easy",     0.20f, 1.00f,  3.0f,  33,       1.1f,     0.85f, 5.5f,   1.6f,   true,    true,        8},
    {Difficulty::Normal,   "normal",   "",         0.20f, 1.00f,  3.0f,   0,       1.0f,     1.0f,  0.0f,   0.0f,   false,   false,       0},
};
// clang-format on

}  // namespace

const Level* levels(int* count) {
    if (count) *count = int(std::size(kLevels));
    return kLevels;
}

const Level& levelOf(Difficulty difficulty) {
    for (const Level& level : kLevels)
        if (level.difficulty == difficulty) return level;
    return kLevels[std::size(kLevels) - 1];
}

const Level* levelNamed(const std::string& name) {
    for (const Level& level : kLevels)
        if (name == level.name) return &level;
    return nullptr;
}

std::string levelNames() {
    std::string out;
    for (size_t i = 0; i < std::size(kLevels); ++i)
        out += std::string(i == 0 ? "" : i + 1 == std::size(kLevels) ? " or " : ", ") + kLevels[i].name;
    return out;
}

// A training room's brain opponent thinks at the level it names, whatever the settings say.
const Level& currentLevel() { return levelOf(trainingLevelOr(computerDifficulty)); }

}  // namespace game
