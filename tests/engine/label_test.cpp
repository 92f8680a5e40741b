// TrueType and bitmap-font labels.
#include "engine/action.h"
#include "engine/label.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// Absolute path of a system font, so these tests depend on the machine and not on the fixture
// files.
const char* const kTTF = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public MediaTest {
protected:
    // The base fixture is set up first because the font check already uses the engine's FileUtils.
    // A skip here also keeps the test body from running.
    void SetUp() override {
        MediaTest::SetUp();
        if (!FileUtils::getInstance()->isFileExist(kTTF)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
};

TEST_F(LabelTest, TrueTypeTextReplacementRelaysOutOnlyOnChange) {
    Label* l = Label::createWithTTF("100% Done", kTTF, 32, Size(), TextHAlignment::RIGHT);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const Size wide = l->getContentSize();
    EXPECT_GT(wide.width, 100);
    EXPECT_GT(wide.height, 25);
    // Taken as a baseline, since only the difference matters: a new text adds one layout, and
    // setting the same text again adds none.
    const unsigned layouts = l->getLayoutCount();

    l->setString("0%");
    EXPECT_EQ(l->getString(), "0%");
    EXPECT_LT(l->getContentSize().width, wide.width / 2);
    EXPECT_EQ(l->getContentSize().height, wide.height);
    EXPECT_EQ(l->getLayoutCount(), layouts + 1);
    l->setString("0%");
    EXPECT_EQ(l->getLayoutCount(), layouts + 1);

    // Two lines are taller than one; a fixed box is kept whatever the text.
    EXPECT_GT(Label::createWithTTF("a\nb", kTTF, 32)->getContentSize().height, wide.height * 1.5f);
    EXPECT_EQ(Label::createWithTTF("K.O", kTTF, 120, Size(300, 200), TextHAlignment::CENTER)->getContentSize(),
              Size(300, 200));
    // A larger size makes a larger label (the HUD's two font settings).
    EXPECT_GT(Label::createWithTTF(TTFConfig(kTTF, 120), "K.O", TextHAlignment::CENTER)->getContentSize().width,
              Label::createWithTTF(TTFConfig(kTTF, 55), "K.O", TextHAlignment::CENTER)->getContentSize().width);
    EXPECT_EQ(count("asset-error"), 0u);
}

// Both labels ask for the same missing file, and one then changes its text, yet a single error is
// expected. The failure is reported once per font, not per label or per layout.
TEST_F(LabelTest, MissingFontKeepsTheTextReportsOnceAndHasNoSize) {
    Label* a = Label::createWithTTF("Round 1", "fonts/Nothing.ttf", 55);
    Label* b = Label::createWithTTF("Game Paused", "fonts/Nothing.ttf", 55);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getString(), "Round 1");
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    b->setString("x");
    EXPECT_EQ(count("asset-error"), 1u);
}

// Has no SetUp of its own, so these tests still run where the DejaVu font is not installed.
class BitmapLabel : public MediaTest {};

TEST_F(BitmapLabel, LaysOutGlyphsWithAdvanceKerningAndLineHeight) {
    struct Case {
        const char* text;
        TextHAlignment align;
        int maxWidth;
        // Expected width and height. Digits advance 5 and a space 3, so "0 0" is 5 + 3 + 5 = 13
        // wide, and each line adds 10 to the height. With a maxWidth the label reports that width:
        // "00 00 00" breaks into three lines of 10 but measures 12 x 30.
        Size size;
    } cases[] = {
        {"0", TextHAlignment::LEFT, 0, {5, 10}},
        {"00", TextHAlignment::LEFT, 0, {10, 10}},
        {"01", TextHAlignment::LEFT, 0, {9, 10}},  // kerning 0 -> 1 is -1
        {"0 0", TextHAlignment::LEFT, 0, {13, 10}},
        {"0\n00", TextHAlignment::CENTER, 0, {10, 20}},
        {"00 00 00", TextHAlignment::LEFT, 12, {12, 30}},  // breaks at spaces
        {"", TextHAlignment::LEFT, 0, {0, 0}},
        {"0?0", TextHAlignment::LEFT, 0, {10, 10}},  // a glyph the font lacks is left out
        {"\xff"
         "0\xe2\x82",
         TextHAlignment::LEFT,
         0,
         {5, 10}},  // broken UTF-8 shows nothing for its bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = Label::createWithBMFont("digits.fnt", c.text, c.align, c.maxWidth);
        EXPECT_EQ(l->getContentSize(), c.size);
    }
    EXPECT_EQ(count("asset-error"), 0u);
}

TEST_F(BitmapLabel, TextReplacementAndTintAndScaleActionsWork) {
    Scene* scene = Scene::create();
    Label* l = Label::createWithBMFont("digits.fnt", "Loading", TextHAlignment::LEFT, 0, Vec2());
    scene->addChild(l);
    Director::getInstance()->runWithScene(scene);
    // The scene takes effect on a frame, so one is run before the action starts.
    step();
    l->setString("0101");
    EXPECT_EQ(l->getString(), "0101");
    // Four advances of 5 make 20, and the pair 0 -> 1 occurs twice at -1 each, which leaves 18.
    EXPECT_EQ(l->getContentSize(), Size(18, 10));
    // Both actions have zero duration. The tint adds (0, -255, -255) to white (255, 255, 255),
    // which leaves pure red.
    l->runAction(Sequence::create({TintBy::create(0, 0, -255, -255), ScaleTo::create(0, 1.28f)}));
    step(2);
    EXPECT_EQ(l->getColor(), Color3B::RED);
    EXPECT_FLOAT_EQ(l->getScale(), 1.28f);
}

TEST_F(BitmapLabel, MissingFontFileGivesAnEmptyLabelAndOneError) {
    Label* l = Label::createWithBMFont("fonts/none.fnt", "Loading Game...");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    // A second label from the same missing file must not add another error.
    Label::createWithBMFont("fonts/none.fnt", "again");
    EXPECT_EQ(count("asset-error"), 1u);
}

}  // namespace
