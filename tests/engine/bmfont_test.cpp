// The .fnt reader: what a good file gives, and the exact reason for each fault, with the
// line it was found on where there is one.
#include <gtest/gtest.h>

#include <string>

#include "engine/bmfont.h"

using engine::BMFont;
using engine::parseBMFont;

namespace {

const std::string kCommon = "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n";
const std::string kPage = "page id=0 file=\"digits.png\"\n";
const std::string kZero = "char id=48 x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0\n";

TEST(BMFontReader, AGoodFileGivesItsMetricsGlyphsAndKernings) {
    BMFont font;
    std::string error;
    // The info line and the chnl key carry nothing the test reads; they are there to show that the
    // reader accepts them.
    ASSERT_TRUE(parseBMFont("info face=\"x\" size=8\n" + kCommon + kPage + "chars count=2\n" + kZero +
                                "char id=49 x=4 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=6 page=0 chnl=15\n"
                                "kernings count=1\nkerning first=48 second=49 amount=-1\n",
                            font, error))
        << error;
    EXPECT_EQ(font.lineHeight, 10);
    EXPECT_EQ(font.base, 8);
    ASSERT_EQ(font.pageFiles, std::vector<std::string>{"digits.png"});
    ASSERT_NE(font.glyph(49), nullptr);
    EXPECT_EQ(font.glyph(49)->x, 4);
    EXPECT_EQ(font.glyph(49)->xadvance, 6);
    EXPECT_EQ(font.glyph(50), nullptr);
    EXPECT_EQ(font.kerningAmount(48, 49), -1);
    // Kerning belongs to an ordered pair: the swapped pair has no entry and gives 0.
    EXPECT_EQ(font.kerningAmount(49, 48), 0);
}

TEST(BMFontReader, EachFaultIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The expected bounds come from kCommon: one page allows only id 0, and a glyph at x=14 with
    // width 4 would reach 18 on a page 16 wide. Missing chars, a page never named and a missing
    // common line can only be known once the whole text is read, so those messages carry no line
    // number. The binary row gives its length because a plain literal would end before the zero
    // byte.
    const Case cases[] = {
        {"page before common", kPage + kCommon, "line 1: page before common"},
        {"char before common", kZero + kCommon + kPage, "line 1: char before common"},
        {"page out of range", kCommon + "page id=1 file=\"a.png\"\n", "line 2: page id=1 is outside 0..0"},
        {"page without a file", kCommon + "page id=0\n", "line 2: page 0 names no file"},
        {"not a number",
         kCommon + kPage + "char id=4x8 x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0\n",
         "line 3: char id=\"4x8\" is not a number"},
        {"missing key", kCommon + kPage + "kerning first=48 second=49\n", "line 3: kerning has no amount"},
        {"kerning out of range", kCommon + kPage + "kerning first=48 second=49 amount=9000\n",
         "line 3: kerning amount=9000 is outside -8192..8192"},
        {"glyph outside its page",
         kCommon + kPage + "char id=48 x=14 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0\n",
         "line 3: char 48 lies outside its 16 x 8 page"},
        {"fewer chars than announced", kCommon + kPage + "chars count=2\n" + kZero,
         "chars count=2 but 1 char lines (is the file cut short?)"},
        {"a page never named", "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=2\n" + kPage,
         "page 1 is announced but never named"},
        {"no common line", "info face=\"x\"\n", "not a bitmap font (no common line)"},
        {"unterminated quote", kCommon + "page id=0 file=\"digits.png\n", "line 2: unterminated quoted value"},
        {"binary data", kCommon + std::string("\0", 1), "line 2: binary data (not a text .fnt file)"},
        {"too many lines", kCommon + kPage + std::string(200000, '\n'), "line 200001: more than 200000 lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new font and error for each row, so that nothing left by one fault can make the next
        // row pass.
        BMFont font;
        std::string error;
        EXPECT_FALSE(parseBMFont(c.text, font, error));
        // The whole message is compared, so rewording an error in the reader means changing its
        // row here.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
