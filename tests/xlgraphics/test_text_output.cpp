// Text output through the font and text hooks: TrueType downloads (outline and bitmap) of
// English and Japanese text, resident fonts substituted by the settings, the download cache
// across pages and jobs, character attributes, the resident-font table and its queries, and
// damaged font files; read back with pxldump.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <plat/ddi.h>

#include "text/device_fonts.h"
#include "hooks/hooks.h"
#include "model_info.h"
#include "pclxl/pclxl_encode.h"
#include "device/pdev.h"
#include "test_support.h"
#include "text/text_output.h"
#include "text/tt_download.h"
#include "xl_raster_util.h"

namespace {

// The CharDataSize and XSpacingData numbers expected below were measured on this font file, so a
// different build of the font can change them without any change in the driver.
const char kLatinFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kJapaneseFont[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// A device state of our own, writing into memory, with the job settings a test sets.
struct TextOutputTest : ::testing::Test
{
    // Owned by the fixture: SetUp allocates it and TearDown frees it after everything that hangs
    // off it.
    PDEV*   pdev = nullptr;
    MemSink mem;
    SURFOBJ so = {};
    // Fonts made through Font(); TearDown destroys them, so a test must not delete one itself.
    std::vector<FONTOBJ*> fonts;

    void SetUp() override
    {
        // GPTR zeroes the block, so any setting not assigned below starts as 0 and the handles
        // start as null. TearDown relies on that for a font module that was never loaded.
        pdev = (PDEV*)GlobalAlloc(GPTR, sizeof(PDEV));
        ASSERT_NE(pdev, nullptr);
        pdev->wSignature = pdev->wSignature2 = PDEV_SIGNATURE;
        pdev->dwSize = PDEV_SIZE;
        MemSinkInit(&mem);
        // The sink keeps the address of `mem`, so `mem` has to be initialised first and must live
        // as long as `pdev`.
        XlSinkInit(&pdev->sink, MemSinkWrite, &mem);
        InitGraphicsStateCache(&pdev->gsCache);
        ResetCharAttrCache(&pdev->charAttrs, FALSE);
        OEMDEV& oem = pdev->dmBlock.dm.oem;
        // The bitmap font header repeats this resolution: 600 is 0x0258, the byte pair 0x02, 0x58
        // that BitmapDownloadsPadRowsToFourBytes expects twice.
        oem.nResoH = oem.nResoV = 600;
        // With 1 here, text is downloaded. Substitute() sets it to 0, which lets resident fonts
        // take over.
        oem.nTTFont = 1;
        oem.byDeviceFontCount = 128;
        // The hooks get no other link to the device state: DrvTextOut receives only this surface.
        so.dhpdev = (DHPDEV)pdev;
        so.iType = STYPE_DEVICE;
    }

    void TearDown() override
    {
        // The hook runs first because it needs the FONTOBJ still alive. It may already have run
        // for a font that a test destroyed by hand, so it has to accept a repeated call.
        for (FONTOBJ* pfo : fonts) {
            drvhook::DrvDestroyFont(pfo);
            PlatDdiDeleteFont(pfo);
        }
        // Both calls reach their memory through `pdev`, so they come before GlobalFree; the device
        // fonts also go before the module they were loaded from is released.
        FreeFontCache(pdev);
        FreeDeviceFonts(pdev);
        // Each test starts from a table read afresh (some rename an entry).
        DropDeviceFontTable();
        HANDLE hModule = pdev->handles.hFontModule;
        if (hModule)
            EngFreeModule(hModule);
        ResetGraphicsStateCache(&pdev->gsCache);
        GlobalFree(pdev);
    }

    // Creates a font of `em` pixels and registers it for TearDown. A failure is recorded without
    // stopping the test and null is returned, so a test that cannot go on must check the pointer.
    FONTOBJ* Font(const char* file, ULONG em, FLONG flSim = 0, BYTE charSet = 0)
    {
        FONTOBJ* pfo = PlatDdiCreateFont(file, em, flSim, charSet);
        EXPECT_NE(pfo, nullptr) << file;
        if (pfo)
            fonts.push_back(pfo);
        return pfo;
    }

    // Loads the resident-font module and builds the table in `pdev`. The number of entries comes
    // from byDeviceFontCount, so a test that wants another count sets it before the load. An
    // ASSERT in here leaves only this helper; the calling test carries on.
    void LoadResidentFonts()
    {
        std::u16string path = DriverFileW("TQDRLAVF.DLL");
        HANDLE hModule = EngLoadModule((LPWSTR)path.c_str());
        ASSERT_NE(hModule, nullptr);
        // Stored before the remaining steps, so that TearDown releases the module even if the
        // table cannot be built.
        pdev->handles.hFontModule = hModule;
        lstrcpynW(pdev->szFontModulePath, (LPCWSTR)path.c_str(), MAX_PATH);
        LoadDeviceFonts(pdev);
        DeviceFontEntry* pTable = pdev->pDeviceFonts;  // packed record: read by value
        ASSERT_NE(pTable, nullptr);
    }

    // Substitutes family `family` (1-based) for the face `face`.
    void Substitute(const char* face, BYTE family)
    {
        OEMDEV& oem = pdev->dmBlock.dm.oem;
        // The settings identify a face by the sum of its bytes, not by its text: "DejaVu Sans"
        // gives 1012. The order of the letters does not matter, and the BYTE cast keeps bytes from
        // 0x80 up from being subtracted.
        DWORD sum = 0;
        for (const char* p = face; *p; p++)
            sum += (BYTE)*p;
        oem.nTTFont = 0;
        // Only the first pair is filled, so the count is 1; calling again replaces the previous
        // substitution.
        oem.SubFontEntryNum = 1;
        oem.SubTTFontNameNumber[0] = sum;
        oem.bySubPrnFontIndex[0] = family;
    }

    // Draws one run through the real hook with a string and a black brush that live only for the
    // call. `codePage` also enters the download name, so the same font drawn under two code pages
    // gets two names.
    BOOL TextOut(FONTOBJ* pfo, const std::u16string& text, LONG x, LONG y, DWORD codePage, ULONG batch = 0,
                 FLONG flAccel = 0)
    {
        STROBJ* pstro = PlatDdiCreateString(pfo, (LPCWSTR)text.c_str(), (ULONG)text.size(), x, y, batch,
                                            codePage, flAccel);
        EXPECT_NE(pstro, nullptr);
        BRUSHOBJ* pbo = PlatDdiCreateSolidBrush(0);
        // No clip, extra or opaque rectangles are passed. The mix carries a foreground and a
        // background ROP2 in its two low bytes; R2_COPYPEN is 13, so the value is 0x0D0D.
        BOOL ok = drvhook::DrvTextOut(&so, pstro, pfo, nullptr, nullptr, nullptr, pbo, nullptr, nullptr,
                                      R2_COPYPEN | (R2_COPYPEN << 8));
        PlatDdiDeleteBrush(pbo);
        PlatDdiDeleteString(pstro);
        return ok;
    }

    // Decodes what was written since the last call and empties the buffer, so each call sees only
    // new output. A test that also needs the raw bytes must copy mem.bytes first.
    std::vector<std::string> Ops()
    {
        std::vector<std::string> ops = DumpOps(mem.bytes);
        mem.bytes.clear();
        return ops;
    }
};

// Keeps the operators whose dump line starts with `prefix`, in stream order. Any longer operator
// name with the same beginning matches too, so the prefix has to be specific enough.
std::vector<std::string> Matching(const std::vector<std::string>& ops, const char* prefix)
{
    std::vector<std::string> out;
    for (const std::string& op : ops)
        if (op.compare(0, strlen(prefix), prefix) == 0)
            out.push_back(op);
    return out;
}

size_t Count(const std::vector<std::string>& ops, const char* prefix) { return Matching(ops, prefix).size(); }

std::string Joined(const std::vector<std::string>& ops)
{
    std::string s;
    for (const std::string& op : ops)
        s += op + "\n";
    return s;
}

// The concatenated bytes of every ReadFontHeader block in a stream.
std::vector<BYTE> FontHeaderBytes(const std::vector<BYTE>& s)
{
    std::vector<BYTE> out;
    for (size_t i = 0; i + 8 <= s.size(); i++) {
        // A block is found by its four-byte marker, followed by a little-endian 32-bit length and
        // then the data. This is a plain byte scan, not a parse of the stream.
        if (s[i] == 0xF8 && s[i + 1] == 0xA7 && s[i + 2] == 0x50 && s[i + 3] == 0xFA) {
            DWORD cb = s[i + 4] | (s[i + 5] << 8) | (s[i + 6] << 16) | ((DWORD)s[i + 7] << 24);
            // A block that claims more bytes than remain ends the scan, and what was gathered so
            // far is returned.
            if (i + 8 + cb > s.size())
                break;
            out.insert(out.end(), s.begin() + i + 8, s.begin() + i + 8 + cb);
            // Together with the loop's i++ this moves 8 + cb bytes on: with cb = 10 the scan
            // resumes 18 bytes after the marker's start, so the data itself is not searched.
            i += 7 + cb;
        }
    }
    return out;
}

// TrueType files and the font header segments store numbers high byte first. The first byte is
// widened before the shift because a set top bit would not fit in an int.
DWORD Be32(const BYTE* p) { return ((DWORD)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// A file that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Rebuilds the name the driver is expected to give a download. iUniq differs from font to font, so
// it cannot be written into the expectations: code page 1252 with iUniq 3 would give "BP00001255"
// followed by the face.
std::string DownloadName(FONTOBJ* pfo, DWORD codePage, const char* face)
{
    char name[FONT_DL_NAME_MAX];
    snprintf(name, sizeof name, "BP%08lu%s", (unsigned long)(codePage + pfo->iUniq), face);
    return name;
}

TEST_F(TextOutputTest, LatinTextIsDownloadedAsOutlinesOnce)
{
    FONTOBJ* pfo = Font(kLatinFont, 50);
    ASSERT_TRUE(TextOut(pfo, u"Hello", 100, 200, 1252));
    // Copied before Ops() clears the buffer; the header checks further down need the raw bytes.
    std::vector<BYTE> stream = mem.bytes;
    std::vector<std::string> ops = Ops();
    std::string name = DownloadName(pfo, 1252, "DejaVu Sans");
    EXPECT_EQ(Matching(ops, "BeginFontHeader"),
              std::vector<std::string>{"BeginFontHeader FontName=\"" + name + "\" FontFormat=0"});
    // Each character once (the l twice in the text), after the default character.
    EXPECT_EQ(Matching(ops, "ReadChar"),
              (std::vector<std::string>{"ReadChar CharCode=65535 CharDataSize=10 data=10",
                                        "ReadChar CharCode=72 CharDataSize=102 data=102",
                                        "ReadChar CharCode=101 CharDataSize=222 data=222",
                                        "ReadChar CharCode=108 CharDataSize=70 data=70",
                                        "ReadChar CharCode=111 CharDataSize=174 data=174"}));
    // The five characters travel in two groups, not in one group each.
    EXPECT_EQ(Count(ops, "EndChar"), 2u);
    EXPECT_EQ(Matching(ops, "SetFont"),
              std::vector<std::string>{"SetFont FontName=\"" + name + "\" CharSize=50 SymbolSet=0"});
    // Each spacing value is the step to the next character, so the last one is 0. The o starts 38
    // + 31 + 14 + 14 = 97 pixels after the H.
    EXPECT_EQ(Matching(ops, "Text"),
              std::vector<std::string>{"Text TextData=[72,101,108,108,111] XSpacingData=[38,31,14,14,0]"});

    // The header: format, the GT segment with the six tables' directory, GC, the null segment.
    std::vector<BYTE> hdr = FontHeaderBytes(stream);
    // The parts are 8 bytes of format, a 6-byte segment head (two letters, 32-bit size), the
    // 108-byte directory, 12 for GC and 6 for the null segment. The check keeps the indexing below
    // inside the vector.
    ASSERT_GT(hdr.size(), 8u + 6 + 108 + 12 + 6);
    EXPECT_EQ(std::vector<BYTE>(hdr.begin(), hdr.begin() + 8), (std::vector<BYTE>{0, 0, 0, 0, 1, 0, 4, 0}));
    ASSERT_EQ(std::string(hdr.begin() + 8, hdr.begin() + 10), "GT");
    DWORD gtSize = Be32(&hdr[10]);
    ASSERT_EQ(hdr.size(), 8u + 6 + gtSize + 12 + 6);
    // The segment data starts at 14, after the format and the segment head. Its first 12 bytes are
    // the TrueType directory head; 16-byte entries follow with tag, checksum, offset and length.
    const BYTE* dir = &hdr[14 + 12];
    const char* tags[] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};
    std::vector<BYTE> file = ReadFile(kLatinFont);
    TtFile tt = {file.data(), (DWORD)file.size(), 0};
    // Offsets count from the start of the segment data, so the first table sits right behind the
    // directory: 12 + 6 * 16 = 108.
    DWORD at = 108;
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(std::string((const char*)dir + 16 * i, 4), tags[i]);
        // Called without a buffer, TtReadTable only reports the length. A length of 0 marks a
        // table with no data here, whose entry must then have offset 0 as well.
        DWORD len = TtReadTable(&tt, tags[i], 0, nullptr, 0);
        EXPECT_EQ(Be32(dir + 16 * i + 12), len);
        EXPECT_EQ(Be32(dir + 16 * i + 8), len ? at : 0);
        if (len) {
            std::vector<BYTE> table(len);
            TtReadTable(&tt, tags[i], 0, table.data(), len);
            EXPECT_TRUE(std::equal(table.begin(), table.end(), hdr.begin() + 14 + at));
        }
        // Tables start on four-byte boundaries, so a 54-byte table moves the next one on by 56.
        at += (len + 3) & ~3u;
    }
    EXPECT_EQ(gtSize, at);
    // Counted from the end: 12 bytes of GC plus the 6 of the null segment make 18.
    EXPECT_EQ(std::string(hdr.end() - 18, hdr.end() - 16), "GC");
    EXPECT_EQ(std::vector<BYTE>(hdr.end() - 6, hdr.end()), (std::vector<BYTE>{0xFF, 0xFF, 0, 0, 0, 0}));

    // The same text again: neither header nor characters nor font selection.
    ASSERT_TRUE(TextOut(pfo, u"Hello", 100, 300, 1252));
    ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader") + Count(ops, "ReadChar") + Count(ops, "SetFont"), 0u) << Joined(ops);
    EXPECT_EQ(Count(ops, "Text"), 1u);
}

TEST_F(TextOutputTest, JapaneseTextIsDownloadedByItsCodes)
{
    FONTOBJ* pfo = Font(kJapaneseFont, 40, 0, SHIFTJIS_CHARSET);
    ASSERT_TRUE(TextOut(pfo, u"あい漢字ab", 10, 20, 932, 2));  // positions by enumeration
    std::vector<std::string> ops = Ops();
    std::vector<std::string> chars = Matching(ops, "ReadChar CharCode=");
    // The default character comes first, then the six different characters of the text.
    ASSERT_EQ(chars.size(), 7u) << Joined(ops);
    // These are Unicode values although the run has code page 932: 12354 is U+3042. A resident
    // font gets Shift-JIS codes instead, as the substitution test below shows.
    const char* codes[] = {"65535", "12354", "12356", "28450", "23383", "97", "98"};
    // "ReadChar CharCode=" is 18 characters long. The blank after the code is compared too, so 97
    // cannot pass for 970.
    for (size_t i = 0; i < 7; i++)
        EXPECT_EQ(chars[i].substr(18, strlen(codes[i]) + 1), std::string(codes[i]) + " ");
    std::vector<std::string> text = Matching(ops, "Text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].substr(0, 45), "Text TextData=[12354,12356,28450,23383,97,98]");
    // The full-width characters advance by the whole em of 40 pixels.
    EXPECT_NE(text[0].find("XSpacingData=[40,40,40,40,"), std::string::npos) << text[0];
}

TEST_F(TextOutputTest, SubstitutedResidentFontsPrintWithoutDownload)
{
    LoadResidentFonts();
    Substitute("DejaVu Sans", 5);  // the Arial family
    FONTOBJ* bold = Font(kLatinFont, 50, FO_SIM_BOLD);
    ASSERT_TRUE(TextOut(bold, u"Hi!", 0, 100, 1252));
    std::vector<std::string> ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader") + Count(ops, "ReadChar"), 0u) << Joined(ops);
    // In the entries these tests use, a family starts at (family - 1) * 4, and bold is the next
    // entry: family 5 gives 16, bold 17.
    std::string pclName = pdev->pDeviceFonts[17].szPclName;
    EXPECT_EQ(pclName.substr(0, 7), "Arial  ");
    EXPECT_EQ(Matching(ops, "SetFont"),
              std::vector<std::string>{"SetFont FontName=\"" + pclName + "\" CharSize=50 SymbolSet=629"});
    EXPECT_EQ(Matching(ops, "Text").at(0).substr(0, 19), "Text TextData=\"Hi!\"");

    // A character past U+00FF in a Latin font: downloaded instead.
    FONTOBJ* plain = Font(kLatinFont, 50);
    // U+4E00 does not fit the single-byte codes of this resident font, so the whole run, the a
    // included, changes to the download.
    ASSERT_TRUE(TextOut(plain, u"a\u4E00", 0, 100, 932));
    ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 1u);
}

TEST_F(TextOutputTest, JapaneseSubstitutionSendsShiftJisCodes)
{
    LoadResidentFonts();
    FONTOBJ* pfo = Font(kJapaneseFont, 40, 0, SHIFTJIS_CHARSET);
    IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
    ASSERT_NE(pifi, nullptr);
    // The family name lies at a byte offset from the start of the metrics. It is read from the
    // engine so that the sum in the settings matches the name the font really reports.
    std::string face = U8((LPCWSTR)((BYTE*)pifi + pifi->dpwszFamilyName));
    Substitute(face.c_str(), 29);  // HGGothic-Bold, the first Japanese family
    ASSERT_TRUE(TextOut(pfo, u"あab", 0, 100, 932));
    ASSERT_TRUE(TextOut(pfo, u"abc", 0, 200, 932));
    std::vector<std::string> ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 0u) << Joined(ops);
    std::vector<std::string> text = Matching(ops, "Text");
    ASSERT_EQ(text.size(), 2u);
    // One double-byte character turns the whole run into a list of numbers: 33440 is 0x82A0, the
    // Shift-JIS code of the first character. The second run has only single-byte codes and goes
    // out as a string.
    EXPECT_EQ(text[0].substr(0, 31), "Text TextData=[33440,97,98] XSp");
    EXPECT_EQ(text[1].substr(0, 19), "Text TextData=\"abc\"");
    EXPECT_NE(Matching(ops, "SetFont").at(0).find("SymbolSet=619"), std::string::npos);
}

TEST_F(TextOutputTest, DownloadCacheAcrossPagesAndJobs)
{
    FONTOBJ* pfo = Font(kLatinFont, 50);
    // The test moves the job and page counters by hand, since no job or page hooks run here.
    pdev->dwJobId = 1;
    pdev->dwPagesStarted = 1;
    ASSERT_TRUE(TextOut(pfo, u"ab", 0, 100, 1252));
    std::vector<std::string> ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 1u);
    // The default character, a and b.
    EXPECT_EQ(Count(ops, "ReadChar"), 3u);

    // Page 2: the font and its characters are still on the printer; only the selection is new.
    pdev->dwPagesStarted = 2;
    ASSERT_TRUE(TextOut(pfo, u"abc", 0, 100, 1252));
    ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 0u);
    // Only c is new; a, b and the default character are remembered from page 1.
    EXPECT_EQ(Matching(ops, "ReadChar"), std::vector<std::string>{"ReadChar CharCode=99 CharDataSize=162 data=162"});
    EXPECT_EQ(Count(ops, "SetFont"), 1u);

    // The job ends: the fonts leave the printer; the next job downloads again.
    RemoveCachedFonts(pdev);
    ops = Ops();
    EXPECT_EQ(ops, std::vector<std::string>{"RemoveFont FontName=\"" + DownloadName(pfo, 1252, "DejaVu Sans") + "\""});
    pdev->dwJobId = 2;
    pdev->dwPagesStarted = 1;
    ASSERT_TRUE(TextOut(pfo, u"ab", 0, 100, 1252));
    ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 1u);
    EXPECT_EQ(Count(ops, "ReadChar"), 3u);
    EXPECT_EQ(Count(ops, "SetFont"), 1u);
}

TEST_F(TextOutputTest, CacheReusesTheOldestSlotAfter200Fonts)
{
    // TextOut is not used here, so the cache has to be allocated before the lookups.
    ASSERT_TRUE(AllocFontCache(pdev));
    char name[FONT_DL_NAME_MAX];
    for (int i = 0; i < FONT_CACHE_MAX; i++) {
        snprintf(name, sizeof name, "F%d", i);
        // A lookup that misses also enters the name, so FALSE means "download it now" and TRUE
        // means "already on the printer".
        ASSERT_FALSE(FindDownloadFont(pdev, name, 0, 0, FALSE, FALSE));
    }
    EXPECT_EQ(pdev->fonts.dl.cEntries, FONT_CACHE_MAX);
    // This hit does not make F0 any younger: the next miss still evicts it. Slots are replaced in
    // order of entry, not of last use.
    EXPECT_TRUE(FindDownloadFont(pdev, "F0", 0, 0, FALSE, FALSE));
    EXPECT_TRUE(mem.bytes.empty());
    EXPECT_FALSE(FindDownloadFont(pdev, "F200", 0, 0, FALSE, FALSE));
    // The evicted font is removed from the printer as well, so the printer and the cache keep
    // holding the same fonts.
    EXPECT_EQ(Ops(), std::vector<std::string>{"RemoveFont FontName=\"F0\""});
    EXPECT_EQ(std::string(pdev->pFontCache[0].szName), "F200");
    EXPECT_FALSE(FindDownloadFont(pdev, "F0", 0, 0, FALSE, FALSE));  // slot 1 goes now
    EXPECT_EQ(Ops(), std::vector<std::string>{"RemoveFont FontName=\"F1\""});

    // Codes 0 and U+FFFF are tracked apart; a bitmap font keeps one variant per font key.
    EXPECT_FALSE(MarkGlyphDownloaded(pdev, 0));
    EXPECT_FALSE(MarkGlyphDownloaded(pdev, 0xFFFF));
    EXPECT_TRUE(MarkGlyphDownloaded(pdev, 0));
    EXPECT_TRUE(MarkGlyphDownloaded(pdev, 0xFFFF));
    EXPECT_FALSE(FindDownloadFont(pdev, "F0", 7, 0, FALSE, TRUE));
    EXPECT_FALSE(FindDownloadFont(pdev, "F0", 8, 0, FALSE, TRUE));
    // Key 7 is still found after key 8 was entered: the variants stand side by side under one
    // name.
    EXPECT_TRUE(FindDownloadFont(pdev, "F0", 7, 0, FALSE, TRUE));
}

TEST_F(TextOutputTest, BoldAndItalicSimulationsSendAttributes)
{
    struct
    {
        FLONG sim;
        const char* bold;
        const char* shear;
    } cases[] = {
        {FO_SIM_BOLD, "SetCharBoldValue CharBoldValue=0.015", nullptr},
        {FO_SIM_ITALIC, nullptr, "SetCharShear CharShear=0.31623,0"},
        {FO_SIM_BOLD | FO_SIM_ITALIC, "SetCharBoldValue CharBoldValue=0.015", "SetCharShear CharShear=0.31623,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sim);
        // The cache suppresses attributes that have not changed. Without the reset, the third case
        // could miss its bold value, because the first case already sent the same 0.015.
        ResetCharAttrCache(&pdev->charAttrs, FALSE);
        FONTOBJ* pfo = Font(kLatinFont, 30, c.sim);
        ASSERT_TRUE(TextOut(pfo, u"x", 0, 100, 1252));
        std::vector<std::string> ops = Ops();
        // The attribute a case does not name must be absent, so an empty list is compared as
        // strictly as a full one.
        EXPECT_EQ(Matching(ops, "SetCharBoldValue"), c.bold ? std::vector<std::string>{c.bold} : std::vector<std::string>{});
        EXPECT_EQ(Matching(ops, "SetCharShear"), c.shear ? std::vector<std::string>{c.shear} : std::vector<std::string>{});
    }
}

TEST_F(TextOutputTest, TransformGivesAngleAndScale)
{
    struct
    {
        // The angle follows the direction of the base line, and the scale is the length along it
        // divided by the length across it: 0.1 / 0.05 = 2, for both the upright and the turned
        // case.
        FLOATL m11, m12, m21, m22;
        WORD angle;
        FLOAT scale;
    } cases[] = {
        {0.05f, 0, 0, 0.05f, 0, 1.0f},   {-0.05f, 0, 0, -0.05f, 180, 1.0f},
        {0, 0.05f, -0.05f, 0, 270, 1.0f}, {0, -0.05f, 0.05f, 0, 90, 1.0f},
        {0.1f, 0, 0, 0.05f, 0, 2.0f},    {0, 0.1f, -0.05f, 0, 270, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        XFORML xf = {c.m11, c.m12, c.m21, c.m22, 0, 0};
        XFORMOBJ* pxo = PlatDdiCreateXform(&xf);
        TextTransform tx;
        ComputeTextTransform(pxo, 2048, &tx);
        EXPECT_EQ(tx.angle, c.angle);
        EXPECT_NEAR(TextScaleRatio(&tx), c.scale, 0.02);  // the terms are whole design units
        PlatDdiDeleteXform(pxo);
    }
    // Other angles by the arctangent series: a counter-clockwise turn of the text.
    for (int deg : {10, 30, 45, 60, 120, 150, 200, 240, 300, 330}) {
        SCOPED_TRACE(deg);
        double a = deg * 3.14159265358979 / 180;
        FLOATL c = (FLOATL)(0.05 * cos(a)), s = (FLOATL)(0.05 * sin(a));
        // Device y grows downward, so the minus sign belongs to m12. At 90 degrees this gives {0,
        // -0.05, 0.05, 0}, the row with angle 90 in the table above.
        XFORML xf = {c, -s, s, c, 0, 0};
        XFORMOBJ* pxo = PlatDdiCreateXform(&xf);
        TextTransform tx;
        ComputeTextTransform(pxo, 2048, &tx);
        // The result is a whole number of degrees, so one degree of rounding is allowed.
        EXPECT_NEAR(tx.angle, deg, 1);
        // A turn does not alter the height: 2048 * 0.05 = 102.4, hence 102 at each of these
        // angles.
        EXPECT_EQ(GetEmHeightPixels(nullptr, pxo, 2048), 102);
        PlatDdiDeleteXform(pxo);
    }
}

TEST_F(TextOutputTest, BitmapDownloadsPadRowsToFourBytes)
{
    // Selects bitmap downloads; the zero left by SetUp gives outlines.
    pdev->dmBlock.dm.oem.nFontDownLoad = 2;
    FONTOBJ* pfo = Font(kLatinFont, 20);
    ASSERT_TRUE(TextOut(pfo, u"W", 0, 100, 1252));
    std::vector<BYTE> stream = mem.bytes;
    std::vector<std::string> ops = Ops();
    std::vector<BYTE> hdr = FontHeaderBytes(stream);
    // The fifth byte is 254 where the outline header has 1. A BR segment with 4 bytes of data, the
    // two resolutions, replaces GT and GC, and the null segment closes the header.
    EXPECT_EQ(hdr, (std::vector<BYTE>{0, 0, 0, 0, 254, 0, 4, 0, 'B', 'R', 0, 0, 0, 4, 0x02, 0x58, 0x02, 0x58,
                                      0xFF, 0xFF, 0, 0, 0, 0}));
    std::vector<std::string> chars = Matching(ops, "ReadChar");
    // Unlike an outline font, a bitmap font gets no default character first.
    ASSERT_EQ(chars.size(), 1u) << Joined(ops);
    GLYPHDATA* pgd = nullptr;
    HGLYPH hg = 0;
    // The string is made only to learn the engine's glyph handle for W, with which the bitmap's
    // height can be fetched.
    STROBJ* pstro = PlatDdiCreateString(pfo, (LPCWSTR)u"W", 1, 0, 0, 0, 1252, 0);
    hg = pstro->pgp[0].hg;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID*)&pgd), 1u);
    LONG height = pgd->gdf.pgb->sizlBitmap.cy;
    PlatDdiDeleteString(pstro);
    // Ten bytes of character header, then one four-byte row per line, since a W at 20 pixels needs
    // no more than 32 bits. A glyph of 15 rows would give 10 + 60 = 70.
    std::string size = std::to_string(10 + 4 * height);
    EXPECT_EQ(chars[0], "ReadChar CharCode=87 CharDataSize=" + size + " data=" + size);
    EXPECT_EQ(Count(ops, "SetCharAngle CharAngle=0"), 1u);
}

TEST_F(TextOutputTest, ResidentFontTable)
{
    LoadResidentFonts();
    struct
    {
        // Resource ids count from 1 and table entries from 0, hence the -1 in the loop.
        DWORD resourceId;
        WORD symbolSet;
    } sets[] = {{76, 629}, {77, 621}, {104, 18540}, {112, 460}, {113, 619}, {128, 619}};
    for (const auto& s : sets)
        EXPECT_EQ(pdev->pDeviceFonts[s.resourceId - 1].wSymbolSet, s.symbolSet) << s.resourceId;

    const IFIMETRICS* courier = pdev->pDeviceFonts[40].pifi;  // family 11
    const IFIMETRICS* gothic = pdev->pDeviceFonts[112].pifi;  // family 29
    const IFIMETRICS* symbol = pdev->pDeviceFonts[76].pifi;   // family 20
    ASSERT_TRUE(courier && gothic && symbol);
    // Both flags are masked so that the check also fails if the wrong one is set beside the right
    // one.
    EXPECT_EQ(courier->flInfo & (FM_INFO_CONSTANT_WIDTH | FM_INFO_DBCS_FIXED_PITCH), FM_INFO_CONSTANT_WIDTH);
    EXPECT_EQ(gothic->flInfo & (FM_INFO_CONSTANT_WIDTH | FM_INFO_DBCS_FIXED_PITCH), FM_INFO_DBCS_FIXED_PITCH);
    EXPECT_EQ(U8((LPCWSTR)((const BYTE*)symbol + symbol->dpwszFamilyName)), "Symbol");
    // A fixed-pitch face carries no width table, so code that reads pWidths has to allow for null.
    EXPECT_EQ(pdev->pDeviceFonts[40].pWidths, nullptr);

    // Widths: a code outside the table takes the default character's; a default character
    // outside the table takes the average width.
    DeviceFontEntry* arial = &pdev->pDeviceFonts[16];
    ASSERT_NE(arial->pWidths, nullptr);
    IFIMETRICS* pifi = arial->pifi;
    EXPECT_EQ(DeviceFontWidth(arial, pifi->chFirstChar - 1),
              arial->pWidths[pifi->chDefaultChar - pifi->chFirstChar]);
    BYTE savedDefault = pifi->chDefaultChar;
    // With the first character at 32 and the default at 0, both code 5 and the default character
    // lie below the table, which leaves only the average width.
    pifi->chDefaultChar = 0;
    pifi->chFirstChar = 32;
    EXPECT_EQ(DeviceFontWidth(arial, 5), pifi->fwdAveCharWidth);
    pifi->chDefaultChar = savedDefault;

    // The engine's queries.
    DHPDEV dh = (DHPDEV)pdev;
    // Any value other than 0 will do: it shows that the hook writes the id.
    ULONG_PTR id = 7;
    // Faces count from 1, so face 0 gets no answer and face 1 is entry 0.
    EXPECT_EQ(drvhook::DrvQueryFont(dh, 0, 0, &id), nullptr);
    EXPECT_EQ(drvhook::DrvQueryFont(dh, 0, 1, &id), pdev->pDeviceFonts[0].pifi);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(drvhook::DrvQueryFontTree(dh, 0, 1, QFT_GLYPHSET, &id), pdev->pDeviceFonts[0].pGlyphSet);
    EXPECT_NE(pdev->pDeviceFonts[0].pGlyphSet, nullptr);
    EXPECT_EQ(drvhook::DrvQueryFontTree(dh, 0, 1, QFT_KERNPAIRS, &id), nullptr);
    FONTOBJ* pfo = Font(kLatinFont, 20);
    // No table entry carries this TrueType font's family name, so the query is refused.
    // DeviceFontDataFromTheTable renames an entry and gets an answer to the same question.
    EXPECT_EQ(drvhook::DrvQueryFontData(dh, pfo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), (LONG)FD_ERROR);

    // A settings count changed after the table was built does not reach past it.
    pdev->dmBlock.dm.oem.byDeviceFontCount = 200;
    // Face 150 is below the new count of 200 but past the 128 entries built.
    EXPECT_EQ(drvhook::DrvQueryFont(dh, 0, 150, &id), nullptr);

    // A count below 128 builds that many entries; faces above it are not answered.
    FreeDeviceFonts(pdev);
    // The count is read when the table is built, so it is changed between freeing the old table
    // and loading the new one.
    pdev->dmBlock.dm.oem.byDeviceFontCount = 100;
    LoadDeviceFonts(pdev);
    EXPECT_NE(drvhook::DrvQueryFont(dh, 0, 100, &id), nullptr);
    EXPECT_EQ(drvhook::DrvQueryFont(dh, 0, 101, &id), nullptr);
}

TEST_F(TextOutputTest, SubstitutionSettingsAreKeptInsideTheirArrays)
{
    LoadResidentFonts();
    FONTOBJ* pfo = Font(kLatinFont, 30);
    OEMDEV& oem = pdev->dmBlock.dm.oem;
    Substitute("no such face", 5);
    oem.SubFontEntryNum = 60000;  // far past the 27 pairs
    ASSERT_TRUE(TextOut(pfo, u"a", 0, 100, 1252));
    // By the rule of four entries per family, 250 would start at entry 996, far beyond the 128.
    // The run has to fall back to the download.
    Substitute("DejaVu Sans", 250);  // a family past the table
    ASSERT_TRUE(TextOut(pfo, u"a", 0, 100, 1252));
    std::vector<std::string> ops = Ops();
    // Both runs fell back to the same download, and the second found it in the cache.
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 1u);
    EXPECT_EQ(Count(ops, "Text"), 2u);
}

// Damaged font files: every table is checked against the file before it is read.
TEST_F(TextOutputTest, DamagedFontFilesAreRefusedCleanly)
{
    std::vector<BYTE> file = ReadFile(kLatinFont);
    ASSERT_GT(file.size(), 1000u);
    // A TtFile holds only a pointer and a size, so the vector must outlive it and must not be
    // reallocated.
    TtFile whole = {file.data(), (DWORD)file.size(), 0};
    DWORD off, len;
    ASSERT_TRUE(TtFindTable(&whole, "glyf", &off, &len));

    // Only the stated size is cut: the table starts inside the file but its length runs past it.
    TtFile cut = {file.data(), off + 100, 0};  // the glyf table runs past the end
    EXPECT_FALSE(TtFindTable(&cut, "glyf", &off, &len));
    // Twenty bytes hold the 12-byte file head and half of the first 16-byte directory entry.
    TtFile tiny = {file.data(), 20, 0};  // the directory runs past the end
    EXPECT_FALSE(TtFindTable(&tiny, "head", &off, &len));
    EXPECT_EQ(TtSumTableSizes(&tiny), 0u);

    // Glyphs of a file whose glyf table is cut off are not sent.
    FONTOBJ* pfo = Font(kLatinFont, 30);
    // The glyph download is called directly below, without TextOut, so the cache must be there
    // already.
    ASSERT_TRUE(AllocFontCache(pdev));
    DownloadTrueTypeGlyph(pdev, pfo, "F", 'A', 0, FALSE, &cut, FALSE);
    EXPECT_TRUE(mem.bytes.empty());
    drvhook::DrvDestroyFont(pfo);

    // A cmap subtable whose segment count exceeds it: no glyph is downloaded.
    std::vector<BYTE> bad = file;
    TtFile badFile = {bad.data(), (DWORD)bad.size(), 0};
    ASSERT_TRUE(TtFindTable(&badFile, "cmap", &off, &len));
    BYTE* cmap = bad.data() + off;
    // The cmap head has its subtable count at byte 2. Eight-byte records follow from byte 4, and
    // the second half of each is the subtable's offset from the start of cmap.
    for (DWORD i = 0, n = (cmap[2] << 8) | cmap[3]; i < n; i++) {
        BYTE* sub = cmap + Be32(cmap + 4 + 8 * i + 4);
        // Only format 4 subtables are altered. Bytes 6 and 7 hold twice the segment count, so
        // 0xFFFF claims about 32767 segments, more than the subtable can hold.
        if (sub[0] == 0 && sub[1] == 4)
            sub[6] = sub[7] = 0xFF;
    }
    DownloadTrueTypeGlyph(pdev, pfo, "F", 'A', 0, FALSE, &badFile, FALSE);
    EXPECT_TRUE(mem.bytes.empty());
    drvhook::DrvDestroyFont(pfo);

    // A font file the engine loads but whose glyf entry points past the file: the run goes out
    // as bitmaps.
    bad = file;
    ASSERT_TRUE(TtFindTable(&badFile, "glyf", &off, &len));
    // The table count is at bytes 4 and 5, the directory starts at 12 with 16 bytes per entry, and
    // an entry's offset is in its bytes 8 to 11.
    for (DWORD i = 0, n = (bad[4] << 8) | bad[5]; i < n; i++) {
        BYTE* d = bad.data() + 12 + 16 * i;
        if (memcmp(d, "glyf", 4) == 0) {
            DWORD far = (DWORD)bad.size() + 16;
            d[8] = (BYTE)(far >> 24), d[9] = (BYTE)(far >> 16), d[10] = (BYTE)(far >> 8), d[11] = (BYTE)far;
        }
    }
    std::string path = MakeTempDir("g4font") + "/damaged.ttf";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before Font() opens it.
    std::ofstream(path, std::ios::binary).write((const char*)bad.data(), (std::streamsize)bad.size());
    FONTOBJ* damaged = Font(path.c_str(), 30);
    ASSERT_NE(damaged, nullptr);
    {
        ASSERT_TRUE(TextOut(damaged, u"ab", 0, 100, 1252));
        std::vector<BYTE> stream = mem.bytes;
        std::vector<std::string> ops = Ops();
        std::vector<BYTE> hdr = FontHeaderBytes(stream);
        ASSERT_GE(hdr.size(), 8u);
        EXPECT_EQ(hdr[4], 254) << "bitmap font header";
        EXPECT_EQ(Count(ops, "Text"), 1u);
    }
}

TEST_F(TextOutputTest, GlyphIndexTextGetsAFontOfItsOwn)
{
    FONTOBJ* pfo = Font(kLatinFont, 30);
    ASSERT_TRUE(TextOut(pfo, u"$", 0, 100, 1252));
    STROBJ* pstro = PlatDdiCreateString(pfo, (LPCWSTR)u"$", 1, 0, 0, 0, 1252, 0);
    // For this font the engine's glyph handle is the glyph index, so it can be sent back below as
    // the text itself.
    WORD glyph = (WORD)pstro->pgp[0].hg;
    PlatDdiDeleteString(pstro);
    std::u16string byIndex(1, (char16_t)glyph);
    // With this flag the characters of the string are glyph indices, not codes.
    ASSERT_TRUE(TextOut(pfo, byIndex, 0, 200, 1252, 0, SO_GLYPHINDEX_TEXTOUT));
    std::vector<std::string> ops = Ops();
    // Codes and glyph indices share one number range, so the two kinds need separate fonts on the
    // printer. The second name is the first with BG in place of BP.
    EXPECT_EQ(Matching(ops, "BeginFontHeader"),
              (std::vector<std::string>{"BeginFontHeader FontName=\"" + DownloadName(pfo, 1252, "DejaVu Sans") + "\" FontFormat=0",
                                        "BeginFontHeader FontName=\"BG" + DownloadName(pfo, 1252, "DejaVu Sans").substr(2) +
                                            "\" FontFormat=0"}));
    std::vector<std::string> chars = Matching(ops, "ReadChar");
    // The default character and one glyph for each of the two fonts.
    ASSERT_EQ(chars.size(), 4u);
    // The same outline, by character code or by glyph index.
    EXPECT_EQ(chars[1].substr(0, 21), "ReadChar CharCode=36 ");
    EXPECT_EQ(chars[3].substr(0, 18 + std::to_string(glyph).size() + 1), "ReadChar CharCode=" + std::to_string(glyph) + " ");
    // The tails after the code are compared: equal sizes show that both ways reached the same
    // glyph.
    EXPECT_EQ(chars[1].substr(chars[1].find(" CharDataSize")), chars[3].substr(chars[3].find(" CharDataSize")));
    // Again, both ways: nothing more is downloaded.
    ASSERT_TRUE(TextOut(pfo, u"$", 0, 100, 1252));
    ASSERT_TRUE(TextOut(pfo, byIndex, 0, 200, 1252, 0, SO_GLYPHINDEX_TEXTOUT));
    ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader") + Count(ops, "ReadChar"), 0u) << Joined(ops);
}

// FO_HGLYPHS asks the engine for glyph handles only, FO_GLYPHBITS for rendered bitmaps. Character
// set 128 is SHIFTJIS_CHARSET, the one with which a double-byte font stays on handles.
TEST_F(TextOutputTest, GlyphModeByFontKind)
{
    struct
    {
        FLONG flSim;
        BYTE charSet;
        ULONG mode;
    } cases[] = {
        {0, 0, FO_HGLYPHS},
        {FO_DBCS_FONT, 0, FO_GLYPHBITS},      // a double-byte font of another character set
        {FO_DBCS_FONT, 128, FO_HGLYPHS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flSim);
        FONTOBJ* pfo = Font(kLatinFont, 30, c.flSim, c.charSet);
        EXPECT_EQ(drvhook::DrvGetGlyphMode((DHPDEV)pdev, pfo), c.mode);
    }
}

// A collection: the font whose family name matches is taken, else the first.
TEST_F(TextOutputTest, CollectionFontByFamilyName)
{
    std::vector<BYTE> single = ReadFile(kLatinFont);
    // The collection head is 12 bytes of tag, version and font count, followed by two 4-byte font
    // offsets: 20 in all.
    const DWORD shift = 20;
    DWORD numTables = (single[4] << 8) | single[5];
    std::vector<BYTE> ttc(shift, 0);
    memcpy(ttc.data(), "ttcf\0\1\0\0\0\0\0\2", 12);
    ttc.insert(ttc.end(), single.begin(), single.end());
    for (DWORD i = 0; i < numTables; i++) {
        BYTE* d = ttc.data() + shift + 12 + 16 * i;
        // Table offsets count from the start of the whole file, not of the font, so each one grows
        // by the 20 bytes put in front.
        DWORD off = Be32(d + 8) + shift;
        d[8] = (BYTE)(off >> 24), d[9] = (BYTE)(off >> 16), d[10] = (BYTE)(off >> 8), d[11] = (BYTE)off;
    }
    // The first font: the same tables, but without a name table.
    DWORD first = (DWORD)ttc.size();
    ttc.insert(ttc.end(), ttc.begin() + shift, ttc.begin() + shift + 12 + 16 * numTables);
    // With the tag changed, a search for the name table finds none in this copy, while the other
    // tables stay reachable.
    for (DWORD i = 0; i < numTables; i++)
        if (memcmp(ttc.data() + first + 12 + 16 * i, "name", 4) == 0)
            memcpy(ttc.data() + first + 12 + 16 * i, "nam_", 4);
    // The nameless font is listed first, so finding the other one proves a match by name and not
    // by position.
    const DWORD offsets[2] = {first, shift};
    for (int i = 0; i < 2; i++)
        for (int b = 0; b < 4; b++)
            ttc[12 + 4 * i + b] = (BYTE)(offsets[i] >> (24 - 8 * b));
    TtFile file = {ttc.data(), (DWORD)ttc.size(), 0};

    FONTOBJ* pfo = Font(kLatinFont, 30);
    // The result is the offset of the font's directory within the file, here 20.
    EXPECT_EQ(FindCollectionFont(&file, FONTOBJ_pifi(pfo)), shift);
    FONTOBJ* other = Font(kJapaneseFont, 30);
    EXPECT_EQ(FindCollectionFont(&file, FONTOBJ_pifi(other)), first);
    // A damaged header: a font count the file cannot hold.
    ttc[8] = 0x7F;
    // Byte 8 is the top byte of the count, so the header now claims 0x7F000002 fonts. The answer
    // is 0, not the first font.
    EXPECT_EQ(FindCollectionFont(&file, FONTOBJ_pifi(pfo)), 0u);
}

// The engine's glyph and extent questions about a device face, answered from the table (the
// first entry is renamed to the TrueType font's family so that the engine's font names it).
TEST_F(TextOutputTest, DeviceFontDataFromTheTable)
{
    LoadResidentFonts();
    FONTOBJ* pfo = Font(kLatinFont, 50);
    DeviceFontEntry* entry = &pdev->pDeviceFonts[0];
    IFIMETRICS* pifi = entry->pifi;
    const char16_t family[] = u"DejaVu Sans";
    // The array's size includes the terminating null, so nothing of the old name is left to be
    // read after the new one.
    memcpy((BYTE*)pifi + pifi->dpwszFamilyName, family, sizeof family);
    DHPDEV dh = (DHPDEV)pdev;

    GLYPHDATA gd = {};
    ASSERT_EQ(drvhook::DrvQueryFontData(dh, pfo, QFD_GLYPHANDBITMAP, 'A', &gd, nullptr, 0), 0);
    // The font's transform: 50 pixels per 2048 units, so (4096, 0) is 100 pixels = 1600 in 28.4.
    LONG w = entry->pWidths['A' - pifi->chFirstChar];
    EXPECT_EQ(gd.hg, (HGLYPH)'A');
    // Rounds to whole pixels in 28.4. A width of 1366 would give 1600 * 1366 >> 12 = 533, plus 8
    // is 541, and clearing the low four bits leaves 528, which is 33 pixels.
    EXPECT_EQ(gd.fxD, ((1600 * w >> 12) + 8) & ~15);
    EXPECT_EQ(gd.ptqD.x.HighPart, gd.fxD);
    EXPECT_EQ(gd.ptqD.y.HighPart, 0);
    XFORML xf = {};
    XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(pfo), &xf);
    EXPECT_FLOAT_EQ(entry->xform.eM11, xf.eM11);  // the transform seen last is kept

    // Without a buffer the query returns the size it needs; with one that is too small, as in the
    // last check, it fails.
    EXPECT_EQ(drvhook::DrvQueryFontData(dh, pfo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0),
              (LONG)sizeof(FD_DEVICEMETRICS));
    FD_DEVICEMETRICS dm = {};
    ASSERT_EQ(drvhook::DrvQueryFontData(dh, pfo, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm),
              (LONG)sizeof(FD_DEVICEMETRICS));
    // Upright text: the base line runs to the right and the side vector points up, which is
    // negative y on the device.
    EXPECT_FLOAT_EQ(dm.pteBase.x, 1.0f);
    EXPECT_FLOAT_EQ(dm.pteSide.y, -1.0f);
    EXPECT_EQ(dm.lD, 0);  // proportional
    EXPECT_GT(dm.fxMaxAscender, 0);
    EXPECT_EQ(drvhook::DrvQueryFontData(dh, pfo, QFD_GLYPHANDOUTLINE, 'A', &gd, nullptr, 0), (LONG)FD_ERROR);
    EXPECT_EQ(drvhook::DrvQueryFontData(dh, pfo, QFD_MAXEXTENTS, 0, nullptr, &dm, 8), (LONG)FD_ERROR);
}

TEST_F(TextOutputTest, DiscardedOutputSendsNothing)
{
    FONTOBJ* pfo = Font(kLatinFont, 30);
    pdev->job.dwDiscardOutput = 1;
    // Discarding counts as success for the engine; a failure here would be reported as a failed
    // text call.
    EXPECT_TRUE(TextOut(pfo, u"abc", 0, 100, 1252));
    EXPECT_TRUE(mem.bytes.empty());
    // The page is marked as drawn even though no byte was sent.
    EXPECT_EQ(pdev->dwPageDrawn, 1u);
}

TEST_F(TextOutputTest, SpacingFromTheFontWhenTheRunSaysSo)
{
    FONTOBJ* pfo = Font(kLatinFont, 50);
    // These flags say that the advances equal the font's own widths. The spacing must come out the
    // same as in LatinTextIsDownloadedAsOutlinesOnce, which draws the same word without them.
    ASSERT_TRUE(TextOut(pfo, u"Hello", 100, 200, 1252, 0,
                        SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE));
    EXPECT_EQ(Matching(Ops(), "Text"),
              std::vector<std::string>{"Text TextData=[72,101,108,108,111] XSpacingData=[38,31,14,14,0]"});
}

// A table longer than one header block can announce goes out whole, in several blocks.
TEST_F(TextOutputTest, LongTablesSpanSeveralHeaderBlocks)
{
    // The fpgm length is above 65535, the most a 16-bit length can state, and one byte over a
    // multiple of four, so it also needs three bytes of padding: 70004.
    const DWORD cbFpgm = 70001, cbHead = 54;
    std::vector<BYTE> font(12 + 2 * 16, 0);
    font[1] = 1;  // version 1.0
    font[5] = 2;  // two tables
    // Writes one directory entry with offset and length high byte first; the checksum stays zero.
    auto entry = [&](int i, const char* tag, DWORD off, DWORD len) {
        BYTE* d = font.data() + 12 + 16 * i;
        memcpy(d, tag, 4);
        for (int b = 0; b < 4; b++) {
            d[8 + b] = (BYTE)(off >> (24 - 8 * b));
            d[12 + b] = (BYTE)(len >> (24 - 8 * b));
        }
    };
    DWORD fpgmAt = (DWORD)font.size(), headAt = fpgmAt + cbFpgm;
    entry(0, "fpgm", fpgmAt, cbFpgm);
    entry(1, "head", headAt, cbHead);
    // The pattern changes from byte to byte, so a small shift at a block boundary would show in
    // the comparisons.
    for (DWORD i = 0; i < cbFpgm + cbHead; i++)
        font.push_back((BYTE)(i * 7 + 3));
    // Taken only now, because the push_back calls above may have moved the vector's memory.
    TtFile file = {font.data(), (DWORD)font.size(), 0};

    XlWriteGtSegment(pdev, &file);
    std::vector<BYTE> gt = FontHeaderBytes(mem.bytes);
    const DWORD padded = (cbFpgm + 3) & ~3u;
    ASSERT_EQ(gt.size(), 6 + 108 + padded + ((cbHead + 3) & ~3u));
    // The size counts what follows the 6-byte segment head: 108 + 70004 + 56 = 70168.
    EXPECT_EQ(Be32(&gt[2]), 108 + padded + ((cbHead + 3) & ~3u));
    EXPECT_TRUE(std::equal(font.begin() + fpgmAt, font.begin() + fpgmAt + cbFpgm, gt.begin() + 6 + 108));
    EXPECT_EQ(std::vector<BYTE>(gt.begin() + 6 + 108 + cbFpgm, gt.begin() + 6 + 108 + padded), std::vector<BYTE>(3, 0));
    EXPECT_TRUE(std::equal(font.begin() + headAt, font.end(), gt.begin() + 6 + 108 + padded));
    EXPECT_GT(Count(Ops(), "ReadFontHeader"), 5u);
}

// A watermark drawn behind the page paints its text with ROP3 0xA8 on models that ask for it.
TEST_F(TextOutputTest, BackgroundWatermarkTextPaintsBehind)
{
    FONTOBJ* pfo = Font(kLatinFont, 30);
    // The model description is global, so the old pointer is kept and put back for the tests that
    // follow.
    ModelInfo* saved = g_pModelInfo;
    ModelInfo* model = (ModelInfo*)GlobalAlloc(GPTR, sizeof(ModelInfo));
    ASSERT_NE(model, nullptr);
    model->Watermark_DrawType = 2;
    g_pModelInfo = model;
    // Three things are set together for this case: the model's draw type, a watermark being drawn
    // now, and the background option in the job settings.
    pdev->job.dwWatermarkDrawing = 1;
    pdev->dmBlock.dm.oem.WmkInfo.bBkGrnd = 1;
    // An EXPECT, not an ASSERT: leaving the test here would skip the lines that restore the global
    // pointer.
    EXPECT_TRUE(TextOut(pfo, u"W", 0, 100, 1252));
    std::vector<std::string> ops = Ops();
    // Restored before the block is freed, so the global never points to freed memory, not even
    // during TearDown.
    g_pModelInfo = saved;
    GlobalFree(model);
    EXPECT_EQ(Matching(ops, "SetROP"), std::vector<std::string>{"SetROP ROP3=168"});
}

}  // namespace
