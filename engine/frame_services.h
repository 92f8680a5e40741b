// What the scene runner hands to the parts of the engine that work inside its frame (nodes,
// actions, touches, menus, scenes, transitions, textures, the trace and the renderer): the
// scheduler, the action manager and the event dispatcher it owns, and what it knows of the
// frame (the running scene, the frames stepped, the visible size, the view). They see the
// runner only through this interface; the director (engine/director.h) is the one runner.
#pragma once

#include <string>

#include "engine/geometry.h"

namespace engine {

class Scene;
class View;
class Scheduler;
class ActionManager;
class EventDispatcher;

// Draws a frame; provided by the media layer (none in headless runs).
class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;
    virtual void render(Scene* scene) = 0;
};

class FrameServices {
public:
    virtual Scheduler* getScheduler() const = 0;
    virtual ActionManager* getActionManager() const = 0;
    virtual EventDispatcher* getEventDispatcher() const = 0;
    virtual Scene* getRunningScene() const = 0;
    // The class name of the running scene's own layer ("MenuScene"); empty when nothing runs.
    virtual std::string getRunningSceneName() const = 0;
    // Frames stepped since start (frames skipped in the background do not count).
    virtual long getTotalFrames() const = 0;
    virtual Size getVisibleSize() const = 0;
    virtual View* getView() const = 0;
    // Called by a transition when its time is up: at the start of the next frame the inner
    // scene becomes the running one.
    virtual void finishTransition(Scene* transition) = 0;

protected:
    ~FrameServices() = default;
};

// The program's scene runner (made on first use).
FrameServices& frameServices();

}  // namespace engine
