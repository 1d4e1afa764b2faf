// Jobs at once: the test page printed on eight printers with settings of their own, as a print
// server renders the jobs of several printers in one process, each device context on its own
// thread; against the same eight jobs printed one after another (the reference). Each way runs
// as its own process, the ways taking turns; the driver's libraries stay loaded, as a spooler
// keeps them. Prints each way's best time for the eight jobs, its process's processor time and
// peak memory, and the ratios to the reference.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <plat/platform.h>

#include "bench_run.h"
#include "server_jobs.h"

namespace {

const char kUsage[] =
    "Usage: jobs_at_once_bench [RUNS]\n"
    "Prints eight jobs of eight printers one after another and all at once (a thread each), each\n"
    "way in a process of its own, RUNS times (default 5) taking turns, and prints the best time of\n"
    "the eight jobs, the processor time and peak memory of the process, and the ratios at once /\n"
    "one after another.\n";

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// One way in this process: the printers set up, a job printed to warm the libraries, then the
// eight jobs timed; the seconds go into `timeFile`. The exit code.
int RunWay(bool atOnce, const std::string &timeFile)
{
    char dir[] = "/tmp/jobs-at-once-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    PlatSetConfig("WINPLAT_SPOOL_DIR", dir);
    std::vector<std::vector<BYTE>> devmodes;
    std::string error;
    // The driver's libraries stay loaded between device contexts, as a spooler keeps them.
    std::vector<HMODULE> kept;
    for (const char *name : {"TQDRLAVX.DLL", "TQDRLAVC.DLL", "TQDRLAVU.DLL"}) {
        WCHAR path[MAX_PATH * 2];
        PlatToWindowsPath((std::string(TQ_DRIVER_DIR) + "/" + name).c_str(), path, ARRAYSIZE(path));
        kept.push_back(LoadLibraryW(path));
    }
    bool ok = SetUpServerPrinters(TQ_DRIVER_DIR, &devmodes, &error) &&
              PrintServerJob(0, devmodes[0], std::string(dir) + "/warm.prn");
    std::vector<bool> printed(kServerJobCount);
    auto job = [&](int i) {
        printed[i] = PrintServerJob(i, devmodes[i], std::string(dir) + "/job" + std::to_string(i) + ".prn");
    };
    double start = Now();
    if (ok && atOnce)
        AtOnce(kServerJobCount, job);
    else
        for (int i = 0; ok && i < kServerJobCount; i++)
            job(i);
    double seconds = Now() - start;
    for (int i = 0; i < kServerJobCount; i++)
        ok = ok && printed[i];
    for (HMODULE m : kept)
        if (m)
            FreeLibrary(m);
    std::string rm = std::string("rm -rf '") + dir + "'";
    if (system(rm.c_str()) != 0 || !ok) {
        fprintf(stderr, "jobs_at_once_bench: %s\n", error.empty() ? "a job could not be printed" : error.c_str());
        return 1;
    }
    FILE *f = fopen(timeFile.c_str(), "w");
    if (!f)
        return 1;
    fprintf(f, "%.9f\n", seconds);
    return fclose(f) == 0 ? 0 : 1;
}

struct Way {
    const char *name;
    const char *flag;
    RunSummary process;
    double jobs = 1e30;   // the eight jobs alone, best
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && (!strcmp(argv[1], "--way-at-once") || !strcmp(argv[1], "--way-serial")))
        return RunWay(!strcmp(argv[1], "--way-at-once"), argv[3]);
    int runs = 5;
    if (argc > 2 || (argc == 2 && !ParseNumber(argv[1], 1, 1000, &runs))) {
        fputs(kUsage, argc == 2 && (!strcmp(argv[1], "-h") || !strcmp(argv[1], "--help")) ? stdout : stderr);
        return argc == 2 && (!strcmp(argv[1], "-h") || !strcmp(argv[1], "--help")) ? 0 : 2;
    }
    const std::string timeFile = "/tmp/jobs_at_once_bench." + std::to_string(getpid());
    Way ways[2] = {{"eight jobs one after another (reference)", "--way-serial", {}, 1e30},
                   {"eight jobs at once, a thread each", "--way-at-once", {}, 1e30}};
    for (int r = 0; r < runs; r++)
        for (Way &w : ways) {
            ProcessRun run = RunProcess({"/proc/self/exe", w.flag, "-", timeFile});
            double seconds = 0;
            FILE *f = run.ok ? fopen(timeFile.c_str(), "r") : nullptr;
            run.ok = f && fscanf(f, "%lf", &seconds) == 1;
            if (f)
                fclose(f);
            w.process.Add(run);
            if (run.ok && seconds < w.jobs)
                w.jobs = seconds;
        }
    unlink(timeFile.c_str());
    if (!ways[0].process.ok || !ways[1].process.ok) {
        fprintf(stderr, "jobs_at_once_bench: a run failed\n");
        return 1;
    }
    printf("%-44s %10s %7s %10s %7s %11s %7s\n", "", "8 jobs", "ratio", "process", "ratio", "peak", "ratio");
    for (const Way &w : ways)
        printf("%-44s %7.0f ms %6.2fx %6.0f ms cpu %5.2fx %8ld KB %6.2fx\n", w.name, w.jobs * 1e3,
               w.jobs / ways[0].jobs, w.process.cpu * 1e3, w.process.cpu / ways[0].process.cpu, w.process.peakKb,
               (double)w.process.peakKb / ways[0].process.peakKb);
    return 0;
}
