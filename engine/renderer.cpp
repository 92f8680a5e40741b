#include "engine/renderer.h"

#include <SDL.h>

#include <cstddef>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/view.h"

namespace engine {

static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, tex_coord) == 12, "Renderer::Vertex mirrors SDL_Vertex");

namespace {
SDL_BlendMode sdlBlend(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }
}  // namespace

namespace {

// A machine with no graphics device (no DRM node: a virtual machine, a container, a virtual X
// server) has OpenGL only as an emulation on the CPU, which takes 70 ms and 70 MB to start and
// draws no faster than SDL's own software renderer.
bool hasGraphicsDevice() {
#ifdef __EMSCRIPTEN__
    return true;  // a page draws with WebGL, which the browser provides (in software if need be)
#endif
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createForWindow(void* sdlWindow) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) return nullptr;
    SDL_Renderer* r = nullptr;
    // A renderer asked for by name (SDL_RENDER_DRIVER) is SDL's choice to make.
    const bool software = !SDL_getenv("SDL_RENDER_DRIVER") && !hasGraphicsDevice();
    if (!software) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        // The window's own pixels, shown by the X server (or the compositor) directly, not
        // through an OpenGL texture.
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("renderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    if (!out->setUp(r, nullptr, window)) return nullptr;
    return out;
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log("renderer: no %d x %d off-screen picture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log("renderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    if (!out->setUp(r, s, nullptr)) return nullptr;
    return out;
}

bool Renderer::setUp(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window) {
    _renderer = renderer;
    _surface = surface;
    _window = window;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        _vsync = window && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        _maxTextureW = info.max_texture_width;
        _maxTextureH = info.max_texture_height;
    }
    Texture2D::addObserver(this);
    return true;
}

Renderer::~Renderer() {
    Texture2D::removeObserver(this);
    for (auto& [source, copy] : _mirrored) SDL_DestroyTexture(copy.sdl);
    for (auto& [t, upload] : _uploaded)
        if (upload.sdl) SDL_DestroyTexture(upload.sdl);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

bool Renderer::setVsync(bool on) {
    if (!_window) return !on;
    if (on == _vsync) return true;
    if (SDL_RenderSetVSync(_renderer, on ? 1 : 0) != 0) return false;
    _vsync = on;
    return true;
}

int Renderer::getOutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int Renderer::getOutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

void Renderer::textureDestroyed(const Texture2D* texture) {
    auto it = _uploaded.find(texture);
    if (it == _uploaded.end()) return;
    if (it->second.sdl && _batchTexture == it->second.sdl) flush();
    if (it->second.sdl) {
        forgetMirroredCopy(it->second.sdl);
        SDL_DestroyTexture(it->second.sdl);
    }
    _uploaded.erase(it);
}

void Renderer::dropUnusedUploads() {
    for (auto it = _uploaded.begin(); it != _uploaded.end();) {
        if (it->second.droppable && _frame - it->second.lastDrawn > kUnusedFrames) {
            forgetMirroredCopy(it->second.sdl);
            SDL_DestroyTexture(it->second.sdl);
            it = _uploaded.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* Renderer::textureFor(Texture2D* texture) {
    auto it = _uploaded.find(texture);
    if (it != _uploaded.end()) {
        it->second.lastDrawn = _frame;
        return it->second.sdl;
    }
    const Image& image = texture->getImage();
    // Drawn as nothing until the page has brought its file, then uploaded as any other.
    if (image.empty() && texture->isComing()) return nullptr;
    const int width = image.width, height = image.height;  // the pixels go once uploaded
    SDL_Texture* sdl = nullptr;
    bool opaque = false;
    if (!image.empty() && (_maxTextureW <= 0 || image.width <= _maxTextureW) &&
        (_maxTextureH <= 0 || image.height <= _maxTextureH)) {
        sdl =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (sdl) {
            SDL_UpdateTexture(sdl, nullptr, image.pixels.data(), image.width * 4);
            SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
            // A picture with no see-through pixel (the arenas' photographs) may be copied
            // without blending: a blend of an opaque pixel is the pixel itself. Most
            // pictures are told at their first pixel.
            if (_software)
                opaque =
                    std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p >> 24 == 0xff; });
            if (!_software) SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
            // The renderer holds its own copy now; a picture from a file is decoded again
            // should another renderer ask for it.
            texture->releasePixels();
        }
    }
    if (!sdl)
        log("renderer: texture \"%s\" (%d x %d) could not be uploaded: %s", texture->getPath().c_str(), width, height,
            SDL_GetError());
    // Remembered even when it failed, so that the message comes once. A large picture read
    // from a file may be dropped once unused, and read again if it is drawn again.
    const bool droppable = sdl && texture->isFromFile() && int64_t(width) * height * 4 >= kDroppableBytes;
    _uploaded.emplace(texture, Upload{sdl, _frame, droppable, opaque});
    return sdl;
}

void Renderer::flush() {
    if (_vertices.empty()) return;
    if (_batchSolid) {
        SDL_SetRenderDrawBlendMode(_renderer, sdlBlend(_batchBlend));
        SDL_RenderGeometry(_renderer, nullptr, reinterpret_cast<const SDL_Vertex*>(_vertices.data()),
                           int(_vertices.size()), _indices.data(), int(_indices.size()));
    } else if (_batchTexture) {
        SDL_BlendMode mode = _batchCopied ? SDL_BLENDMODE_NONE : sdlBlend(_batchBlend), current;
        if (SDL_GetTextureBlendMode(_batchTexture, &current) == 0 && current != mode)
            SDL_SetTextureBlendMode(_batchTexture, mode);
        SDL_RenderGeometry(_renderer, _batchTexture, reinterpret_cast<const SDL_Vertex*>(_vertices.data()),
                           int(_vertices.size()), _indices.data(), int(_indices.size()));
    }
    ++_batches;
    _vertices.clear();
    _indices.clear();
}

namespace {

// How a quad lies on the screen (y down) and in its texture: corners in the order
// bottom-left, bottom-right, top-left, top-right of the picture.
enum class QuadShape { Plain, TurnedInTexture, Other };

template <class V>
QuadShape shapeOf(const V* q) {
    const bool upright = q[0].x == q[2].x && q[1].x == q[3].x && q[0].y == q[1].y && q[2].y == q[3].y;
    if (!upright) return QuadShape::Other;  // turned or skewed on the screen: triangles
    // u along the screen's x and v along its y: what a plain copy shows.
    if (q[0].u == q[2].u && q[1].u == q[3].u && q[0].v == q[1].v && q[2].v == q[3].v) return QuadShape::Plain;
    // u along the screen's y and v along its x: a picture stored turned in its texture.
    if (q[0].u == q[1].u && q[2].u == q[3].u && q[0].v == q[2].v && q[1].v == q[3].v) return QuadShape::TurnedInTexture;
    return QuadShape::Other;
}

// Cuts a convex polygon (n corners, at most 8 after cutting a quad) to the rectangle 0..w x
// 0..h, carrying colours and texture coordinates along; returns the corners left.
template <class V>
int clipToRect(V* poly, int n, float w, float h) {
    auto cut = [&](auto distance) {  // keeps the side where distance >= 0
        V out[8];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const V& a = poly[i];
            const V& b = poly[(i + 1) % n];
            const float da = distance(a), db = distance(b);
            if (da >= 0 && m < 8) out[m++] = a;
            if ((da < 0) != (db < 0) && m < 8) {
                const float t = da / (da - db);
                auto mix = [t](float x, float y) { return x + (y - x) * t; };
                auto mixByte = [t](unsigned char x, unsigned char y) {
                    return static_cast<unsigned char>(std::lround(float(x) + (float(y) - float(x)) * t));
                };
                out[m++] = {mix(a.x, b.x),     mix(a.y, b.y),     mixByte(a.r, b.r), mixByte(a.g, b.g),
                            mixByte(a.b, b.b), mixByte(a.a, b.a), mix(a.u, b.u),     mix(a.v, b.v)};
            }
        }
        std::copy(out, out + m, poly);
        n = m;
    };
    cut([](const V& p) { return p.x; });
    cut([w](const V& p) { return w - p.x; });
    cut([](const V& p) { return p.y; });
    cut([h](const V& p) { return h - p.y; });
    return n;
}

template <class V>
bool onScreen(const V* q, float w, float h) {
    for (int i = 0; i < 4; ++i)
        if (q[i].x < 0 || q[i].x > w || q[i].y < 0 || q[i].y > h) return false;
    return true;
}

// A plain quad whose picture runs right to left or bottom to top on the screen.
template <class V>
bool mirrored(const V* q) {
    return (q[1].x - q[0].x) * (q[1].u - q[0].u) < 0 || (q[2].y - q[0].y) * (q[2].v - q[0].v) < 0;
}

// Whether SDL's software renderer copies a plain quad that is not mirrored pixel for pixel:
// the region it cuts from the texture as large as the rectangle it fills, both reckoned as
// SDL reckons them (from the top-left and bottom-right corners, cut to whole pixels).
template <class V>
bool copiedUnscaled(const V* q, SDL_Texture* texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const V& a = q[2];  // top-left on the screen
    const V& b = q[1];  // bottom-right
    const int sx = int(a.u * float(tw)), sy = int(a.v * float(th));
    const int sw = int(b.u * float(tw) - float(sx)), sh = int(b.v * float(th) - float(sy));
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > tw || sy + sh > th) return false;
    return sw == int(b.x - a.x) && sh == int(b.y - a.y);
}

template <class V>
bool sameColour(const V* q) {
    for (int i = 1; i < 4; ++i)
        if (q[i].r != q[0].r || q[i].g != q[0].g || q[i].b != q[0].b || q[i].a != q[0].a) return false;
    return true;
}

}  // namespace

// The software renderer copies an upright quad of a plain mapping as a rectangle (its fast
// path) and draws everything else as triangles, 10 to 20 times slower for a large quad. A
// picture stored turned in its texture on an upright quad would come out wrong as a plain
// copy; it is copied turned instead, and only quads turned or skewed on the screen take the
// triangle path.
void Renderer::copyTurned(SDL_Texture* sdl, const Vertex* q, BlendMode blend) {
    int tw = 0, th = 0;
    SDL_QueryTexture(sdl, nullptr, nullptr, &tw, &th);
    const float left = std::min(q[0].x, q[1].x), right = std::max(q[0].x, q[1].x);
    const float top = std::min(q[0].y, q[2].y), bottom = std::max(q[0].y, q[2].y);
    // u runs along the screen's y, v along its x.
    const Vertex& atTop = q[0].y < q[2].y ? q[0] : q[2];
    const Vertex& atBottom = q[0].y < q[2].y ? q[2] : q[0];
    const Vertex& atLeft = q[0].x < q[1].x ? q[0] : q[1];
    const Vertex& atRight = q[0].x < q[1].x ? q[1] : q[0];
    SDL_Rect src;
    src.x = int(std::lround(std::min(atTop.u, atBottom.u) * float(tw)));
    src.w = int(std::lround(std::fabs(atTop.u - atBottom.u) * float(tw)));
    src.y = int(std::lround(std::min(atLeft.v, atRight.v) * float(th)));
    src.h = int(std::lround(std::fabs(atLeft.v - atRight.v) * float(th)));
    if (src.w <= 0 || src.h <= 0) return;
    // Turned a quarter counter-clockwise, the region's u axis points up and its v axis right.
    int flip = SDL_FLIP_NONE;
    if (atTop.u < atBottom.u) flip |= SDL_FLIP_HORIZONTAL;
    if (atRight.v < atLeft.v) flip |= SDL_FLIP_VERTICAL;
    const float w = bottom - top, h = right - left;  // before the quarter turn
    const SDL_FRect dst{(left + right - w) / 2, (top + bottom - h) / 2, w, h};
    SDL_SetTextureBlendMode(sdl, sdlBlend(blend));
    SDL_SetTextureColorMod(sdl, q[0].r, q[0].g, q[0].b);
    SDL_SetTextureAlphaMod(sdl, q[0].a);
    SDL_RenderCopyExF(_renderer, sdl, &src, &dst, -90, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl, 255);
    ++_batches;
}

// A mirrored upright quad reaching outside the screen (the ground under the arena: its strip
// turned upside down, wider than the screen) as SDL's copy with a flip. The software
// renderer's triangles lose their precision far outside the picture (the strip came out a
// row off on one side of its diagonal) and took nearly 2 ms a frame for it against 0.15 ms.
// One inside the screen (a fighter facing left) stays on the triangles, which draw it right.
//
// SDL's flipped copy stretches the region into a new picture of the size it takes on the
// screen, mirrors that into another, and blends the result on; for the ground that was a
// tenth of the frame. The mirrored picture is kept instead (made once, again only when the
// region, its size on the screen or the flip change) and copied plainly: the same pixels.
void Renderer::copyMirrored(SDL_Texture* sdl, const Vertex* q, BlendMode blend) {
    int tw = 0, th = 0;
    SDL_QueryTexture(sdl, nullptr, nullptr, &tw, &th);
    const float left = std::min(q[0].x, q[1].x), right = std::max(q[0].x, q[1].x);
    const float top = std::min(q[0].y, q[2].y), bottom = std::max(q[0].y, q[2].y);
    SDL_Rect src;
    src.x = int(std::lround(std::min(q[0].u, q[1].u) * float(tw)));
    src.w = int(std::lround(std::fabs(q[1].u - q[0].u) * float(tw)));
    src.y = int(std::lround(std::min(q[0].v, q[2].v) * float(th)));
    src.h = int(std::lround(std::fabs(q[2].v - q[0].v) * float(th)));
    if (src.w <= 0 || src.h <= 0) return;
    // What SDL itself would take: the region within the texture, the rectangle in whole
    // pixels (cut towards zero, as its software renderer does).
    const SDL_Rect whole{0, 0, tw, th};
    if (!SDL_IntersectRect(&src, &whole, &src)) return;
    const SDL_FRect dst{left, top, right - left, bottom - top};
    const int width = int(dst.w), height = int(dst.h);
    if (width <= 0 || height <= 0) return;
    int flip = SDL_FLIP_NONE;
    if ((q[1].x - q[0].x) * (q[1].u - q[0].u) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((q[2].y - q[0].y) * (q[2].v - q[0].v) < 0) flip |= SDL_FLIP_VERTICAL;
    MirroredCopy wanted;
    wanted.srcX = src.x, wanted.srcY = src.y, wanted.srcW = src.w, wanted.srcH = src.h;
    wanted.width = width, wanted.height = height, wanted.flip = flip;
    auto found = _mirrored.find(sdl);
    if (found != _mirrored.end() && !found->second.sameAs(wanted)) {
        forgetMirroredCopy(sdl);
        found = _mirrored.end();
    }
    if (found == _mirrored.end()) {
        if (!makeMirroredCopy(sdl, wanted)) {
            // Not kept (no memory for it): SDL's own flipped copy, made anew each frame.
            SDL_SetTextureBlendMode(sdl, sdlBlend(blend));
            SDL_SetTextureColorMod(sdl, q[0].r, q[0].g, q[0].b);
            SDL_SetTextureAlphaMod(sdl, q[0].a);
            SDL_RenderCopyExF(_renderer, sdl, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
            SDL_SetTextureColorMod(sdl, 255, 255, 255);
            SDL_SetTextureAlphaMod(sdl, 255);
            ++_batches;
            return;
        }
        found = _mirrored.emplace(sdl, wanted).first;
    }
    const MirroredCopy& c = found->second;
    // An opaque picture blended on untinted is the picture itself: copied without blending.
    const bool plain =
        blend == BlendMode::Alpha && c.opaque && q[0].r == 255 && q[0].g == 255 && q[0].b == 255 && q[0].a == 255;
    SDL_SetTextureBlendMode(c.sdl, plain ? SDL_BLENDMODE_NONE : sdlBlend(blend));
    SDL_SetTextureColorMod(c.sdl, q[0].r, q[0].g, q[0].b);
    SDL_SetTextureAlphaMod(c.sdl, q[0].a);
    const SDL_Rect at{int(dst.x), int(dst.y), width, height};
    SDL_RenderCopy(_renderer, c.sdl, nullptr, &at);
    ++_batches;
}

// The picture SDL's software renderer makes for a flipped copy of `src` filling width x
// height pixels: the region stretched to that size with no blending, then mirrored.
bool Renderer::makeMirroredCopy(SDL_Texture* sdl, MirroredCopy& out) {
    const int width = out.width, height = out.height, flip = out.flip;
    const SDL_Rect src{out.srcX, out.srcY, out.srcW, out.srcH};
    SDL_Texture* target =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) return false;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    SDL_Texture* const previous = SDL_GetRenderTarget(_renderer);
    SDL_Rect viewport;
    SDL_RenderGetViewport(_renderer, &viewport);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(sdl, &mode);
    bool made = SDL_SetRenderTarget(_renderer, target) == 0;
    if (made) {
        // Stretched as SDL stretches the region for its flipped copy: nearest pixels, copied
        // as they are.
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdl, 255);
        const SDL_Rect all{0, 0, width, height};
        made = SDL_RenderCopy(_renderer, sdl, &src, &all) == 0 &&
               SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
        SDL_SetTextureBlendMode(sdl, mode);
    }
    SDL_SetRenderTarget(_renderer, previous);
    SDL_RenderSetViewport(_renderer, &viewport);
    SDL_DestroyTexture(target);
    if (!made) return false;
    // Mirrored: the rows in reverse order, each row's pixels in reverse order.
    if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width,
                             pixels.begin() + ptrdiff_t(height - 1 - y) * width);
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < height; ++y)
            std::reverse(pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width);
    out.sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!out.sdl) return false;
    SDL_UpdateTexture(out.sdl, nullptr, pixels.data(), width * 4);
    out.opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >> 24 == 0xff; });
    return true;
}

void Renderer::forgetMirroredCopy(SDL_Texture* sdl) {
    auto it = _mirrored.find(sdl);
    if (it == _mirrored.end()) return;
    SDL_DestroyTexture(it->second.sdl);
    _mirrored.erase(it);
}

void Renderer::drawQuads(Texture2D* texture, const QuadVertex* v, size_t count, BlendMode blend) {
    if (!texture || count == 0) return;
    SDL_Texture* sdl = textureFor(texture);
    if (!sdl) return;
    // An opaque picture blended on untinted and unscaled (the arena) is copied instead: the
    // same pixels, for half the time.
    const auto upload = _uploaded.find(texture);
    const bool opaque = _software && blend == BlendMode::Alpha && upload != _uploaded.end() && upload->second.opaque;
    for (size_t i = 0; i < count; ++i) {
        Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            const QuadVertex& in = v[i * 4 + size_t(k)];
            q[k] = {in.x * _sx, _outH - in.y * _sy, in.color.r, in.color.g, in.color.b, in.color.a, in.u, in.v};
        }
        if (_software) {
            const QuadShape shape = shapeOf(q);
            if (shape == QuadShape::TurnedInTexture && sameColour(q)) {
                flush();
                copyTurned(sdl, q, blend);
                ++_quads;
                continue;
            }
            if (shape == QuadShape::Plain && mirrored(q) && sameColour(q) && !onScreen(q, _outW, _outH)) {
                flush();
                copyMirrored(sdl, q, blend);
                ++_quads;
                continue;
            }
            // An upright quad of any other mapping would be copied wrongly as a rectangle: a
            // thousandth of a pixel keeps it on the triangle path.
            if (shape != QuadShape::Plain && q[0].x == q[2].x && q[0].y == q[1].y) q[2].x += 1e-3f;
        }
        const bool copied = opaque && shapeOf(q) == QuadShape::Plain && !mirrored(q) && sameColour(q) &&
                            q[0].r == 255 && q[0].g == 255 && q[0].b == 255 && q[0].a == 255 && copiedUnscaled(q, sdl);
        if (!_vertices.empty() &&
            (_batchSolid || _batchTexture != sdl || _batchBlend != blend || _batchCopied != copied))
            flush();
        _batchSolid = false;
        _batchTexture = sdl;
        _batchBlend = blend;
        _batchCopied = copied;
        const int b = int(_vertices.size());
        // Upright quads keep SDL's own handling (the software renderer copies them as
        // rectangles); only turned or skewed ones are cut.
        if (onScreen(q, _outW, _outH) || shapeOf(q) != QuadShape::Other) {
            _vertices.insert(_vertices.end(), q, q + 4);
            const int idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            _indices.insert(_indices.end(), idx, idx + 6);
        } else {
            // Cut to the picture first: SDL's triangles lose precision far outside their
            // target, and the two halves of a large turned quad (the versus screen's
            // spinning picture) came out offset along their shared diagonal. The mapping is
            // the quad's own at every corner, so the pieces meet exactly.
            Vertex poly[8] = {q[0], q[1], q[3], q[2]};
            const int n = clipToRect(poly, 4, _outW, _outH);
            if (n >= 3 && _software) {
                // A fan around the middle: cut to the whole picture, the piece is an upright
                // rectangle, and the software renderer copies two triangles that make one
                // plainly, whatever their mapping (moving a corner a thousandth of a pixel
                // to escape that made it read past the picture's pixels). The mapping is
                // the quad's own, linear across it, so the middle's is the corners' mean.
                Vertex mid{};
                float r = 0, g = 0, bl = 0, a = 0;
                for (int k = 0; k < n; ++k) {
                    mid.x += poly[k].x / float(n), mid.y += poly[k].y / float(n);
                    mid.u += poly[k].u / float(n), mid.v += poly[k].v / float(n);
                    r += poly[k].r, g += poly[k].g, bl += poly[k].b, a += poly[k].a;
                }
                mid.r = static_cast<unsigned char>(std::lround(r / float(n)));
                mid.g = static_cast<unsigned char>(std::lround(g / float(n)));
                mid.b = static_cast<unsigned char>(std::lround(bl / float(n)));
                mid.a = static_cast<unsigned char>(std::lround(a / float(n)));
                _vertices.push_back(mid);
                _vertices.insert(_vertices.end(), poly, poly + n);
                for (int k = 0; k < n; ++k) _indices.insert(_indices.end(), {b, b + 1 + k, b + 1 + (k + 1) % n});
            } else if (n >= 3) {
                _vertices.insert(_vertices.end(), poly, poly + n);
                for (int k = 1; k + 1 < n; ++k) _indices.insert(_indices.end(), {b, b + k, b + k + 1});
            }
        }
        ++_quads;
    }
}

void Renderer::fillRect(const AffineTransform& world, const Rect& rect, Color4B color) {
    if (color.a == 0) return;
    if (!_vertices.empty() && (!_batchSolid || _batchBlend != BlendMode::Alpha)) flush();
    _batchSolid = true;
    _batchCopied = false;
    _batchTexture = nullptr;
    _batchBlend = BlendMode::Alpha;
    Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                       {rect.getMaxX(), rect.getMinY()},
                       {rect.getMinX(), rect.getMaxY()},
                       {rect.getMaxX(), rect.getMaxY()}};
    int b = int(_vertices.size());
    for (Vec2 c : corners) {
        Vec2 p = world.apply(c);
        _vertices.push_back({p.x * _sx, _outH - p.y * _sy, color.r, color.g, color.b, color.a, 0, 0});
    }
    int idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    _indices.insert(_indices.end(), idx, idx + 6);
    ++_quads;
}

void Renderer::drawSegment(const Vec2& a, const Vec2& b, Color4B color) {
    flush();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLineF(_renderer, a.x * _sx, _outH - a.y * _sy, b.x * _sx, _outH - b.y * _sy);
}

void Renderer::render(Scene* scene) {
    if (++_frame % 60 == 0) dropUnusedUploads();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    Size design = frameServices().getVisibleSize();
    // A letterboxed window draws into the view's part of it; the bars stay as cleared.
    SDL_Rect viewport{0, 0, w, h};
    if (View* view = frameServices().getView(); _window && view && view->isLetterbox()) {
        const Rect v = view->getViewport();
        const Size frame = view->getFrameSize();
        viewport = {int(v.origin.x * float(w) / frame.width + 0.5f), int(v.origin.y * float(h) / frame.height + 0.5f),
                    int(v.size.width * float(w) / frame.width + 0.5f),
                    int(v.size.height * float(h) / frame.height + 0.5f)};
    }
    w = viewport.w;
    h = viewport.h;
    _sx = design.width > 0 ? float(w) / design.width : 1;
    _sy = design.height > 0 ? float(h) / design.height : 1;
    _outW = float(w);
    _outH = float(h);
    _batches = _quads = 0;
    _vertices.clear();
    _indices.clear();

    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderClear(_renderer);
    SDL_RenderSetViewport(_renderer, &viewport);
    if (scene) {
        scene->visit(*this, AffineTransform::identity(), 1.0f, Color3B::WHITE);
        flush();
        if (PhysicsWorld* world = scene->getPhysicsWorld(); world && world->getDebugDrawMask()) {
            world->debugDraw(*this);
            flush();
        }
    }
    if (_overlay) {
        _overlay(*this);
        flush();
    }
    _lastBatches = _batches;
    _lastQuads = _quads;
    SDL_RenderSetViewport(_renderer, nullptr);  // reading the frame back takes all of it
    if (_window) {
        if (_beforePresent) {
            SDL_RenderFlush(_renderer);  // the drawing itself is done before the wait, not in the present
            _beforePresent();
        }
        SDL_RenderPresent(_renderer);
        if (_afterPresent) _afterPresent();
    }
}

bool Renderer::readPixels(Image& out) const {
    int w = getOutputWidth(), h = getOutputHeight();
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(w) * size_t(h), 0);
    if (_surface) {
        // The off-screen target itself: exact, with nothing lost to a present.
        SDL_LockSurface(_surface);
        for (int y = 0; y < h; ++y)
            std::memcpy(&out.pixels[size_t(y) * w],
                        static_cast<const char*>(_surface->pixels) + size_t(y) * _surface->pitch, size_t(w) * 4);
        SDL_UnlockSurface(_surface);
    } else if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4) != 0) {
        return false;
    }
    for (auto& p : out.pixels) p |= 0xff000000u;  // the frame is opaque
    return true;
}

bool Renderer::savePNG(const std::string& path) {
    Image image;
    std::string error;
    if (!readPixels(image)) {
        log("screenshot \"%s\": could not read the frame: %s", path.c_str(), SDL_GetError());
        return false;
    }
    if (!engine::savePNG(image, path, error)) {
        log("screenshot \"%s\": %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
