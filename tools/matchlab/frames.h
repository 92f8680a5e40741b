// Frame data: every fighter's moves measured from the game's own trace (in this process, the
// game driven frame by frame), and the page docs/frame-data.md that shows them.
#pragma once

#include <string>
#include <vector>

namespace lab {

// The roster's stems, in the game's order.
std::vector<std::string> rosterStems();

// The whole page; empty with `error` set when the game cannot be run.
std::string frameDataPage(const std::string& assets, std::string& error);

}  // namespace lab
