// Checks an asset tree against the asset contract (docs/assets.md) with the game's
// own loaders and limits: every file the game loads is present and loads as the game
// would load it, every fighter sheet holds its 53 frames of one size, every pressed
// button differs from its released picture.
#pragma once

#include <ostream>
#include <string>

namespace app {

// Prints one line per problem ("<file>: <problem>") and returns 1 if there is
// any problem, 0 when the tree is complete.
int checkAssets(const std::string& dir, std::ostream& out);

}  // namespace app
