// The application object: sets up the view and the frame interval and starts the first scene.
#pragma once

#include "engine/application.h"

namespace game {

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace game
