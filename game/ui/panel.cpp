/*
 * Builds the text buttons, plates and signs and runs the life of a panel. A derived panel calls
 * initPanel() first, which creates the menu that addButton() fills, and open() then puts it into
 * the scene. Opening switches off the screen's menus and remembers them in _disabled; close()
 * switches those same menus on again, takes the panel out and runs its hook. The _open flag ties
 * these together: it guards both calls against repeats and tells topOf() which panels can take the
 * back key.
 */
#include "game/ui/panel.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "game/assets.h"

namespace game {

namespace {

// A plate of one colour with the text in its middle.
engine::Node* plate(const std::string& text, float w, float h, engine::Color3B colour, float fontSize) {
    auto* back = engine::LayerColor::create({colour.r, colour.g, colour.b, 255});
    back->setContentSize({w, h});
    if (auto* label = makeText(text, fontSize)) {
        label->setPosition(w / 2, h / 2);
        back->addChild(label, 1);
    }
    return back;
}

// Every menu of the tree under `n`, the panels' own apart.
void collectMenus(engine::Node* n, std::vector<engine::Menu*>& out) {
    // Returning here skips the panel's whole subtree, so its buttons keep working when another
    // panel opens.
    if (dynamic_cast<Panel*>(n)) return;
    if (auto* menu = dynamic_cast<engine::Menu*>(n)) out.push_back(menu);
    for (engine::Node* c : n->getChildren()) collectMenus(c, out);
}

}  // namespace

engine::Label* makeText(const std::string& text, float size, engine::Color3B colour) {
    auto* label = engine::Label::createWithTTF(engine::TTFConfig(assets::kTrueTypeFont, size), text,
                                               engine::TextHAlignment::CENTER);
    if (label) label->setColor(colour);
    return label;
}

engine::Node* makeTextPlate(const std::string& text, float size, engine::Color3B colour, unsigned char alpha,
                            float padX, float padY) {
    auto* holder = engine::Node::create();
    auto* label = makeText(text, size, colour);
    // Without a label the box is empty and the plate shrinks to its padding. With a label of 200 x
    // 40 and padding of 20 and 8, the plate is 240 x 56.
    const engine::Size box = label ? label->getContentSize() : engine::Size();
    const engine::Size plate(box.width + 2 * padX, box.height + 2 * padY);
    auto* back = engine::LayerColor::create({0, 0, 0, alpha});
    back->setContentSize(plate);
    holder->addChild(back, 0);
    if (label) {
        label->setPosition(plate.width / 2, plate.height / 2);
        holder->addChild(label, 1);
    }
    holder->setContentSize(plate);
    return holder;
}

engine::MenuItemSprite* makeTextButton(const std::string& text, float w, float h, const engine::MenuCallback& callback,
                                       float fontSize) {
    // The three plates share text and size and differ only in colour, so the button keeps its
    // shape whichever one is shown.
    return engine::MenuItemSprite::create(plate(text, w, h, {142, 38, 30}, fontSize),
                                          plate(text, w, h, {214, 96, 40}, fontSize),
                                          plate(text, w, h, {90, 80, 80}, fontSize), callback);
}

Panel::~Panel() = default;

bool Panel::initPanel(const std::string& titleText, unsigned char dim, float w, float h) {
    if (!Layer::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    auto* shade = engine::LayerColor::create({0, 0, 0, dim});
    shade->setContentSize(size);
    shade->setPosition(origin);
    addChild(shade, 0);
    const float cx = origin.x + size.width / 2, cy = origin.y + size.height / 2;
    if (w > 0 && h > 0) {
        auto* card = engine::LayerColor::create({34, 22, 30, 250});
        card->setContentSize({w, h});
        // The card is placed by its bottom-left corner, hence half its size is taken off the
        // centre.
        card->setPosition(cx - w / 2, cy - h / 2);
        addChild(card, 1);
    }
    if (!titleText.empty()) {
        _title = makeText(titleText, 46, {255, 214, 64});
        if (_title) {
            // With a card the title hangs 40 below its upper edge; without one it sits at 88% of
            // the screen's height.
            _title->setPosition(cx, h > 0 ? cy + h / 2 - 40 : origin.y + size.height * 0.88f);
            addChild(_title, 2);
        }
    }
    _menu = engine::Menu::create();
    _menu->setPosition(0, 0);
    addChild(_menu, 5);
    return true;
}

engine::MenuItemSprite* Panel::addButton(const std::string& text, float x, float y, float w, float h,
                                         const engine::MenuCallback& callback, float fontSize) {
    engine::MenuItemSprite* button = makeTextButton(text, w, h, callback, fontSize);
    if (!button) return nullptr;
    button->setPosition(x, y);
    _menu->addChild(button);
    return button;
}

Panel* Panel::topOf(engine::Node* node) {
    engine::Scene* scene = node ? node->getScene() : nullptr;
    if (!scene) return nullptr;
    Panel* top = nullptr;
    // There is no early exit: the last open panel in the scene's child list wins.
    for (engine::Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<Panel*>(child); panel && panel->_open) top = panel;
    return top;
}

bool Panel::takeBack(engine::Node* screen) {
    Panel* panel = topOf(screen);
    if (!panel) return false;
    // back() may close the panel and so drop the scene's hold on it; this reference keeps it alive
    // until the call has returned.
    engine::RefPtr<Panel> keep(panel);
    panel->back();
    return true;
}

void Panel::open(engine::Node* over) {
    engine::Scene* scene = over ? over->getScene() : nullptr;
    if (!scene || _open) return;
    std::vector<engine::Menu*> menus;
    // The menus are collected before the panel joins the scene. Only those still enabled are
    // switched off and remembered, so a menu the screen had disabled itself stays disabled after
    // close(). A second panel over the first finds the screen's menus already off and leaves them
    // to the first.
    collectMenus(scene, menus);
    for (engine::Menu* m : menus)
        if (m->isEnabled()) {
            m->setEnabled(false);
            _disabled.emplace_back(m);
        }
    _open = true;
    scene->addChild(this, kPanelZ);
}

void Panel::close() {
    if (!_open) return;
    // Cleared first, so that a close() called again during the removal returns at once.
    _open = false;
    for (auto& m : _disabled) m->setEnabled(true);
    _disabled.clear();
    // The scene may hold the last reference, and _onClose is still read after the removal. The
    // hook is moved out and runs last, when the menus are enabled again and the panel is out of
    // the scene, so it may open another one.
    engine::RefPtr<Panel> keep(this);
    removeFromParentAndCleanup(true);
    if (auto hook = std::move(_onClose)) hook();
}

void showSign(const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::Node* sign = makeTextPlate(text, 34, engine::Color3B::WHITE, 170, 20, 8);
    // The plate is placed by its bottom-left corner, so half the width left over centres it: a 240
    // wide sign on a 1280 wide screen starts at 520.
    sign->setPosition(origin.x + (size.width - sign->getContentSize().width) / 2, origin.y + size.height * 0.72f);
    sign->runAction(engine::Sequence::create({engine::DelayTime::create(1.2f), engine::RemoveSelf::create()}));
    scene->addChild(sign, kSignZ);
}

std::vector<std::string> wrapText(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        if (word.empty()) continue;
        // The 1 is the space that would join the word to the line. With width 7, "one two three"
        // gives "one two" (3 + 1 + 3 = 7 still fits) and then "three". Repeated spaces yield empty
        // words, skipped above, and a text without words gives no lines. Lengths are those of
        // std::string, so they count bytes.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

namespace {

class ProblemPanel : public Panel {
public:
    static ProblemPanel* create(const std::string& title, const std::string& text) {
        return engine::create<ProblemPanel>(title, text);
    }
    bool init(const std::string& titleText, const std::string& text) {
        constexpr float kW = 860, kLine = 36;
        const std::vector<std::string> lines = wrapText(text, 52);
        // The card grows with the text: 190 covers the title above and the button below. Three
        // lines make it 298 high, with the text at 100, 136 and 172 below the top and the centre
        // of OK at 248.
        const float h = 190 + kLine * float(lines.size());
        if (!initPanel(titleText, 150, kW, h)) return false;
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        const float cx = origin.x + size.width / 2, top = origin.y + size.height / 2 + h / 2;
        for (size_t i = 0; i < lines.size(); ++i)
            if (auto* label = makeText(lines[i], 28)) {
                label->setPosition(cx, top - 100 - kLine * float(i));
                addChild(label, 2);
            }
        addButton("OK", cx, top - h + 50, 180, 60, [this](engine::Ref*) { close(); });
        return true;
    }
};

}  // namespace

void showProblem(const std::string& title, const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (auto* panel = ProblemPanel::create(title, text)) panel->open(scene);
}

}  // namespace game
