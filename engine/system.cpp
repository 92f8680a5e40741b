#include "engine/system.h"

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/trace.h"

namespace engine {

// ---- files ------------------------------------------------------------------------------

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::getWritablePath() {
    if (_writable.empty()) {
        char* pref = SDL_GetPrefPath("", "twelvefists");
        if (pref) {
            _writable = pref;
            SDL_free(pref);
        } else {
            _writable = "./";
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(_writable, ec);
    return _writable;
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writable = dir;
    if (!_writable.empty() && _writable.back() != '/') _writable += '/';
}

void FileUtils::setAssetRoot(const std::string& dir) { _assetRoot = dir.empty() ? "." : dir; }

std::string FileUtils::fullPathForFilename(const std::string& relative) const {
    if (!relative.empty() && relative[0] == '/') return relative;
    return _assetRoot + "/" + relative;
}

std::optional<std::string> FileUtils::readFile(const std::string& path, size_t maxBytes) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(size, '\0');
    in.read(data.data(), std::streamsize(size));
    data.resize(size_t(in.gcount()));
    return data;
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            log("could not write \"%s\": %s", path.c_str(), std::strerror(errno));
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            log("could not write \"%s\": %s", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log("could not write \"%s\": %s", path.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    ++_written;
    const std::string writable = getWritablePath();
    if (path.compare(0, writable.size(), writable) == 0)
        trace::emit("file", trace::Fields().add("name", path.substr(writable.size())).add("text", text));
    return true;
}

std::optional<std::string> FileUtils::readAsset(const std::string& relative, size_t maxBytes) const {
    const std::string full = fullPathForFilename(relative);
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) {
        reportAssetError(relative, "file not found under " + _assetRoot);
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(full, ec);
    if (!ec && size > maxBytes) {
        reportAssetError(relative, "file too large (" + std::to_string(size) + " bytes)");
        return std::nullopt;
    }
    auto data = readFile(full, maxBytes);
    if (!data) reportAssetError(relative, "file could not be read");
    return data;
}

void reportAssetError(const std::string& file, const std::string& reason) {
    log("asset \"%s\": %s", file.c_str(), reason.c_str());
    trace::emit("asset-error", trace::Fields().add("file", file).add("reason", reason));
}

// ---- log and standard output ----------------------------------------------------------

namespace {
bool g_stdoutTraceOnly = false;
std::string g_stdoutPartial;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return {};
    std::string s(size_t(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), format, args);
    s.resize(size_t(n));
    return s;
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::fprintf(stderr, "%s\n", text.c_str());
    trace::emit("log", trace::Fields().add("text", text));
}

void printOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    if (!g_stdoutTraceOnly) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    // One stdout event per line; a line without its newline yet waits for the rest.
    g_stdoutPartial += text;
    size_t pos;
    while ((pos = g_stdoutPartial.find('\n')) != std::string::npos) {
        trace::emit("stdout", trace::Fields().add("text", g_stdoutPartial.substr(0, pos)));
        g_stdoutPartial.erase(0, pos + 1);
    }
}

void setStdoutToTraceOnly(bool only) { g_stdoutTraceOnly = only; }

// ---- random numbers -------------------------------------------------------------------

namespace {

class SystemRandom : public RandomSource {
public:
#ifdef __EMSCRIPTEN__
    // The browser's C library has no arc4random; getentropy draws from the page's crypto source.
    uint32_t arc4random() override {
        uint32_t v = 0;
        if (getentropy(&v, sizeof v) != 0) v = uint32_t(::lrand48());
        return v;
    }
#else
    uint32_t arc4random() override { return ::arc4random(); }
#endif
    long lrand48() override { return ::lrand48(); }
};

// splitmix64 for arc4random; the 48-bit linear congruential generator of lrand48, seeded as
// srand48 does, for lrand48. Both are exact on every machine.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : _state(seed), _lcg(((seed & 0xffffffffu) << 16) | 0x330e) {}
    uint32_t arc4random() override {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    long lrand48() override {
        _lcg = (0x5deece66dull * _lcg + 0xb) & ((1ull << 48) - 1);
        return long(_lcg >> 17);
    }

private:
    uint64_t _state;
    uint64_t _lcg;
};

std::unique_ptr<RandomSource>& current() {
    static std::unique_ptr<RandomSource> source = makeSystemRandom();
    return source;
}

}  // namespace

std::unique_ptr<RandomSource> makeSystemRandom() { return std::make_unique<SystemRandom>(); }
std::unique_ptr<RandomSource> makeSeededRandom(uint64_t seed) { return std::make_unique<SeededRandom>(seed); }

void setRandomSource(std::unique_ptr<RandomSource> source) {
    current() = source ? std::move(source) : makeSystemRandom();
}

RandomSource& randomSource() { return *current(); }
uint32_t arc4random() { return current()->arc4random(); }
long lrand48() { return current()->lrand48(); }

}  // namespace engine
