// The application object: the game derives one and the shell drives it.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();

    // Sets up the view and runs the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
