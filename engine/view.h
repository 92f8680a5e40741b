// The view: the window's size in pixels and the design resolution the game lays out in.
// Under the exact-fit policy the design area is stretched to the whole window, x and y
// independently, so the visible size is always the design size at origin (0, 0). The player
// may ask for a letterbox instead: the design area keeps its shape, scaled as large as the
// window allows and centred, with black bars; the game's layout is the same either way.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT };

class View : public Ref {
public:
    static View* create(const std::string& title);
    bool init(const std::string& title);

    const std::string& getTitle() const { return _title; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Window size in pixels (set by the shell when the window opens or is resized).
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frame; }
    Size getVisibleSize() const { return _design; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setLetterbox(bool on) { _letterbox = on; }
    bool isLetterbox() const { return _letterbox; }
    // The part of the window the design area is drawn in, in window pixels (origin top-left).
    Rect getViewport() const;
    // Window pixel (origin top-left, y down) to design coordinates (origin bottom-left, y up).
    Vec2 convertToDesign(float px, float py) const;
    // Design coordinates to window pixels.
    Vec2 convertToWindow(const Vec2& design) const;

    // The smallest control a thumb can hit, in window pixels: 48 by default (a phone's 9 mm in
    // CSS pixels); the desktop shell sets 9 mm of its screen. In design units by the viewport's
    // scale, each axis on its own.
    void setMinimumTouchPixels(float pixels) {
        if (pixels > 0) _minTouchPixels = pixels;
    }
    Size getMinimumTouchSize() const;
    // The part of the window clear of a notch, rounded corners or a home bar, as insets in
    // window pixels (none by default). In design coordinates, within the design area.
    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    void setSafeInsets(const Insets& insets) { _safe = insets; }
    Rect getSafeArea() const;

private:
    std::string _title;
    Size _design{1136, 640};
    Size _frame{1136, 640};
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    bool _letterbox = false;
    float _minTouchPixels = 48;
    Insets _safe;
};

}  // namespace engine
