// Page-scaling benchmark of the print command: the test page printed as jobs of 1, 10 and 100
// pages, each run as its own process. Prints per job the wall and processor time (best of
// several runs), the time per page and the peak memory, then the ratios: whether a long job
// costs no more than its pages at the one-page rate plus one start-up, and whether its peak
// memory stays flat.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "bench_run.h"

namespace {

const char kUsage[] =
    "Usage: page_bench [RUNS [PAGES]] [--drvprint PROGRAM]\n"
    "Prints the test page through the print command as jobs of 1, 10 and PAGES pages (default 100,\n"
    "at most 999), RUNS times each (default 3), and prints the best times, the peak memory and how\n"
    "they grow with the job.\n"
    "  --drvprint PROGRAM  the print command (default this build's)\n";

int Usage(FILE *to, int code)
{
    fputs(kUsage, to);
    return code;
}

// Time of n pages predicted from one page and the start-up: S + n x (t1 - S).
double Linear(double t1, double startup, int n)
{
    return startup + n * (t1 - startup);
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 3, largest = 100, numbers = 0;
    std::string drvprint = DRVPRINT_PATH;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-h") || !strcmp(argv[i], "--help"))
            return Usage(stdout, 0);
        if (!strcmp(argv[i], "--drvprint") && i + 1 < argc) {
            drvprint = argv[++i];
            continue;
        }
        const bool ok = numbers == 0   ? ParseNumber(argv[i], 1, 1000, &runs)
                        : numbers == 1 ? ParseNumber(argv[i], 1, 999, &largest)
                                       : false;
        if (!ok)
            return Usage(stderr, 2);
        numbers++;
    }
    const int counts[] = {1, 10, largest};
    const std::string output = "/tmp/page_bench." + std::to_string(getpid()) + ".prn";

    RunSummary samples[3];
    for (int r = 0; r < runs; r++)     // the job sizes take turns, as the machine's load varies
        for (int i = 0; i < 3; i++)
            samples[i].Add(RunProcess({drvprint, "-o", output, "--pages", std::to_string(counts[i])}));
    unlink(output.c_str());

    printf("print command, test page, best of %d runs\n", runs);
    printf("%6s %10s %10s %12s %12s %10s\n", "pages", "wall s", "cpu s", "wall/page ms",
           "cpu/page ms", "peak MB");
    for (int i = 0; i < 3; i++) {
        const RunSummary &s = samples[i];
        if (!s.ok) {
            printf("%6d  the print command failed\n", counts[i]);
            return 1;
        }
        printf("%6d %10.3f %10.3f %12.1f %12.1f %10.1f\n", counts[i], s.wall, s.cpu,
               s.wall / counts[i] * 1e3, s.cpu / counts[i] * 1e3, s.peakKb / 1024.0);
    }

    // Start-up S from the first two sizes: t10 - t1 is nine pages.
    printf("ratios (1.00 = each page costs the same; start-up S taken from 1 and 10 pages)\n");
    for (int k = 0; k < 2; k++) {
        const char *what = k == 0 ? "wall" : "cpu";
        auto t = [&](int i) { return k == 0 ? samples[i].wall : samples[i].cpu; };
        const double perPage = (t(1) - t(0)) / (counts[1] - 1);
        const double startup = t(0) - perPage;
        printf("  %-4s start-up %.3f s, %.1f ms a page; %d pages / (S + %d x one page) = %.2f; "
               "%d pages / (%d x 1 page) = %.2f\n",
               what, startup, perPage * 1e3, counts[2], counts[2],
               t(2) / Linear(t(0), startup, counts[2]), counts[2], counts[2], t(2) / (counts[2] * t(0)));
    }
    printf("  peak memory %d pages / 1 page = %.2f, %d pages / 1 page = %.2f\n", counts[1],
           (double)samples[1].peakKb / samples[0].peakKb, counts[2],
           (double)samples[2].peakKb / samples[0].peakKb);
    return 0;
}
