// The trace's lines: strings always valid UTF-8 JSON, and the tree event of a small scene.
#include "common/json.h"
#include "engine/action.h"
#include "engine/animation.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/trace.h"
#include "engine/transition.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// What escape() makes of a text, read back by a strict JSON reader.
TEST(TraceEscape, EveryTextBecomesAValidJsonStringThatKeepsWhatItCan) {
    struct Case {
        const char* name;
        std::string text;
        std::string readBack;  // what a JSON reader gets
    };
    const Case cases[] = {
        {"plain", "Round 1", "Round 1"},
        {"quotes and backslash", "a\"b\\c", "a\"b\\c"},
        {"controls", "a\nb\tc\x01", "a\nb\tc\x01"},
        {"two-byte UTF-8", "K\xc3\xb6nig", "K\xc3\xb6nig"},
        {"four-byte UTF-8", "\xf0\x9f\x91\x8a", "\xf0\x9f\x91\x8a"},
        // Bytes that are not UTF-8 come back as the character of their value.
        {"lone high byte", "d\xffgits.png", "d\xc3\xbfgits.png"},
        {"stray continuation", "\x80x", "\xc2\x80x"},
        {"sequence cut short", "a\xe2\x82", "a\xc3\xa2\xc2\x82"},
        {"cut at the very end", "\xc3", "\xc3\x83"},
        {"overlong slash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
        {"encoded surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        {"invalid then valid", "\xff\xc3\xa9", "\xc3\xbf\xc3\xa9"},
        // Long texts are checked eight bytes at a time: a special byte anywhere in a word.
        {"quote after a long plain run", "res/images/\"x\".png", "res/images/\"x\".png"},
        {"control in the second word", "abcdefgh\x01jklmnop", "abcdefgh\x01jklmnop"},
        {"high byte at a word's end", "abcdefg\xff", "abcdefg\xc3\xbf"},
        {"DEL in a word", "abc\x7f" "efgh", "abc\x7f" "efgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        testjson::Value v = testjson::parse(trace::escape(c.text), &error);
        ASSERT_TRUE(error.empty()) << error << " in " << trace::escape(c.text);
        EXPECT_EQ(v.string, c.readBack);
    }
}

class TraceFont : public MediaTest {};

// A bitmap font whose page names a file in bytes that are not UTF-8 (a font made on another
// system): the asset error names it in a line that still parses.
TEST_F(TraceFont, AssetErrorOfAPageNamedInBytesThatAreNotUtf8IsValidJson) {
    useScratchAssets({{"fonts/latin1.fnt",
                       "info face=\"x\" size=8\n"
                       "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                       "page id=0 file=\"d\xe9j\xe0.png\"\n"
                       "chars count=1\n"
                       "char id=48 x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"}});
    Label::createWithBMFont("fonts/latin1.fnt", "0");
    auto errors = events("asset-error");
    ASSERT_EQ(errors.size(), 1u);
    std::string error;
    testjson::Value line = testjson::parse(errors[0], &error);
    ASSERT_TRUE(error.empty()) << error << " in " << errors[0];
    EXPECT_NE(line["file"].string.find("d\xc3\xa9j\xc3\xa0.png"), std::string::npos) << errors[0];
}

class TraceTree : public MediaTest {};

// A parent moved, scaled and hidden, a flipped frame sprite running a tagged repeat of a
// cached animation, a menu item: every field the tree gives, from the node's own state.
TEST_F(TraceTree, NodesCarryTheirSceneBoxesLooksAndWhatTheyRun) {
    auto* red = TextureCache::getInstance()->addImage("red.png");
    ASSERT_NE(red, nullptr);
    auto* frame = SpriteFrame::createWithTexture(red, {0, 0, 4, 4});
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "walk1.png");
    AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames({frame}, 0.1f), "herowalk");

    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    holder->setScale(2);
    scene->addChild(holder, 3, 7);
    Sprite* hero = Sprite::createWithSpriteFrameName("walk1.png");
    hero->setPosition(10, 10);  // anchor in the middle: 4 x 4 from (8, 8) in the holder
    hero->setFlippedX(true);
    Action* walk = RepeatForever::create(
        Sequence::create({Animate::create(AnimationCache::getInstance()->getAnimation("herowalk"))}));
    walk->setTag(42);
    hero->runAction(walk);
    holder->addChild(hero, -1);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    hidden->addChild(Sprite::create("red.png"));
    scene->addChild(hidden, 5);
    // Turned 60 degrees away by an orbit: drawn half as wide, about its anchor.
    Sprite* spinning = Sprite::create("red.png");
    spinning->setPosition(500, 300);
    spinning->setOrbitAngles(0, 60);
    scene->addChild(spinning, 6);
    auto* item = MenuItemImage::create("red.png", "red.png", [](Ref*) {});
    item->setEnabled(false);
    scene->addChild(Menu::create({item}), 1);
    Director::getInstance()->runWithScene(scene);
    step(2);

    testjson::Value root = testjson::parse(trace::describeTree(*scene));
    ASSERT_EQ(root["class"].string, "Scene");
    const auto& children = root["children"].array;
    ASSERT_EQ(children.size(), 4u);
    // Drawing order: z 1 (the menu), 3, 5.
    EXPECT_EQ(children[0]["class"].string, "Menu");
    EXPECT_FALSE(children[0]["children"][0]["enabled"].boolean);
    const testjson::Value& h = children[1];
    EXPECT_EQ(h["tag"].number, 7);
    EXPECT_EQ(h["z"].number, 3);
    EXPECT_EQ(h["scaleX"].number, 2);
    const testjson::Value& s = h["children"][0];
    EXPECT_EQ(s["class"].string, "Sprite");
    EXPECT_EQ(s["x"].number, 10);
    EXPECT_EQ(s["z"].number, -1);
    ASSERT_EQ(s["world"].size(), 4u);
    // (10 - 2, 10 - 2) in the holder, doubled and moved by (100, 50).
    EXPECT_EQ(s["world"][0].number, 116);
    EXPECT_EQ(s["world"][1].number, 66);
    EXPECT_EQ(s["world"][2].number, 8);
    EXPECT_EQ(s["world"][3].number, 8);
    EXPECT_TRUE(s["flipped"].boolean);
    EXPECT_TRUE(s["visible"].boolean);
    EXPECT_EQ(s["opacity"].number, 255);
    EXPECT_EQ(s["picture"].string, "walk1.png");
    ASSERT_EQ(s["running"].size(), 2u);
    EXPECT_EQ(s["running"][0].number, 42);
    EXPECT_EQ(s["running"][1].string, "herowalk");
    // Hidden through its parent; the picture of a file sprite is its path.
    const testjson::Value& inner = children[2]["children"][0];
    EXPECT_FALSE(inner["visible"].boolean);
    EXPECT_EQ(inner["picture"].string, "red.png");
    EXPECT_FALSE(inner.has("text"));
    const testjson::Value& spun = children[3];
    const float w = float(inner["world"][2].number);  // the same picture, unturned
    EXPECT_NEAR(spun["world"][2].number, w / 2, 1e-3);
    EXPECT_NEAR(spun["world"][0].number + spun["world"][2].number / 2, 500, 1e-3);
    ASSERT_EQ(spun["orbit"].size(), 2u);
    EXPECT_EQ(spun["orbit"][1].number, 60);
    EXPECT_FALSE(s.has("orbit"));
}

// During a transition the tree event names the kind and the one scene it draws now.
TEST_F(TraceTree, ATransitionSaysWhichSceneItDraws) {
    Scene* first = Scene::create();
    Director::getInstance()->runWithScene(first);
    step();
    Scene* second = Scene::create();
    second->addChild(Sprite::create("red.png"));
    Director::getInstance()->replaceScene(TransitionFade::create(1, second));
    struct Moment {
        int frames;
        size_t children;  // of the scene drawn: 0 for the first, 1 for the second
    };
    for (Moment m : {Moment{5, 0}, Moment{40, 1}}) {
        step(m.frames);
        trace.clear();
        trace::emitTree();
        auto lines = events("tree");
        ASSERT_EQ(lines.size(), 1u);
        testjson::Value tree = testjson::parse(lines[0]);
        EXPECT_EQ(tree["transition"].string, "fade");
        ASSERT_EQ(tree["drawn"].size(), 1u);
        ASSERT_EQ(tree["nodes"].size(), 1u);
        EXPECT_EQ(tree["nodes"][0]["children"].size(), m.children);
    }
    step(30);
    trace.clear();
    trace::emitTree();
    testjson::Value settled = testjson::parse(events("tree").at(0));
    EXPECT_TRUE(settled["transition"].isNull());
}

}  // namespace
