// Checks an asset tree against the asset contract (docs/assets.md): every file
// the game loads is present and decodable, every fighter sheet holds its 53
// frames, every bitmap font and particle definition parses.
#pragma once

#include <ostream>
#include <string>

namespace app {

// Prints one line per problem ("<file>: <problem>") and returns 1 if there is
// any problem, 0 when the tree is complete.
int checkAssets(const std::string& dir, std::ostream& out);

}  // namespace app
