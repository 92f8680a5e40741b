// System services: files, the writable directory, the log, standard output and the random
// functions the game draws from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// ---- files ------------------------------------------------------------------------------

class FileUtils {
public:
    static FileUtils* getInstance();

    // Where the game may write: SDL's preferences path for the game unless the shell set
    // another; always ends with a path separator and exists once asked for.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // Root of the asset tree; relative asset paths ("res/images/home.jpg") resolve under it.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return _assetRoot; }
    std::string fullPathForFilename(const std::string& relative) const;

    // Plain files (absolute or relative to the working directory). Missing or unreadable
    // files read as nothing.
    std::optional<std::string> readFile(const std::string& path, size_t maxBytes = 256u << 20) const;
    std::string getStringFromFile(const std::string& path) const { return readFile(path).value_or(""); }
    // Writes the whole text (via a temporary file and a rename, so a crash never leaves half a
    // file); a write under the writable directory is reported to the trace.
    bool writeStringToFile(const std::string& text, const std::string& path);
    // How many files writeStringToFile has written (the browser build saves its storage
    // when this changes).
    unsigned long writtenFiles() const { return _written; }
    bool isFileExist(const std::string& path) const;

    // An asset's bytes, with one asset-error line (file and reason) when it cannot be read.
    std::optional<std::string> readAsset(const std::string& relative, size_t maxBytes = 64u << 20) const;

private:
    std::string _writable;
    std::string _assetRoot = ".";
    unsigned long _written = 0;
};

// One log line and one asset-error trace event naming the file and what is wrong.
void reportAssetError(const std::string& file, const std::string& reason);

// ---- log and standard output ----------------------------------------------------------

// printf-style diagnostics: to standard error and the trace ("log" events).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style standard output of the game; each line also goes to the trace ("stdout").
void printOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
// When the trace owns standard output, the game's lines appear only in the trace.
void setStdoutToTraceOnly(bool only);

// ---- random numbers -------------------------------------------------------------------

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t arc4random() = 0;
    virtual long lrand48() = 0;  // 0 .. 2^31 - 1
};

// The system library's generators (the default).
std::unique_ptr<RandomSource> makeSystemRandom();
// Deterministic generators: the same seed gives the same draws on every machine.
std::unique_ptr<RandomSource> makeSeededRandom(uint64_t seed);
// Replaces the source the game draws from; null restores the system's.
void setRandomSource(std::unique_ptr<RandomSource> source);
RandomSource& randomSource();

uint32_t arc4random();
long lrand48();

}  // namespace engine
