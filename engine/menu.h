// Menus: items that react to a tap. A touch that begins on a visible, enabled item of an
// enabled, visible menu selects it; the item is activated (its callback runs with the item)
// when the touch ends on it. Menus stay live while the scene runner is paused.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {

class Touch;
class EventListenerTouchOneByOne;

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& cb) { return engine::create<MenuItem>(cb); }
    bool init(const MenuCallback& cb);
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    // The area that takes its touches, in its parent's (the menu's) coordinates.
    Rect rect() const { return getTouchZone(); }

protected:
    MenuCallback _callback;
    bool _enabled = true, _selected = false;
};

// An item showing a label node; it grows a little while pressed.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const MenuCallback& cb = nullptr) {
        return engine::create<MenuItemLabel>(label, cb);
    }
    bool init(Node* label, const MenuCallback& cb);
    Node* getLabel() const { return _label; }
    // Changes the text of a label (engine::Label) item; the item takes the text's new size, so
    // a touch anywhere on the words presses it and they stay centred on the item's position.
    void setString(const std::string& text);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    Node* _label = nullptr;
    float _originalScale = 1;
    Color3B _colorBeforeDisabled;
};

// An item showing one of three nodes: normal, selected (pressed), disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const MenuCallback& cb = nullptr) {
        return engine::create<MenuItemSprite>(normal, selected, disabled, cb);
    }
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& cb) {
        return create(normal, selected, nullptr, cb);
    }
    bool init(Node* normal, Node* selected, Node* disabled, const MenuCallback& cb);
    Node* getNormalImage() const { return _normal; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImagesVisibility();
    Node* _normal = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabled = nullptr;
};

// An item made from picture files (relative asset paths).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const MenuCallback& cb = nullptr) {
        return engine::create<MenuItemImage>(normal, selected, std::string(), cb);
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 const MenuCallback& cb) {
        return engine::create<MenuItemImage>(normal, selected, disabled, cb);
    }
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              const MenuCallback& cb);
};

class Menu : public Layer {
public:
    static Menu* create() { return createWithArray({}); }
    static Menu* create(std::initializer_list<MenuItem*> items) { return createWithArray(items); }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void onExit() override;
    // The visible, enabled item under a touch, or null.
    MenuItem* itemForTouch(Touch* touch);
    // The items a touch could press now, in the order of the menu's children: none while the
    // menu is disabled, hidden, out of the running scene or the input is off.
    std::vector<MenuItem*> itemsTakingTouches();

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    bool _enabled = true;
    MenuItem* _selectedItem = nullptr;
    int _trackedTouch = -1;
    EventListenerTouchOneByOne* _listener = nullptr;
};

}  // namespace engine
