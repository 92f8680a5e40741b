// The console report of the benchmark library, coloured only on a terminal (a custom reporter
// otherwise colours a log file or a pipe).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class TerminalAwareReporter : public benchmark::ConsoleReporter {
public:
    TerminalAwareReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
};

// Keeps every repetition's real time per iteration (seconds), by benchmark, for a verdict on
// the median of the repetitions.
class MedianReporter : public TerminalAwareReporter {
public:
    std::map<std::string, std::vector<double>> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                perIteration[r.benchmark_name().substr(0, r.benchmark_name().find('/'))].push_back(
                    r.real_accumulated_time / double(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    // Zero when the benchmark did not run (filtered out, or skipped with an error).
    double median(const std::string& name) {
        std::vector<double> v = perIteration[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};
