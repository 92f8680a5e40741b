// Fonts: the game's TrueType face (a hand-lettered free font copied from its
// Debian package) and two bitmap fonts in the common text .fnt format, rendered
// with SDL_ttf from DejaVu: white glyphs on a transparent page.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "assets.h"
#include "game/assets.h"
#include "output.h"
#include "text.h"

namespace ag {

namespace {

// One character of the font: its cropped picture, its offsets from the pen, and its place on the
// page, which is set only during packing. A character without ink, such as the space, keeps an
// empty picture and zero offsets but still has its advance.
struct Glyph {
    uint32_t id;
    Image img;
    int xoff = 0, yoff = 0, advance = 0;
    int x = 0, y = 0;
};

// Turns a surface into a float picture with the colour multiplied by alpha: white at alpha 51
// becomes 0.2 in all four channels. The caller still owns `s`; only the converted copy is freed
// here.
Image surfaceImage(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    Image img(c->w, c->h);
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            // RGBA32 means the bytes lie as R, G, B, A on any byte order. Rows are stepped by
            // pitch, which can be more than 4 bytes times the width.
            const uint8_t* p = static_cast<const uint8_t*>(c->pixels) + y * c->pitch + x * 4;
            double a = p[3] / 255.0;
            float* d = img.at(x, y);
            d[0] = static_cast<float>(p[0] / 255.0 * a);
            d[1] = static_cast<float>(p[1] / 255.0 * a);
            d[2] = static_cast<float>(p[2] / 255.0 * a);
            d[3] = static_cast<float>(a);
        }
    SDL_FreeSurface(c);
    return img;
}

// Bounding box of the visible pixels; false when the picture is empty.
bool inkBox(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    // The box starts inside out, so the first visible pixel sets all four edges. The edges are
    // inclusive, and x1 stays -1 when nothing is visible. A pixel counts from half an 8-bit alpha
    // step upwards, so fainter traces do not widen the box.
    x0 = img.width();
    y0 = img.height();
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.at(x, y)[3] > 0.5f / 255.0f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

// `fnt` is the font's path below the root; its page picture goes beside it, named after it.
void writeBitmapFont(const std::string& root, const std::string& fnt, const char* fontPath, const std::string& face,
                     int size, int outline, const std::vector<uint32_t>& ids) {
    const std::string name = std::filesystem::path(fnt).stem().string();
    const std::string page = std::filesystem::path(fnt).replace_extension(".png").string();
    // Held until the function returns, because jobs may run on several threads and SDL_ttf must
    // not be used by two at once. It is recursive, so taking it again on the same thread does not
    // deadlock.
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    requireFont(fontPath);
    TTF_Font* font = TTF_OpenFont(fontPath, size);
    if (!font) fail(std::string("cannot open ") + fontPath + ": " + TTF_GetError());
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the open font, so a second handle carries it. `font` stays plain
    // for the inner glyphs, the metrics and the kerning.
    TTF_Font* outer = nullptr;
    if (outline > 0) {
        outer = TTF_OpenFont(fontPath, size);
        TTF_SetFontHinting(outer, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(outer, outline);
    }
    int ascent = TTF_FontAscent(font);
    int lineHeight = TTF_FontLineSkip(font) + outline * 2;
    std::vector<Glyph> glyphs;
    for (uint32_t id : ids) {
        // Characters the face lacks get no entry at all, so the font can hold fewer characters
        // than `ids`.
        if (!TTF_GlyphIsProvided32(font, id)) continue;
        int minx, maxx, miny, maxy, adv;
        TTF_GlyphMetrics32(font, id, &minx, &maxx, &miny, &maxy, &adv);
        Glyph g;
        g.id = id;
        g.advance = adv;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, id, SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        Image inner = surfaceImage(s);
        SDL_FreeSurface(s);
        // The column of the pen within the rendered picture. A glyph that reaches 2 pixels left of
        // the pen (minx -2) has it at column 2, and an outline of 2 moves it to 4.
        int penX = std::max(0, -minx);
        Image full = inner;
        if (outer) {
            SDL_Surface* so = TTF_RenderGlyph32_Blended(outer, id, SDL_Color{20, 14, 24, 255});
            if (so) {
                full = surfaceImage(so);
                SDL_FreeSurface(so);
                // The outlined picture is larger by the outline on every side, so the white glyph
                // is shifted by that much to sit in the middle of its dark edge.
                full.draw(inner, outline, outline);
            }
            penX += outline;
        }
        int x0, y0, x1, y1;
        if (inkBox(full, x0, y0, x1, y1)) {
            // The + 1 is there because the edges are inclusive. Cropping drops the empty margin,
            // and the offsets put it back when the text is drawn: ink from column 0 with the pen
            // at 4 gives an xoffset of -4.
            g.img = full.crop(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
            g.xoff = x0 - penX;
            g.yoff = y0;
        }
        // Glyphs without ink are kept too, or the space would lose its advance.
        glyphs.push_back(std::move(g));
    }
    // Shelf packing in a fixed-width page.
    const int pageW = 512, pad = 2;
    // Glyphs go left to right in the order of `ids`; `shelf` is the height of the tallest one in
    // the current row.
    int x = pad, y = pad, shelf = 0;
    for (Glyph& g : glyphs) {
        if (g.img.width() == 0) continue;
        // The right margin counts as well: at x 490 a glyph 20 wide just fits (490 + 20 + 2 =
        // 512), and one 21 wide starts a new row.
        if (x + g.img.width() + pad > pageW) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.img.width() + pad;
        shelf = std::max(shelf, g.img.height());
    }
    int pageH = y + shelf + pad;
    // Rounds the height up to a multiple of 16: 130 becomes 144, and 128 stays.
    pageH = (pageH + 15) / 16 * 16;
    Image pagePicture(pageW, pageH);
    for (const Glyph& g : glyphs)
        if (g.img.width() > 0) pagePicture.draw(g.img, g.x, g.y);
    savePng(pagePicture, prepare(root, page));

    std::ostringstream o;
    o << "info face=\"" << face << "\" size=" << size
      << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
      << " padding=0,0,0,0 spacing=" << pad << "," << pad << " outline=" << outline << "\n";
    // The baseline moves down by the outline at the top, in step with the taller line.
    o << "common lineHeight=" << lineHeight << " base=" << ascent + outline << " scaleW=" << pageW
      << " scaleH=" << pageH << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    // Only the file name, without a directory, since the page lies beside the .fnt file.
    o << "page id=0 file=\"" << name << ".png\"\n";
    o << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        o << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.img.width()
          << " height=" << g.img.height() << " xoffset=" << g.xoff << " yoffset=" << g.yoff << " xadvance=" << g.advance
          << " page=0 chnl=15\n";
    // Kerning between letters and the common punctuation.
    std::vector<std::string> pairs;
    auto kernable = [](uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == ','; };
    // Every ordered pair is tried, since "AV" and "VA" can have different kerning.
    for (const Glyph& a : glyphs)
        for (const Glyph& b : glyphs) {
            if (!kernable(a.id) || !kernable(b.id)) continue;
            int k = TTF_GetFontKerningSizeGlyphs32(font, a.id, b.id);
            if (k != 0)
                pairs.push_back("kerning first=" + std::to_string(a.id) + " second=" + std::to_string(b.id) +
                                " amount=" + std::to_string(k));
        }
    // The lines were gathered first because their count has to stand before them. Without any
    // kerning the whole section is left out.
    if (!pairs.empty()) {
        o << "kernings count=" << pairs.size() << "\n";
        for (const std::string& p : pairs) o << p << "\n";
    }
    writeText(prepare(root, fnt), o.str());
    TTF_CloseFont(font);
    if (outer) TTF_CloseFont(outer);
}

}  // namespace

// Only queues the work; nothing is read or drawn until a job is run with its root.
void addFontJobs(std::vector<Job>& jobs) {
    jobs.push_back({game::assets::kTrueTypeFont, [](const std::string& root) {
                        requireFont(fonts::kHand);
                        std::ifstream in(fonts::kHand, std::ios::binary);
                        // The extra parentheses keep this from being read as the declaration of a
                        // function. The bytes are copied unchanged.
                        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>());
                        writeBytes(prepare(root, game::assets::kTrueTypeFont), bytes);
                    }});
    jobs.push_back({game::assets::kLoadingFont, [](const std::string& root) {
                        std::vector<uint32_t> ids;
                        // Printable ASCII here and the upper part of Latin-1 below; 127 to 159 are
                        // control codes and are left out.
                        for (uint32_t c = 32; c < 127; ++c) ids.push_back(c);
                        for (uint32_t c = 160; c < 256; ++c) ids.push_back(c);
                        writeBitmapFont(root, game::assets::kLoadingFont, fonts::kSans, "DejaVu Sans", 26, 0, ids);
                    }});
    jobs.push_back({game::assets::kVersusFont, [](const std::string& root) {
                        std::vector<uint32_t> ids;
                        // Printable ASCII only, drawn with an outline of 2, unlike the plain
                        // loading font.
                        for (uint32_t c = 32; c < 127; ++c) ids.push_back(c);
                        writeBitmapFont(root, game::assets::kVersusFont, fonts::kSansBold, "DejaVu Sans Bold", 30, 2,
                                        ids);
                    }});
}

}  // namespace ag
