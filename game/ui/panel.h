// What the game adds over its screens: buttons of text, panels that open over the running
// screen (settings, how to play, the result card, the quit question) and short signs.
//
// A panel is added to the running scene above everything (z kPanelZ). While it is open the
// screen's own menus are disabled, so taps and the focus cursor reach only the panel; they are
// enabled again when it closes. A panel draws no animation of its own, so it works the same
// over a paused fight (the scene runner frozen, menus live).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/scene.h"

namespace engine {
class Label;
}

namespace game {

inline constexpr int kPanelZ = 500;
inline constexpr int kSignZ = 600;

// A button of text on a plate of w x h (design units), its centre where it is placed.
engine::MenuItemSprite* makeTextButton(const std::string& text, float w, float h, const engine::MenuCallback& callback,
                                       float fontSize = 30);
// Text on a dark, see-through plate (`alpha` of 255), `pad` around it; its position is its
// bottom-left corner, its content size the plate's. The text is a sibling of the plate, so
// that it keeps its own full opacity.
engine::Node* makeTextPlate(const std::string& text, float size, engine::Color3B colour, unsigned char alpha,
                            float padX, float padY);
// A TrueType label of the game's font, white unless a colour is given.
engine::Label* makeText(const std::string& text, float size, engine::Color3B colour = engine::Color3B::WHITE);

class Panel : public engine::Layer {
public:
    ~Panel() override;
    // The panel open on top in the scene of `node`, or null.
    static Panel* topOf(engine::Node* node);
    // The back key on a screen: the open panel on top takes it (its back()), if there is one.
    static bool takeBack(engine::Node* screen);

    // Adds the panel to the scene of `over` and disables that scene's other menus.
    void open(engine::Node* over);
    // Enables the menus again and removes the panel; then its close hook runs.
    void close();
    // The back key or the panel's back button: closes it unless a panel says otherwise.
    virtual void back() { close(); }
    void setOnClose(std::function<void()> hook) { _onClose = std::move(hook); }

    // The panel's menu: its buttons (at (0, 0), so that the items' positions are the scene's).
    engine::Menu* menu() const { return _menu; }
    // A button added to the panel's menu, centred at (x, y).
    engine::MenuItemSprite* addButton(const std::string& text, float x, float y, float w, float h,
                                      const engine::MenuCallback& callback, float fontSize = 30);

protected:
    // A dim over the whole screen (dim: its opacity of 255), a plate of w x h in the middle
    // (none when w is 0) and a title at its top.
    bool initPanel(const std::string& title, unsigned char dim, float w, float h);
    engine::Label* title() const { return _title; }

private:
    engine::Menu* _menu = nullptr;
    engine::Label* _title = nullptr;
    std::vector<engine::RefPtr<engine::Menu>> _disabled;
    std::function<void()> _onClose;
    bool _open = false;
};

// A short sign in the middle of the screen's top ("Sound off"), gone by itself after about a
// second of play.
void showSign(const std::string& text);

// A problem the player's action met (a kept replay that cannot be played), said on the
// screen: a panel over the running screen with `title`, `text` wrapped into lines and an "OK"
// button (or the back key) that closes it; the screen under it stays as it was.
void showProblem(const std::string& title, const std::string& text);
// `text` cut into lines of at most `width` characters at its spaces (a longer word stands
// alone on its line).
std::vector<std::string> wrapText(const std::string& text, size_t width);

}  // namespace game
