#include "engine/texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/asset_stream.h"
#include "engine/frame_services.h"
#include "engine/scheduler.h"
#include "engine/system.h"

namespace engine {

namespace {

// 64 MiB, or 67108864 bytes, a file of exactly that size included. It bounds the file, not the
// decoded picture.
constexpr size_t kMaxPictureBytes = 64u << 20;
// Scheduling, testing and unscheduling must all use this key with a null target, or the routine
// would not be found again.
const char* const kAsyncRoutine = "engine.textureCache.async";

// Never destroyed: textures still alive in other caches are released after static
// destruction has begun, and they look here on their way out.
std::vector<Texture2D::Observer*>& observers() {
    static auto* list = new std::vector<Texture2D::Observer*>();
    return *list;
}

// A build without threads (the browser's) has no workers: its loads take the deterministic
// path, decoded on the main thread one a frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif
std::atomic<size_t> g_decoded{0};
bool g_deterministic = !kWorkerThread;
bool g_headless = false;

// Reads a picture file whole, without reporting (safe on a worker); `error` says what went wrong.
std::optional<std::string> readPicture(const std::string& full, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) {
        error = "file not found under " + FileUtils::getInstance()->getAssetRoot();
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(full, ec);
    // A failed size query is not taken for a large file: readFile below makes its own checks and
    // gives the general error.
    if (!ec && size > kMaxPictureBytes) {
        error = "file too large (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    auto data = FileUtils::getInstance()->readFile(full, kMaxPictureBytes);
    if (!data) error = "file could not be read";
    return data;
}

// Reads and decodes without reporting (safe on a worker).
bool decodePicture(const std::string& full, Image& image, std::string& error) {
    auto data = readPicture(full, error);
    if (!data || !decodeImage(*data, image, error)) return false;
    ++g_decoded;
    return true;
}

}  // namespace

// ---- Texture2D ---------------------------------------------------------------------------

void Texture2D::addObserver(Observer* o) { observers().push_back(o); }
void Texture2D::removeObserver(Observer* o) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    // An observer must not add or remove observers during this call, since that would invalidate
    // the loop's iterators.
    for (Observer* o : observers()) o->textureDestroyed(this);
}

bool Texture2D::initWithFile(const std::string& relativePath) {
    _path = relativePath;
    _fromFile = true;
    // A picture the page is still bringing: its size from the page's list, its pixels once in.
    if (stream::isComing(relativePath) && stream::pictureSize(relativePath, _width, _height)) {
        _coming = true;
        return _width > 0 && _height > 0;
    }
    std::string error;
    auto data = readPicture(FileUtils::getInstance()->fullPathForFilename(relativePath), error);
    if (!data || !checkImage(*data, _width, _height, error)) {
        reportAssetError(relativePath, error);
        return false;
    }
    return true;
}

bool Texture2D::initWithHeader(const std::string& relativePath, int width, int height) {
    _path = relativePath;
    _fromFile = true;
    _width = width;
    _height = height;
    return width > 0 && height > 0;
}

bool Texture2D::initWithImage(Image image, const std::string& name) {
    if (image.empty() || image.pixels.size() != size_t(image.width) * size_t(image.height)) return false;
    _image = std::move(image);
    _width = _image.width;
    _height = _image.height;
    _path = name;
    _wasDecoded = true;
    return true;
}

bool Texture2D::isComing() {
    if (_coming && !stream::isComing(_path)) _coming = false;
    return _coming;
}

const Image& Texture2D::getImage() {
    if (_image.empty() && _fromFile && !_decodeFailed && !isComing()) {
        _wasDecoded = true;
        if (TextureCache::getInstance()->takeDecodedAhead(_path, _image)) return _image;
        std::string error;
        Image image;
        if (!decodePicture(FileUtils::getInstance()->fullPathForFilename(_path), image, error)) {
            _decodeFailed = true;
            reportAssetError(_path, error);
        } else if (image.width != _width || image.height != _height) {
            _decodeFailed = true;
            reportAssetError(_path, "the picture changed size while the game ran");
        } else {
            _image = std::move(image);
        }
    }
    return _image;
}

void Texture2D::releasePixels() {
    // A texture made from memory keeps its pixels, as there is no file to decode them from again.
    if (_fromFile) _image = Image();
}

// ---- asynchronous loads --------------------------------------------------------------------

struct TextureCache::AsyncJob {
    std::string path, fullPath;
    AsyncCallback callback;
    long queuedFrame = 0;
    std::atomic<bool> decoded{false};  // set by a worker when image/error are final
    std::atomic<bool> claimed{false};  // a worker took it, or the main thread took it back
    bool ok = false;
    bool headerOnly = false;  // an asynchronous load: the file read and checked, no pixels
    int width = 0, height = 0;
    Image image;
    std::string error;
};

// Two threads (one on a machine of fewer than four cores) decode the queued pictures, taking
// them in queue order, while the main thread goes on drawing frames: the loading screen's bar
// advances as they complete, which is still in queue order (see deliverCompletions).
struct TextureCache::Worker {
    // Guards the job list and the stop flag. A job's own fields are handed over by its atomics
    // instead.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<AsyncJob>> jobs;
    bool stopping = false;
    std::vector<std::thread> threads;

    Worker() {
        const int count = std::thread::hardware_concurrency() >= 4 ? 2 : 1;
        for (int i = 0; i < count; ++i) threads.emplace_back([this] { run(); });
    }
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }
    void push(std::shared_ptr<AsyncJob> job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
    void run() {
        for (;;) {
            std::shared_ptr<AsyncJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (job->claimed.exchange(true)) continue;  // decoded on the main thread instead
            if (job->headerOnly) {
                auto data = readPicture(job->fullPath, job->error);
                job->ok = data && checkImage(*data, job->width, job->height, job->error);
            } else {
                job->ok = decodePicture(job->fullPath, job->image, job->error);
            }
            job->decoded.store(true, std::memory_order_release);
            job->decoded.notify_all();
        }
    }
};

namespace {
// Jobs nobody will take any more (their textures let go, their loads cancelled): a worker that
// has not begun one skips it. With `finish`, those a worker has begun are waited for, so that
// nothing of them is still being decoded once the caller returns (a new run counts its own
// decodes). All are marked first: waiting for one at a time would let the workers begin the
// next ones meanwhile.
void dropJobs(const std::vector<TextureCache::AsyncJob*>& jobs, bool finish) {
    std::vector<TextureCache::AsyncJob*> begun;
    // Claimed already: a worker took it (the main thread takes back only jobs it removed
    // from its lists first), and it sets `decoded` when it is done.
    for (TextureCache::AsyncJob* job : jobs)
        if (job->claimed.exchange(true)) begun.push_back(job);
    if (finish)
        for (TextureCache::AsyncJob* job : begun) job->decoded.wait(false, std::memory_order_acquire);
}
}  // namespace

// ---- TextureCache ----------------------------------------------------------------------------

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    // Joins the threads first, so no decode is running while the queue and the textures go.
    _worker.reset();
    _queue.clear();
    removeAllTextures();
}

void TextureCache::setDeterministic(bool deterministic) { g_deterministic = deterministic || !kWorkerThread; }
void TextureCache::setHeadless(bool headless) { g_headless = headless; }
size_t TextureCache::decodedPictureCount() { return g_decoded.load(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    if (auto* t = getTextureForKey(path)) return t;
    // A failed path is neither read nor reported again until removeUnusedTextures or
    // removeAllTextures clears the set.
    if (_failed.count(path)) return nullptr;
    auto* t = new Texture2D();
    if (!t->initWithFile(path)) {
        t->release();
        _failed.insert(path);
        return nullptr;
    }
    _textures[path] = t;  // the cache keeps the first reference
    return t;
}

Texture2D* TextureCache::addImageToDraw(const std::string& path) {
    Texture2D* t = addImage(path);
    if (t) decodeAhead(t);
    return t;
}

void TextureCache::decodeAhead(Texture2D* t) {
    if (g_deterministic || g_headless || !t->isFromFile() || t->wasDecoded() || _decodedAhead.count(t->getPath()))
        return;
    // Pixels decoded ahead for a screen that went before drawing them (the loading screen's
    // 4-MB rays, when --fight opens the versus screen at once) are let go as the next screen
    // is built: nothing but the cache holds their textures any more.
    for (auto it = _decodedAhead.begin(); it != _decodedAhead.end();) {
        Texture2D* held = getTextureForKey(it->first);
        if (!held || held->getReferenceCount() == 1) {
            it->second->claimed = true;  // a worker that has not begun it skips it
            it = _decodedAhead.erase(it);
        } else {
            ++it;
        }
    }
    auto job = std::make_shared<AsyncJob>();
    job->path = t->getPath();
    job->fullPath = FileUtils::getInstance()->fullPathForFilename(job->path);
    if (!_worker) _worker = std::make_unique<Worker>();
    _worker->push(job);
    _decodedAhead[job->path] = std::move(job);
}

bool TextureCache::takeDecodedAhead(const std::string& path, Image& out) {
    auto it = _decodedAhead.find(path);
    if (it == _decodedAhead.end()) return false;
    std::shared_ptr<AsyncJob> job = std::move(it->second);
    _decodedAhead.erase(it);
    // Not started yet: decoded here and now instead. Started: its end is nearer than a
    // decode of our own would be, so it is waited for (a picture is decoded once).
    if (!job->claimed.exchange(true)) return false;
    // Returns at once if the job is done, else blocks the main thread until the worker sets the
    // flag.
    job->decoded.wait(false, std::memory_order_acquire);
    if (!job->ok) return false;
    Texture2D* t = getTextureForKey(path);
    // The file may have changed since its size was read. False sends getImage to its own decode,
    // which reports the difference.
    if (!t || job->image.width != t->getPixelsWide() || job->image.height != t->getPixelsHigh()) return false;
    out = std::move(job->image);
    return true;
}

void TextureCache::forgetDecodesAhead(const std::vector<std::string>& paths) {
    std::vector<AsyncJob*> jobs;
    for (const std::string& path : paths)
        if (auto it = _decodedAhead.find(path); it != _decodedAhead.end()) jobs.push_back(it->second.get());
    dropJobs(jobs, true);
    for (const std::string& path : paths) _decodedAhead.erase(path);
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    // A key in use returns the earlier texture and ignores the new image.
    if (auto* t = getTextureForKey(key)) return t;
    auto* t = new Texture2D();
    if (!t->initWithImage(std::move(image), key)) {
        t->release();
        return nullptr;
    }
    _textures[key] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback) {
    auto job = std::make_shared<AsyncJob>();
    job->path = path;
    job->fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    job->callback = std::move(callback);
    job->queuedFrame = frameServices().getTotalFrames();
    job->headerOnly = true;
    _queue.push_back(job);
    if (!g_deterministic && !getTextureForKey(path) && !_failed.count(path)) {
        if (!_worker) _worker = std::make_unique<Worker>();
        _worker->push(job);
    } else {
        job->decoded = true;  // read at delivery, on the main thread (or already there)
        job->ok = false;
    }
    ensureRoutine();
}

void TextureCache::ensureRoutine() {
    Scheduler* s = frameServices().getScheduler();
    if (!s->isScheduled(nullptr, kAsyncRoutine))
        s->schedule(
            nullptr, kAsyncRoutine, [this](float) { deliverCompletions(); }, 0, false);
}

void TextureCache::cancelAsyncLoads() {
    std::vector<AsyncJob*> jobs;
    for (auto& job : _queue) jobs.push_back(job.get());
    for (auto& [path, job] : _decodedAhead) jobs.push_back(job.get());
    dropJobs(jobs, true);
    _queue.clear();
    _decodedAhead.clear();
    frameServices().getScheduler()->unschedule(nullptr, kAsyncRoutine);
}

Texture2D* TextureCache::finishJob(AsyncJob& job) {
    Texture2D* texture = getTextureForKey(job.path);  // loaded meanwhile (or twice queued)
    if (!texture && _failed.count(job.path)) return nullptr;
    if (texture) return texture;
    if (job.ok) {
        texture = new Texture2D();
        texture->initWithHeader(job.path, job.width, job.height);
        _textures[job.path] = texture;
        return texture;
    }
    if (!job.error.empty()) {
        reportAssetError(job.path, job.error);
        _failed.insert(job.path);
        return nullptr;
    }
    // Read nothing yet (deterministic mode): the header now.
    return addImage(job.path);
}

void TextureCache::deliverCompletions() {
    const long frame = frameServices().getTotalFrames();
    int delivered = 0;
    while (!_queue.empty()) {
        AsyncJob& front = *_queue.front();
        if (front.queuedFrame >= frame) break;
        if (g_deterministic && delivered == 1) break;
        if (!front.decoded.load(std::memory_order_acquire)) break;
        std::shared_ptr<AsyncJob> job = std::move(_queue.front());
        _queue.pop_front();
        ++delivered;
        Texture2D* texture = finishJob(*job);
        if (job->callback) job->callback(texture);
    }
    if (_queue.empty()) frameServices().getScheduler()->unschedule(nullptr, kAsyncRoutine);
}

void TextureCache::removeUnusedTextures() {
    std::vector<std::string> unused;
    for (const auto& [path, t] : _textures)
        if (t->getReferenceCount() == 1) unused.push_back(path);
    forgetDecodesAhead(unused);
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    _failed.clear();
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(_textures);
    _textures.clear();
    std::vector<AsyncJob*> jobs;
    for (auto& [path, job] : _decodedAhead) jobs.push_back(job.get());
    dropJobs(jobs, true);
    _decodedAhead.clear();
    for (auto& [path, t] : textures) t->release();
    _failed.clear();
}

}  // namespace engine
