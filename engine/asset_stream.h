// Asset files that come in after the program has started. In the browser the page brings the
// larger files (the fighters' sheets, the arenas, the fight's sounds) while the player is on
// the menu, writing each into the asset tree whole once it is in; a file it lists and has not
// brought yet is "coming". On the desktop every file is there from the start: nothing is
// coming, and these do nothing.
#pragma once

#include <string>
#include <vector>

namespace engine::stream {

// Whether the page is still bringing this asset file (relative path).
bool isComing(const std::string& relativePath);
// A coming picture's size in pixels, as the page's list gives it; false for any other file.
bool pictureSize(const std::string& relativePath, int& width, int& height);
// Brings these files before the others still coming, in this order; with `holdTheRest`, the
// others only once bringTheRest is called.
void bringFirst(const std::vector<std::string>& relativePaths, bool holdTheRest = false);
void bringTheRest();

struct Progress {
    double bytesIn = 0;     // of the files asked about that the page brings, in so far
    double bytesTotal = 0;  // all of them (0 when none is brought by the page)
    bool allIn = true;      // none of them is coming
    std::string failed;     // the page's message for one that could not be brought, or empty
};
Progress progressOf(const std::vector<std::string>& relativePaths);

}  // namespace engine::stream
