// The browser build's run: the window mode stepped by the page's frame callback, with the won
// and lost counts kept in the browser's storage.
#pragma once

#include "app/options.h"

namespace app {

// The folder of the browser's lasting storage (IndexedDB), the default writable directory.
constexpr const char* kBrowserSaveDir = "/save";

// Starts the game in the page; returns at once (the browser calls the frame step from then on).
int runInBrowser(const Options& options);

}  // namespace app
