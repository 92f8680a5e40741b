// The trace's lines: strings always valid UTF-8 JSON, numbers in their shortest exact form,
// and the tree event of a small scene.
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "common/read_json.h"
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

// Numbers as a state line writes them: whole ones without a point, fractions in the fewest
// digits that read back as the same float, null for what JSON cannot hold; a value written
// again (most of a state line's, frame after frame) comes out the same, whatever was written
// between.
TEST(TraceNumbers, WholeFractionalAndOddNumbersAreWrittenTheSameEachTime) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {10, "10"},
        {-3, "-3"},
        {500, "500"},
        {123456789012345, "123456789012345"},
        {1e15, "1e+15"},
        {-2.5, "-2.5"},
        {0.1f, "0.1"},
        {206.79266f, "206.79266"},
        {317.44f, "317.44"},
        {1e-7f, "1e-07"},
        {3.4e38, "3.4e+38"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases) {
            EXPECT_EQ(trace::number(c.value), c.text) << "pass " << pass;
            trace::Fields f;
            f.add("k", c.value).add("i", 42).add("flag", true);
            EXPECT_EQ(f.body(), std::string("\"k\":") + c.text + ",\"i\":42,\"flag\":true");
        }
    // Many floats, each written twice with others between: as to_chars writes it each time.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-2000, 2000);
    std::vector<float> values(5000);
    for (float& v : values) v = std::round(position(random) * 1000) / 1000;
    for (int pass = 0; pass < 2; ++pass)
        for (float v : values) {
            char expected[32];
            const char* end = std::floor(v) == v ? std::to_chars(expected, expected + 32, (long long)v).ptr
                                                 : std::to_chars(expected, expected + 32, v).ptr;
            ASSERT_EQ(trace::number(v), std::string(expected, size_t(end - expected))) << "pass " << pass;
        }
}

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
        {"DEL in a word",
         "abc\x7f"
         "efgh",
         "abc\x7f"
         "efgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        testjson::Json v = testjson::parse(trace::escape(c.text), &error);
        ASSERT_TRUE(error.empty()) << error << " in " << trace::escape(c.text);
        EXPECT_EQ(v.get<std::string>(), c.readBack);
    }
}

// The reader these tests read lines with refuses what a strict one must, so a line that
// parses is valid JSON and not only something a lenient reader gets through.
TEST(TraceEscape, TheReaderRefusesWhatIsNotStrictJson) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"trailing comma in an array", "[1,2,]"},
        {"trailing comma in an object", "{\"a\":1,}"},
        {"bare control character",
         "\"a\x01"
         "b\""},
        {"bare newline", "\"a\nb\""},
        {"lone high byte", "\"d\xffgits\""},
        {"stray continuation", "\"\x80x\""},
        {"sequence cut short", "\"a\xe2\x82\""},
        {"overlong slash", "\"\xc0\xaf\""},
        {"encoded surrogate", "\"\xed\xa0\x80\""},
        {"past U+10FFFF", "\"\xf4\x90\x80\x80\""},
        {"lone high surrogate", "\"\\ud83d\""},
        {"high surrogate then a letter", "\"\\ud83dx\""},
        {"lone low surrogate", "\"\\udc4a\""},
        {"short \\u escape", "\"\\u12\""},
        {"bad escape", "\"\\q\""},
        {"unterminated string", "\"abc"},
        {"bad literal", "nul"},
        {"leading zero", "012"},
        {"fraction without digits", "1."},
        {"exponent without digits", "1e+"},
        {"key that is not a string", "{a:1}"},
        {"missing colon", "{\"a\" 1}"},
        {"text after the value", "{} x"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        testjson::Json v = testjson::parse(c.text, &error);
        EXPECT_FALSE(error.empty()) << "read as " << v.dump();
        EXPECT_TRUE(v.is_null());
    }
    // And what it takes: an escaped pair of surrogates is one character.
    std::string error;
    EXPECT_EQ(testjson::parse("\"\\ud83d\\udc4a\"", &error), "\xf0\x9f\x91\x8a") << error;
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
    testjson::Json line = testjson::parse(errors[0], &error);
    ASSERT_TRUE(error.empty()) << error << " in " << errors[0];
    EXPECT_NE(line.at("file").get<std::string>().find("d\xc3\xa9j\xc3\xa0.png"), std::string::npos) << errors[0];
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

    testjson::Json root = testjson::parse(trace::describeTree(*scene));
    ASSERT_EQ(root.at("class").get<std::string>(), "Scene");
    const auto& children = root.at("children");
    ASSERT_EQ(children.size(), 4u);
    // Drawing order: z 1 (the menu), 3, 5.
    EXPECT_EQ(children.at(0).at("class").get<std::string>(), "Menu");
    EXPECT_FALSE(children.at(0).at("children").at(0).at("enabled").get<bool>());
    const testjson::Json& h = children.at(1);
    EXPECT_EQ(h.at("tag").get<double>(), 7);
    EXPECT_EQ(h.at("z").get<double>(), 3);
    EXPECT_EQ(h.at("scaleX").get<double>(), 2);
    const testjson::Json& s = h.at("children").at(0);
    EXPECT_EQ(s.at("class").get<std::string>(), "Sprite");
    EXPECT_EQ(s.at("x").get<double>(), 10);
    EXPECT_EQ(s.at("z").get<double>(), -1);
    ASSERT_EQ(s.at("world").size(), 4u);
    // (10 - 2, 10 - 2) in the holder, doubled and moved by (100, 50).
    EXPECT_EQ(s.at("world").at(0).get<double>(), 116);
    EXPECT_EQ(s.at("world").at(1).get<double>(), 66);
    EXPECT_EQ(s.at("world").at(2).get<double>(), 8);
    EXPECT_EQ(s.at("world").at(3).get<double>(), 8);
    EXPECT_TRUE(s.at("flipped").get<bool>());
    EXPECT_TRUE(s.at("visible").get<bool>());
    EXPECT_EQ(s.at("opacity").get<double>(), 255);
    EXPECT_EQ(s.at("picture").get<std::string>(), "walk1.png");
    ASSERT_EQ(s.at("running").size(), 2u);
    EXPECT_EQ(s.at("running").at(0).get<double>(), 42);
    EXPECT_EQ(s.at("running").at(1).get<std::string>(), "herowalk");
    // Hidden through its parent; the picture of a file sprite is its path.
    const testjson::Json& inner = children.at(2).at("children").at(0);
    EXPECT_FALSE(inner.at("visible").get<bool>());
    EXPECT_EQ(inner.at("picture").get<std::string>(), "red.png");
    EXPECT_FALSE(inner.contains("text"));
    const testjson::Json& spun = children.at(3);
    const float w = float(inner.at("world").at(2).get<double>());  // the same picture, unturned
    EXPECT_NEAR(spun.at("world").at(2).get<double>(), w / 2, 1e-3);
    EXPECT_NEAR(spun.at("world").at(0).get<double>() + spun.at("world").at(2).get<double>() / 2, 500, 1e-3);
    ASSERT_EQ(spun.at("orbit").size(), 2u);
    EXPECT_EQ(spun.at("orbit").at(1).get<double>(), 60);
    EXPECT_FALSE(s.contains("orbit"));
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
        testjson::Json tree = testjson::parse(lines[0]);
        EXPECT_EQ(tree.at("transition").get<std::string>(), "fade");
        ASSERT_EQ(tree.at("drawn").size(), 1u);
        ASSERT_EQ(tree.at("nodes").size(), 1u);
        EXPECT_EQ(tree.at("nodes").at(0).at("children").size(), m.children);
    }
    step(30);
    trace.clear();
    trace::emitTree();
    testjson::Json settled = testjson::parse(events("tree").at(0));
    EXPECT_TRUE(settled.at("transition").is_null());
}

}  // namespace
