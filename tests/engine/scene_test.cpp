/*
 * Runs scene replacements frame by frame and checks which scene is running, which layers are still
 * alive and what the trace says, then checks view scaling, node geometry and child order. In the
 * scene tests a probe layer adds one to a shared counter on entering and takes one off when
 * destroyed, so 1 means entered and still alive, and 0 afterwards means gone. A replacement is
 * only a request until a frame is stepped, so each of those tests asks, steps, then looks at the
 * director and the counters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/node.h"
#include "engine/trace.h"
#include "engine/transition.h"
#include "engine/view.h"

using namespace engine;

namespace {
// A layer that counts how long it lives in a running scene. It shares its counter, since
// the scene runner's reset after a test destroys the layers still running then.
class ProbeLayer : public Layer {
public:
    static ProbeLayer* create(std::shared_ptr<int> alive) {
        // Qualified because the static create of this class hides the engine's template of the
        // same name. The counter is set straight afterwards, since the destructor dereferences it.
        auto* l = engine::create<ProbeLayer>();
        l->_alive = std::move(alive);
        return l;
    }
    // Balances onEnter, not construction: a probe destroyed without ever entering would leave the
    // counter at -1.
    ~ProbeLayer() override { --*_alive; }
    void onEnter() override {
        Layer::onEnter();
        ++*_alive;
        ++entered;
    }
    int entered = 0;

private:
    std::shared_ptr<int> _alive;
};

Scene* sceneWith(Layer* l) {
    auto* s = Scene::create();
    s->addChild(l);
    return s;
}

struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture() {
        // The sink holds this object's address, so the capture must stay where it is until its
        // destructor clears the sink. Clearing sets no sink at all rather than an earlier one, so
        // captures don't nest.
        trace::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~TraceCapture() { trace::setSink(nullptr); }
};
}  // namespace

using SceneRunner = CoreTest;

TEST_F(SceneRunner, ReplacementTakesEffectOnTheNextFrame) {
    TraceCapture trace;
    auto alive = std::make_shared<int>(0);
    auto* next = sceneWith(ProbeLayer::create(alive));
    Director::getInstance()->replaceScene(next);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);  // code after the request still sees the old one
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(Director::getInstance()->getRunningSceneName(), "ProbeLayer");
    // An assertion that ends the test, since the next check indexes the first line.
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(
        trace.lines[0].find("\"event\":\"scene\",\"scene\":\"ProbeLayer\",\"transition\":\"none\",\"duration\":0"),
        std::string::npos)
        << trace.lines[0];
}

TEST_F(SceneRunner, FadeKeepsBothScenesAliveForItsDuration) {
    TraceCapture trace;
    auto alive = std::make_shared<int>(0);
    // The running scene's layer is a probe too.
    auto oldAlive = std::make_shared<int>(0);
    auto* oldScene = sceneWith(ProbeLayer::create(oldAlive));
    Director::getInstance()->replaceScene(oldScene);
    step();
    EXPECT_EQ(*oldAlive, 1);

    auto* next = sceneWith(ProbeLayer::create(alive));
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    step();  // the transition starts
    EXPECT_EQ(*alive, 1);
    EXPECT_EQ(*oldAlive, 1);
    // The name is the layer's even while a transition is running.
    EXPECT_EQ(Director::getInstance()->getRunningSceneName(), "ProbeLayer");
    // At 60 frames a second, 29 frames are about 0.483 s, just short of the fade's 0.5 s; the two
    // after them make 31, about 0.517 s, which is past it.
    step(29);
    EXPECT_EQ(*oldAlive, 1) << "the outgoing scene lives until the fade is over";
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(*oldAlive, 0);
    EXPECT_EQ(*alive, 1);
    // The last line is the fade's, as the plain replacement above was traced too.
    EXPECT_NE(trace.lines.back().find("\"transition\":\"fade\",\"duration\":0.5"), std::string::npos)
        << trace.lines.back();
}

TEST_F(SceneRunner, ReplacingDuringATransitionTearsTheTransitionDown) {
    auto first = std::make_shared<int>(0), second = std::make_shared<int>(0);
    auto* a = sceneWith(ProbeLayer::create(first));
    Director::getInstance()->replaceScene(TransitionRotoZoom::create(1, a));
    // Ten frames of a one-second transition, so it is still under way when the next request comes.
    step(10);
    EXPECT_EQ(*first, 1);
    auto* b = sceneWith(ProbeLayer::create(second));
    Director::getInstance()->replaceScene(b);
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b);
    // The scene being brought in goes with its transition, although it had already entered.
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(*second, 1);
}

struct ViewCase {
    const char* name;
    float windowW, windowH;
};

TEST(View, ExactFitReportsTheDesignSizeWhateverTheWindow) {
    ViewCase cases[] = {{"16:9", 1136, 640}, {"4:3", 1024, 768}, {"18:9", 2160, 1080}, {"tiny", 320, 200}};
    for (auto& c : cases) {
        auto* v = View::create("My Game");
        v->setDesignResolutionSize(1136, 640, ResolutionPolicy::EXACT_FIT);
        v->setFrameSize(c.windowW, c.windowH);
        EXPECT_EQ(v->getVisibleSize(), (Size{1136, 640})) << c.name;
        EXPECT_EQ(v->getVisibleOrigin(), (Vec2{0, 0})) << c.name;
        // The window's bottom-right corner is the design area's (1136, 0).
        Vec2 corner = v->convertToDesign(c.windowW, c.windowH);
        EXPECT_NEAR(corner.x, 1136, 1e-3) << c.name;
        EXPECT_NEAR(corner.y, 0, 1e-3) << c.name;
        // Window y runs down and design y runs up: a quarter of the way from the top is 640 * 3/4
        // = 480, and half the width is 1136 / 2 = 568.
        Vec2 middle = v->convertToDesign(c.windowW / 2, c.windowH / 4);
        EXPECT_NEAR(middle.x, 568, 1e-3) << c.name;
        EXPECT_NEAR(middle.y, 480, 1e-3) << c.name;
    }
    AutoreleasePool::drain();
}

TEST_F(SceneRunner, BoundingBoxIncludesScaleRotationAndAnchor) {
    Node* n = Node::create();
    n->setContentSize({400, 400});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 50);
    n->setScale(0.5f, 0.25f);
    // 400 * 0.5 = 200 wide and 400 * 0.25 = 100 high, centred on the position because the anchor
    // is the middle.
    Rect b = n->getBoundingBox();
    EXPECT_FLOAT_EQ(b.size.width, 200);
    EXPECT_FLOAT_EQ(b.size.height, 100);
    EXPECT_FLOAT_EQ(b.getMidX(), 100);
    EXPECT_FLOAT_EQ(b.getMidY(), 50);
    n->setScale(1);
    n->setRotation(90);
    b = n->getBoundingBox();
    EXPECT_NEAR(b.size.width, 400, 1e-3);
    // A child at the node's right edge, turned clockwise by 90 degrees, ends up below it.
    Vec2 edge = n->getNodeToParentTransform().apply({400, 200});
    EXPECT_NEAR(edge.x, 100, 1e-3);
    EXPECT_NEAR(edge.y, 50 - 200, 1e-3);
}

TEST_F(SceneRunner, ChildrenDrawInZOrderThenOrderOfAddition) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // The second argument is the z order and the third the tag. The first and last child tie at 5,
    // so only their order of addition separates them, while -1 moves the middle one to the front.
    parent->addChild(a, 5, 11);
    parent->addChild(b, -1, 12);
    parent->addChild(c, 5, 13);
    parent->sortChildrenIfNeeded();
    auto& kids = parent->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], b);
    EXPECT_EQ(kids[1], a);
    EXPECT_EQ(kids[2], c);
    EXPECT_EQ(parent->getChildByTag(13), c);
    // Stays last, since draining may free the nodes that the pointers and the child list refer to.
    AutoreleasePool::drain();
}
