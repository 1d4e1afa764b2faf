/*
 * Measures work in two ways: a child process through fork, exec and wait4, and a function called
 * in this process through its processor clock. RunSummary::Add folds RunProcess results into
 * running extremes, so their order does not matter. ParseNumber writes its result only on success.
 */
#include "bench_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace {

double Seconds(const timeval &tv)
{
    return tv.tv_sec + tv.tv_usec / 1e6;
}

}  // namespace

ProcessRun RunProcess(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    // execvp needs the closing null; the pointers borrow argv's strings.
    args.push_back(nullptr);
    ProcessRun run;
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execvp(args[0], args.data());
        // Reached only when execvp fails; _exit skips the parent's exit handlers and buffered
        // output copied by fork, and 127 leaves run.ok false.
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    // On failure the times stay 0, so check ok before using them.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    clock_gettime(CLOCK_MONOTONIC, &end);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.wall = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.peakKb = usage.ru_maxrss;
    return run;
}

bool ParseNumber(const char *text, int lo, int hi, int *value)
{
    // strtol alone would accept leading blanks and signs.
    if (!text || *text < '0' || *text > '9')
        return false;
    char *end = nullptr;
    const long n = strtol(text, &end, 10);
    if (*end || n < lo || n > hi)
        return false;
    *value = (int)n;
    return true;
}

void RunSummary::Add(const ProcessRun &run)
{
    ok = ok && run.ok;
    wall = std::min(wall, run.wall);
    cpu = std::min(cpu, run.cpu);
    peakKb = std::max(peakKb, run.peakKb);
}

namespace {

double ProcessSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

double BestSeconds(int batches, const std::function<void()> &call)
{
    int n = 1;
    // Doubling also follows the last trial: if 8 calls take 0.06 s, n ends at 16 and each batch
    // lasts about 0.12 s.
    for (double took = 0; took < 0.05; n *= 2) {
        double start = ProcessSeconds();
        for (int i = 0; i < n; i++)
            call();
        took = ProcessSeconds() - start;
    }
    double best = 1e30;
    for (int b = 0; b < batches; b++) {
        double start = ProcessSeconds();
        for (int i = 0; i < n; i++)
            call();
        best = std::min(best, (ProcessSeconds() - start) / n);
    }
    return best;
}
