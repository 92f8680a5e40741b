/*
 * Turns touches on a menu's children into presses of items, and a press that ends on an item into
 * its callback. Menu::init hooks the touch handlers to a listener; from then on _selectedItem
 * holds the pressed item and _trackedTouch the touch that presses it, with -1 for none. Began
 * picks an item, moved can change it, and ended or cancelled clears both. The items answer
 * selected, unselected and setEnabled with their looks: a label grows or turns grey, a sprite item
 * swaps pictures. The calls come in pairs, selected before unselected.
 */
#include "engine/menu.h"

#include "engine/frame_services.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/touch.h"

namespace engine {

// ---- items -----------------------------------------------------------------------------

bool MenuItem::init(const MenuCallback& cb) {
    _anchorPoint = {0.5f, 0.5f};
    _callback = cb;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    retain();  // the callback may remove the whole menu
    // The copy keeps the running function alive even if the call changes _callback.
    MenuCallback cb = _callback;
    cb(this);
    release();
}

// With its anchor and position at zero, the label fills exactly the item's content box, so the
// touch area matches the words. A null label fails before anything is changed.
bool MenuItemLabel::init(Node* label, const MenuCallback& cb) {
    if (!label || !MenuItem::init(cb)) return false;
    _label = label;
    _originalScale = 1;
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    setContentSize(label->getContentSize());
    addChild(label);
    return true;
}

void MenuItemLabel::setString(const std::string& text) {
    auto* label = dynamic_cast<Label*>(_label);
    if (!label) return;
    label->setString(text);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    MenuItem::selected();
    // The scale is read at press time, so one set by the game survives: 0.5 grows to 0.6 and
    // returns to 0.5.
    _originalScale = getScaleX();
    setScale(_originalScale * 1.2f);
}

void MenuItemLabel::unselected() {
    // Without the _selected test, a stray call would overwrite the current scale with an old
    // _originalScale.
    if (!_enabled || !_selected) return;
    MenuItem::unselected();
    setScale(_originalScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice must not get past here, or the grey would be saved as the colour to restore.
    if (_enabled == enabled) return;
    if (!enabled) {
        _colorBeforeDisabled = _label->getColor();
        _label->setColor({126, 126, 126});
    } else {
        _label->setColor(_colorBeforeDisabled);
    }
    MenuItem::setEnabled(enabled);
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, const MenuCallback& cb) {
    if (!MenuItem::init(cb)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    updateImagesVisibility();
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Setting the same node again would otherwise add a child that is already there and then
    // remove it.
    if (image == _normal) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        // The normal image alone sets the item's size, so the touch area stays the same while
        // another picture shows. A null image leaves the size as it was.
        setContentSize(image->getContentSize());
    }
    if (_normal) removeChild(_normal, true);
    _normal = image;
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == _selectedImage) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    if (_selectedImage) removeChild(_selectedImage, true);
    _selectedImage = image;
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == _disabled) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    if (_disabled) removeChild(_disabled, true);
    _disabled = image;
    updateImagesVisibility();
}

// Shows one picture for the current state and falls back to the normal one when the pressed or
// disabled picture is missing. It reads _enabled and _selected, so callers change those first.
void MenuItemSprite::updateImagesVisibility() {
    if (_enabled) {
        if (_normal) _normal->setVisible(!_selected || !_selectedImage);
        if (_selectedImage) _selectedImage->setVisible(_selected);
        if (_disabled) _disabled->setVisible(false);
    } else if (_disabled) {
        if (_normal) _normal->setVisible(false);
        if (_selectedImage) _selectedImage->setVisible(false);
        _disabled->setVisible(true);
    } else {
        if (_normal) _normal->setVisible(true);
        if (_selectedImage) _selectedImage->setVisible(false);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         const MenuCallback& cb) {
    Node* n = Sprite::create(normal);
    // An empty name gives a null node, which leaves that state to the fallback in
    // updateImagesVisibility.
    Node* s = selected.empty() ? nullptr : Sprite::create(selected);
    Node* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return MenuItemSprite::init(n, s, d, cb);
}

// ---- menu ------------------------------------------------------------------------------

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) { return engine::create<Menu>(items); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size s = frameServices().getVisibleSize();
    setPosition(s.width / 2, s.height / 2);
    int z = 0;
    // Later items get a higher z and so win where items overlap. Null entries use up no z: {a,
    // null, b} gives a 0 and b 1.
    for (MenuItem* item : items)
        if (item) Node::addChild(item, z++);
    _listener = EventListenerTouchOneByOne::create();
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    _listener->onTouchCancelled = [this](Touch* t, Event*) {
        if (t->getID() != _trackedTouch) return;
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _trackedTouch = -1;
    };
    frameServices().getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

Menu::~Menu() = default;

// A menu that leaves in mid-press forgets the touch; a leftover id would make onTouchBegan refuse
// new touches after it returns.
void Menu::onExit() {
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _trackedTouch = -1;
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    // rect() is in the menu's coordinates, so the touch is converted to them first.
    Vec2 local = convertToNodeSpace(touch->getLocation());
    sortChildrenIfNeeded();
    // The item drawn on top wins.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

// Tests the same menu state as onTouchBegan, plus the listener and dispatcher, but ignores a touch
// already held.
std::vector<MenuItem*> Menu::itemsTakingTouches() {
    std::vector<MenuItem*> items;
    auto* dispatcher = frameServices().getEventDispatcher();
    if (!_enabled || !isVisibleInTree() || !isRunning() || !_listener || !_listener->isEnabled() ||
        !dispatcher->isEnabled())
        return items;
    sortChildrenIfNeeded();
    for (Node* child : _children) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled()) items.push_back(item);
    }
    return items;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one touch is tracked, a second finger is refused.
    if (!_enabled || !isVisibleInTree() || !isRunning() || _trackedTouch != -1) return false;
    _selectedItem = itemForTouch(touch);
    if (!_selectedItem) return false;
    _trackedTouch = touch->getID();
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->getID() != _trackedTouch) return;
    MenuItem* current = itemForTouch(touch);
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    // Sliding off every item leaves null here but keeps tracking, so sliding back, or onto another
    // item, selects again.
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->getID() != _trackedTouch) return;
    // Both fields are cleared before the callback runs, since it may remove this menu; nothing of
    // the menu is used after activate.
    _trackedTouch = -1;
    MenuItem* item = _selectedItem;
    _selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    // Checked again because the item or menu may have been disabled or hidden during the press.
    if (_enabled && item->isEnabled() && item->isVisible()) item->activate();
}

}  // namespace engine
