// Writes the trace's lines to a file from a thread of its own, so that a traced frame costs
// the game little more than building its lines.
//
// Every millisecond the writer takes all the whole lines that wait and writes them in one
// write(): a hung game keeps its trace up to its last line, and a killed one up to that last
// millisecond (in a game at 60 frames a second, the frame being played at most); a kill during
// the write may cut the line at the kernel's stop, never one before it. One ended by a signal
// (TERM, INT, HUP, QUIT, ABRT) with no handler of its own first lets the writer write what
// waits. A reader slower than the game holds it back once 16 MB wait besides those being
// written. close() (or the destructor) writes what is left.
//
// A trace in a file of its own has its disk space set aside ahead, 4 MB at a time (the file's
// size and bytes stay those written): a traced fight writes some 80 KB a second, and a file
// system that finds room for each page as it comes spends twice as long on the write. close()
// gives back what was not used; a killed game leaves it set aside until the file is written
// anew or removed. A game that makes lines faster than that (a headless run: some 300 KB a
// millisecond) writes to such a file itself once 64 KB wait: the lines are still in its own
// cache, where the writer would have to fetch them, and a file never holds a writer back as
// a slow reader does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app {

class TraceWriter {
public:
    // Takes over the file (closing it on close()).
    explicit TraceWriter(FILE* file);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Queues one line (without its newline).
    void write(const std::string& line);
    // Writes everything queued and closes the file; later writes are dropped.
    void close();
    // From a signal that ends the program: waits (briefly) until what is queued is written.
    void flushForSignal();

private:
    void run();
    void drain(const std::string& batch);
    void setAsideFor(size_t bytes);

    FILE* _file;
    std::mutex _mutex;
    std::mutex _writing;               // held while a batch is written: batches go out in queue order
    std::condition_variable _wake;     // the writer: lines are waiting, or closing
    std::condition_variable _drained;  // the game: the queue has room again
    std::string _pending;              // whole lines with their newlines, in order
    bool _closing = false;
    std::atomic<bool> _flushWanted{false}, _flushDone{false};
    std::vector<int> _handled;  // the signals whose handler this writer installed
    // The space set aside (a regular file, not a standard stream): up to which offset, and
    // where the writes have come to (the writer thread's own).
    bool _fileOfItsOwn = false;  // a regular file, not a standard stream (set once)
    bool _setsAside = false;
    long long _setAsideTo = 0, _end = 0;
    std::thread _thread;
};

}  // namespace app
