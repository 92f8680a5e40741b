// The console report of the benchmark library, coloured only on a terminal (a custom reporter
// otherwise colours a log file or a pipe).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

class TerminalAwareReporter : public benchmark::ConsoleReporter {
public:
    TerminalAwareReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
};
