// The trace writer: every line whole and in order, and a reader slower than the game holds
// the game back instead of the queue growing without end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/trace_writer.h"

namespace {

TEST(TraceWriter, ASlowReaderHoldsTheGameBackAndGetsEveryLineInOrder) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* out = fdopen(fds[1], "w");
    ASSERT_NE(out, nullptr);
    constexpr int kLines = 60000;
    const std::string padding(990, 'x');  // about 1 KB a line, 60 MB in all
    std::atomic<int> given{0};
    std::thread game([&] {
        app::TraceWriter writer(out);
        for (int i = 0; i < kLines; ++i) {
            writer.write("{\"n\":" + std::to_string(i) + ",\"pad\":\"" + padding + "\"}");
            given = i + 1;
        }
    });
    // Nobody reads yet: the game stops once the queue is full, far short of 60 MB.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int before = given;
    EXPECT_GT(before, 1000);
    EXPECT_LT(before, 34500) << "16 MB queued, 16 MB being written, and the pipe's own buffer";

    std::string text;
    char buf[1 << 16];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    game.join();
    close(fds[0]);
    EXPECT_EQ(given, kLines);
    size_t start = 0;
    int expected = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line is whole";
        const std::string line = text.substr(start, end - start);
        ASSERT_EQ(line.rfind("{\"n\":" + std::to_string(expected) + ",", 0), 0u) << line.substr(0, 40);
        ASSERT_EQ(line.size(), 5 + std::to_string(expected).size() + 8 + padding.size() + 2)
            << "line " << expected << " is whole";
        ++expected;
        start = end + 1;
    }
    EXPECT_EQ(expected, kLines);
}

// A trace file has its space set aside ahead while it is written, never its size: a reader
// sees the lines written so far and nothing after them, a file already holding text keeps
// it, and once closed the file takes no more room than its bytes.
TEST(TraceWriter, AFileGrowsByItsLinesAndGivesBackTheRoomSetAside) {
    const char* tmp = std::getenv("TEST_TMPDIR");
    const std::filesystem::path path =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("tf-trace-writer-" + std::to_string(getpid()) + ".jsonl");
    for (const bool appended : {false, true}) {
        SCOPED_TRACE(appended ? "appended to a file" : "a new file");
        std::filesystem::remove(path);
        if (appended) std::ofstream(path) << "{\"before\":1}\n";
        FILE* out = std::fopen(path.c_str(), appended ? "a" : "w");
        ASSERT_NE(out, nullptr);
        std::string expected = appended ? "{\"before\":1}\n" : "";
        {
            app::TraceWriter writer(out);
            const std::string padding(1000, 'y');
            for (int i = 0; i < 3000; ++i) {  // 3 MB
                const std::string line = "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + padding + "\"}";
                writer.write(line);
                expected += line + '\n';
                if (i == 1500) {
                    // Half way: the file holds whole lines, no more than were given.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    std::ifstream so_far(path, std::ios::binary);
                    std::stringstream text;
                    text << so_far.rdbuf();
                    EXPECT_TRUE(expected.rfind(text.str(), 0) == 0 && text.str().back() == '\n')
                        << "the first " << text.str().size() << " bytes of " << expected.size();
                }
            }
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(text.str() == expected)
            << "the file holds " << text.str().size() << " bytes, " << expected.size() << " written";
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_LT(st.st_blocks * 512, st.st_size + (1 << 20)) << "the 4 MB set aside are given back";
    }
    std::filesystem::remove(path);
}

// Lines given together go out together: a burst of short lines (a millisecond of a traced
// headless fight) takes a handful of write() calls, each of whole lines. A socket of packets
// keeps each write() apart for the reader.
TEST(TraceWriter, LinesGoOutManyToAWriteAndEachWriteEndsALine) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    constexpr int kLines = 2000;
    std::string text;
    int writes = 0;
    bool eachEndsALine = true;
    std::thread reader([&] {
        char buf[1 << 17];
        for (ssize_t n; (n = recv(fds[0], buf, sizeof buf, 0)) > 0; ++writes) {
            eachEndsALine = eachEndsALine && buf[n - 1] == '\n';
            text.append(buf, size_t(n));
        }
    });
    {
        app::TraceWriter writer(fdopen(fds[1], "w"));
        for (int i = 0; i < kLines; ++i) writer.write("{\"n\":" + std::to_string(i) + "}");
    }
    reader.join();
    EXPECT_TRUE(eachEndsALine);
    close(fds[0]);
    std::string expected;
    for (int i = 0; i < kLines; ++i) expected += "{\"n\":" + std::to_string(i) + "}\n";
    EXPECT_EQ(text, expected);
    EXPECT_LE(writes, 20) << "lines are written one by one";
}

// A run ended by a signal (timeout's TERM, a Ctrl-C, an abort) still writes the lines it had
// queued, then ends by that signal as it would have.
TEST(TraceWriter, ASignalThatEndsTheRunLetsTheQueuedLinesOutFirst) {
    for (int sig : {SIGTERM, SIGINT, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            app::TraceWriter writer(fdopen(fds[1], "w"));
            for (int i = 0; i < 2000; ++i) writer.write("{\"n\":" + std::to_string(i) + "}");
            raise(sig);  // well within the millisecond the writer may wait
            _exit(0);
        }
        close(fds[1]);
        std::string text;
        char buf[1 << 16];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        size_t lines = 0;
        for (char c : text) lines += c == '\n';
        EXPECT_EQ(lines, 2000u);
        EXPECT_EQ(text.substr(text.size() - 11), "{\"n\":1999}\n");
    }
}

}  // namespace
