#include "app/trace_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string_view>

namespace app {

namespace {
// A build without threads (the browser's) writes each line as it comes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#define TF_TRACE_SIGNALS 1
#endif

// How long a line may wait: short beside a frame (16 ms), long enough that the game never
// has to wake the writer.
constexpr auto kLatency = std::chrono::milliseconds(1);
// What may wait at most: a reader slower than the game (a pipe into a pager) holds the game
// back, as a plain write would, instead of the queue taking all memory.
constexpr size_t kMaxPending = 16u << 20;
// Setting file space aside (Linux's fallocate; the browser's file system has none).
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(FALLOC_FL_KEEP_SIZE)
#define TF_TRACE_SET_ASIDE 1
#endif
// How much file space is set aside at a time.
constexpr long long kSetAsideStep = 4ll << 20;
// What may wait for a file before the game writes it itself.
constexpr size_t kWriteItself = 64u << 10;

#ifdef TF_TRACE_SIGNALS
// Signals that end the program (a tester's Ctrl-C, timeout's TERM, an assertion's abort):
// their default action is taken only once the writer has written what waits.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT};
std::atomic<TraceWriter*> g_active{nullptr};

extern "C" void writeTraceThenDie(int sig) {
    if (TraceWriter* writer = g_active.load()) writer->flushForSignal();
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(sig, &plain, nullptr);
    raise(sig);
}

sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndSignals) sigaddset(&set, sig);
    return set;
}
#endif

void writeWhole(int fd, std::string_view line) {
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk or a closed pipe: the trace stops, the game goes on
        done += size_t(n);
    }
}
}  // namespace

TraceWriter::TraceWriter(FILE* file) : _file(file) {
    std::fflush(_file);
#ifdef TF_TRACE_SET_ASIDE
    // Not a standard stream (one shared with the game's other output) and not a pipe.
    struct stat st {};
    const int fd = fileno(_file);
    if (fd > STDERR_FILENO && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        _fileOfItsOwn = _setsAside = true;
        _end = _setAsideTo = std::max<long long>(st.st_size, lseek(fd, 0, SEEK_CUR));
    }
#endif
#ifdef TF_TRACE_SIGNALS
    // The writer never takes these signals itself: it is the one that must go on writing.
    const sigset_t blocked = endSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    _thread = std::thread([this] {
#ifdef __linux__
        pthread_setname_np(pthread_self(), "trace writer");  // as profilers show it
#endif
        run();
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    g_active = this;
    // Only where nobody else answers the signal (the window's library turns Ctrl-C into a
    // quit, which closes the trace as usual).
    for (int sig : kEndSignals) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = writeTraceThenDie;
        sigemptyset(&ours.sa_mask);
        if (sigaction(sig, &ours, nullptr) == 0) _handled.push_back(sig);
    }
#endif
}

// Called from a signal handler: only atomics and sleeps. Gives the writer a tenth of a second
// at most (a game stopped while holding the queue's lock cannot hand over its last lines).
void TraceWriter::flushForSignal() {
    if (!kThreads) return;
    _flushWanted = true;
    const timespec tick{0, 1000000};
    for (int i = 0; i < 100 && !_flushDone; ++i) nanosleep(&tick, nullptr);
}

TraceWriter::~TraceWriter() { close(); }

void TraceWriter::write(const std::string& line) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_pending.size() > kMaxPending) {
        _wake.notify_one();
        _drained.wait(lock, [this] { return _pending.size() <= kMaxPending || _closing; });
    }
    if (_closing) return;
    _pending += line;
    _pending += '\n';
    if (_fileOfItsOwn && _pending.size() >= kWriteItself) {
        std::lock_guard<std::mutex> writing(_writing);  // after the batch the writer has taken
        drain(_pending);
        _pending.clear();
        return;
    }
    if (!kThreads) {  // written at once, by the game's own thread
        drain(_pending);
        _pending.clear();
    }
}

void TraceWriter::close() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_closing) return;
        _closing = true;
    }
#ifdef TF_TRACE_SIGNALS
    for (int sig : _handled) {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigaction(sig, &plain, nullptr);
    }
    TraceWriter* self = this;
    g_active.compare_exchange_strong(self, nullptr);
#endif
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
#ifdef TF_TRACE_SET_ASIDE
    // The space set aside past the end goes back: the file cut at its own size.
    struct stat st {};
    if (_setAsideTo > _end && fstat(fileno(_file), &st) == 0)
        while (ftruncate(fileno(_file), st.st_size) != 0 && errno == EINTR) {
        }
#endif
    std::fclose(_file);
    _file = nullptr;
}

void TraceWriter::run() {
    // The two buffers swap places, so that neither side allocates once they have grown.
    std::string batch;
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        _wake.wait_for(lock, kLatency, [this] { return _closing || _pending.size() > kMaxPending; });
        batch.swap(_pending);
        const bool last = _closing;
        std::unique_lock<std::mutex> writing(_writing);  // before any later batch
        lock.unlock();
        _drained.notify_all();
        drain(batch);
        writing.unlock();
        batch.clear();
        lock.lock();
        if (_flushWanted && _pending.empty()) _flushDone = true;
        if (last && _pending.empty()) return;
    }
}

// The whole batch in one write: whole lines, in order. A kill during it may leave the line at
// the kernel's cut unfinished (Linux stops a write to a file between two pages for a kill);
// the lines before it are whole.
void TraceWriter::drain(const std::string& batch) {
    if (batch.empty()) return;
    setAsideFor(batch.size());
    writeWhole(fileno(_file), batch);
    _end += (long long)batch.size();
}

void TraceWriter::setAsideFor(size_t bytes) {
#ifdef TF_TRACE_SET_ASIDE
    if (!_setsAside || _end + (long long)bytes <= _setAsideTo) return;
    const long long to = (_end + (long long)bytes + kSetAsideStep - 1) / kSetAsideStep * kSetAsideStep;
    // A file system that cannot (or a full disk) writes as it would have.
    if (fallocate(fileno(_file), FALLOC_FL_KEEP_SIZE, _setAsideTo, to - _setAsideTo) == 0) _setAsideTo = to;
    else _setsAside = false;
#else
    (void)bytes;
#endif
}

}  // namespace app
