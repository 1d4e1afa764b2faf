// The print command against Ghostscript: the built-in test page printed by drvprint, and the same
// page (a PDF of it) printed by Ghostscript's pxlcolor device at 600 dpi, each as its own
// process, taking turns. Prints each side's best wall and processor time, its peak memory and
// job size, and the ratios drvprint / pxlcolor.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bench_run.h"

namespace {

// Main checks its inputs first, so a missing PDF or Ghostscript ends the program before anything
// is timed. It then starts the two programs in alternation through RunProcess and folds each
// result into that side's RunSummary. Each side writes to one job path, named after this process's
// id and reused in every round, so the sizes shown are those of the last round. If either summary
// is not ok, an error replaces the table.
const char kUsage[] =
    "Usage: print_bench [RUNS] [--pdf FILE] [--gs PROGRAM] [--drvprint PROGRAM]\n"
    "Prints the test page RUNS times (default 9) through the print command and through\n"
    "Ghostscript's pxlcolor device (600 dpi) from the page's PDF, taking turns, and prints the\n"
    "best times, the peak memory and the ratios print command / pxlcolor.\n"
    "  --pdf FILE          the test page as PDF (default %s)\n"
    "  --gs PROGRAM        Ghostscript (default gs, found on PATH)\n"
    "  --drvprint PROGRAM  the print command (default this build's)\n";

// The text is itself the printf format: its one %s takes the default PDF path, and a literal
// percent sign added to it would have to be doubled.
int Usage(FILE *to, int code)
{
    fprintf(to, kUsage, BENCH_PAGE_PDF);
    return code;
}

// A failed stat gives -1, distinct from an empty file's 0; main's <= 0 test refuses both.
long long FileSize(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// The first line a program prints, or "" (Ghostscript's version).
std::string FirstLine(const std::string &command)
{
    std::string line;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[128];
        if (fgets(buf, sizeof buf, p))
            line = buf;
        // The exit status is ignored, so the output alone decides: a program that cannot start
        // prints nothing and gives "".
        pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 9, numbers = 0;
    std::string pdf = BENCH_PAGE_PDF, gs = "gs", drvprint = DRVPRINT_PATH;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help")
            return Usage(stdout, 0);
        // Null for anything but the three options, which sends the argument on to be read as the
        // run count. The count may appear once: with "5 7", 5 is taken and 7 gives the usage text,
        // as does an option in last place with no value.
        std::string *value = a == "--pdf" ? &pdf : a == "--gs" ? &gs : a == "--drvprint" ? &drvprint : nullptr;
        if (value && i + 1 < argc)
            *value = argv[++i];
        else if (value || numbers++ > 0 || !ParseNumber(argv[i], 1, 1000, &runs))
            return Usage(stderr, 2);
    }
    if (FileSize(pdf) <= 0) {
        fprintf(stderr, "print_bench: the test page's PDF '%s' cannot be read (--pdf FILE)\n", pdf.c_str());
        return 1;
    }
    // The quotes keep a path with spaces one shell word.
    const std::string version = FirstLine("'" + gs + "' --version 2>/dev/null");
    if (version.empty()) {
        fprintf(stderr, "print_bench: Ghostscript '%s' cannot be run (tools/install-deps.sh installs it)\n",
                gs.c_str());
        return 1;
    }

    const std::string stem = "/tmp/print_bench." + std::to_string(getpid());
    const std::string ourJob = stem + ".prn", gsJob = stem + ".pxl";
    RunSummary ours, theirs;
    for (int r = 0; r < runs; r++) {   // the two take turns, as the machine's load varies
        ours.Add(RunProcess({drvprint, "-o", ourJob}));
        // Without -dBATCH Ghostscript would wait at its prompt after the page.
        theirs.Add(RunProcess({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pxlcolor", "-r600",
                               "-sOutputFile=" + gsJob, pdf}));
    }
    // The sizes must be taken before the files are removed.
    const long long ourBytes = FileSize(ourJob), gsBytes = FileSize(gsJob);
    unlink(ourJob.c_str());
    unlink(gsJob.c_str());
    if (!ours.ok || !theirs.ok) {
        fprintf(stderr, "print_bench: %s failed\n", ours.ok ? "Ghostscript" : "the print command");
        return 1;
    }

    printf("test page: print command vs Ghostscript %s pxlcolor (600 dpi), best of %d runs taking turns\n",
           version.c_str(), runs);
    printf("%-14s %8s %8s %9s %9s\n", "", "wall s", "cpu s", "peak MB", "job KB");
    printf("%-14s %8.3f %8.3f %9.1f %9.1f\n", "print command", ours.wall, ours.cpu, ours.peakKb / 1024.0,
           ourBytes / 1024.0);
    printf("%-14s %8.3f %8.3f %9.1f %9.1f\n", "pxlcolor", theirs.wall, theirs.cpu, theirs.peakKb / 1024.0,
           gsBytes / 1024.0);
    // Below 1 favours the print command: 0.5 s against 2.0 s gives 0.25. The casts keep the
    // integer counts from dividing as integers.
    printf("%-14s %8.2f %8.2f %9.2f %9.2f\n", "ratio", ours.wall / theirs.wall, ours.cpu / theirs.cpu,
           (double)ours.peakKb / theirs.peakKb, (double)ourBytes / gsBytes);
    return 0;
}
