// Fuzz target: any job file through the PCL XL disassembler pxldump.
#include <vector>

#include "fuzz_support.h"
#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_session.h"
#include "device/pdev.h"
#include "pxldump.h"
#include "seed_builders.h"
#include "text/tt_download.h"

// Each input goes whole to PxlDump and the result is dropped, so only a crash, hang or sanitizer
// report counts as a finding. The seeds come from the driver's own writers, which append through
// one sink to a byte vector between literal PJL lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PxlDumpResult result = PxlDump(data, size);
    (void)result;
    return 0;
}

// A small job: PJL, the stream header, a session with a stream, a font download, and PJL after.
bool TqFuzzWriteSeeds()
{
    std::vector<uint8_t> job;
    const char pjl[] = "\x1b%-12345X@PJL JOB NAME=\"seed\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n";
    // The - 1 keeps the literal's closing zero byte out of the job.
    job.insert(job.end(), pjl, pjl + sizeof pjl - 1);
    PDEV *pdev = (PDEV *)GlobalAlloc(GPTR, sizeof(PDEV));
    if (!pdev)
        return false;
    // The sink keeps job's address as its context, so job must outlive every Xl call below.
    XlSinkInit(&pdev->sink, SeedSinkWrite, &job);
    XlWriteStreamHeader(&pdev->sink, 2, 1);
    XlBeginSession(&pdev->sink, 600, 600);
    XlOpenDataSource(&pdev->sink);
    const BYTE body[] = {0x41, 0x42};
    XlBeginStream(&pdev->sink, "O1");
    XlReadStream(&pdev->sink, body, sizeof body);
    XlEndStream(&pdev->sink);
    XlPushGS(&pdev->sink);
    XlExecStream(&pdev->sink, "O1");
    XlPopGS(&pdev->sink);
    std::vector<uint8_t> font = SeedTrueTypeFont(false);
    TtFile file = {font.data(), (DWORD)font.size(), 0};
    FONTOBJ fo = {};
    AllocFontCache(pdev);
    XlWriteFontHeader(pdev, "BP00000001Fuzz", &file, FALSE);
    // The seed font's cmap adds 1 - 65 to a code: 'A' (65) gives glyph 1, the simple one, and 'B'
    // gives glyph 2, a composite that uses glyph 1 twice.
    DownloadTrueTypeGlyph(pdev, &fo, "BP00000001Fuzz", 'A', 0, FALSE, &file, FALSE);
    DownloadTrueTypeGlyph(pdev, &fo, "BP00000001Fuzz", 'B', 0, FALSE, &file, FALSE);
    EndCharDownload(pdev);
    XlRemoveStream(&pdev->sink, "O1");
    XlCloseDataSource(&pdev->sink);
    XlEndSession(&pdev->sink);
    FreeTrueTypeParseCache(&fo);
    FreeFontCache(pdev);
    GlobalFree(pdev);
    const char end[] = "\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";
    job.insert(job.end(), end, end + sizeof end - 1);
    // The second seed skips the leading PJL and starts at the stream header, but keeps the PJL at
    // the end.
    return TqFuzzPutSeed("job.bin", job.data(), job.size()) &&
           TqFuzzPutSeed("stream-only.bin", job.data() + sizeof pjl - 1, job.size() - (sizeof pjl - 1));
}
