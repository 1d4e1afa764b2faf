// Benchmark of the JPEG encoder against libjpeg-turbo: the same generated pictures, quality,
// sampling and standard tables (integer DCT, no table optimisation). Prints per case the time
// ratio (one encoding pass, ours / libjpeg-turbo, best processor time of several runs), the
// ratio of the renderer's measure-then-encode calls, the size ratio and the PSNR difference.
#include "bench_run.h"
#include "jpeg_testutil.h"
#include "jpeg_kernels.h"

#include <algorithm>
#include <functional>
#include <stdlib.h>
#include <time.h>

namespace {

using namespace jpegtest;

const char kUsage[] =
    "Usage: jpeg_bench [RUNS [PATH [CASE]]]\n"
    "Encodes each case RUNS times (default 7) with the JPEG encoder and with libjpeg-turbo and\n"
    "prints the time, size and PSNR ratios. With PATH (ours, measure, reference, or a kernel set:\n"
    "plain, SSE2, AVX2) each case, or only case CASE (0 to 5), is encoded once by that path alone,\n"
    "for profilers (valgrind --tool=callgrind, perf).\n";

// The paths RunOnce knows.
bool IsPath(const char *name)
{
    for (const char *known : {"ours", "measure", "reference"})
        if (strcmp(name, known) == 0)
            return true;
    for (INT isa = 0; isa < JPEG_ISA_next; isa++)
        if (strcmp(name, JpegIsaName((JpegIsa)isa)) == 0)
            return true;
    return false;
}

// The thread's processor time of one piece of work: on a loaded machine the time the thread
// waits for a processor would swamp the differences measured here.
double Seconds(const std::function<void()> &work)
{
    timespec start, end;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Best time of each piece of work over the runs; the pieces take turns, so that a change in
// the machine's load meets all of them alike.
std::vector<double> BestSeconds(int runs, const std::vector<std::function<void()>> &work)
{
    std::vector<double> best(work.size(), 1e30);
    for (int i = 0; i < runs; i++)
        for (size_t w = 0; w < work.size(); w++)
            best[w] = std::min(best[w], Seconds(work[w]));
    return best;
}

struct Scenario {
    const char *name;
    const Picture *pic;
    WORD bitsPerPixel;
    BYTE quality;
    BYTE sampling;
};

const char *SamplingName(BYTE sampling)
{
    return sampling == 0 ? "4:2:0" : sampling == 1 ? "4:2:2" : "4:4:4";
}

// One encoding pass into a buffer of the stream's size, as the second call of a job.
void EncodeInto(const JpegEncodeParams &params, std::vector<BYTE> &out)
{
    JpegEncodeParams p = params;
    p.pOutput = out.data();
    p.cbCount = (DWORD)out.size();
    Jpeg_EncodeStart(&p, JPEG_MODE_ENCODE);
}

void Run(const Scenario &s, int runs)
{
    const Bitmap bmp = Pack(*s.pic, s.bitsPerPixel, s.bitsPerPixel == 8 ? 0 : 1);
    const JpegEncodeParams params = MakeParams(bmp, s.quality, s.sampling);

    const std::vector<BYTE> ours = EncodeOurs(Jpeg_EncodeStart, params);
    const std::vector<BYTE> reference = EncodeReference(*s.pic, s.quality, s.sampling);
    if (ours.empty() || reference.empty()) {
        printf("%-24s encoding failed\n", s.name);
        return;
    }

    std::vector<BYTE> out(ours.size());
    const std::vector<double> best = BestSeconds(runs, {
        [&] { EncodeInto(params, out); },
        [&] { EncodeOurs(Jpeg_EncodeStart, params); },
        [&] { EncodeReference(*s.pic, s.quality, s.sampling, reference.size() * 2); },
    });
    const double tEncode = best[0], tBoth = best[1], tReference = best[2];

    const Decoded a = DecodeReference(ours);
    const Decoded b = DecodeReference(reference);
    const double psnrOurs = Psnr(bmp.seen, a.pic), psnrReference = Psnr(*s.pic, b.pic);
    printf("%-24s %4ux%-4u q%-3u %s %7.2f %7.2f %7.2f   %5.2f   %5.2f   %6.4f %+6.2f\n", s.name,
           s.pic->width, s.pic->height, s.quality, SamplingName(s.sampling), tEncode * 1e3,
           tBoth * 1e3, tReference * 1e3, tEncode / tReference, tBoth / tReference,
           (double)ours.size() / reference.size(), psnrOurs - psnrReference);
}

// One pass of one path for a profiler.
void RunOnce(const Scenario &s, const char *path)
{
    const Bitmap bmp = Pack(*s.pic, s.bitsPerPixel, s.bitsPerPixel == 8 ? 0 : 1);
    const JpegEncodeParams params = MakeParams(bmp, s.quality, s.sampling);
    if (strcmp(path, "reference") == 0) {
        EncodeReference(*s.pic, s.quality, s.sampling, (size_t)s.pic->width * s.pic->height);
        return;
    }
    for (INT isa = 0; isa < JPEG_ISA_next; isa++)
        if (strcmp(path, JpegIsaName((JpegIsa)isa)) == 0)
            JpegSetIsa((JpegIsa)isa);
    if (strcmp(path, "measure") == 0) {
        EncodeOurs(Jpeg_EncodeStart, params);
        return;
    }
    std::vector<BYTE> out((size_t)s.pic->width * s.pic->height * 3 + 4096);
    EncodeInto(params, out);
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 7, only = -1;
    if (argc > 1 && (!strcmp(argv[1], "-h") || !strcmp(argv[1], "--help"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 4 || (argc > 1 && !ParseNumber(argv[1], 1, 10000, &runs)) || (argc > 2 && !IsPath(argv[2])) ||
        (argc > 3 && !ParseNumber(argv[3], 0, 5, &only))) {
        fputs(kUsage, stderr);
        return 2;
    }
    const Picture page = MakePage(2480, 3508);
    const Picture photo = MakePhoto(1280, 960);
    const Picture gray = ToGray(photo);
    const Scenario scenarios[] = {
        {"page 300 dpi A4, 24 bpp", &page, 24, 85, JPEG_SAMPLING_420},
        {"photo, 24 bpp", &photo, 24, 90, JPEG_SAMPLING_420},
        {"photo, 24 bpp", &photo, 24, 90, JPEG_SAMPLING_444},
        {"photo, 24 bpp", &photo, 24, 75, JPEG_SAMPLING_422},
        {"photo, 24 bpp", &photo, 24, 95, JPEG_SAMPLING_420},
        {"photo, 8 bpp gray", &gray, 8, 90, JPEG_SAMPLING_420},
    };
    static_assert(ARRAYSIZE(scenarios) == 6, "the usage names cases 0 to 5");
    if (argc > 2) {
        for (int i = 0; i < (int)ARRAYSIZE(scenarios); i++)
            if (only < 0 || only == i)
                RunOnce(scenarios[i], argv[2]);
        return 0;
    }
    printf("JPEG encoder (%s) vs libjpeg-turbo %d, best of %d runs; processor times in ms\n",
           JpegIsaName(JpegBestIsa()), LIBJPEG_TURBO_VERSION_NUMBER, runs);
    printf("%-24s %-20s %7s %7s %7s   %5s   %5s   %6s %6s\n", "case", "", "ours", "m+e",
           "turbo", "time", "m+e", "size", "PSNR");
    for (const Scenario &s : scenarios)
        Run(s, runs);
    return 0;
}
