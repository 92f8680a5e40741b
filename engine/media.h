// Housekeeping across the media caches.
#pragma once

namespace engine {

// Frees what the caches hold and nothing uses: sprite frames, the fonts of no label, the
// particle definitions read, then every texture nothing else holds (a sprite on screen keeps
// its texture).
void purgeCachedData();

}  // namespace engine
