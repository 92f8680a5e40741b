// The browser build's run: the window mode stepped by the page's frame callback, with the won
// and lost counts kept in the browser's storage.
#pragma once

#include "app/options.h"

namespace app {

// The folder of the browser's lasting storage (IndexedDB), the default writable directory.
constexpr const char* kBrowserSaveDir = "/save";

// Starts the game in the page; returns at once (the browser calls the frame step from then on).
int runInBrowser(const Options& options);

// Tells the page that the program ended before the game started (bad usage, --help), with
// its exit status: the page then says what went wrong instead of waiting for a first frame.
void endedBeforeGame(int status);

}  // namespace app
