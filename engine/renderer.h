// The renderer back end over SDL_Renderer: draws the node tree of a scene into a window or
// into an off-screen picture.
//
// The design area (the visible size, 1136 x 640) is stretched to the whole output, x and y
// independently (exact fit). Textured quads go through SDL_RenderGeometry, batched while
// the texture and blend stay the same; each renderer uploads a texture the first time it
// draws it and drops the copy when the texture goes away, or when a large picture from a
// file has not been drawn for five seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/frame_services.h"
#include "engine/image_codec.h"
#include "engine/render_context.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Renderer : public SceneRenderer, public RenderContext, private Texture2D::Observer {
public:
    // For the shell's window (an SDL_Window*): accelerated when the machine has a graphics
    // device, SDL's software renderer otherwise (or when no accelerated one can be made).
    // Null when neither can be made.
    static std::unique_ptr<Renderer> createForWindow(void* sdlWindow);
    // Software rendering into a w x h picture; needs no display.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    ~Renderer() override;

    // Clears to black, draws the scene, then the physics debug drawing when its world asks
    // for it; a window renderer then shows the frame.
    void render(Scene* scene) override;
    // The last rendered frame as a PNG file (a window renderer reads what it last drew).
    bool savePNG(const std::string& path);
    // The last rendered frame's pixels.
    bool readPixels(Image& out) const;

    int getOutputWidth() const;
    int getOutputHeight() const;
    // Whether showing a frame waits for the display's vertical blank; setVsync asks for it
    // (true when the renderer does as asked).
    bool presentsOnVsync() const { return _vsync; }
    bool setVsync(bool on);
    // Called by a window renderer just before it shows a frame (the shell's pacing may wait
    // there for the frame's time).
    void setBeforePresent(std::function<void()> wait) { _beforePresent = std::move(wait); }
    // Told as soon as a frame has been shown (the present returned).
    void setAfterPresent(std::function<void()> shown) { _afterPresent = std::move(shown); }
    SDL_Renderer* getSDLRenderer() const { return _renderer; }
    // Draw calls (batches) and quads of the last frame.
    int getLastBatchCount() const { return _lastBatches; }
    int getLastQuadCount() const { return _lastQuads; }

    // RenderContext, in design coordinates.
    void fillRect(const AffineTransform& world, const Rect& rect, Color4B color) override;
    void drawQuads(Texture2D* texture, const QuadVertex* vertices, size_t quadCount, BlendMode blend) override;
    void drawSegment(const Vec2& a, const Vec2& b, Color4B color) override;

    // Drawn over every frame after the scene, in design coordinates (the shell's focus
    // highlight); null for none.
    void setOverlay(std::function<void(RenderContext&)> overlay) { _overlay = std::move(overlay); }

    // The uploaded copy of a texture (uploading it now if needed); null when it cannot be.
    SDL_Texture* textureFor(Texture2D* texture);

private:
    Renderer() = default;
    bool setUp(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);
    void textureDestroyed(const Texture2D* texture) override;
    void flush();
    struct Vertex;
    void copyTurned(SDL_Texture* sdl, const Vertex* quad, BlendMode blend);
    void copyMirrored(SDL_Texture* sdl, const Vertex* quad, BlendMode blend);
    struct MirroredCopy;
    bool makeMirroredCopy(SDL_Texture* sdl, MirroredCopy& copy);
    void forgetMirroredCopy(SDL_Texture* sdl);

    struct Vertex {  // laid out as SDL_Vertex
        float x, y;
        unsigned char r, g, b, a;
        float u, v;
    };
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;  // off-screen target, owned
    SDL_Window* _window = nullptr;    // not owned
    bool _software = false, _vsync = false;
    std::function<void()> _beforePresent, _afterPresent;
    int _maxTextureW = 0, _maxTextureH = 0;
    // Each texture's uploaded copy (null when it could not be made) and the frame it was last
    // drawn in. Large pictures from files not drawn for five seconds (the arenas and fighters
    // of another fight) are dropped; drawn again, they are read again.
    static constexpr long kUnusedFrames = 300;
    static constexpr int64_t kDroppableBytes = 1 << 20;
    struct Upload {
        SDL_Texture* sdl = nullptr;
        long lastDrawn = 0;
        bool droppable = false;
        bool opaque = false;  // every pixel's alpha 255 (told only on the software renderer)
    };
    void dropUnusedUploads();
    std::unordered_map<const Texture2D*, Upload> _uploaded;
    long _frame = 0;
    float _sx = 1, _sy = 1, _outW = 0, _outH = 0;
    std::function<void(RenderContext&)> _overlay;
    // The software renderer's mirrored copies (the ground's strip), by the uploaded texture
    // they are cut from: the region as SDL's flipped copy makes it each time (stretched to
    // its size on the screen, then mirrored), made once and copied plainly every frame.
    struct MirroredCopy {
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // the region of the texture
        int width = 0, height = 0, flip = 0;         // its size on the screen, SDL's flip
        SDL_Texture* sdl = nullptr;
        bool opaque = false;
        bool sameAs(const MirroredCopy& o) const {
            return srcX == o.srcX && srcY == o.srcY && srcW == o.srcW && srcH == o.srcH && width == o.width &&
                   height == o.height && flip == o.flip;
        }
    };
    std::unordered_map<SDL_Texture*, MirroredCopy> _mirrored;

    // the batch being collected
    SDL_Texture* _batchTexture = nullptr;
    BlendMode _batchBlend = BlendMode::Alpha;
    bool _batchSolid = false;
    bool _batchCopied = false;  // opaque pictures copied unscaled: no blending needed
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    int _batches = 0, _quads = 0, _lastBatches = 0, _lastQuads = 0;
};

}  // namespace engine
