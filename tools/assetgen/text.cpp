/*
 * Turns strings into pictures with SDL_ttf, keeping each opened font in a cache keyed by path and
 * point size. One recursive mutex guards the cache and the fonts, because the functions that take
 * it also call one another. renderText converts what SDL_ttf draws into premultiplied float
 * pixels, and renderTitle layers several such pictures into one. The fonts are shared, so a
 * setting changed on one, such as its outline, reaches later users of the same path and size
 * unless it is put back.
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "output.h"

namespace ag {

namespace fonts {
const char* const kHand = "/usr/share/fonts/truetype/humor-sans/Humor-Sans.ttf";
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char* const kSansCondensedBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
}  // namespace fonts

// Recursive because renderText and fitSize hold the lock while openFont takes it again; a plain
// mutex would deadlock there.
std::recursive_mutex& ttfMutex() {
    static std::recursive_mutex m;
    return m;
}

void requireFont(const char* path) {
    if (!std::filesystem::exists(path))
        fail(std::string("font ") + path + " is missing; scripts/install-deps installs the font packages");
}

// Takes no lock itself: callers hold ttfMutex for as long as they use the map.
static std::map<std::pair<std::string, int>, TTF_Font*>& fontCache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

// Pointers handed out earlier dangle after this. Clearing the map makes the next openFont load the
// file again instead of returning a closed font.
void closeFonts() {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    for (auto& [key, font] : fontCache()) TTF_CloseFont(font);
    fontCache().clear();
}

// The cache owns the font, so callers must not close it.
TTF_Font* openFont(const char* path, int size) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    auto& cache = fontCache();
    auto key = std::make_pair(std::string(path), size);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    requireFont(path);
    TTF_Font* f = TTF_OpenFont(path, size);
    if (!f) fail(std::string("cannot open font ") + path + ": " + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    cache[key] = f;
    return f;
}

// RGBA32 puts the bytes in memory as red, green, blue, alpha on any machine, which the indexes 0
// to 3 rely on. Only the converted copy is freed here; the caller still owns `s`.
static Image fromSurface(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    Image img(c->w, c->h);
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        // Rows are stepped by pitch, which can be larger than four bytes times the width.
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x) {
            const uint8_t* p = row + x * 4;
            double a = p[3] / 255.0;
            float* d = img.at(x, y);
            // Colour is stored multiplied by alpha: white at alpha 128 becomes about 0.502 in all
            // four channels.
            d[0] = static_cast<float>(p[0] / 255.0 * a);
            d[1] = static_cast<float>(p[1] / 255.0 * a);
            d[2] = static_cast<float>(p[2] / 255.0 * a);
            d[3] = static_cast<float>(a);
        }
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return img;
}

Image renderText(const char* font, int size, const std::string& text, Rgba colour, int outline, Rgba oc) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    TTF_Font* f = openFont(font, size);
    auto colourOf = [](Rgba c) {
        return SDL_Color{static_cast<Uint8>(c.r * 255 + 0.5), static_cast<Uint8>(c.g * 255 + 0.5),
                         static_cast<Uint8>(c.b * 255 + 0.5), 255};
    };
    // The outline is set before each pass and put back to 0 before the second result is checked,
    // so fitSize measures bare glyphs.
    TTF_SetFontOutline(f, 0);
    SDL_Surface* inner = TTF_RenderUTF8_Blended(f, text.c_str(), colourOf(colour));
    if (!inner) fail(std::string("cannot render text: ") + TTF_GetError());
    Image in = fromSurface(inner);
    SDL_FreeSurface(inner);
    if (outline <= 0) return in;
    TTF_SetFontOutline(f, outline);
    SDL_Surface* outer = TTF_RenderUTF8_Blended(f, text.c_str(), colourOf(oc));
    TTF_SetFontOutline(f, 0);
    if (!outer) fail(std::string("cannot render text: ") + TTF_GetError());
    Image out = fromSurface(outer);
    SDL_FreeSurface(outer);
    // The outlined picture has a margin of `outline` on each side, so this offset puts the glyphs
    // over their own outline.
    out.draw(in, outline, outline);
    return out;
}

Image renderTitle(const char* font, int size, const std::string& text, Rgba top, Rgba bottom, int outline, Rgba oc,
                  int shadow) {
    Image white = renderText(font, size, text, {1, 1, 1, 1}, 0);
    // Colour the glyphs with the gradient.
    for (int y = 0; y < white.height(); ++y) {
        // The top and bottom fifths keep a flat colour: at height 50 the blend starts at row 10,
        // is half way at 25 and ends at 40.
        Rgba c = mixc(top, bottom, std::clamp((y - white.height() * 0.2) / (white.height() * 0.6), 0.0, 1.0));
        for (int x = 0; x < white.width(); ++x) {
            float* p = white.at(x, y);
            p[0] = static_cast<float>(c.r * p[3]);
            p[1] = static_cast<float>(c.g * p[3]);
            p[2] = static_cast<float>(c.b * p[3]);
        }
    }
    Image outer = renderText(font, size, text, oc, outline, oc);
    int pad = shadow * 2;
    // With shadow 4, pad is 8: the title sits at (8, 8) and its shadow at (10, 12), which leaves 4
    // pixels below the shadow.
    Image out(outer.width() + pad * 2, outer.height() + pad * 2);
    if (shadow > 0) {
        Image sh(out.width(), out.height());
        sh.draw(outer, pad + shadow / 2, pad + shadow);
        out.draw(sh.shadow(shadow, {0, 0, 0, 0.6}), 0, 0);
    }
    out.draw(outer, pad, pad);
    out.draw(white, pad + outline, pad + outline);
    return out;
}

void drawCentred(Image& img, const Image& text, double cx, double cy) {
    img.draw(text, static_cast<int>(std::lround(cx - text.width() / 2.0)),
             static_cast<int>(std::lround(cy - text.height() / 2.0)));
}

int fitSize(const char* font, const std::string& text, int maxW, int maxH, int outline) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    // Text size grows about linearly with the point size: estimate from one
    // measurement, then step down until it fits.
    auto fits = [&](int size, int& w, int& h) {
        TTF_Font* f = openFont(font, size);
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        return w + 2 * outline <= maxW && h + 2 * outline <= maxH;
    };
    int w = 0, h = 0;
    const int probe = 64;
    fits(probe, w, h);
    // The probe is run for its measurements, not its answer. The tighter direction decides, and
    // the max with 1 avoids dividing by zero for empty text.
    double k = std::min((maxW - 2.0 * outline) / std::max(1, w), (maxH - 2.0 * outline) / std::max(1, h));
    // Starts one above the estimate, as the cast rounds down: a text 400 wide at 64 with maxW 200
    // starts at 33. Size 6 is returned even when it does not fit.
    int size = std::max(6, static_cast<int>(probe * k) + 1);
    while (size > 6 && !fits(size, w, h)) --size;
    return size;
}

}  // namespace ag
