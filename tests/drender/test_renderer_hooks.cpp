// The renderer library through the platform: process attach with and without its printer
// description, the hook table by ordinal and by name, and what every hook answers for a
// device state that is not one of ours.
#include <gtest/gtest.h>
#include <string.h>
#include <filesystem>
#include <functional>
#include <vector>
#include <plat/platform.h>
#include <winddi.h>
#include "device/pdev.h"
#include "test_support.h"

namespace {

// Loads the renderer library as a host would and calls its hooks through the table it hands out.
// The RendererLibrary fixture loads the module, gets the query function and fills table_; Hook
// then finds an entry by number and casts it to the signature the test names. ForgedPdev supplies
// device states that fail or pass the validity check, so the tests can compare refusal, fallback
// to the engine and gated drawing. The last test loads a copy of the library from a directory of
// its own, first without and then with the description.
typedef ULONG(APIENTRY *PFN_QueryFunctionTblPtr)(DRVFN *, ULONG);

// The hooks' signatures, as the table's callers use them.
typedef VOID(APIENTRY *FnPdev)(DHPDEV);
typedef VOID(APIENTRY *FnCompletePdev)(DHPDEV, HDEV);
typedef BOOL(APIENTRY *FnResetPdev)(DHPDEV, DHPDEV);
typedef HSURF(APIENTRY *FnEnableSurface)(DHPDEV);
typedef BOOL(APIENTRY *FnStartDoc)(SURFOBJ *, LPWSTR, DWORD);
typedef BOOL(APIENTRY *FnSurface)(SURFOBJ *);
typedef BOOL(APIENTRY *FnEndDoc)(SURFOBJ *, FLONG);
typedef BOOL(APIENTRY *FnBand)(SURFOBJ *, POINTL *);
typedef BOOL(APIENTRY *FnRealizeBrush)(BRUSHOBJ *, SURFOBJ *, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG);
typedef ULONG(APIENTRY *FnEscape)(SURFOBJ *, ULONG, ULONG, PVOID, ULONG, PVOID);
typedef BOOL(APIENTRY *FnPaint)(SURFOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX);
typedef BOOL(APIENTRY *FnFillPath)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG);
typedef BOOL(APIENTRY *FnLineTo)(SURFOBJ *, CLIPOBJ *, BRUSHOBJ *, LONG, LONG, LONG, LONG, RECTL *, MIX);

// The engine's hook numbers in the order the table hands them out.
const ULONG kHookOrder[32] = {8,  0,  7,  1,  2,  3,  4,  18, 20, 19, 68, 69, 23, 37, 12, 17,
                              15, 16, 31, 14, 35, 33, 32, 34, 57, 58, 26, 27, 28, 43, 49, 24};

// The steps of SetUp depend on each other, so they are fatal assertions: without a module there is
// no query function, and without that no table. A failure there keeps the test body from running.
class RendererLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryW(WP(DriverFileW("TQDRLAVX.DLL")));
        ASSERT_NE(nullptr, module_) << GetLastError();
        query_ = (PFN_QueryFunctionTblPtr)(void *)GetProcAddress(module_, MAKEINTRESOURCEA(1));
        ASSERT_NE(nullptr, query_);
        ASSERT_EQ(32u, query_(table_, 32));
    }
    // GoogleTest calls this even after SetUp has failed, when module_ may still be NULL.
    void TearDown() override
    {
        if (module_)
            FreeLibrary(module_);
    }
    // The cast is unchecked, so F must match the hook's real signature. A number not in the table
    // gives NULL, and the tests call the result directly, so use only numbers from kHookOrder.
    template <typename F> F Hook(ULONG index)
    {
        for (const DRVFN &e : table_)
            if (e.iFunc == index)
                return (F)(void *)e.pfn;
        return NULL;
    }

    HMODULE module_ = NULL;
    PFN_QueryFunctionTblPtr query_ = NULL;
    DRVFN table_[32] = {};
};

TEST_F(RendererLibrary, TableByOrdinalAndByNameInTheEnginesOrder)
{
    EXPECT_EQ((void *)query_, (void *)GetProcAddress(module_, "QueryFunctionTblPtr"));
    for (int i = 0; i < 32; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kHookOrder[i], table_[i].iFunc);
        EXPECT_NE(nullptr, (void *)table_[i].pfn);
    }
}

TEST_F(RendererLibrary, BufferAndCountContract)
{
    // There is room for 40 entries because the last case claims that many. The 0xCC fill makes a
    // write past the 32 real ones visible.
    std::vector<BYTE> buffer(40 * sizeof(DRVFN), 0xCC);
    DRVFN *out = (DRVFN *)buffer.data();
    // A NULL buffer asks for the entry count and ignores the count argument. With a buffer, 31 is
    // refused without writing and 40 still fills only 32 entries: 32 of 16 bytes each are the 512
    // in the last column.
    struct {
        bool nullBuffer;
        ULONG count;
        ULONG want;
        DWORD error;   // 0xdeadbeef: untouched
        size_t written;
    } cases[] = {
        {true, 0, 32, 0xdeadbeef, 0},   {true, 5, 32, 0xdeadbeef, 0},       {false, 31, 0, ERROR_BAD_DRIVER_LEVEL, 0},
        {false, 0, 0, ERROR_BAD_DRIVER_LEVEL, 0}, {false, 32, 32, 0xdeadbeef, 512}, {false, 40, 32, 0xdeadbeef, 512},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nullBuffer << " " << c.count);
        memset(buffer.data(), 0xCC, buffer.size());
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.want, query_(c.nullBuffer ? NULL : out, c.count));
        EXPECT_EQ(c.error, GetLastError());
        size_t written = 0;
        // This stops at the first 0xCC, so it is exact only for an untouched buffer, where it
        // gives 0. The successful cases compare with table_ instead.
        while (written < buffer.size() && buffer[written] != 0xCC)
            written++;
        // Entries may hold 0xCC bytes themselves; the table ends at byte 512 in any case.
        if (c.written) {
            EXPECT_EQ(0, memcmp(out, table_, 512));
            EXPECT_EQ(0xCC, buffer[512]);
        } else {
            EXPECT_EQ(0u, written);
        }
    }
}

// A record that looks like a device state at its head but not at its second signature.
struct ForgedPdev {
    // The vector starts zeroed, so apart from the signatures and the size, the hooks see zeros.
    std::vector<BYTE> bytes = std::vector<BYTE>(PDEV_SIZE);
    ForgedPdev(bool secondSignature)
    {
        PDEV *p = (PDEV *)bytes.data();
        p->wSignature = PDEV_SIGNATURE;
        p->dwSize = PDEV_SIZE;
        p->wSignature2 = secondSignature ? PDEV_SIGNATURE : 0x8941;
    }
    // The pointer leads into the vector, so the object must outlive each surface or call that uses
    // it.
    DHPDEV get() { return (DHPDEV)bytes.data(); }
};

TEST(PdevCheck, SignaturesAndSize)
{
    ForgedPdev good(true), bad(false);
    EXPECT_TRUE(IsValidPdev(good.get()));
    EXPECT_FALSE(IsValidPdev(bad.get()));
    EXPECT_FALSE(IsValidPdev(NULL));
    ((PDEV *)good.get())->dwSize = PDEV_SIZE + 1;
    // Both signatures still match here, so the size alone causes the refusal.
    EXPECT_FALSE(IsValidPdev(good.get()));
}

TEST_F(RendererLibrary, ForgedPdevIsRefusedByEveryHook)
{
    ForgedPdev forged(false);
    // Hooks that take a surface reach the forged state through so.dhpdev; the others get the same
    // pointer directly as d.
    SURFOBJ so = {};
    so.dhpdev = forged.get();
    so.iType = STYPE_DEVICE;
    DHPDEV d = forged.get();
    POINTL pt = {};
    // The hooks differ in signature, so each call is wrapped and its result widened to ULONG_PTR.
    // Void hooks give a constant 0, which leaves the last error as their only evidence.
    struct Row {
        const char *name;
        std::function<ULONG_PTR()> call;
        ULONG_PTR want;
        DWORD error;
    };
    // The font hooks return a LONG, and widening its -1 sets all the upper bits. FD_ERROR is an
    // unsigned 0xFFFFFFFF, so without the step through LONG it would widen to 0x00000000FFFFFFFF
    // on a 64-bit build and not match.
    const ULONG_PTR fdError = (ULONG_PTR)(LONG)FD_ERROR;
    // The refusals differ: the last four rows, the drawing hooks, return FALSE and leave the last
    // error alone, while the rows before them set ERROR_INVALID_PARAMETER.
    std::vector<Row> rows = {
        {"DrvCompletePDEV", [&] { Hook<FnCompletePdev>(1)(d, NULL); return (ULONG_PTR)0; }, 0, ERROR_INVALID_PARAMETER},
        {"DrvDisablePDEV", [&] { Hook<FnPdev>(2)(d); return (ULONG_PTR)0; }, 0, ERROR_INVALID_PARAMETER},
        {"DrvDisableSurface", [&] { Hook<FnPdev>(4)(d); return (ULONG_PTR)0; }, 0, ERROR_INVALID_PARAMETER},
        {"DrvResetPDEV", [&] { return (ULONG_PTR)Hook<FnResetPdev>(7)(d, d); }, FALSE, ERROR_INVALID_PARAMETER},
        {"DrvStartDoc", [&] { return (ULONG_PTR)Hook<FnStartDoc>(35)(&so, NULL, 1); }, FALSE, ERROR_INVALID_PARAMETER},
        {"DrvStartPage", [&] { return (ULONG_PTR)Hook<FnSurface>(33)(&so); }, FALSE, ERROR_INVALID_PARAMETER},
        {"DrvSendPage", [&] { return (ULONG_PTR)Hook<FnSurface>(32)(&so); }, FALSE, ERROR_INVALID_PARAMETER},
        {"DrvEndDoc", [&] { return (ULONG_PTR)Hook<FnEndDoc>(34)(&so, 0); }, FALSE, ERROR_INVALID_PARAMETER},
        {"DrvStartBanding", [&] { return (ULONG_PTR)Hook<FnBand>(57)(&so, &pt); },
         FALSE, ERROR_INVALID_PARAMETER},
        {"DrvNextBand", [&] { return (ULONG_PTR)Hook<FnBand>(58)(&so, &pt); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"DrvRealizeBrush",
         [&] { return (ULONG_PTR)Hook<FnRealizeBrush>(12)(NULL, &so, NULL, NULL, NULL, 0); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"DrvEnableSurface", [&] { return (ULONG_PTR)Hook<FnEnableSurface>(3)(d); }, 0, ERROR_INVALID_PARAMETER},
        {"DrvQueryFont",
         [&] { return (ULONG_PTR)Hook<IFIMETRICS *(APIENTRY *)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR *)>(26)(d, 0, 1, NULL); },
         0, ERROR_INVALID_PARAMETER},
        {"DrvQueryFontTree",
         [&] {
             return (ULONG_PTR)Hook<PVOID(APIENTRY *)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR *)>(27)(d, 0, 1, 1, NULL);
         },
         0, ERROR_INVALID_PARAMETER},
        {"DrvQueryFontData",
         [&] {
             return (ULONG_PTR)Hook<LONG(APIENTRY *)(DHPDEV, FONTOBJ *, ULONG, HGLYPH, GLYPHDATA *, PVOID, ULONG)>(28)(
                 d, NULL, 1, 0, NULL, NULL, 0);
         },
         fdError, ERROR_INVALID_PARAMETER},
        {"DrvQueryTrueTypeOutline",
         [&] {
             return (ULONG_PTR)Hook<LONG(APIENTRY *)(DHPDEV, FONTOBJ *, HGLYPH, BOOL, GLYPHDATA *, ULONG, PVOID)>(49)(
                 d, NULL, 0, FALSE, NULL, 0, NULL);
         },
         fdError, ERROR_INVALID_PARAMETER},
        {"DrvEscape", [&] { return (ULONG_PTR)Hook<FnEscape>(24)(&so, 0x10001, 0, NULL, 0, NULL); }, 0,
         ERROR_INVALID_PARAMETER},
        {"DrvGetGlyphMode", [&] { return (ULONG_PTR)Hook<ULONG(APIENTRY *)(DHPDEV, FONTOBJ *)>(37)(d, NULL); }, 0,
         ERROR_INVALID_PARAMETER},
        {"DrvPaint", [&] { return (ULONG_PTR)Hook<FnPaint>(17)(&so, NULL, NULL, NULL, 0x0D0D); }, FALSE,
         0xdeadbeef},
        {"DrvFillPath", [&] { return (ULONG_PTR)Hook<FnFillPath>(15)(&so, NULL, NULL, NULL, NULL, 0x0D0D, 0); },
         FALSE, 0xdeadbeef},
        {"DrvStrokePath",
         [&] {
             return (ULONG_PTR)Hook<BOOL(APIENTRY *)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *,
                                                     LINEATTRS *, MIX)>(14)(&so, NULL, NULL, NULL, NULL, NULL, NULL,
                                                                            0x0D0D);
         },
         FALSE, 0xdeadbeef},
        {"DrvLineTo",
         [&] { return (ULONG_PTR)Hook<FnLineTo>(31)(&so, NULL, NULL, 0, 0, 1, 1, NULL, 0x0D0D); }, FALSE,
         0xdeadbeef},
    };
    for (Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Set again for each row, so that an error left by the row before cannot pass for this
        // one's.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(r.want, r.call());
        EXPECT_EQ(r.error, GetLastError());
    }
}

// A device state that is not ours on an engine bitmap: the drawing goes to the engine.
TEST_F(RendererLibrary, ForgedPdevDrawingFallsBackToTheEngine)
{
    ForgedPdev forged(false);
    SIZEL size = {4, 2};
    // Width 0 and NULL bits leave the stride and the memory to the engine.
    HSURF hs = (HSURF)EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    ASSERT_NE(nullptr, hs);
    SURFOBJ *so = EngLockSurface(hs);
    ASSERT_NE(nullptr, so);
    so->dhpdev = forged.get();
    RECTL all = {0, 0, 4, 2};
    auto bitBlt = Hook<BOOL(APIENTRY *)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *,
                                        POINTL *, BRUSHOBJ *, POINTL *, ROP4)>(18);
    // WHITENESS needs neither source nor brush, which is why those arguments can be NULL. TRUE
    // with white pixels shows that the call was carried out, not just accepted.
    EXPECT_TRUE(bitBlt(so, NULL, NULL, NULL, NULL, &all, NULL, NULL, NULL, NULL, 0xFFFF));   // WHITENESS
    const BYTE *bits = (const BYTE *)so->pvScan0;
    // Four pixels of 3 bytes make 12, the first scan line; the second is not looked at.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(0xFF, bits[i]) << i;
    EngUnlockSurface(so);
    EngDeleteSurface(hs);
}

// A device state that passes the check: every drawing call marks the page, and nothing is
// drawn outside an active band or while output is discarded.
TEST_F(RendererLibrary, DrawingIsGatedByBandAndDiscard)
{
    ForgedPdev valid(true);
    PDEV *p = (PDEV *)valid.get();
    SURFOBJ so = {};
    so.dhpdev = valid.get();
    so.iType = STYPE_DEVICE;
    auto paint = Hook<FnPaint>(17);
    auto lineTo = Hook<FnLineTo>(31);
    // The one band is inactive, so the paint must succeed without drawing, yet still mark the
    // page. Clip and brush are NULL here.
    p->band.cBands = 1;
    p->band.aBands[0].fActive = 0;
    EXPECT_TRUE(paint(&so, NULL, NULL, NULL, 0x0D0D));
    EXPECT_EQ(1u, p->dwPageDrawn);
    // Cleared so that the next check sees the mark made by lineTo, not the one left by paint.
    p->dwPageDrawn = 0;
    // With the band active, the discard flag is the only one of the two gates still closed.
    p->band.aBands[0].fActive = 1;
    p->job.dwDiscardOutput = 1;
    EXPECT_TRUE(lineTo(&so, NULL, NULL, 0, 0, 1, 1, NULL, 0x0D0D));
    EXPECT_EQ(1u, p->dwPageDrawn);
}

TEST(RendererAttach, RefusedWithoutItsPrinterDescription)
{
    namespace fs = std::filesystem;
    std::string dir = MakeTempDir("xattach");
    ASSERT_FALSE(dir.empty());
    WCHAR driverDll[MAX_PATH * 2];
    std::u16string src = DriverFileW("TQDRLAVX.DLL");
    char lpath[MAX_PATH * 2];
    // The file copy needs a Linux path and LoadLibraryW a Windows one, hence the conversions in
    // both directions.
    ASSERT_TRUE(PlatToLinuxPath(WP(src), lpath, sizeof lpath));
    fs::copy_file(lpath, dir + "/TQDRLAVX.DLL");
    ASSERT_TRUE(PlatToWindowsPath((dir + "/TQDRLAVX.DLL").c_str(), driverDll, ARRAYSIZE(driverDll)));
    EXPECT_EQ(nullptr, LoadLibraryW(driverDll));

    // With the description beside it, the same copy loads.
    ASSERT_TRUE(PlatToLinuxPath(WP(DriverFileW("TQDRLAVD.ZPD")), lpath, sizeof lpath));
    fs::copy_file(lpath, dir + "/TQDRLAVD.ZPD");
    HMODULE m = LoadLibraryW(driverDll);
    // This does not end the test on failure, so the directory is still removed below.
    EXPECT_NE(nullptr, m);
    if (m)
        FreeLibrary(m);
    fs::remove_all(dir);
}

}  // namespace
