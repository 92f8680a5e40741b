// Everything the generator writes besides the fighter sheets, grouped by kind.
// Each function writes its files below the asset root and depends on nothing
// but its own inputs, so the jobs can run in any order, on any thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ag {

using Job = std::pair<std::string, std::function<void(const std::string& root)>>;

void addSceneryJobs(std::vector<Job>& jobs);    // arenas, backdrops, splash pictures, home
void addInterfaceJobs(std::vector<Job>& jobs);  // buttons, gauges, banners, HUD pictures
void addParticleJobs(std::vector<Job>& jobs);   // particle definitions and textures
void addFontJobs(std::vector<Job>& jobs);       // the TrueType font and the bitmap fonts
void addSoundJobs(std::vector<Job>& jobs);      // sound effects and the fight theme

// The program's icon, size x size pixels, as a PNG (not part of the asset tree).
void writeProgramIcon(const std::string& path, int size);

}  // namespace ag
