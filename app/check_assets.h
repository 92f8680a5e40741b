// Checks an asset tree against the asset contract (docs/assets.md) with the game's
// own loaders and limits: every file the game loads is present and loads as the game
// would load it, every fighter sheet holds its 53 frames of one size, every pressed
// button differs from its released picture.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace app {

// Says one line per problem ("<file>: <problem>\n", each to `say` as it is found) and
// returns 1 if there is any problem, 0 when the tree is complete.
int checkAssets(const std::string& dir, const std::function<void(const std::string& line)>& say);
// The same lines into a stream (the asset generator's and the tests'; the game itself prints
// through the C library, so that the browser program carries no streams).
inline int checkAssets(const std::string& dir, std::ostream& out) {
    return checkAssets(dir, [&out](const std::string& line) { out << line; });
}

}  // namespace app
