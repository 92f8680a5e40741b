// Pictures and the texture cache: one texture per relative asset path.
//
// A texture read from a file knows its size from the file's header; its pixels are decoded
// the first time something asks for them (a renderer uploading it; in a window a picture
// loaded to be drawn, or a sheet a sprite has just taken a frame of, is decoded ahead on a
// worker, and the first ask takes those pixels), and a renderer that holds its own copy frees
// them again (they are decoded anew if another renderer asks). An asynchronous load reads
// the file, not its pixels. Headless runs draw nothing, so they decode nothing.
// Pictures are PNG, JPEG or WebP, told apart by content.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/image_codec.h"
#include "engine/ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Told when a texture goes away, so that a renderer can drop its uploaded copy.
    struct Observer {
        virtual ~Observer() = default;
        virtual void textureDestroyed(const Texture2D* texture) = 0;
    };
    static void addObserver(Observer* observer);
    static void removeObserver(Observer* observer);

    Texture2D();
    ~Texture2D() override;
    // Reads an asset's header and checks its structure (no pixels are decoded); false after
    // one asset-error line naming the file and the reason.
    bool initWithFile(const std::string& relativePath);
    // A picture whose file a worker has read and checked: its size, no pixels yet.
    bool initWithHeader(const std::string& relativePath, int width, int height);
    // Pixels made in memory; they stay for the texture's life.
    bool initWithImage(Image image, const std::string& name = std::string());
    // The set-up engine::create calls: a texture of a decoded image.
    bool init(Image image, const std::string& name) { return initWithImage(std::move(image), name); }

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {float(_width), float(_height)}; }
    const std::string& getPath() const { return _path; }
    // The pixels, decoding the file now when they are not in memory. Empty when the file
    // cannot be decoded (one asset-error line, the first time). Main thread only.
    const Image& getImage();
    bool hasPixels() const { return !_image.empty(); }
    // Whether its pixels have been in memory at some time (decoded, or made there).
    bool wasDecoded() const { return _wasDecoded; }
    bool isFromFile() const { return _fromFile; }
    // In the browser: a picture whose file the page has not brought yet (engine/asset_stream.h).
    // Its size is known; it has no pixels (getImage is empty, and no error) until the file is in.
    bool isComing();
    // Frees the decoded pixels of a picture read from a file; they are decoded again when
    // asked for. Pictures made in memory keep theirs.
    void releasePixels();

private:
    std::string _path;
    Image _image;
    int _width = 0, _height = 0;
    bool _fromFile = false, _decodeFailed = false, _wasDecoded = false, _coming = false;
};

class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    // The cached texture of a path, loading it on first use; null when the file is missing or
    // not a picture (one asset-error line the first time; later asks stay quiet).
    Texture2D* addImage(const std::string& relativePath);
    // The same, for a picture about to be drawn (a sprite, a font's page, a particle's): in a
    // window a worker starts decoding it at once, and the first frame that draws it takes
    // those pixels (waiting for them if the worker has begun). A sheet's picture is loaded
    // with addImage: its frames may never be drawn.
    Texture2D* addImageToDraw(const std::string& relativePath);
    Texture2D* getTextureForKey(const std::string& relativePath) const;
    // Caches pixels made in memory (embedded or generated pictures) under a key; a key
    // already present keeps its texture.
    Texture2D* addImage(Image image, const std::string& key);

    // Loads a picture in the background and calls `callback` with the texture (null when it
    // could not be loaded) on the main thread, from the frame's scheduled-routines step, one
    // at a time and in queue order. The first completion comes the frame after queueing at
    // the earliest. A synchronous addImage of a queued path loads it at once; the queued
    // completion still comes, once, with that texture. The load reads and checks the file;
    // its pixels are decoded when it is first drawn (a sheet of twelve fighters' pictures
    // preloaded is 19.5 MB of pixels, and a fight draws two).
    void addImageAsync(const std::string& relativePath, AsyncCallback callback);
    // In a window, starts a worker decoding a texture read from a file that has never had
    // its pixels (a sprite has just been given a frame of its sheet), so that the frame that
    // first draws it need not decode it itself. Otherwise nothing.
    void decodeAhead(Texture2D* texture);
    // Deterministic mode (headless runs, seeded runs): no worker thread; exactly one queued
    // load completes per frame, so the same run always sees its completions at the same
    // frames, its file read on the main thread. Otherwise files are read on worker threads
    // and every load finished by a frame is delivered in that frame, still in queue order.
    static void setDeterministic(bool deterministic);
    // Headless runs: a completed load reads only the picture's header; pixels are decoded
    // only when something is drawn (a screenshot).
    static void setHeadless(bool headless);
    // Pictures decoded from files since the program started (on any thread).
    static size_t decodedPictureCount();
    size_t pendingAsyncCount() const { return _queue.size(); }
    // Forgets queued loads without calling back, and the decodes ahead with them (the scene
    // runner was reset): a worker begins none of them any more, and those it has begun are
    // finished before this returns, so a new run decodes and counts only its own pictures.
    // Letting a texture go (removeUnusedTextures, removeAllTextures) does the same for its
    // decode ahead.
    void cancelAsyncLoads();

    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    ~TextureCache();

    struct AsyncJob;
    struct Worker;

private:
    TextureCache();
    void ensureRoutine();
    void deliverCompletions();
    Texture2D* finishJob(AsyncJob& job);
    friend class Texture2D;
    // The pixels a worker decoded ahead for a texture, when they are ready (moved into `out`).
    bool takeDecodedAhead(const std::string& path, Image& out);
    // Those paths' decodes ahead, dropped (their textures are let go).
    void forgetDecodesAhead(const std::vector<std::string>& paths);

    std::map<std::string, Texture2D*> _textures;
    // Pictures being decoded ahead (addImageToDraw), so that the frame that first draws one
    // does not decode it itself (6 ms for an arena's backdrop, in the fight's first frame).
    std::map<std::string, std::shared_ptr<AsyncJob>> _decodedAhead;
    std::set<std::string> _failed;  // reported once; retried after a purge
    std::deque<std::shared_ptr<AsyncJob>> _queue;
    std::unique_ptr<Worker> _worker;
};

}  // namespace engine
