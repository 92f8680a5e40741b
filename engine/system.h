// System services: files, the writable directory, the log, standard output and the random
// functions the game draws from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ---- files ------------------------------------------------------------------------------

class FileUtils {
public:
    static FileUtils* getInstance();

    // Where the game may write: SDL's preferences path for the game unless the shell set
    // another; always ends with a path separator and exists once asked for. Empty when the
    // player's data folder cannot be made (writableProblem() says why): nothing is then
    // written anywhere, least of all in the working folder.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);
    // Why the writable folder cannot be used (made, entered or written), or empty when it can.
    std::string writableProblem();
    // From now on there is no writable folder (getWritablePath() is empty), for this reason.
    void giveUpWritablePath(const std::string& why);

    // Root of the asset tree; relative asset paths ("res/images/home.jpg") resolve under it.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return _assetRoot; }
    std::string fullPathForFilename(const std::string& relative) const;

    // Plain files (absolute or relative to the working directory). Missing or unreadable
    // files, and files larger than `maxBytes`, read as nothing.
    std::optional<std::string> readFile(const std::string& path, size_t maxBytes = 256u << 20) const;
    // Writes the whole text, atomically: into a temporary file of a unique name beside it
    // (created exclusively, never through a link), synced, renamed over the file, and the
    // folder synced, so that a crash leaves the old text or the new one and two games never
    // write into each other's temporary file. A write under the writable directory is
    // reported to the trace.
    bool writeStringToFile(const std::string& text, const std::string& path);
    // The same, without the trace's "file" line: for files of the shell's own (replays), which
    // are no part of what the game shows.
    bool writeStringToFileUntraced(const std::string& text, const std::string& path);
    // How many files writeStringToFile has written (the browser build saves its storage
    // when this changes).
    unsigned long writtenFiles() const { return _written; }
    bool isFileExist(const std::string& path) const;

    // An asset's bytes, with one asset-error line (file and reason) when it cannot be read.
    std::optional<std::string> readAsset(const std::string& relative, size_t maxBytes = 64u << 20) const;

private:
    std::string _writable;
    std::string _writableError;  // why SDL could not make the data folder
    std::string _assetRoot = ".";
    unsigned long _written = 0;
};

// Replaces a file's content atomically: the text goes into a temporary file of a unique name
// beside it ("NAME.tmp-PID-N-CLOCK", created exclusively, never through a link), which is
// synced, given `mode` and renamed over the file; the folder is synced after. False with
// *error set to the step and the reason; the temporary file is then gone.
bool replaceFile(const std::string& path, const std::string& text, unsigned mode, std::string* error);

// Removes what a killed game left of its own writes in `folder`: files named as replaceFile
// names its temporary files, or "settings.ini." and six letters (the older settings writer's
// names), that are regular files of this user and untouched for over a minute (a live
// writer's are seconds old at most); with `stem`, only the temporary files of that file
// name. How many went.
int removeStaleTemporaries(const std::string& folder, const std::string& stem = "");

// Input quoted for a message: in double quotes, at most `most` characters of it as shown
// (then "..." and how long it was: "abc..." (1000000 bytes)), control bytes, backslashes and
// quotes escaped (\n, \t, \x00, \"), never half of a UTF-8 character, so that a message about
// a huge or binary line stays one short line.
std::string quoted(std::string_view input, size_t most = 80);
// The same without the quotes and the length (for a name inside brackets, say).
std::string excerpt(std::string_view input, size_t most = 80);

// ---- lines and words --------------------------------------------------------------------

// The lines of a text, in order: the pieces between '\n's, a last one only when something
// follows the last '\n' (so "a\n\nb\n" is "a", "", "b" and "" is none). A line keeps any '\r'.
//     engine::TextLines lines(text);
//     for (std::string_view line; lines.next(line);) ...
class TextLines {
public:
    explicit TextLines(std::string_view text) : _text(text) {}
    bool next(std::string_view& line);

private:
    std::string_view _text;
    size_t _at = 0;
};

// The words of a text: its runs of bytes other than space, tab, '\n', '\v', '\f' and '\r'
// (any other byte, a NUL or one of a UTF-8 character, belongs to a word).
std::vector<std::string> splitWords(std::string_view text);

// Reads a small file that must be a regular one, without ever blocking: a named pipe or a
// device in its place is refused, not waited on. `consume` gets the content piece by piece
// and returns false once it has seen enough.
enum class FileReadStatus { Ok, Missing, Unreadable };
FileReadStatus readRegularFile(const std::string& path, const std::function<bool(std::string_view)>& consume,
                               std::string& reason);

// An exclusive lock on a folder, held while the object lives: a read-modify-write of a file
// in it under the lock never loses another process's change. Waits for another holder.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

// One log line and one asset-error trace event naming the file and what is wrong.
void reportAssetError(const std::string& file, const std::string& reason);
// Where asset errors go instead (the asset check lists them); null restores the log and trace.
void setAssetErrorHandler(std::function<void(const std::string& file, const std::string& reason)> handler);

// ---- log and standard output ----------------------------------------------------------

// printf-style diagnostics: to the trace ("log" events), and to standard error unless the
// shell turned that off (a player's terminal stays quiet; asset problems are still said
// there, one line each).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogToStderr(bool on);
// A log line that is always said on standard error too: a problem with the player's own
// files (a count that cannot be read or written).
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style standard output of the game; each line also goes to the trace ("stdout").
void printOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
// When the trace owns standard output, the game's lines appear only in the trace.
void setStdoutToTraceOnly(bool only);

// ---- haptics ----------------------------------------------------------------------------

// A short vibration of the device where it has one ("vibrate" in the trace whether or not):
// the shell sets how (a phone's browser, when the player's settings allow it); none by default.
void vibrate(int milliseconds);
void setVibrator(std::function<void(int milliseconds)> vibrator);

// ---- random numbers -------------------------------------------------------------------

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t arc4random() = 0;
    virtual long lrand48() = 0;  // 0 .. 2^31 - 1
    // The whole state of a deterministic source, so that a replay draws on from where a
    // match began; false for a source that has none to give (the system's, a test's).
    virtual bool saveState(uint64_t (&state)[2]) const {
        (void)state;
        return false;
    }
    virtual bool restoreState(const uint64_t (&state)[2]) {
        (void)state;
        return false;
    }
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
