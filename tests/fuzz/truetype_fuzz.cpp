// Fuzz target: a TrueType font file (or collection) as the graphics engine hands it to the text
// hooks, through the download: the collection's font chosen by family name, the table checks that
// choose outline or bitmap download, the font header with its GT segment, the default character
// and characters by code and by glyph index, with their components.
#include <string.h>
#include <vector>

#include "fuzz_support.h"
#include "device/pdev.h"
#include "seed_builders.h"
#include "text/tt_download.h"
#include "text/xl_text_writers.h"

namespace {

// An IFIMETRICS followed by its family name.
struct FamilyMetrics {
    IFIMETRICS ifi;
    WCHAR family[16];
};

const WORD kCodes[] = {0x20, 'A', 'B', 'C', 'a', 0x7F, 0xA5, 0x3042, 0x30A2, 0x4E00, 0xFF61, 0xFFFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FamilyMetrics metrics;
    if (!metrics.ifi.cjThis) {
        metrics.ifi.cjThis = sizeof metrics;
        metrics.ifi.dpwszFamilyName = offsetof(FamilyMetrics, family);
        lstrcpynW(metrics.family, L"Fuzz Sans", ARRAYSIZE(metrics.family));
        metrics.ifi.wcDefaultChar = 0x20;
    }
    metrics.ifi.jWinCharSet = size ? (BYTE)(data[size - 1] & 1 ? 128 : 0) : 0;

    PDEV *pdev = (PDEV *)GlobalAlloc(GPTR, sizeof(PDEV));
    if (!pdev)
        return 0;
    DWORD sum = 0;
    XlSinkInit(&pdev->sink, TqFuzzSinkTouch, &sum);
    pdev->dmBlock.dm.oem.nResoH = pdev->dmBlock.dm.oem.nResoV = 600;
    FONTOBJ fo = {};

    // As the text output prepares a run's download.
    TtFile file = {data, (DWORD)size, 0};
    if (size >= 12 && memcmp(data, "ttcf", 4) == 0)
        file.dwCollection = FindCollectionFont(&file, &metrics.ifi);
    DWORD off, len;
    BOOL bitmap = !TtFindTable(&file, "head", &off, &len) || len < 54 || !TtFindTable(&file, "maxp", &off, &len) ||
                  len < 6 || !TtFindTable(&file, "loca", &off, &len) || !TtFindTable(&file, "glyf", &off, &len);
    AllocFontCache(pdev);
    char name[FONT_DL_NAME_MAX];
    MakeDownloadFontName(pdev, 7, 0, FALSE, "Fuzz Sans", name);
    FindDownloadFont(pdev, name, 7, 0, FALSE, bitmap);
    XlWriteFontHeader(pdev, name, bitmap ? NULL : &file, bitmap);
    if (!bitmap) {
        DownloadTrueTypeGlyph(pdev, &fo, name, metrics.ifi.wcDefaultChar, 0, TRUE, &file, FALSE);
        for (WORD code : kCodes)
            if (!MarkGlyphDownloaded(pdev, code))
                DownloadTrueTypeGlyph(pdev, &fo, name, code, 1, FALSE, &file, FALSE);
        // Glyph-index text: the first glyphs by number.
        for (WORD id = 0; id < 40; id++)
            DownloadTrueTypeGlyph(pdev, &fo, name, id, id, FALSE, &file, TRUE);
        EndCharDownload(pdev);
    }
    FreeTrueTypeParseCache(&fo);
    FreeFontCache(pdev);
    GlobalFree(pdev);
    return 0;
}

bool TqFuzzWriteSeeds()
{
    std::vector<uint8_t> shortLoca = SeedTrueTypeFont(false), longLoca = SeedTrueTypeFont(true);
    std::vector<uint8_t> ttc = SeedTrueTypeCollection();
    return TqFuzzPutSeed("short-loca.ttf", shortLoca.data(), shortLoca.size()) &&
           TqFuzzPutSeed("long-loca.ttf", longLoca.data(), longLoca.size()) &&
           TqFuzzPutSeed("collection.ttc", ttc.data(), ttc.size());
}
