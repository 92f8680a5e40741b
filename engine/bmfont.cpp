/*
 * Turns the text of a .fnt file into a BMFont and answers glyph and kerning lookups on the result.
 * Each parse runs on a fresh FntReader, which cuts the text into lines, splits a line into a tag
 * and its pairs, and lets the tag choose the step that writes straight into the caller's font. The
 * common line must come before page and char lines, because its sizes and page count are the
 * ranges they are checked against. The first fault ends the parse with a reason and leaves the
 * font partly filled, so use it only after a true result.
 */
#include "engine/bmfont.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "engine/texture.h"

namespace engine {

namespace {

// Limits that refuse a hostile file before it costs much.
constexpr size_t kMaxLines = 200000, kMaxGlyphs = 65536, kMaxKernings = 200000;
// With every metric held to 8192, a sum such as x + width stays far below the limit of an int.
constexpr int kMaxPages = 16, kMaxMetric = 8192;

// One "key=value" pair list of a .fnt line.
struct FntLine {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> pairs;
    // Looks through the pairs in file order, so the first of two equal keys wins. The pointer
    // lasts only until the next line is split into the same FntLine.
    const std::string* get(const char* key) const {
        for (auto& [k, v] : pairs)
            if (k == key) return &v;
        return nullptr;
    }
};

// Splits `char id=65 x=3` into the tag "char" and the pairs id/65 and x/3. A blank line gives an
// empty tag, which readLine passes over. False means only that a quoted value has no closing
// quote.
bool splitFntLine(std::string_view line, FntLine& out) {
    size_t i = 0;
    auto skip = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skip();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = std::string(line.substr(start, i - start));
    out.pairs.clear();
    while (true) {
        skip();
        if (i >= line.size()) return true;
        size_t ks = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key(line.substr(ks, i - ks));
        // A bare word is kept as a key with an empty value, so number() later reports it as not a
        // number instead of as absent.
        if (i >= line.size() || line[i] != '=') {
            out.pairs.emplace_back(key, "");
            continue;
        }
        ++i;
        std::string value;
        // Quotes let a value hold spaces, as in file="my font.png". There is no escape: the next
        // quote ends the value.
        if (i < line.size() && line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            value = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t vs = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = std::string(line.substr(vs, i - vs));
        }
        out.pairs.emplace_back(key, value);
    }
}

// Reads a .fnt text line by line into a font: one step per tag, then the checks that need
// every line.
class FntReader {
public:
    FntReader(BMFont& font, std::string& error) : _font(font), _error(error) {}

    bool read(std::string_view text) {
        _font = BMFont();
        size_t pos = 0;
        while (pos < text.size()) {
            // Counted before anything can fail, so the line numbers in messages start at 1.
            if (++_lineNo > kMaxLines) return fail("more than " + std::to_string(kMaxLines) + " lines");
            size_t end = text.find('\n', pos);
            std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            // A last line without a newline moves pos to the end of the text, which ends the loop
            // after that line.
            pos = end == std::string_view::npos ? text.size() : end + 1;
            // A zero byte has to be refused here: strtol in number() stops at one, so "12", a zero
            // byte and more text would pass as 12.
            if (raw.find('\0') != std::string_view::npos) return fail("binary data (not a text .fnt file)");
            if (!splitFntLine(raw, _line)) return fail("unterminated quoted value");
            if (!readLine()) return false;
        }
        return finish();
    }

private:
    bool fail(const std::string& why) {
        _error = "line " + std::to_string(_lineNo) + ": " + why;
        return false;
    }

    // Every number is checked against a range before it is used.
    bool number(const char* key, long lo, long hi, int& out) {
        const std::string* v = _line.get(key);
        if (!v) return fail(_line.tag + " has no " + key);
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise
        // condemn a good number.
        errno = 0;
        long n = std::strtol(v->c_str(), &end, 10);
        // The empty value needs its own test: strtol stops at once on the terminating zero, which
        // looks like a number read to its end.
        if (v->empty() || *end != '\0' || errno == ERANGE)
            return fail(_line.tag + " " + key + "=\"" + v->substr(0, 20) + "\" is not a number");
        // Compared as a long, before the cast to int could cut the value. On any failure `out`
        // keeps what it had.
        if (n < lo || n > hi)
            return fail(_line.tag + " " + key + "=" + std::to_string(n) + " is outside " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        out = int(n);
        return true;
    }

    bool readLine() {
        if (_line.tag == "common") return common();
        if (_line.tag == "page") return page();
        if (_line.tag == "chars") return chars();
        if (_line.tag == "char") return character();
        if (_line.tag == "kerning") return kerning();
        return true;
    }

    bool common() {
        if (!number("lineHeight", 1, kMaxMetric, _font.lineHeight) || !number("base", 0, kMaxMetric, _font.base) ||
            !number("scaleW", 1, kMaxMetric, _font.scaleW) || !number("scaleH", 1, kMaxMetric, _font.scaleH) ||
            !number("pages", 1, kMaxPages, _pageCount))
            return false;
        _haveCommon = true;
        // A second common line wipes the page names and marks, so its pages must be named again
        // after it.
        _font.pageFiles.assign(size_t(_pageCount), "");
        _pageSeen.assign(size_t(_pageCount), false);
        return true;
    }

    bool page() {
        if (!_haveCommon) return fail("page before common");
        int id;
        // With pages=2 the ids allowed are 0 and 1, which keeps the index inside both vectors.
        if (!number("id", 0, _pageCount - 1, id)) return false;
        const std::string* file = _line.get("file");
        if (!file || file->empty()) return fail("page " + std::to_string(id) + " names no file");
        _font.pageFiles[size_t(id)] = *file;
        _pageSeen[size_t(id)] = true;
        return true;
    }

    bool chars() {
        int count;
        if (!number("count", 0, long(kMaxGlyphs), count)) return false;
        _announcedChars = count;
        return true;
    }

    bool character() {
        // Counts lines, not glyphs: two char lines with the same id leave one glyph but still
        // match count=2.
        ++_charLines;
        if (!_haveCommon) return fail("char before common");
        if (_font.glyphs.size() >= kMaxGlyphs) return fail("more than " + std::to_string(kMaxGlyphs) + " chars");
        int id;
        BMFont::Glyph g;
        if (!number("id", 0, 0x10ffff, id) || !number("x", 0, _font.scaleW, g.x) ||
            !number("y", 0, _font.scaleH, g.y) || !number("width", 0, _font.scaleW, g.width) ||
            !number("height", 0, _font.scaleH, g.height) || !number("xoffset", -kMaxMetric, kMaxMetric, g.xoffset) ||
            !number("yoffset", -kMaxMetric, kMaxMetric, g.yoffset) ||
            !number("xadvance", -kMaxMetric, kMaxMetric, g.xadvance) || !number("page", 0, _pageCount - 1, g.page))
            return false;
        // Each number can be in range while their sum is not: on a page 256 wide, x=250 with
        // width=10 ends at 260 and is refused, while x=246 ends exactly at the edge and passes.
        if (g.x + g.width > _font.scaleW || g.y + g.height > _font.scaleH)
            return fail("char " + std::to_string(id) + " lies outside its " + std::to_string(_font.scaleW) + " x " +
                        std::to_string(_font.scaleH) + " page");
        _font.glyphs[uint32_t(id)] = g;
        return true;
    }

    bool kerning() {
        if (_font.kerning.size() >= kMaxKernings) return fail("too many kernings");
        int first, second, amount;
        if (!number("first", 0, 0x10ffff, first) || !number("second", 0, 0x10ffff, second) ||
            !number("amount", -kMaxMetric, kMaxMetric, amount))
            return false;
        // Widened before the shift, as moving a 32-bit int by 32 bits is undefined. The pair 65,
        // 66 becomes 65 * 2^32 + 66, the same key that kerningAmount builds.
        _font.kerning[uint64_t(first) << 32 | uint32_t(second)] = amount;
        return true;
    }

    // The whole file read: a common line, every page named, as many chars as announced, and
    // every glyph on a page and inside it.
    bool finish() {
        // Faults found from here on concern the whole file, so they are written without the line
        // number that fail() adds.
        if (!_haveCommon) {
            _error = "not a bitmap font (no common line)";
            return false;
        }
        for (int i = 0; i < _pageCount; ++i)
            if (!_pageSeen[size_t(i)]) {
                _error = "page " + std::to_string(i) + " is announced but never named";
                return false;
            }
        if (_announcedChars >= 0 && _announcedChars != _charLines) {
            _error = "chars count=" + std::to_string(_announcedChars) + " but " + std::to_string(_charLines) +
                     " char lines (is the file cut short?)";
            return false;
        }
        // A later common line may have lowered the page count or the page size after glyphs
        // were read: every glyph is checked again against what the font finally holds.
        for (const auto& [id, g] : _font.glyphs) {
            // For example, a glyph on page 1 is accepted under pages=2 and fails here if a later
            // common line says pages=1.
            if (g.page >= _pageCount) {
                _error = "char " + std::to_string(id) + " is on page " + std::to_string(g.page) + " but the font has " +
                         std::to_string(_pageCount) + (_pageCount == 1 ? " page" : " pages");
                return false;
            }
            if (g.x + g.width > _font.scaleW || g.y + g.height > _font.scaleH) {
                _error = "char " + std::to_string(id) + " lies outside its " + std::to_string(_font.scaleW) + " x " +
                         std::to_string(_font.scaleH) + " page";
                return false;
            }
        }
        return true;
    }

    BMFont& _font;
    std::string& _error;
    FntLine _line;
    size_t _lineNo = 0;
    bool _haveCommon = false;
    int _pageCount = 0;
    // -1 means that no chars line was read. A count of 0 is a real announcement and is compared
    // like any other.
    long _announcedChars = -1, _charLines = 0;
    std::vector<bool> _pageSeen;
};

}  // namespace

// The font holds one reference to each page picture and gives it back here.
BMFont::~BMFont() {
    for (Texture2D* t : pages)
        if (t) t->release();
}

// Null when the font lacks the character. The pointer goes into the map and stays good while that
// entry and the font exist.
const BMFont::Glyph* BMFont::glyph(uint32_t id) const {
    auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The order of the pair matters: 65 then 66 is a different entry from 66 then 65. A pair with no
// entry gives 0, so the result can be added without a check.
int BMFont::kerningAmount(uint32_t first, uint32_t second) const {
    if (kerning.empty()) return 0;
    auto it = kerning.find(uint64_t(first) << 32 | second);
    return it == kerning.end() ? 0 : it->second;
}

bool parseBMFont(std::string_view text, BMFont& font, std::string& error) { return FntReader(font, error).read(text); }

}  // namespace engine
