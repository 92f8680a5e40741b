/*
 * Turns text into textured quads, by two routes that layout() picks from. A TrueType label wraps
 * its lines, renders them with SDL_ttf into one picture and shows that as a single quad; a
 * bitmap-font label makes a quad for each visible glyph, grouped by font page. Either way layout()
 * fills _batches and sets the content size, and draw() only transforms and submits those quads, so
 * a text change has to go through layout() again. Open faces, parsed bitmap fonts and the names of
 * files that failed sit in function-level caches shared by the labels until purgeFontCaches().
 */
#include "engine/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/bmfont.h"
#include "engine/plist.h"
#include "engine/system.h"
#include "engine/texture.h"

namespace engine {

namespace {

constexpr size_t kMaxFontFileBytes = 32u << 20;
constexpr size_t kMaxFntBytes = 4u << 20;
constexpr size_t kMaxTextBytes = 16384;

// ---- UTF-8 ---------------------------------------------------------------------------------

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    // Each pass yields one code point. For E2 82 AC the lead byte gives 2 with two bytes to
    // follow, then 2 << 6 | 2 = 0x82, then 0x82 << 6 | 0x2c = 0x20ac.
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        uint32_t cp;
        int extra;
        if (c < 0x80) cp = c, extra = 0;
        else if ((c >> 5) == 6) cp = c & 0x1f, extra = 1;
        else if ((c >> 4) == 14) cp = c & 0x0f, extra = 2;
        else if ((c >> 3) == 30) cp = c & 0x07, extra = 3;
        else {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The continuation bytes are read without a further check below, so a sequence reaching
        // past the end stops here. A text cut at kMaxTextBytes can end this way, as that limit
        // counts bytes, not characters.
        if (i + size_t(extra) >= s.size()) {  // cut short
            out.push_back(0xfffd);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = s[i + size_t(k)];
            if ((n >> 6) != 2) ok = false;
            cp = (cp << 6) | (n & 0x3f);
        }
        // Only the lead byte is given up: decoding resumes at the very next byte, so a valid
        // character right after a broken one still comes out.
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& s) {
    // Starts with one line, so the result is never empty: "" gives one empty line and "a\n" gives
    // "a" and "". layoutTTF relies on it when it takes size() - 1.
    std::vector<std::string> lines(1);
    for (char c : s) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back() += c;
    }
    return lines;
}

// Distance from the left edge of the box to the start of the line: for a box of 100 and a line of
// 60, 0, 20 or 40. It is negative when a centred or right-aligned line is wider than the box.
float alignOffset(TextHAlignment a, float box, float line) {
    switch (a) {
        case TextHAlignment::LEFT: return 0;
        case TextHAlignment::CENTER: return (box - line) / 2;
        case TextHAlignment::RIGHT: return box - line;
    }
    return 0;
}

// ---- TrueType faces --------------------------------------------------------------------------

struct Face {
    std::string bytes;  // SDL_ttf reads from it as long as the face is open
    TTF_Font* font = nullptr;
    // The destructor body runs before the members are destroyed, so `bytes` still exists while the
    // font closes.
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

std::map<std::string, std::unique_ptr<Face>>& faces() {
    static std::map<std::string, std::unique_ptr<Face>> cache;
    return cache;
}
// Holds file names without a size and serves both font kinds. A file listed here is neither read
// nor reported again until purgeFontCaches() empties the set.
std::set<std::string>& failedFonts() {
    static std::set<std::string> failed;
    return failed;
}

// Returns a pointer owned by the cache, valid until purgeFontCaches(); callers must not close it.
// Each size of a file is a face of its own, with its own copy of the file's bytes. Null means the
// font could not be opened.
TTF_Font* openFace(const std::string& file, int size) {
    const std::string key = file + "#" + std::to_string(size);
    auto& cache = faces();
    if (auto it = cache.find(key); it != cache.end()) return it->second->font;
    if (failedFonts().count(file)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        reportAssetError(file, std::string("the TrueType library could not start: ") + TTF_GetError());
        failedFonts().insert(file);
        return nullptr;
    }
    auto data = FileUtils::getInstance()->readAsset(file, kMaxFontFileBytes);
    if (!data) {
        failedFonts().insert(file);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    // The bytes must be in the Face before `rw` is made, because `rw` points at them. Moving the
    // unique_ptr into the cache later leaves the Face, and so the bytes, at the same address.
    face->bytes = std::move(*data);
    SDL_RWops* rw = SDL_RWFromConstMem(face->bytes.data(), int(face->bytes.size()));
    // The 1 hands `rw` over to SDL_ttf, which closes it with the font and also when opening fails,
    // so it is not closed here.
    face->font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!face->font) {
        reportAssetError(file, std::string("not a readable TrueType font: ") + TTF_GetError());
        failedFonts().insert(file);
        return nullptr;
    }
    TTF_Font* font = face->font;
    cache.emplace(key, std::move(face));
    return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy breaking at spaces; a word longer than the limit stands alone on its line.
template <class Measure>
std::vector<std::string> wrap(const std::string& line, float limit, Measure measure) {
    // A limit of 0 or less means no wrapping. With a limit of 10 and one unit per character,
    // "hello big world" becomes "hello big" (9) and "world", since all three words would take 15.
    if (limit <= 0 || measure(line) <= limit) return {line};
    std::vector<std::string> out;
    std::string current;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = line.find(' ', i);
        std::string word = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
        std::string candidate = current.empty() ? word : current + " " + word;
        // The test for an empty `current` lets a word that is too long by itself start a line,
        // instead of first pushing an empty one.
        if (!current.empty() && measure(candidate) > limit) {
            out.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    out.push_back(current);
    return out;
}

// ---- bitmap fonts ------------------------------------------------------------------------------

std::map<std::string, std::shared_ptr<BMFont>>& bmFonts() {
    static std::map<std::string, std::shared_ptr<BMFont>> cache;
    return cache;
}

std::shared_ptr<BMFont> loadBMFont(const std::string& file) {
    auto& cache = bmFonts();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    if (failedFonts().count(file)) return nullptr;
    auto data = FileUtils::getInstance()->readAsset(file, kMaxFntBytes);
    if (!data) {
        failedFonts().insert(file);
        return nullptr;
    }
    auto font = std::make_shared<BMFont>();
    std::string error;
    if (!parseBMFont(*data, *font, error)) {
        reportAssetError(file, error);
        failedFonts().insert(file);
        return nullptr;
    }
    const std::string dir = directoryOf(file);
    // Taken by reference on purpose: the names in the font become paths relative to the asset root
    // of the .fnt file's own directory.
    for (std::string& page : font->pageFiles) {
        page = dir + page;
        Texture2D* t = TextureCache::getInstance()->addImageToDraw(page);
        if (t) t->retain();
        // A page that did not load is stored as null, so that glyph page numbers still index the
        // right entry. layoutBMFont then draws nothing for its glyphs but still advances past
        // them.
        font->pages.push_back(t);
        // The glyph boxes are in the page's pixels: a page of another size shows the wrong
        // pieces of it.
        if (t && (t->getPixelsWide() != font->scaleW || t->getPixelsHigh() != font->scaleH)) {
            reportAssetError(file, "page picture \"" + page + "\" is " + std::to_string(t->getPixelsWide()) + " x " +
                                       std::to_string(t->getPixelsHigh()) + " but the font says " +
                                       std::to_string(font->scaleW) + " x " + std::to_string(font->scaleH));
            failedFonts().insert(file);
            return nullptr;
        }
    }
    cache.emplace(file, font);
    return font;
}

}  // namespace

// ---- Label -------------------------------------------------------------------------------------

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return engine::create<Label>(TTFConfig(fontFile, fontSize), text, dimensions, h, v, 0.0f);
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment h, int maxLineWidth) {
    return engine::create<Label>(config, text, Size(), h, TextVAlignment::TOP, float(maxLineWidth));
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h, int maxLineWidth,
                               const Vec2& imageOffset) {
    return engine::create<Label>(fntFile, text, h, float(maxLineWidth), imageOffset);
}

Label::Label() { _anchorPoint = {0.5f, 0.5f}; }

Label::~Label() {
    // Only the rendered text picture is the label's own reference. Bitmap-font pages were retained
    // in loadBMFont for the font, which _bmFont keeps alive.
    if (_rendered) _rendered->release();
}

bool Label::initWithTTF(const TTFConfig& config, const std::string& text, const Size& dimensions, TextHAlignment h,
                        TextVAlignment v, float maxLineWidth) {
    _kind = Kind::TTF;
    _fontFile = config.fontFilePath;
    _fontSize = std::clamp(config.fontSize, 1.0f, 512.0f);
    _dimensions = dimensions;
    _hAlign = h;
    _vAlign = v;
    _maxLineWidth = maxLineWidth;
    _text = text.substr(0, kMaxTextBytes);
    // Layout reads the fields set above, so it comes last. A font that cannot be opened does not
    // fail the init: the label stays, with zero size and nothing to draw.
    layout();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h, float maxLineWidth,
                           const Vec2& imageOffset) {
    _kind = Kind::BMFont;
    _fontFile = fntFile;
    _hAlign = h;
    _maxLineWidth = maxLineWidth;
    _imageOffset = imageOffset;
    _bmFont = loadBMFont(fntFile);
    _text = text.substr(0, kMaxTextBytes);
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    std::string t = text.substr(0, kMaxTextBytes);
    // Compared after the cut, so texts that differ only beyond kMaxTextBytes, or not at all, cost
    // no new layout.
    if (t == _text) return;
    _text = std::move(t);
    layout();
}

void Label::layout() {
    ++_layouts;
    // The batches refer to the _rendered texture, so they go before the label gives up its
    // reference to it.
    _batches.clear();
    if (_rendered) {
        _rendered->release();
        _rendered = nullptr;
    }
    if (_kind == Kind::TTF) layoutTTF();
    else if (_kind == Kind::BMFont) layoutBMFont();
}

void Label::layoutTTF() {
    TTF_Font* font = openFace(_fontFile, int(std::lround(_fontSize)));
    if (!font) {
        setContentSize({});
        return;
    }
    // The width of a fixed box takes precedence over the maximum line width; with neither set the
    // limit is 0 and wrap() leaves the lines whole.
    const float limit = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    std::vector<std::string> lines;
    for (const std::string& l : splitLines(_text))
        for (std::string& w : wrap(l, limit, [&](const std::string& s) { return float(textWidth(font, s)); }))
            lines.push_back(std::move(w));
    const int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
    int widest = 0;
    for (auto& l : lines) widest = std::max(widest, textWidth(font, l));
    // splitLines gives one line even for an empty text, which would otherwise make the label one
    // line high.
    if (_text.empty()) {
        setContentSize({});
        return;
    }
    // The last line counts with its full height, not the line skip: three lines with a skip of 20
    // and a height of 24 take 64 pixels.
    const int textH = skip * int(lines.size() - 1) + height;
    const int boxW = std::min(_dimensions.width > 0 ? int(std::ceil(_dimensions.width)) : widest, kMaxImageSide);
    const int boxH = std::min(_dimensions.height > 0 ? int(std::ceil(_dimensions.height)) : textH, kMaxImageSide);
    setContentSize({float(boxW), float(boxH)});
    if (boxW <= 0 || boxH <= 0) return;

    int top = 0;
    // `top` goes negative when the text is taller than the box: 64 in a box of 40 gives -12
    // centred and -24 at the bottom. The row test in the copy loop cuts off what lies outside.
    if (_vAlign == TextVAlignment::CENTER) top = (boxH - textH) / 2;
    else if (_vAlign == TextVAlignment::BOTTOM) top = boxH - textH;
    Image image;
    image.width = boxW;
    image.height = boxH;
    // assign() gives every pixel a value, where resize() would leave them undefined. The
    // transparent pixels are white so that filtering at glyph edges mixes in no dark colour.
    image.pixels.assign(size_t(boxW) * size_t(boxH), 0x00ffffffu);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // Rendered in white because draw() supplies the colour through the vertices; a new colour
        // or opacity needs no new picture.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) continue;
        const int x0 = int(std::lround(alignOffset(_hAlign, float(boxW), float(argb->w))));
        const int y0 = top + int(i) * skip;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= boxH) continue;
            // The pitch is in bytes and may exceed the width times 4, so rows are stepped as char
            // pointers.
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) + size_t(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= boxW) continue;
                image.pixels[size_t(ty) * boxW + tx] = row[x];
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    }
    Texture2D* t = engine::create<Texture2D>(std::move(image), _fontFile + " text");
    if (!t) return;
    t->retain();
    _rendered = t;
    QuadCorners q;
    const float w = float(boxW), h = float(boxH);
    q.pos[0] = {0, 0}, q.pos[1] = {w, 0}, q.pos[2] = {0, h}, q.pos[3] = {w, h};
    // Positions count upwards from the bottom left while picture rows run from the top, so the two
    // bottom corners take v = 1.
    q.uv[0] = {0, 1}, q.uv[1] = {1, 1}, q.uv[2] = {0, 0}, q.uv[3] = {1, 0};
    _batches.push_back({_rendered, {q}});
}

void Label::layoutBMFont() {
    if (!_bmFont) {
        setContentSize({});
        return;
    }
    const BMFont& f = *_bmFont;
    // Measures a line with the same pen steps as the placing loop below; the two must stay alike
    // or aligned lines shift. The result is the larger of the pen and the rightmost glyph edge: an
    // offset of 1, a width of 10 and an advance of 9 give 11, not 9.
    auto advanceOf = [&](const std::vector<uint32_t>& cps) {
        float pen = 0, right = 0;
        uint32_t prev = 0;
        for (uint32_t cp : cps) {
            const BMFont::Glyph* g = f.glyph(cp);
            // A character the font lacks takes no room and leaves `prev` alone, so kerning applies
            // between the glyphs on either side of it.
            if (!g) continue;
            pen += float(f.kerningAmount(prev, cp));
            right = std::max(right, pen + float(g->xoffset + g->width));
            pen += float(g->xadvance);
            prev = cp;
        }
        return std::max(pen, right);
    };
    std::vector<std::vector<uint32_t>> lines;
    for (const std::string& l : splitLines(_text))
        for (std::string& w : wrap(l, _maxLineWidth, [&](const std::string& s) { return advanceOf(decodeUtf8(s)); }))
            lines.push_back(decodeUtf8(w));
    if (_text.empty()) {
        setContentSize({});
        return;
    }
    std::vector<float> widths;
    float widest = 0;
    for (auto& l : lines) {
        widths.push_back(advanceOf(l));
        widest = std::max(widest, widths.back());
    }
    // Lines are aligned within the full maximum width even if all are shorter: 200 with a widest
    // line of 150 gives 200. An unbreakable word of 230 widens the box to 230.
    const float boxW = _maxLineWidth > 0 ? std::max(_maxLineWidth, widest) : widest;
    const float boxH = float(f.lineHeight) * float(lines.size());
    setContentSize({boxW, boxH});

    // Maps a font page to its index in _batches, so each page gets one batch, and one drawQuads
    // call, however its glyphs are mixed in the text.
    std::map<int, size_t> batchOfPage;
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = alignOffset(_hAlign, boxW, widths[li]);
        // The y axis points up, so the first line hangs from boxH: with a line height of 30 and
        // two lines the tops are at 60 and 30.
        const float lineTop = boxH - float(f.lineHeight) * float(li);
        uint32_t prev = 0;
        for (uint32_t cp : lines[li]) {
            const BMFont::Glyph* g = f.glyph(cp);
            if (!g) continue;
            pen += float(f.kerningAmount(prev, cp));
            prev = cp;
            Texture2D* page = f.pages[size_t(g->page)];
            // Glyphs without an area, as a space often is, get no quad; the advance after this
            // block still applies to them.
            if (g->width > 0 && g->height > 0 && page) {
                const float x0 = pen + float(g->xoffset) + _imageOffset.x;
                // yoffset counts down from the line top: a top of 60, an offset of 5 and a height
                // of 20 put the glyph between y = 35 and y = 55, before the image offset.
                const float y1 = lineTop - float(g->yoffset) + _imageOffset.y, y0 = y1 - float(g->height);
                const float tw = float(page->getPixelsWide()), th = float(page->getPixelsHigh());
                const float u0 = float(g->x) / tw, u1 = float(g->x + g->width) / tw;
                const float v0 = float(g->y) / th, v1 = float(g->y + g->height) / th;
                QuadCorners q;
                q.pos[0] = {x0, y0}, q.pos[1] = {x0 + float(g->width), y0};
                q.pos[2] = {x0, y1}, q.pos[3] = {x0 + float(g->width), y1};
                q.uv[0] = {u0, v1}, q.uv[1] = {u1, v1}, q.uv[2] = {u0, v0}, q.uv[3] = {u1, v0};
                // emplace() leaves an existing entry as it is, so the new index is stored only on
                // the first glyph of a page, just when the batch is appended.
                auto [it, added] = batchOfPage.emplace(g->page, _batches.size());
                if (added) _batches.push_back({page, {}});
                _batches[it->second].quads.push_back(q);
            }
            pen += float(g->xadvance);
        }
    }
}

void Label::draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) {
    if (opacity <= 0 || _batches.empty()) return;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and 1 becomes 255. Opacity must not
    // exceed 1 to fit the byte.
    const Color4B c{color.r, color.g, color.b, uint8_t(opacity * 255.0f + 0.5f)};
    std::vector<QuadVertex> vertices;
    for (const Batch& b : _batches) {
        vertices.resize(b.quads.size() * 4);
        for (size_t i = 0; i < b.quads.size(); ++i) transformQuad(b.quads[i], world, c, &vertices[i * 4]);
        ctx.drawQuads(b.texture, vertices.data(), b.quads.size(), BlendMode::Alpha);
    }
}

void purgeFontCaches() {
    // Labels keep no face pointer, only their rendered texture, so closing the faces leaves them
    // drawable; the next layout opens the face again.
    faces().clear();
    auto& bm = bmFonts();
    for (auto it = bm.begin(); it != bm.end();) {
        // A count of 1 means the cache is the sole owner. A font still held by a label stays
        // cached, so later labels share it instead of loading a second copy.
        if (it->second.use_count() == 1) it = bm.erase(it);
        else ++it;
    }
    failedFonts().clear();
}

}  // namespace engine
