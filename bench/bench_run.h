// What the benchmarks share: a program timed as its own process (wall clock, and the processor
// time and peak memory the kernel counts for it), and strict reading of their command lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProcessRun {
    double wall = 0;    // seconds
    double cpu = 0;     // user + system seconds
    long peakKb = 0;    // largest resident set
    bool ok = false;    // ran and exited with 0
};

// Runs argv[0] (a path, or a command found on PATH) with its arguments, its standard output thrown away, and waits for it.
ProcessRun RunProcess(const std::vector<std::string> &argv);

// A whole decimal number from lo to hi; false for anything else ("", "3x", "--help", "0").
bool ParseNumber(const char *text, int lo, int hi, int *value);

// The best (smallest) times and the largest peak of a series of runs of one program.
struct RunSummary {
    double wall = 1e30;
    double cpu = 1e30;
    long peakKb = 0;
    bool ok = true;
    void Add(const ProcessRun &run);
};

// The best (smallest) processor time of one call over `batches` batches, each run long enough to
// be measured: a busy machine does not count.
double BestSeconds(int batches, const std::function<void()> &call);
