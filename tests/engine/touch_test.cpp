/*
 * Drives the engine's input dispatcher with queued touches and back keys and checks who hears
 * them: a touch listener on the fixture's layer, menu items or keypad layers. Input is only queued
 * by the test body; step() runs the frames that deliver it, so expectations come after a step. A
 * touch claimed by a menu does not reach the listener, which is why several tests compare an
 * activation count with the recorded events. Listeners and callbacks write into locals of the
 * test, so those must outlive every frame that can still deliver to them.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/menu.h"
#include "engine/touch.h"
#include "engine/transition.h"

using namespace engine;

namespace {

// Logs each event as phase and touch count, so "began:2" is one event carrying two fingers. The
// listener's lambdas hold this, so the recorder must stay in place and alive while the listener is
// registered.
struct Recorder {
    std::vector<std::string> events;
    EventListenerTouchAllAtOnce* attach(Node* node) {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { add("began", t); };
        l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { add("moved", t); };
        l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { add("ended", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void add(const char* what, const std::vector<Touch*>& t) {
        events.push_back(std::string(what) + ":" + std::to_string(t.size()));
    }
};

void touch(TouchPhase phase, int id, Vec2 p) {
    Director::getInstance()->getEventDispatcher()->queueTouches(phase, {{id, p}});
}

// An item with a plain 100 x 50 area at (x, y), made without pictures.
MenuItem* item(float x, float y, int* activations) {
    // The pointer is copied into the callback, so the counter has to outlive the item.
    auto* i = MenuItem::create([activations](Ref*) { ++*activations; });
    i->setContentSize({100, 50});
    i->setPosition(x, y);
    return i;
}

}  // namespace

using Input = CoreTest;

TEST_F(Input, AllAtOnceListenerGetsEveryTouchOfAnEventTogether) {
    Recorder rec;
    rec.attach(layer);
    Director::getInstance()->getEventDispatcher()->queueTouches(TouchPhase::Began, {{1, {10, 10}}, {2, {20, 20}}});
    step();
    touch(TouchPhase::Moved, 1, {15, 10});
    touch(TouchPhase::Ended, 1, {15, 10});
    touch(TouchPhase::Ended, 7, {0, 0});  // never began: ignored
    step();
    // The move and the end were queued for the same step yet arrive as two events, because their
    // phases differ.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"began:2", "moved:1", "ended:1"}));
}

// The shell hands over one touch at a time; the fingers of one phase that follow one another
// still reach the listeners as one event, and a change of phase starts the next.
TEST_F(Input, TouchesQueuedOneByOneGoOutAsOneEventPerRunOfAPhase) {
    Recorder rec;
    rec.attach(layer);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->queueTouch(TouchPhase::Began, {1, {10, 10}});
    dispatcher->queueTouch(TouchPhase::Began, {2, {20, 20}});
    dispatcher->queueTouch(TouchPhase::Moved, {1, {12, 10}});
    dispatcher->queueTouch(TouchPhase::Began, {3, {30, 30}});
    // The cancel also ends the run: without it fingers 3 and 4 would go out together as "began:2".
    // It leaves no entry itself, since the recorder sets no handler for cancelled touches.
    dispatcher->queueCancelAllTouches();
    dispatcher->queueTouch(TouchPhase::Began, {4, {40, 40}});
    step();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"began:2", "moved:1", "began:1", "began:1"}));
    EXPECT_EQ(dispatcher->unclaimedTouchesDown().size(), 1u) << "the cancel let go of the three before it";
}

TEST_F(Input, MenuClaimsOnlyTouchesOnVisibleEnabledItems) {
    // A claimed touch gives one activation and no listener events; an unclaimed one gives no
    // activation and two events, its began and its ended.
    struct Case {
        const char* name;
        bool itemVisible, itemEnabled, menuEnabled;
        int activations, listenerEvents;
    } cases[] = {
        {"live item", true, true, true, 1, 0},
        {"hidden item", false, true, true, 0, 2},
        {"disabled item", true, false, true, 0, 2},
        {"disabled menu", true, true, false, 0, 2},
    };
    for (auto& c : cases) {
        Recorder rec;
        rec.attach(layer);
        int activations = 0;
        MenuItem* i = item(200, 200, &activations);
        i->setVisible(c.itemVisible);
        i->setEnabled(c.itemEnabled);
        Menu* menu = Menu::create({i});
        menu->setPosition(0, 0);
        menu->setEnabled(c.menuEnabled);
        layer->addChild(menu, 10);
        touch(TouchPhase::Began, 3, {210, 205});
        step();
        touch(TouchPhase::Ended, 3, {210, 205});
        step();
        EXPECT_EQ(activations, c.activations) << c.name;
        EXPECT_EQ(int(rec.events.size()), c.listenerEvents) << c.name;
        layer->removeAllChildren();
        // The layer outlives the loop pass but the recorder does not, so a listener left behind
        // would write into a destroyed object on the next pass.
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(layer);
    }
}

TEST_F(Input, ItemActivatesOnlyWhenTheTouchEndsOnIt) {
    int activations = 0;
    Menu* menu = Menu::create({item(200, 200, &activations)});
    menu->setPosition(0, 0);
    layer->addChild(menu);
    touch(TouchPhase::Began, 1, {200, 200});
    touch(TouchPhase::Moved, 1, {600, 600});
    touch(TouchPhase::Ended, 1, {600, 600});
    step();
    EXPECT_EQ(activations, 0);
    touch(TouchPhase::Began, 2, {200, 200});
    // Ends 30 to the right of and 10 above where it began, still on the 100 x 50 item, so an exact
    // match of points is not needed.
    touch(TouchPhase::Ended, 2, {230, 210});
    step();
    EXPECT_EQ(activations, 1);
}

TEST_F(Input, TouchesAndMenusStayLiveWhileTheRunnerIsPaused) {
    Recorder rec;
    rec.attach(layer);
    int activations = 0;
    Menu* menu = Menu::create({item(200, 200, &activations)});
    menu->setPosition(0, 0);
    layer->addChild(menu);
    Director::getInstance()->pause();
    touch(TouchPhase::Began, 1, {200, 200});
    touch(TouchPhase::Ended, 1, {200, 200});
    // Misses the item, so it falls through to the listener and gives the single "began:1"; touch 1
    // was claimed by the menu and is absent from the record.
    touch(TouchPhase::Began, 2, {900, 500});
    step();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"began:1"}));
    Director::getInstance()->resume();
}

TEST_F(Input, CallbackRemovingItsOwnMenuIsSafe) {
    int activations = 0;
    Menu* menu = nullptr;
    auto* i = MenuItem::create([&](Ref*) {
        ++activations;
        // Takes the menu out of the tree while its own touch is still being handled; the second
        // frame of step(2) then runs with the menu gone.
        layer->removeAllChildren();
    });
    i->setContentSize({100, 50});
    i->setPosition(200, 200);
    menu = Menu::create({i});
    menu->setPosition(0, 0);
    layer->addChild(menu);
    touch(TouchPhase::Began, 1, {200, 200});
    touch(TouchPhase::Ended, 1, {200, 200});
    step(2);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(Input, BackKeyReachesOnlyLayersThatEnabledIt) {
    struct BackLayer : Layer {
        int* count = nullptr;
        void keyBackClicked() override { ++*count; }
    };
    int enabled = 0, disabled = 0;
    auto* a = engine::create<BackLayer>();
    a->count = &enabled;
    a->setKeypadEnabled(true);
    auto* b = engine::create<BackLayer>();
    b->count = &disabled;
    layer->addChild(a);
    layer->addChild(b);
    Director::getInstance()->getEventDispatcher()->queueBackKey();
    step();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(disabled, 0);

    // During a transition both scenes are running: neither screen hears it (as with touches).
    auto* next = Scene::create();
    auto* c = engine::create<BackLayer>();
    int incoming = 0;
    c->count = &incoming;
    c->setKeypadEnabled(true);
    next->addChild(c);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    // Two frames leave the half-second fade still running; the 40 further on carry past its end.
    step(2);
    Director::getInstance()->getEventDispatcher()->queueBackKey();
    step();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(incoming, 0);
    step(40);
    Director::getInstance()->getEventDispatcher()->queueBackKey();
    step();
    // Exactly one: the key pressed during the fade was dropped, not held back for the new scene.
    EXPECT_EQ(incoming, 1);
}
