// Broken files of every media parser: each gives one asset-error line naming the file and
// the reason, an empty result, and no crash.
#include <zlib.h>

#include "engine/image_codec.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "engine/sprite.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// Selects which loader the test runs on a file and which empty result it then checks.
enum class Kind { Picture, Sheet, BitmapFont, Particles };

// One broken file and the complaint it must cause. The file name has to be unique among the cases,
// because all of them are written to one scratch directory and the name is also searched for in
// the message.
struct Broken {
    const char* file;
    // A std::string because many contents hold zero bytes. Literals with such bytes need their
    // length passed explicitly, or they would end at the first zero.
    std::string bytes;
    Kind kind;
    // Compared as a substring of the trace line, where quotes are escaped. A quote in the message
    // is therefore written here as a backslash and a quote.
    const char* reason;  // part of the message
};

// Encodes three bytes at a time into four digits and pads the tail with '='. For example "hello"
// gives "aGVs" for "hel" and "bG8=" for "lo".
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The casts to unsigned char matter: a negative char would be sign-extended and set all
        // the bits above its own byte.
        uint32_t v =
            uint32_t((unsigned char)in[i]) << 16 | uint32_t((unsigned char)in[i + 1]) << 8 | (unsigned char)in[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += t[(v >> k) & 63];
    }
    // One or two bytes are left over. One byte gives two digits and "==", two bytes give three
    // digits and "=".
    if (i < in.size()) {
        uint32_t v =
            uint32_t((unsigned char)in[i]) << 16 | (i + 1 < in.size() ? uint32_t((unsigned char)in[i + 1]) << 8 : 0);
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Makes a complete zlib stream at the highest compression level. The test embeds it in particle
// files, whole or cut short.
std::string zlibCompress(const std::string& in) {
    uLongf size = compressBound(uLong(in.size()));
    std::string out(size, '\0');
    // On entry size is the room in the buffer, on return the number of bytes written. The buffer
    // has the worst-case length, so it must be cut down afterwards or the stream would have
    // trailing zeros.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()),
              9);
    out.resize(size);
    return out;
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// A sheet with the single frame a.png. Passing meta replaces the whole metadata content, including
// the texture name, so the format cases name no texture.
std::string sheet(const std::string& frameRect,
                  const std::string& meta = "<key>textureFileName</key><string>sheet.png</string>") {
    return plist("<dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>" + frameRect +
                 "</string></dict></dict><key>metadata</key><dict>" + meta + "</dict></dict>");
}

// Supplies a valid maxParticles, so that the entries given are the only thing left to object to.
// Cases about maxParticles itself build their dictionary with plist() instead.
std::string emitter(const std::string& entries) {
    return plist("<dict><key>maxParticles</key><integer>10</integer>" + entries + "</dict>");
}

// The first 33 bytes of a PNG: signature, then an IHDR chunk with the given size. No pixel data
// follows and the checksum is left zero, so a case built on it expects the dimensions to be what
// is reported.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first, the reverse of le32() below.
    for (uint32_t v : {w, h})
        for (int k = 24; k >= 0; k -= 8) s += char((v >> k) & 0xff);
    s += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    return s;
}

// Lowest byte first, as RIFF files store their lengths: 258 becomes 02 01 00 00.
std::string le32(uint32_t v) {
    std::string s;
    for (int k = 0; k < 32; k += 8) s += char((v >> k) & 0xff);
    return s;
}

// The length field counts only what follows it, so the eight bytes of the tag and the field itself
// are not included.
std::string riff(const std::string& body) { return "RIFF" + le32(uint32_t(body.size())) + body; }

// A lossless WebP's header alone: its size is 14 bits of width - 1 and 14 of height - 1.
std::string webpHeader(uint32_t w, uint32_t h) {
    // Width and height must be from 1 to 16384 to fit their 14 bits; 9000 x 1 is stored as 8999
    // and 0. The chunk length of 5 covers the 0x2f byte and the four size bytes, and the last zero
    // pads the chunk to an even length.
    return riff("WEBPVP8L" + le32(5) + "\x2f" + le32((w - 1) | (h - 1) << 14) + std::string(1, '\0'));
}

// Puts a valid info line before the given common line, so a case only has to spell out the lines
// it breaks.
std::string fnt(const std::string& common, const std::string& rest = "") {
    return "info face=\"x\" size=8\n" + common + "\n" + rest;
}
// A valid line for one page of 16 x 8. The glyph cases are measured against it: a glyph at x=10
// that is 10 wide ends at 20 and lies outside.
const std::string kCommon = "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1";
const std::string kPage = "page id=0 file=\"digits.png\"\n";

class Malformed : public MediaTest {};

// Builds all the files in memory, writes them out together, then loads them one by one and checks
// the empty result and the single message of each.
TEST_F(Malformed, EveryParserRefusesItsBrokenFilesWithOneMessage) {
    const std::string quad = readFixture("quad.png");
    ASSERT_FALSE(quad.empty());
    const std::string zeros(64u << 20, '\0');
    const std::string bomb = base64(zlibCompress(zeros));  // 64 MB of nothing in about 90 KB
    std::string truncatedGzip = zlibCompress(quad);
    // Half a stream starts correctly and then runs out, so it must be told apart from data that
    // was never compressed.
    truncatedGzip.resize(truncatedGzip.size() / 2);
    std::string deep = plist(std::string(40 * 7, ' '));
    {
        std::string open, close;
        // The tags are balanced, so depth is the only thing wrong with this file.
        for (int i = 0; i < 5000; ++i) open += "<array>", close += "</array>";
        deep = plist(open + close);
    }
    const std::string jpeg = readFixture("small.jpg");  // 16 x 8, from any JPEG encoder
    ASSERT_FALSE(jpeg.empty());
    const std::string webp = readFixture("quad.webp");
    ASSERT_FALSE(webp.empty());
    // A valid header, then a chunk claiming 16 MB in a file of 48 bytes.
    const std::string shortRead = quad.substr(0, 33) + std::string("\x01\0\0\0tIME\0\0\0\0\0\0\0", 15);
    std::string manyTags;
    // These tags take 3.6 MB, well under the 9 MB of the case that is too large, so the number of
    // elements is what gets refused.
    for (int i = 0; i < 900000; ++i) manyTags += "<a/>";

    // Each entry should break one rule only, because one message with one reason is expected. Cuts
    // are chosen by PNG structure: 45 bytes end inside the chunk after the 33-byte header, and
    // dropping the last 12 removes exactly the end chunk. In smallercommon.fnt the glyph ends at
    // 44, which fits the first width of 64 but not the later 16.
    const std::vector<Broken> cases = {
        // pictures
        {"empty.png", "", Kind::Picture, "empty file"},
        {"text.png", "this is not a picture", Kind::Picture, "not a PNG, JPEG or WebP"},
        {"truncated.png", quad.substr(0, 45), Kind::Picture, "truncated PNG"},
        {"shortread.png", shortRead, Kind::Picture, "truncated PNG (chunk \\\"tIME\\\""},
        {"noend.png", quad.substr(0, quad.size() - 12), Kind::Picture, "no end chunk"},
        {"truncated.jpg", jpeg.substr(0, jpeg.size() * 2 / 3), Kind::Picture, "truncated JPEG"},
        {"header-only.png", quad.substr(0, 20), Kind::Picture, "truncated PNG"},
        {"huge.png", pngHeader(100000, 100000), Kind::Picture, "too large"},
        {"wide.png", pngHeader(9000, 1), Kind::Picture, "too large"},
        {"zero.png", pngHeader(0, 5), Kind::Picture, "no pixels"},
        {"huge.jpg", std::string("\xff\xd8\xff\xc0\0\x11\x08\xff\xff\xff\xff\x03", 12), Kind::Picture, "too large"},
        {"noframe.jpg", std::string("\xff\xd8\xff\xd9", 4), Kind::Picture, "JPEG"},
        {"badsegment.jpg", std::string("\xff\xd8\xff\xe0\0\x01", 6), Kind::Picture, "damaged JPEG"},
        {"truncated.webp", webp.substr(0, webp.size() - 10), Kind::Picture, "truncated WebP"},
        {"header-only.webp", webp.substr(0, 16), Kind::Picture, "truncated WebP"},
        {"huge.webp", webpHeader(9000, 1), Kind::Picture, "too large"},
        {"damaged.webp", riff("WEBP" + std::string(40, 'x')), Kind::Picture, "damaged WebP"},
        // sprite sheets
        {"notxml.plist", "garbage <<< >", Kind::Sheet, "not a readable XML"},
        {"noplist.plist", "<?xml version=\"1.0\"?><dict/>", Kind::Sheet, "no <plist>"},
        {"deep.plist", deep, Kind::Sheet, "nested"},
        {"many.plist", plist("<array>" + manyTags + "</array>"), Kind::Sheet, "more than"},
        {"big.plist", std::string(9u << 20, ' '), Kind::Sheet, "too large"},
        {"wrongroot.plist", plist("<array/>"), Kind::Sheet, "<dict>"},
        {"noframes.plist", plist("<dict><key>metadata</key><dict/></dict>"), Kind::Sheet, "\\\"frames\\\""},
        {"keyless.plist", plist("<dict><string>x</string></dict>"), Kind::Sheet, "<key>"},
        {"badnumber.plist", plist("<dict><key>a</key><integer>12abc</integer></dict>"), Kind::Sheet, "not a number"},
        {"badrect.plist", sheet("{{0,0},{8}}"), Kind::Sheet, "a.png"},
        {"negative.plist", sheet("{{0,0},{-8,8}}"), Kind::Sheet, "a.png"},
        {"outside.plist", sheet("{{30,0},{8,8}}"), Kind::Sheet, "outside"},
        {"format.plist", sheet("{{0,0},{8,8}}", "<key>format</key><integer>3</integer>"), Kind::Sheet, "format 3"},
        {"hugeformat.plist", sheet("{{0,0},{8,8}}", "<key>format</key><real>1e300</real>"), Kind::Sheet,
         "format 1e+300 (expected 1 or 2)"},
        {"halfformat.plist", sheet("{{0,0},{8,8}}", "<key>format</key><real>2.5</real>"), Kind::Sheet, "format 2.5"},
        // bitmap fonts
        {"nocommon.fnt", "info face=\"x\"\nchars count=0\n", Kind::BitmapFont, "no common"},
        {"hugepage.fnt", fnt("common lineHeight=10 base=8 scaleW=100000 scaleH=8 pages=1", kPage), Kind::BitmapFont,
         "scaleW=100000"},
        {"manypages.fnt", fnt("common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=5000"), Kind::BitmapFont, "pages"},
        {"notnumber.fnt", fnt("common lineHeight=ten base=8 scaleW=16 scaleH=8 pages=1"), Kind::BitmapFont,
         "not a number"},
        {"badpage.fnt",
         fnt(kCommon, kPage + "char id=48 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=3\n"),
         Kind::BitmapFont, "page=3"},
        {"glyph.fnt",
         fnt(kCommon, kPage + "char id=48 x=10 y=0 width=10 height=8 xoffset=0 yoffset=0 xadvance=5 page=0\n"),
         Kind::BitmapFont, "outside"},
        {"nochar.fnt", fnt(kCommon, kPage + "char id=48 x=0 y=0\n"), Kind::BitmapFont, "no width"},
        {"unnamed.fnt", fnt("common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=2", kPage), Kind::BitmapFont,
         "never named"},
        // A second common line lowers the page count under a glyph already read.
        {"secondcommon.fnt",
         fnt("common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=2",
             kPage + "page id=1 file=\"digits.png\"\n" +
                 "char id=48 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=1\n" + kCommon + "\n" +
                 kPage),
         Kind::BitmapFont, "char 48 is on page 1 but the font has 1 page"},
        {"smallercommon.fnt",
         fnt("common lineHeight=10 base=8 scaleW=64 scaleH=8 pages=1",
             kPage + "char id=48 x=40 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0\n" + kCommon + "\n" +
                 kPage),
         Kind::BitmapFont, "outside"},
        {"quote.fnt", fnt(kCommon, "page id=0 file=\"digits.png\n"), Kind::BitmapFont, "unterminated"},
        {"binary.fnt", std::string("\x89PNG\r\n\x1a\n\0\0", 10), Kind::BitmapFont, "binary"},
        // particle definitions
        {"bomb.plist", emitter("<key>textureImageData</key><string>" + bomb + "</string>"), Kind::Particles,
         "inflates beyond"},
        {"truncgzip.plist", emitter("<key>textureImageData</key><string>" + base64(truncatedGzip) + "</string>"),
         Kind::Particles, "truncated"},
        {"notbase64.plist", emitter("<key>textureImageData</key><string>@@@@</string>"), Kind::Particles, "base64"},
        {"notpng.plist", emitter("<key>textureImageData</key><string>" + base64("hello") + "</string>"),
         Kind::Particles, "not a PNG"},
        {"emittertype.plist", emitter("<key>emitterType</key><integer>7</integer>"), Kind::Particles, "emitterType"},
        {"toomany.plist", plist("<dict><key>maxParticles</key><real>1e9</real></dict>"), Kind::Particles,
         "maxParticles"},
        {"notdict.plist", plist("<string>x</string>"), Kind::Particles, "<dict>"},
        {"emptydict.plist", plist("<dict/>"), Kind::Particles, "no maxParticles"},
        {"halfcount.plist", plist("<dict><key>maxParticles</key><real>2.5</real></dict>"), Kind::Particles,
         "maxParticles 2.5 is not a whole number"},
        {"hugecount.plist", plist("<dict><key>maxParticles</key><real>1e300</real></dict>"), Kind::Particles,
         "maxParticles 1e+300 "},
        {"wordcount.plist", plist("<dict><key>maxParticles</key><string>" + std::string(500, 'x') + "</string></dict>"),
         Kind::Particles, "maxParticles \\\"xxxx"},
        {"hugetype.plist", emitter("<key>emitterType</key><real>-1e300</real>"), Kind::Particles,
         "emitterType -1e+300 "},
        // Within every single limit, but seconds a frame to draw once emitting.
        {"costly.plist",
         plist("<dict><key>maxParticles</key><integer>10000</integer><key>duration</key><real>-1</real>"
               "<key>startParticleSize</key><real>4096</real></dict>"),
         Kind::Particles, "cost too much to draw"},
    };

    // The real pictures that the sheets and fonts refer to. Without them a case could fail for a
    // missing picture and hide the fault it is meant to show.
    std::vector<std::pair<std::string, std::string>> files = {{"sheet.png", readFixture("sheet.png")},
                                                              {"digits.png", readFixture("digits.png")}};
    for (const Broken& c : cases) files.emplace_back(c.file, c.bytes);
    useScratchAssets(files);

    for (const Broken& c : cases) {
        SCOPED_TRACE(c.file);
        // Drops the events of the case before, since the counts below are for one file only.
        trace.clear();
        switch (c.kind) {
            case Kind::Picture: {
                Sprite* s = Sprite::create(c.file);
                ASSERT_NE(s, nullptr);
                // A failed picture still gives a usable sprite, only without size or texture, so
                // callers get no null pointer.
                EXPECT_EQ(s->getContentSize(), Size(0, 0));
                EXPECT_EQ(s->getTexture(), nullptr);
                break;
            }
            case Kind::Sheet:
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.file);
                // The cache is not cleared between cases, so a frame left behind by one broken
                // sheet would also fail the sheets after it.
                EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
                break;
            case Kind::BitmapFont: {
                // Both characters exist in digits.fnt, where this text measures 9 x 10. A size of
                // zero therefore means that nothing of the broken font was used.
                Label* l = Label::createWithBMFont(c.file, "01");
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(l->getContentSize(), Size(0, 0));
                break;
            }
            case Kind::Particles: {
                ParticleSystem* p = ParticleSystem::create(c.file);
                ASSERT_NE(p, nullptr);
                // Half a second gives the system time to emit, so a count of zero afterwards shows
                // that it has nothing to emit.
                p->update(0.5f);
                EXPECT_EQ(p->getParticleCount(), 0);
                break;
            }
        }
        auto errors = events("asset-error");
        // An ASSERT, because the lines below read errors[0]. It ends the whole test, so the cases
        // after a failing one are not run. The message guards against an empty list for the same
        // reason.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        // Text quoted from a file has to be shortened: wordcount.plist holds a value of 500
        // characters, which would break this limit if repeated in full.
        EXPECT_LT(errors[0].size(), 300u) << "a message says what is wrong in a few words";
        EXPECT_EQ(count("log"), 1u);  // the same message as a log line
    }
}

// Gives every string to both parsers, so a rectangle must also be refused as a point and the other
// way round.
TEST_F(Malformed, GeometryStringsAcceptOnlyTheirOwnShape) {
    struct Case {
        const char* text;
        // Whether parseRect and parseVec2 should accept the text. Both are false for a missing
        // number or brace, for trailing characters, and for nan or 1e30, which are well-formed as
        // numbers but still refused.
        bool rect, point;
    } cases[] = {
        {"{{1,2},{3,4}}", true, false},
        {"{ {1.5, -2} , {3e1,4} }", true, false},
        {"{1,2}", false, true},
        {"{{1,2},{3}}", false, false},
        {"{{1,2},{3,4}", false, false},
        {"{{1,2},{3,4}}x", false, false},
        {"{1,2,3}", false, false},
        {"", false, false},
        {"{{1,2},{nan,4}}", false, false},
        {"{{1,2},{1e30,4}}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r;
        Vec2 p;
        EXPECT_EQ(parseRect(c.text, r), c.rect);
        EXPECT_EQ(parseVec2(c.text, p), c.point);
    }
    // The loop checks only acceptance, so the values are checked here on the hardest valid form:
    // spaces, a fraction, a sign and an exponent, with 3e1 read as 30.
    Rect r;
    ASSERT_TRUE(parseRect("{ {1.5, -2} , {3e1,4} }", r));
    EXPECT_EQ(r, Rect(1.5f, -2, 30, 4));
}

}  // namespace
