// Page-scaling benchmark of the print command: the test page printed as jobs of 1, 10 and 100
// pages, each run as its own process. Prints per job the wall and processor time (best of
// several runs), the time per page and the peak memory, then the ratios: whether a long job
// costs no more than its pages at the one-page rate plus one start-up, and whether its peak
// memory stays flat.
// Usage: page_bench [runs] [largest page count]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Sample {
    double wall = 1e30;     // seconds
    double cpu = 1e30;      // user + system seconds
    long peakKb = 0;        // the largest resident set of the runs
    bool ok = true;
};

double Seconds(const timeval &tv)
{
    return tv.tv_sec + tv.tv_usec / 1e6;
}

// Runs the print command once for `pages` pages and folds the run into `s`.
void RunOnce(const char *drvprint, int pages, const std::string &output, Sample *s)
{
    const std::string count = std::to_string(pages);
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        execl(drvprint, drvprint, "-o", output.c_str(), "--pages", count.c_str(), (char *)nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        s->ok = false;
        return;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    s->wall = std::min(s->wall, wall);
    s->cpu = std::min(s->cpu, Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    s->peakKb = std::max(s->peakKb, usage.ru_maxrss);
}

// Time of n pages predicted from one page and the start-up: S + n x (t1 - S).
double Linear(double t1, double startup, int n)
{
    return startup + n * (t1 - startup);
}

}  // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 3;
    const int largest = argc > 2 ? atoi(argv[2]) : 100;
    const int counts[] = {1, 10, largest};
    const std::string output = "/tmp/page_bench." + std::to_string(getpid()) + ".prn";

    Sample samples[3];
    for (int r = 0; r < runs; r++)     // the job sizes take turns, as the machine's load varies
        for (int i = 0; i < 3; i++)
            RunOnce(DRVPRINT_PATH, counts[i], output, &samples[i]);
    unlink(output.c_str());

    printf("print command, test page, best of %d runs\n", runs);
    printf("%6s %10s %10s %12s %12s %10s\n", "pages", "wall s", "cpu s", "wall/page ms",
           "cpu/page ms", "peak MB");
    for (int i = 0; i < 3; i++) {
        const Sample &s = samples[i];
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
        printf("  %-4s start-up %.3f s; %d pages / (S + %d x one page) = %.2f; "
               "%d pages / (%d x 1 page) = %.2f\n",
               what, startup, counts[2], counts[2], t(2) / Linear(t(0), startup, counts[2]),
               counts[2], counts[2], t(2) / (counts[2] * t(0)));
    }
    printf("  peak memory %d pages / 1 page = %.2f, %d pages / 1 page = %.2f\n", counts[1],
           (double)samples[1].peakKb / samples[0].peakKb, counts[2],
           (double)samples[2].peakKb / samples[0].peakKb);
    return 0;
}
