// The window mode: an SDL window, mouse and fingers as touches, the keyboard as the back key
// and the on-screen controls, minimising as the background.
#pragma once

#include "app/options.h"

namespace app {

// Runs the game in a window until it is closed; the exit status.
int runDesktop(const Options& options);

}  // namespace app
