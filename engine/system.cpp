// The files of engine/system.h: the writable folder, plain reads and atomic writes, stale
// temporary files, and reading assets. The folder lock, the log and the random numbers have
// files of their own (folder_lock.cpp, log.cpp, random.cpp).
#include "engine/system.h"

#include <SDL.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/trace.h"

namespace engine {

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::getWritablePath() {
    if (_writable.empty() && _writableError.empty()) {
        // An empty or relative XDG_DATA_HOME means "not set" (the default ~/.local/share);
        // SDL would take it as it is and put the counts in /twelvefists/ or under the working
        // folder.
        if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] != '/') unsetenv("XDG_DATA_HOME");
        char* pref = SDL_GetPrefPath("", "twelvefists");
        if (pref) {
            _writable = pref;
            SDL_free(pref);
        } else {
            // No fallback to the working folder: the counts would land wherever the game was
            // started from, or nowhere.
            const char* why = SDL_GetError();
            _writableError = why && *why ? why : "the data folder cannot be made";
        }
    }
    if (_writable.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(_writable, ec);
    return _writable;
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writable = dir;
    _writableError.clear();
    if (!_writable.empty() && _writable.back() != '/') _writable += '/';
}

std::string FileUtils::writableProblem() {
    const std::string dir = getWritablePath();
    if (dir.empty()) return _writableError;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return std::filesystem::exists(dir, ec) ? "it is not a folder" : "it cannot be made";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return std::string("it is not writable (") + std::strerror(errno) + ")";
    return {};
}

void FileUtils::giveUpWritablePath(const std::string& why) {
    _writable.clear();
    _writableError = why.empty() ? "it cannot be used" : why;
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
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string data(size, '\0');
    // A file that shrank since is what is left of it; one that grew is read to its former size.
    data.resize(std::fread(data.data(), 1, size, in));
    // A read that failed part way is no content: half a settings file would be taken for all of it.
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) return std::nullopt;
    return data;
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

namespace {

// A name beside `path` that no other writer uses: this process's id, a counter and the clock.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%llx", long(::getpid()), counter++,
                  (unsigned long long)now & 0xffffffull);
    return path + suffix;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Makes a rename in the folder durable.
void syncFolderOf(const std::string& path) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has no folder to sync; its contents persist when the
    // shell syncs it to IndexedDB.
    (void)path;
#else
    auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& text, unsigned mode, std::string* error) {
    auto fail = [&](const char* step, int code) {
        if (error) *error = std::string(step) + ": " + std::strerror(code);
        return false;
    };
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporaryName(path);
        // O_EXCL never opens what is there, a planted link included; O_NOFOLLOW says so twice.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("temporary file", errno);
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    int code = errno;
    // The mode asked for, whatever the umask took away (a player's 0600 file stays 0600).
    if (written && ::fchmod(fd, mode_t(mode)) != 0) written = false, code = errno;
    if (::close(fd) != 0 && written) written = false, code = errno;
    if (!written) {
        ::unlink(tmp.c_str());
        return fail("writing", code);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        code = errno;
        ::unlink(tmp.c_str());
        return fail("renaming", code);
    }
    syncFolderOf(path);
    return true;
}

bool FileUtils::writeStringToFileUntraced(const std::string& text, const std::string& path) {
    std::string error;
    if (!replaceFile(path, text, 0644, &error)) {
        warn("could not write \"%s\" (%s)", path.c_str(), error.c_str());
        return false;
    }
    ++_written;
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    if (!writeStringToFileUntraced(text, path)) return false;
    const std::string writable = getWritablePath();
    if (!writable.empty() && path.compare(0, writable.size(), writable) == 0)
        trace::emit("file", trace::Fields().add("name", path.substr(writable.size())).add("text", text));
    return true;
}

namespace {

// "NAME.tmp-PID-N-HEX", as temporaryName() makes them.
bool isTemporaryName(const std::string& name) {
    const size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return false;
    size_t i = at + 5;
    auto run = [&](const char* allowed) {
        const size_t from = i;
        while (i < name.size() && std::strchr(allowed, name[i]) && name[i]) ++i;
        return i > from;
    };
    if (!run("0123456789") || i >= name.size() || name[i++] != '-') return false;
    if (!run("0123456789") || i >= name.size() || name[i++] != '-') return false;
    return run("0123456789abcdef") && i == name.size();
}

// "settings.ini.XXXXXX", as mkstemp made them for the settings before they were written
// through replaceFile.
bool isOldSettingsTemporary(const std::string& name) {
    static const std::string kStem = "settings.ini.";
    if (name.size() != kStem.size() + 6 || name.compare(0, kStem.size(), kStem) != 0) return false;
    for (size_t i = kStem.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

int removeStaleTemporaries(const std::string& folder, const std::string& stem) {
    std::error_code ec;
    const std::string dir = folder.empty() ? "." : folder;
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!stem.empty() && name.compare(0, stem.size() + 1, stem + ".") != 0) continue;
        if (!isTemporaryName(name) && !(isOldSettingsTemporary(name) && (stem.empty() || stem == "settings.ini")))
            continue;
        struct stat st;
        // lstat: a link of such a name is somebody else's doing, and left alone.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
        if (now - modified < std::chrono::minutes(1)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

FileReadStatus readRegularFile(const std::string& path, const std::function<bool(std::string_view)>& consume,
                               std::string& reason) {
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileReadStatus::Missing;
        reason = std::strerror(errno);
        return FileReadStatus::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return FileReadStatus::Unreadable;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return FileReadStatus::Unreadable;
        }
        if (n == 0 || !consume(std::string_view(buffer, size_t(n)))) break;
    }
    ::close(fd);
    return FileReadStatus::Ok;
}

bool TextLines::next(std::string_view& line) {
    if (_at >= _text.size()) return false;
    const size_t end = std::min(_text.find('\n', _at), _text.size());
    line = _text.substr(_at, end - _at);
    _at = end + 1;
    return true;
}

std::vector<std::string> splitWords(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        if (space(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !space(text[end])) ++end;
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

std::optional<std::string> FileUtils::readAsset(const std::string& relative, size_t maxBytes) const {
    const std::string full = fullPathForFilename(relative);
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) {
        reportAssetError(relative, "file not found under " + _assetRoot);
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(full, ec)) {  // a folder or a named pipe is never opened
        reportAssetError(relative, "not a regular file");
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

namespace {
std::function<void(int)>& vibrator() {
    static std::function<void(int)> v;
    return v;
}
}  // namespace

void vibrate(int milliseconds) {
    trace::emit("vibrate", trace::Fields().add("ms", milliseconds));
    if (vibrator()) vibrator()(milliseconds);
}

void setVibrator(std::function<void(int)> v) { vibrator() = std::move(v); }

}  // namespace engine
