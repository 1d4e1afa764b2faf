// The device state's life cycle: enable and disable against a spooler printer and the engine
// stand-in, what the engine is told (GDIINFO, DEVINFO), the failures that give everything back,
// the stage work, the band layout and surface, the output buffer's flush points with a spooler
// job, the reset to a new state, and a printer DC of the driver directory.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>
#include <plat/ddi.h>
#include <plat/platform.h>
#include <winddi.h>
#include "device/band_surface.h"
#include "device/device_state.h"
#include "hooks/hooks.h"
#include "device/output_sink.h"
#include "device/pdev.h"
#include "render_model_fixture.h"
#include "text/device_fonts.h"

namespace {

const WCHAR kPrinter[] = L"Device State Printer";
const WCHAR kPort[] = L"IP_10.1.2.3";

// The renderer's companion files are found beside the library in the driver directory.
class DeviceStateTest : public ::testing::Test {
protected:
    // The count has to start at 0, or the tests that expect exactly one model reference, or none
    // after a failure, would be measuring what an earlier test left.
    void SetUp() override
    {
        ASSERT_TRUE(module_.Load());
        ASSERT_EQ(0, RendererModelRefCount);
        printer_.Add(kPrinter);
    }
    // The device states go first because they hold the printer's handle and the model references.
    // What is still counted afterwards fails this test and is then released, so that the next test
    // starts from 0 again.
    void TearDown() override
    {
        for (DHPDEV d : enabled_)
            Disable(d);
        EXPECT_EQ(0, RendererModelRefCount);
        while (RendererModelRefCount > 0)
            ReleaseRendererModel();
        printer_.Remove();
    }

    // A device state completed with an engine device of the renderer's hooks.
    PDEV *Enable(DEVMODEW *dm = nullptr, HANDLE hPrinter = NULL)
    {
        // Both records are overwritten by each call, so a test that compares two device states
        // copies them before it enables the second.
        memset(&gi_, 0, sizeof gi_);
        memset(&di_, 0, sizeof di_);
        HSURF patterns[HS_DDI_MAX];
        // The handles start as a non-null pattern, so the null check below shows that the driver
        // wrote every entry itself.
        memset(patterns, 0x5A, sizeof patterns);
        DHPDEV d = drvhook::DrvEnablePDEV(dm, (LPWSTR)kPort, HS_DDI_MAX, patterns, sizeof gi_, (ULONG *)&gi_,
                                          sizeof di_, &di_, NULL, (LPWSTR)kPrinter,
                                          hPrinter ? hPrinter : printer_.handle);
        // A failed enable is not recorded, so TearDown does nothing for it: whatever the driver
        // took before failing must already have been given back.
        if (!d)
            return nullptr;
        for (HSURF h : patterns)
            EXPECT_EQ(nullptr, (void *)h);
        // The engine device needs the driver's handle, and the driver needs the engine's:
        // DrvEnablePDEV therefore runs with a null HDEV, the device is created from its result,
        // and DrvCompletePDEV hands the HDEV back. Surfaces can't be associated before that.
        HDEV hdev = PlatDdiCreateDevice(DrvFnTable, DRV_HOOK_COUNT, d);
        drvhook::DrvCompletePDEV(d, hdev);
        enabled_.push_back(d);
        devices_.push_back(hdev);
        return (PDEV *)d;
    }
    // Undoes Enable in reverse: the surface if there is one, then the driver's state, then the
    // engine device. The HDEV is read at the start because the record is not to be touched once
    // DrvDisablePDEV has run.
    void Disable(DHPDEV d)
    {
        PDEV *pdev = (PDEV *)d;
        HDEV hdev = pdev->handles.hdev;
        if (pdev->band.hsurf)
            drvhook::DrvDisableSurface(d);
        drvhook::DrvDisablePDEV(d);
        PlatDdiDeleteDevice(hdev);
    }
    // A test that disables a state itself must call this, or TearDown disables it a second time.
    // The pointer is compared and not followed, so the call may come after the state is gone.
    void Forget(PDEV *pdev)
    {
        for (size_t i = 0; i < enabled_.size(); i++)
            if (enabled_[i] == (DHPDEV)pdev)
                enabled_.erase(enabled_.begin() + i);
    }
    DEVMODEW Landscape()
    {
        DEVMODEW dm;
        memset(&dm, 0, sizeof dm);
        dm.dmSize = sizeof dm;
        dm.dmSpecVersion = DM_SPECVERSION;
        // Orientation is the one field marked as set, so the driver has to take everything else
        // from its own defaults.
        dm.dmFields = DM_ORIENTATION;
        dm.dmOrientation = DMORIENT_LANDSCAPE;
        return dm;
    }

    // The bytes the spooler holds for a job.
    DWORD JobSizeOf(DWORD jobId)
    {
        DWORD need = 0;
        // The first call has no buffer and serves to learn the size needed; the second one fills a
        // buffer of that size. A failure answers 0xFFFFFFFF, which can't be mistaken for an empty
        // job's 0.
        GetJobW(printer_.handle, jobId, 2, NULL, 0, &need);
        std::vector<BYTE> buf(need);
        if (!need || !GetJobW(printer_.handle, jobId, 2, buf.data(), need, &need))
            return 0xFFFFFFFF;
        return ((JOB_INFO_2W *)buf.data())->Size;
    }

    // Members are destroyed in reverse order, so the module scope declared first outlives the
    // printer.
    RendererModuleScope module_;
    TestPrinter printer_;
    GDIINFO gi_;
    DEVINFO di_;
    std::vector<DHPDEV> enabled_;
    std::vector<HDEV> devices_;
};

// The device fonts are read once for the device states of the process, each state holding entries
// of its own over the shared metrics: a font library changed since (its change time moved) is
// read again for the next device state, while the one made before keeps the table it was given
// until it goes.
TEST_F(DeviceStateTest, DeviceStatesShareTheFontTableUntilTheLibraryChanges)
{
    PDEV *first = Enable();
    ASSERT_NE(nullptr, first) << GetLastError();
    // The unary plus turns the member into a temporary value, so the macro's reference parameter
    // binds to that copy and not to the field inside the record.
    ASSERT_NE(nullptr, +first->pDeviceFonts);
    EXPECT_EQ(128u, DeviceFontCount(first));
    ASSERT_NE(nullptr, DeviceFontAt(first, 0)->pifi);
    PDEV *second = Enable();
    ASSERT_NE(nullptr, second);
    // Separate tables, shared metrics: the entries' addresses differ between the two states while
    // the pifi pointers in them are equal.
    EXPECT_NE(+first->pDeviceFonts, +second->pDeviceFonts);
    EXPECT_EQ(DeviceFontAt(first, 0)->pifi, DeviceFontAt(second, 0)->pifi);

    char path[1024];
    ASSERT_TRUE(PlatToLinuxPath(first->szFontModulePath, path, sizeof path));
    struct stat st;
    ASSERT_EQ(0, stat(path, &st));
    // Setting the mode the file already has moves its change time but neither its contents nor its
    // modification time. The mask drops the file-type bits that st_mode also carries.
    ASSERT_EQ(0, chmod(path, st.st_mode & 07777));
    PDEV *third = Enable();
    ASSERT_NE(nullptr, third);
    ASSERT_NE(nullptr, DeviceFontAt(third, 0)->pifi);
    // A new address with equal bytes proves that the library was read again: a table reused from
    // the cache would have the same pointer. The size compared comes from cjThis, the length the
    // metrics record states for itself.
    EXPECT_NE(DeviceFontAt(first, 0)->pifi, DeviceFontAt(third, 0)->pifi);
    EXPECT_EQ(0, memcmp(DeviceFontAt(first, 0)->pifi, DeviceFontAt(third, 0)->pifi,
                        DeviceFontAt(third, 0)->pifi->cjThis));
    // The replaced table stays whole for the states that hold it.
    Disable((DHPDEV)second);
    // The second state shared its metrics with the first, so its end must not free them; the reads
    // that follow would touch released memory if it did. Index 127 is the last of the 128 fonts.
    Forget(second);
    EXPECT_EQ(128u, DeviceFontCount(first));
    EXPECT_NE(nullptr, DeviceFontAt(first, 127));
    EXPECT_EQ(DeviceFontAt(first, 40)->wSymbolSet, DeviceFontAt(third, 40)->wSymbolSet);
}

TEST_F(DeviceStateTest, EnableFillsTheRecordAndTakesOneModelReference)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev) << GetLastError();
    EXPECT_TRUE(IsValidPdev(pdev));
    EXPECT_EQ(1, RendererModelRefCount);
    EXPECT_EQ(U8(kPrinter), U8(+pdev->szPrinterName));
    EXPECT_EQ(U8(kPort), U8(+pdev->szPortName));
    EXPECT_EQ(printer_.handle, +pdev->out.hPrinter);
    EXPECT_EQ(512u, +pdev->device.cbOutputCapacity);
    EXPECT_EQ(2u, +pdev->device.dwSurfaceKind);
    EXPECT_EQ(0x49u, +pdev->device.dwOptionBits);
    EXPECT_EQ(1, +pdev->band.nMinBands);
    EXPECT_EQ(1, +pdev->band.nMaxBands);
    EXPECT_EQ(17u, +pdev->band.dwDirection);
    EXPECT_EQ(0, memcmp(&pdev->geometry[0], &pdev->geometry[2], sizeof(PageGeometry)));
    EXPECT_NE(nullptr, +pdev->handles.hFontModule);
    EXPECT_NE(nullptr, +pdev->handles.hpalDefault);
    // Stage 1.
    EXPECT_NE(nullptr, +pdev->pFontCache);
    EXPECT_NE(nullptr, +pdev->commands.pStart);
    EXPECT_NE(nullptr, +pdev->commands.pEnd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, +pdev->job.hFormFile);
    EXPECT_EQ(1000000, +pdev->job.nScaleX);
    EXPECT_EQ(1000000, +pdev->job.nScaleY);
    EXPECT_EQ(0xFFFFFFFFu, +pdev->gsCache.dwRop3);
    // Default fonts.
    const OEMDEV &oem = pdev->dmBlock.dm.oem;
    // Twelve points in dots, rounded up by adding 71 before dividing by 72: at 600 dpi (7,200 +
    // 71) / 72 gives 100, at 300 dpi (3,600 + 71) / 72 gives 50. The negative sign asks the font
    // mapper for a character height instead of a cell height.
    EXPECT_EQ(-((12 * oem.nResoH + 71) / 72), +pdev->lfDefault.lfHeight);
    EXPECT_EQ(128, +pdev->lfDefault.lfCharSet);
    EXPECT_EQ(0x11, +pdev->lfDefault.lfPitchAndFamily);
    EXPECT_EQ("ＭＳ ゴシック", U8(+pdev->lfDefault.lfFaceName));
    EXPECT_EQ("Helvetica", U8(+pdev->lfAnsiVariable.lfFaceName));
    EXPECT_EQ(0x22, +pdev->lfAnsiVariable.lfPitchAndFamily);
    EXPECT_EQ("Courier", U8(+pdev->lfAnsiFixed.lfFaceName));
    EXPECT_EQ(0x31, +pdev->lfAnsiFixed.lfPitchAndFamily);
    EXPECT_EQ(0, +pdev->lfAnsiFixed.lfCharSet);

    // The state is taken down here rather than in TearDown so that the fall from one reference to
    // none is seen inside the test. No surface was enabled, so there is none to disable first.
    drvhook::DrvDisablePDEV((DHPDEV)pdev);
    PlatDdiDeleteDevice(devices_.back());
    Forget(pdev);
    EXPECT_EQ(0, RendererModelRefCount);
}

TEST_F(DeviceStateTest, GdiAndDevInfoForPortraitAndLandscape)
{
    PDEV *portrait = Enable();
    ASSERT_NE(nullptr, portrait);
    // Copies, since the landscape Enable below fills the same two members again.
    GDIINFO p = gi_;
    DEVINFO pd = di_;
    DEVMODEW dm = Landscape();
    PDEV *landscape = Enable(&dm);
    ASSERT_NE(nullptr, landscape);
    GDIINFO l = gi_;
    ASSERT_EQ(2, +landscape->dmBlock.dm.oem.nOrientation);
    EXPECT_EQ(34u, +landscape->band.dwDirection);

    const PageGeometry &g = portrait->geometry[2];
    const OEMDEV &oem = portrait->dmBlock.dm.oem;
    EXPECT_EQ(0x400u, p.ulVersion);
    EXPECT_EQ((ULONG)DT_RASPRINTER, p.ulTechnology);
    // The geometry counts in tenths of a millimetre and GDI in whole ones, with the fraction cut
    // off: 2014 becomes 201.
    EXPECT_EQ((ULONG)g.nPrintableWidth / 10, p.ulHorzSize);
    EXPECT_EQ((ULONG)g.nPrintableLength / 10, p.ulVertSize);
    EXPECT_EQ((ULONG)g.nPrintableWidthDots, p.ulHorzRes);
    EXPECT_EQ((ULONG)g.nPrintableLengthDots, p.ulVertRes);
    EXPECT_EQ((ULONG)oem.nResoH, p.ulLogPixelsX);
    EXPECT_EQ((ULONG)oem.nResoV, p.ulLogPixelsY);
    EXPECT_EQ((ULONG)oem.nResoHV, p.ulAspectXY);
    EXPECT_EQ(24u, p.cBitsPixel);
    EXPECT_EQ(1u, p.cPlanes);
    EXPECT_EQ(0xFFFFFFu, p.ulNumColors);
    EXPECT_EQ(0x419u, p.flTextCaps);
    // The step of styled lines follows the resolution, 12 at 600 dpi.
    EXPECT_EQ((LONG)oem.nResoH / 50, p.denStyleStep);
    EXPECT_EQ(g.nLeftMarginDots, p.ptlPhysOffset.x);
    EXPECT_EQ(g.nTopMarginDots, p.ptlPhysOffset.y);
    EXPECT_EQ(g.nPageWidthDots, p.szlPhysSize.cx);
    EXPECT_EQ(g.nPageLengthDots, p.szlPhysSize.cy);
    EXPECT_EQ(6810, p.ciDevice.Red.x);
    EXPECT_EQ(248, p.ciDevice.MagentaInYellowDye);
    EXPECT_EQ(7u, p.ulHTPatternSize);
    EXPECT_EQ(6u, p.ulHTOutputFormat);
    EXPECT_EQ(2u, p.flHTFlags);

    // The rotated page: sizes and resolutions swap, the offset is the bottom and left margin.
    EXPECT_EQ(p.ulVertRes, l.ulHorzRes);
    EXPECT_EQ(p.ulHorzRes, l.ulVertRes);
    EXPECT_EQ(p.szlPhysSize.cx, l.szlPhysSize.cy);
    EXPECT_EQ(p.szlPhysSize.cy, l.szlPhysSize.cx);
    EXPECT_EQ(p.ulLogPixelsX, l.ulLogPixelsY);
    EXPECT_EQ(p.ulLogPixelsY, l.ulLogPixelsX);
    // Turned by a quarter, the portrait page's left margin becomes the vertical offset of the
    // landscape page.
    EXPECT_EQ(p.ptlPhysOffset.x, l.ptlPhysOffset.y);

    // The expected value depends on the EMF setting alone, which holds while the default settings
    // carry no watermark; the journaling test further down varies both.
    FLONG caps = 0x11D | (portrait->dmBlock.priv.devOption.EMFSpool == 0 ? GCAPS_DONTJOURNAL : 0);
    EXPECT_EQ(caps, pd.flGraphicsCaps);
    // No font is counted here although the state's table holds 128 device fonts.
    EXPECT_EQ(0u, pd.cFonts);
    EXPECT_EQ((ULONG)BMF_24BPP, pd.iDitherFormat);
    EXPECT_EQ(0, pd.cxDither);
    EXPECT_EQ(+portrait->handles.hpalDefault, pd.hpalDefault);
    EXPECT_EQ(0, memcmp(&pd.lfDefaultFont, &portrait->lfDefault, sizeof(LOGFONTW)));
    EXPECT_EQ(0u, pd.flGraphicsCaps2);
}

// Buffers larger than the record get zeros past it; shorter ones only their size.
TEST_F(DeviceStateTest, InfoRecordsKeepToTheirSizes)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev);
    // Each row gives the buffer size passed and the size of the full record. The sizes 16 and 10
    // cut the record short, the latter in the middle of a field, 400 goes past its end, and 0 must
    // write nothing.
    struct {
        bool gdi;
        ULONG size;
        size_t record;
    } cases[] = {{true, 400, 320}, {true, 16, 320}, {false, 400, 312}, {false, 10, 312}, {true, 0, 320}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gdi << " " << c.size);
        // The buffer is longer than any size passed and filled with 0xCC, so a byte written beyond
        // the size shows up as a changed one.
        std::vector<BYTE> buf(512, 0xCC);
        if (c.gdi)
            FillGdiInfo(buf.data(), c.size, pdev);
        else
            FillDevInfo(buf.data(), c.size, pdev);
        for (size_t i = c.size; i < buf.size(); i++)
            ASSERT_EQ(0xCC, buf[i]) << i;
        // For the short sizes the record's end lies beyond the size, so this loop doesn't run and
        // the zero fill is checked for the long buffers alone.
        for (size_t i = c.record; i < c.size; i++)
            ASSERT_EQ(0, buf[i]) << i;
        // Both records begin with a field that is not zero, the version or the capability flags; a
        // size below 4 can't hold it.
        if (c.size >= 4) {
            EXPECT_NE(0u, buf[0] | buf[1] | buf[2] | buf[3]);
        }
    }
}

// Journaling is refused unless the settings ask for EMF spooling; from Windows Vista on a
// watermarked job may be journaled as well.
TEST_F(DeviceStateTest, JournalingFollowsTheSettingsAndTheSystem)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev);
    // The rows hold the border between 5.1 and 6.0 with the same watermark setting. The 10.0 rows
    // also need the major version compared as a number: as text, "10" would sort before "6" and
    // the watermarked job would be refused.
    struct {
        const char *version;
        SHORT emfSpool;
        BYTE watermark;
        bool dontJournal;
    } cases[] = {
        {"10.0.19045", 0, 0, true}, {"10.0.19045", 1, 0, false}, {"10.0.19045", 0, 1, false},
        {"5.1.2600", 0, 1, true},   {"6.0.6000", 0, 1, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.emfSpool << " " << (int)c.watermark);
        PlatSetConfig("WINPLAT_OSVERSION", c.version);
        // FillDevInfo reads the settings and the system version when it is called, so one device
        // state serves every row.
        pdev->dmBlock.priv.devOption.EMFSpool = c.emfSpool;
        pdev->dmBlock.dm.oem.bWmk = c.watermark;
        DEVINFO di;
        FillDevInfo(&di, sizeof di, pdev);
        EXPECT_EQ(c.dontJournal, (di.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0);
        EXPECT_EQ(0x11Du, di.flGraphicsCaps & ~(FLONG)GCAPS_DONTJOURNAL);
    }
    // The version is a setting of the whole process; left in place, it would reach the tests that
    // run later.
    PlatSetConfig("WINPLAT_OSVERSION", nullptr);
}

// Resolutions 600 across and 300 along: the record's X and Y follow the printed orientation.
TEST(GdiInfo, ResolutionsSwapWithTheOrientation)
{
    // A bare record is enough, as FillGdiInfo takes the resolutions from the band state; it needs
    // no printer, module or engine device.
    std::unique_ptr<PDEV> pdev(new PDEV());
    memset(pdev.get(), 0, sizeof(PDEV));
    pdev->band.nResoH = 600;
    pdev->band.nResoV = 300;
    for (DWORD orientation : {1u, 2u}) {
        pdev->band.dwOrientation = orientation;
        GDIINFO gi;
        FillGdiInfo(&gi, sizeof gi, pdev.get());
        // For orientation 1 the record reads 600 by 300, for orientation 2 it reads 300 by 600.
        // The aspect and the style step go with X, so the step is 12 in the first case and 6 in
        // the second.
        EXPECT_EQ(orientation == 1 ? 600u : 300u, gi.ulLogPixelsX);
        EXPECT_EQ(orientation == 1 ? 300u : 600u, gi.ulLogPixelsY);
        EXPECT_EQ(gi.ulLogPixelsX, gi.ulAspectX);
        EXPECT_EQ(gi.ulLogPixelsX / 50, (ULONG)gi.denStyleStep);
    }
}

// A long custom paper on a machine of a smaller printable width: the extent along the feed
// is reported as that width.
TEST(GdiInfo, PrintableWidthLimitsTheLengthAlongTheFeed)
{
    std::unique_ptr<PDEV> pdev(new PDEV());
    memset(pdev.get(), 0, sizeof(PDEV));
    pdev->band.nResoH = pdev->band.nResoV = 600;
    pdev->geometry[2].nPrintableWidth = 2014;
    pdev->geometry[2].nPrintableLength = 2884;
    pdev->geometry[2].nPrintableWidthDots = 4758;
    pdev->geometry[2].nPrintableLengthDots = 6813;
    std::unique_ptr<ModelInfo> model(new ModelInfo());
    // The model description is a global pointer, exchanged here for a local object. The checks in
    // the loop are EXPECTs, so control reaches the line that restores it; an ASSERT there could
    // return early and leave the pointer on a destroyed object.
    ModelInfo *saved = g_pModelInfo;
    g_pModelInfo = model.get();
    struct {
        DWORD customType, orientation;
        INT32 printableWidth;
        ULONG horzSize, vertSize, horzRes, vertRes;
    } cases[] = {
        {2, 1, 2000, 201, 200, 4758, 4724},   // (2000 × 1000 + 127) / 254 = 7874, × 600 / 1000
        {3, 1, 2000, 201, 200, 4758, 4724},
        {3, 2, 2000, 200, 288, 4724, 6813},
        {2, 1, 3000, 201, 288, 4758, 6813},   // wider than the page's length: unchanged
        {1, 1, 2000, 201, 288, 4758, 6813},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.customType << " " << c.orientation << " " << c.printableWidth);
        model->CustomPaperType = c.customType;
        model->PrintableWidth = c.printableWidth;
        pdev->band.dwOrientation = c.orientation;
        GDIINFO gi;
        FillGdiInfo(&gi, sizeof gi, pdev.get());
        EXPECT_EQ(c.horzSize, gi.ulHorzSize);
        EXPECT_EQ(c.vertSize, gi.ulVertSize);
        EXPECT_EQ(c.horzRes, gi.ulHorzRes);
        EXPECT_EQ(c.vertRes, gi.ulVertRes);
    }
    g_pModelInfo = saved;
}

// Every failing step gives back what the earlier ones took: the model reference and, under
// the sanitizers, every allocation.
TEST_F(DeviceStateTest, FailuresGiveBackEverything)
{
    // An empty driver directory makes a printer that opens normally but has no font library to
    // load.
    std::string emptyDir = MakeTempDir("pdev_nofont");
    WCHAR winDir[MAX_PATH];
    ASSERT_TRUE(PlatToWindowsPath(emptyDir.c_str(), winDir, ARRAYSIZE(winDir)));
    PlatPrinterSetup setup = {};
    setup.printerName = L"No Font Library";
    setup.driverName = L"Render Test Driver";
    setup.driverDirectory = winDir;
    ASSERT_TRUE(PlatAddPrinter(&setup));
    HANDLE noFont = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L"No Font Library", &noFont, &defaults));

    HANDLE closed = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &closed, &defaults));
    // The value is kept after closing to stand for a stale handle. It must not be null, because
    // Enable would then fall back to the fixture's open printer and the case would succeed.
    ClosePrinter(closed);

    struct {
        const char *name;
        HANDLE printer;
        bool noModel;
    } cases[] = {
        {"TQDRLAVF.DLL missing beside the driver", noFont, false},
        {"printer handle closed", closed, false},
        {"printer description missing", printer_.handle, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        HMODULE module = g_hModule;
        if (c.noModel)
            g_hModule = NULL;   // beside the test program there is no description
        // Cleared first, so that a non-zero code afterwards comes from the failing call and not
        // from an earlier one.
        SetLastError(0);
        EXPECT_EQ(nullptr, Enable(nullptr, c.printer));
        EXPECT_NE(0u, GetLastError());
        EXPECT_EQ(0, RendererModelRefCount);
        // Restored inside the loop, before another case or TearDown can look for the companion
        // files through the null module.
        g_hModule = module;
    }
    ClosePrinter(noFont);
    std::string cmd = "rm -rf '" + emptyDir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

TEST_F(DeviceStateTest, StagesSetCompressionAndFreeTheirTables)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev);
    // The setting and the stored compression are numbered differently: 2 becomes 1, 3 stays 3, 4
    // becomes 2, and unlisted modes give -1. Sampling and quality are filled for mode 4 alone; a
    // sampling setting of 0 gives 2, 1 gives 1, and the out-of-range 7 gives 0.
    struct {
        BYTE mode, sampling, ratio;
        INT32 compression, wantSampling, wantQuality;
    } cases[] = {
        {0, 0, 50, 0, 0, 0},  {2, 0, 50, 1, 0, 0},  {3, 1, 50, 3, 0, 0},  {4, 0, 75, 2, 2, 75},
        {4, 1, 60, 2, 1, 60}, {4, 7, 60, 2, 0, 60}, {1, 0, 50, -1, 0, 0}, {9, 0, 50, -1, 0, 0},
    };
    DevModeWorkBlock *block = pdev->pdmBlock;
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.mode << " " << (int)c.sampling);
        block->dm.oem.nCompressMode = c.mode;
        block->dm.oem.nJpegSamplingRate = c.sampling;
        block->dm.oem.nJpegCompressRatio = c.ratio;
        // Both fields are spoiled before each call, so the checks below see the stage put them
        // back rather than values left from Enable.
        pdev->job.hFormFile = NULL;
        pdev->dwPageDrawn = 1;
        EXPECT_EQ(1u, SetPdevStage(pdev, block, PDEV_STAGE_SURFACE_ENABLED));
        EXPECT_EQ(c.compression, +pdev->image.nCompression);
        EXPECT_EQ(c.wantSampling, +pdev->image.nJpegSampling);
        EXPECT_EQ(c.wantQuality, +pdev->image.nJpegQuality);
        EXPECT_EQ(INVALID_HANDLE_VALUE, +pdev->job.hFormFile);
        EXPECT_EQ(0u, +pdev->dwPageDrawn);
        EXPECT_NE(nullptr, +pdev->pFontCache);
    }
    // The remembered pattern colours survive a surface enable.
    pdev->gsCache.adwPatternColors[0] = 0x123456;
    SetPdevStage(pdev, block, PDEV_STAGE_SURFACE_ENABLED);
    EXPECT_EQ(0x123456u, +pdev->gsCache.adwPatternColors[0]);

    // Tables go in two steps: the font cache belongs to the surface and is freed here, while the
    // command tables last until the device state itself is disabled.
    SetPdevStage(pdev, block, PDEV_STAGE_SURFACE_DISABLED);
    EXPECT_EQ(nullptr, +pdev->pFontCache);
    EXPECT_NE(nullptr, +pdev->commands.pStart);
    pdev->job.dwDiscardOutput = 1;
    // The state stays in the fixture's list, so TearDown disables it after this. The pointers must
    // therefore be null once freed, as a stale one could be freed twice.
    SetPdevStage(pdev, block, PDEV_STAGE_DISABLE);
    EXPECT_EQ(nullptr, +pdev->commands.pStart);
    EXPECT_EQ(nullptr, +pdev->commands.pBeginPage);
    EXPECT_EQ(nullptr, +pdev->pColorSettingCommands);
    EXPECT_EQ(0u, +pdev->job.dwDiscardOutput);
}

// ---- colour-setting commands

void PutU32(std::vector<BYTE> &b, size_t at, DWORD v)
{
    // Lowest byte first, whatever the host's byte order: 1000, or 0x3E8, is stored as E8 03 00 00.
    for (int i = 0; i < 4; i++)
        b[at + i] = (BYTE)(v >> (8 * i));
}
void PutName(std::vector<BYTE> &b, size_t at, const char *name, size_t room = 32)
{
    // No terminator is written. A shorter name ends at the zeros the buffer was created with; one
    // of 32 characters or more fills its field completely, and the reader has to end it.
    memcpy(&b[at], name, strnlen(name, room));
}

// A description file with one "ColorSettingCommand" section of two records: "Color_Auto"
// with two options and "Color_Photo" whose option count runs past the end of the file.
std::vector<BYTE> ColorSettingFile()
{
    // The size is exact: a record takes 40 bytes (a 32-byte name, the option count and the
    // options' offset) and an option 64 (name and text of 32 each). The last option begins at 288
    // and ends at 352, the end of the file.
    std::vector<BYTE> b(352);
    PutU32(b, 4, 60);                       // section headers lie below 60
    PutName(b, 8, "ColorSettingCommand");   // the one section header, no next one
    PutU32(b, 60, 2);                       // count block: two records, index at 72
    PutU32(b, 68, 72);
    PutU32(b, 72, 80);
    PutU32(b, 76, 120);
    PutName(b, 80, "Color_Auto");
    PutU32(b, 112, 2);
    PutU32(b, 116, 160);
    // 38 characters, of which 32 are stored without a terminator; the test expects the table to
    // keep 31.
    PutName(b, 120, "Color_Photo_With_A_Name_Longer_Than_31");
    // A thousand options would need 64,000 bytes from offset 288, but the file has room for one,
    // and that one must still be read.
    PutU32(b, 152, 1000);
    PutU32(b, 156, 288);
    PutName(b, 160, "PJL_Color");
    PutName(b, 192, "Auto");
    PutName(b, 224, "PJL_Mode");
    PutName(b, 256, "Normal");
    PutName(b, 288, "PJL_Color");
    PutName(b, 320, "Photo");
    return b;
}

TEST(ColorSettingCommands, RecordsAndOptionsWithinTheFile)
{
    std::string dir = MakeTempDir("color_setting");
    std::string path = dir + "/TQDRLAVD.ZPD";
    std::vector<BYTE> bytes = ColorSettingFile();
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    WCHAR winPath[MAX_PATH];
    ASSERT_TRUE(PlatToWindowsPath(path.c_str(), winPath, ARRAYSIZE(winPath)));
    PddFile *file = PddOpen(winPath);
    ASSERT_NE(nullptr, file);
    PjlCommandEntry *table = ReadColorSettingCommands(file);
    // Closed before the table is looked at, so the table has to own copies of its strings and not
    // point into the file.
    PddClose(file);
    ASSERT_NE(nullptr, table);
    EXPECT_STREQ("Color_Auto", table[0].szName);
    ASSERT_NE(nullptr, table[0].pOptions);
    EXPECT_STREQ("PJL_Color", table[0].pOptions[0].szName);
    EXPECT_STREQ("Auto", table[0].pOptions[0].szText);
    EXPECT_STREQ("PJL_Mode", table[0].pOptions[1].szName);
    EXPECT_STREQ("Normal", table[0].pOptions[1].szText);
    // Both levels end with an entry whose name is empty, so readers need no count: two options are
    // followed by an empty third, and two records by an empty third.
    EXPECT_EQ(0, table[0].pOptions[2].szName[0]);
    EXPECT_EQ(31u, strlen(table[1].szName));
    ASSERT_NE(nullptr, table[1].pOptions);
    EXPECT_STREQ("Photo", table[1].pOptions[0].szText);
    EXPECT_EQ(0, table[1].pOptions[1].szName[0]);   // only what the file holds
    EXPECT_EQ(0, table[2].szName[0]);
    FreePjlCommandTable(table);
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

// ---- band layout

// A record with a printable page of 4,758 × 6,813 dots, as A4 at 600 dpi gives.
struct BandFixture {
    std::unique_ptr<PDEV> pdev{new PDEV()};
    BandFixture(DWORD direction)
    {
        // The whole record is zeroed and just the inputs of the band layout are set, in
        // geometry[1], the entry that the surface's size is taken from too.
        memset(pdev.get(), 0, sizeof(PDEV));
        pdev->geometry[1].nPrintableWidthDots = 4758;
        pdev->geometry[1].nPrintableLengthDots = 6813;
        pdev->band.nRowAlign = 4;
        pdev->band.nBandGranularity = 1;
        pdev->band.dwDirection = direction;
    }
};

TEST(SetupBands, OneBandIsThePrintablePage)
{
    BandFixture f(17);
    SIZEL size = {};
    LONG stride = 0;
    SetupBands(f.pdev.get(), 1, &size, &stride);
    const BandState &b = f.pdev->band;
    EXPECT_EQ(14276, stride);   // 3 × 4,758 = 14,274, rounded up to a multiple of 4
    EXPECT_EQ(4758, size.cx);
    EXPECT_EQ(6813, size.cy);
    EXPECT_EQ(4758, +b.rclBand.right);
    EXPECT_EQ(6813, +b.rclBand.bottom);
    EXPECT_EQ(4758, +b.cxPage);
    EXPECT_EQ(1, +b.cBands);
    EXPECT_EQ(0, +b.aBands[0].y);
    EXPECT_EQ(4758, +b.aBands[0].cxVisible);
    EXPECT_EQ(6813, +b.aBands[0].cyVisible);
    EXPECT_EQ(14276, +b.aBands[0].cbStride);
    EXPECT_EQ(1, +b.aBands[0].fActive);
}

TEST(SetupBands, DirectionsOrderTheBands)
{
    // Four bands: portrait bands of 1,704 rows (the last 1,701 visible); landscape bands of
    // 1,190 columns (stride ⌈14,274 / 4⌉ = 3,569 → 3,572; the last 1,188 visible).
    struct {
        // 17 and 33 cut the page into bands of rows, 18 and 34 into bands of columns. The first of
        // each pair numbers the bands from the page's origin; the second starts at the far end, so
        // entry 0 holds the last band.
        DWORD direction;
        INT32 cx, cy;            // surface
        INT32 firstX, firstY;    // origin of entry 0
        INT32 lastCxVisible, lastCyVisible;  // of the band at the page's far end
        INT32 farEntry;          // entry index of that band
    } cases[] = {
        {17, 4758, 1704, 0, 0, 4758, 1701, 3},
        {33, 4758, 1704, 0, 3 * 1704, 4758, 1701, 0},
        {18, 1190, 6813, 0, 0, 1188, 6813, 3},
        {34, 1190, 6813, 3 * 1190, 0, 1188, 6813, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.direction);
        BandFixture f(c.direction);
        SIZEL size = {};
        LONG stride = 0;
        SetupBands(f.pdev.get(), 4, &size, &stride);
        const BandState &b = f.pdev->band;
        EXPECT_EQ(4, +b.cBands);
        EXPECT_EQ(c.cx, size.cx);
        EXPECT_EQ(c.cy, size.cy);
        EXPECT_EQ(c.firstX, +b.aBands[0].x);
        EXPECT_EQ(c.firstY, +b.aBands[0].y);
        EXPECT_EQ(c.lastCxVisible, +b.aBands[c.farEntry].cxVisible);
        EXPECT_EQ(c.lastCyVisible, +b.aBands[c.farEntry].cyVisible);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(1, +b.aBands[k].fActive);
    }
}

TEST(SetupBands, CountStaysWithinTheTable)
{
    BandFixture f(17);
    f.pdev->band.aBands[PDEV_MAX_BANDS - 1].fActive = 0;
    // A request beyond the table is cut to its length instead of writing past it. The null
    // pointers show that a caller may leave out the size and the stride.
    SetupBands(f.pdev.get(), 500, nullptr, nullptr);
    EXPECT_EQ(PDEV_MAX_BANDS, +f.pdev->band.cBands);
    EXPECT_EQ(1, +f.pdev->band.aBands[PDEV_MAX_BANDS - 1].fActive);
}

// ---- surface

TEST_F(DeviceStateTest, SurfaceIsTheWholePrintablePageWithTheOutputRegion)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev);
    // The second round shows that disabling leaves the state fit for another surface: what the
    // first round freed, the output region and the font cache included, is made anew.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        HSURF hsurf = drvhook::DrvEnableSurface((DHPDEV)pdev);
        ASSERT_NE(nullptr, hsurf) << GetLastError();
        SURFOBJ *so = EngLockSurface(hsurf);
        ASSERT_NE(nullptr, so);
        EXPECT_EQ(STYPE_DEVICE, so->iType);
        EXPECT_EQ((DHPDEV)pdev, so->dhpdev);
        EXPECT_EQ(+pdev->geometry[1].nPrintableWidthDots, so->sizlBitmap.cx);
        EXPECT_EQ(+pdev->geometry[1].nPrintableLengthDots, so->sizlBitmap.cy);
        // The lock is given back before the surface is disabled; the object must not be used after
        // that.
        EngUnlockSurface(so);
        EXPECT_EQ(0u, +pdev->band.fBanding);
        EXPECT_EQ(1, +pdev->band.cBands);
        EXPECT_NE(nullptr, +pdev->out.pRegion);
        EXPECT_EQ(512u, +pdev->out.cbCapacity);
        EXPECT_EQ(65536u, +pdev->band.cbWorkBlock);
        drvhook::DrvDisableSurface((DHPDEV)pdev);
        EXPECT_EQ(nullptr, +pdev->band.hsurf);
        EXPECT_EQ(nullptr, +pdev->out.pRegion);
        EXPECT_EQ(0u, +pdev->out.cbCapacity);
        EXPECT_EQ(nullptr, +pdev->pFontCache);
    }
}

TEST_F(DeviceStateTest, SeveralBandsMarkTheSurfaceAsBanding)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev);
    // With a range of 2 to 500 the layout settles on the smallest count. More than one band is
    // what sets fBanding, where a single band leaves it 0.
    pdev->band.nMinBands = 2;
    pdev->band.nMaxBands = 500;
    ASSERT_EQ(1u, EnableBandSurface(pdev));
    EXPECT_EQ(1u, +pdev->band.fBanding);
    EXPECT_EQ(2, +pdev->band.cBands);
    // Starts away from the origin, so the zeros below prove that the hook wrote the first band's
    // position.
    POINTL pt = {5, 5};
    SURFOBJ *so = EngLockSurface(pdev->band.hsurf);
    ASSERT_TRUE(drvhook::DrvStartBanding(so, &pt));
    EXPECT_EQ(0, pt.x);
    EXPECT_EQ(0, pt.y);
    EngUnlockSurface(so);
    // The surface was enabled past the driver hook, so it is also disabled directly.
    DisableBandSurface(pdev);
}

TEST_F(DeviceStateTest, RefusedAssociationLeavesNothing)
{
    PDEV *pdev = Enable();
    ASSERT_NE(nullptr, pdev);
    HDEV hdev = pdev->handles.hdev;
    // The surface can be created but not tied to a device, which makes the enable fail late, when
    // the earlier steps have results to give back.
    pdev->handles.hdev = NULL;   // no engine device to associate with
    SetLastError(0);
    EXPECT_EQ(nullptr, drvhook::DrvEnableSurface((DHPDEV)pdev));
    EXPECT_EQ((DWORD)ERROR_NOT_ENOUGH_MEMORY, GetLastError());
    EXPECT_EQ(nullptr, +pdev->band.hsurf);
    EXPECT_EQ(nullptr, +pdev->band.pWorkBlock);
    EXPECT_EQ(nullptr, +pdev->out.pRegion);
    // Put back because Disable reads it in TearDown to delete the engine device.
    pdev->handles.hdev = hdev;
}

// ---- output through a spooler job

class SinkTest : public DeviceStateTest {
protected:
    // The surface must be enabled first, as the output buffer exists only while it is. The job is
    // opened on the same printer handle that the device state writes through, so its flushed bytes
    // land in this job and can be counted there.
    void SetUp() override
    {
        DeviceStateTest::SetUp();
        pdev_ = Enable();
        ASSERT_NE(nullptr, pdev_);
        ASSERT_NE(nullptr, drvhook::DrvEnableSurface((DHPDEV)pdev_));
        DOC_INFO_1W doc = {(LPWSTR)L"sink", NULL, (LPWSTR)L"RAW"};
        jobId_ = StartDocPrinterW(printer_.handle, 1, (LPBYTE)&doc);
        ASSERT_NE(0u, jobId_);
    }
    DWORD JobSize() { return JobSizeOf(jobId_); }
    PDEV *pdev_ = nullptr;
    DWORD jobId_ = 0;
};

TEST_F(SinkTest, FlushPointsAndOrder)
{
    // The buffer holds 512 bytes. Pending bytes go out as soon as they and the new block together
    // would reach 512, not just when they would exceed it; then a block of up to 512 is held and a
    // longer one is written directly.
    struct {
        DWORD cb;
        DWORD jobAfter;   // bytes the spooler holds after the write
        DWORD fillAfter;
    } steps[] = {
        {1, 0, 1},              // held
        {511, 1, 511},          // would fill: the 1 goes out, the 511 are held
        {512, 512, 512},        // the 511 go out, exactly 512 are held
        {513, 1537, 0},         // the 512 go out, then the 513 straight from the caller
        {70000, 71537, 0},      // a large block bypasses the buffer
    };
    std::vector<BYTE> all;
    BYTE value = 1;
    for (auto &s : steps) {
        SCOPED_TRACE(s.cb);
        // Every step writes a different byte value, so the comparison at the end finds blocks
        // delivered out of order, not just missing ones.
        std::vector<BYTE> bytes(s.cb, value++);
        all.insert(all.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(1u, WriteOutputBuffer(pdev_, bytes.data(), s.cb));
        EXPECT_EQ(s.jobAfter, JobSize());
        EXPECT_EQ(s.fillAfter, +pdev_->out.cbFill);
    }
    // The last block went straight through, so this flushes an empty buffer, which counts as
    // success.
    EXPECT_EQ(1u, FlushOutputBuffer(pdev_));
    EXPECT_TRUE(CheckOutput(pdev_));
    ASSERT_TRUE(EndDocPrinter(printer_.handle));
    // The 16 spare bytes let a job that is too long be read and then fail on its size.
    std::vector<BYTE> job(all.size() + 16);
    DWORD need = 0;
    ASSERT_TRUE(PlatReadJob(jobId_, job.data(), (DWORD)job.size(), &need));
    ASSERT_EQ(all.size(), need);
    EXPECT_EQ(0, memcmp(all.data(), job.data(), all.size()));
}

TEST_F(SinkTest, CancelledJobStopsTheOutput)
{
    BYTE bytes[600] = {};
    EXPECT_EQ(1u, WriteOutputBuffer(pdev_, bytes, 100));
    // The job is deleted while 100 bytes are still held, so the flush is the first call to meet
    // the loss.
    ASSERT_TRUE(SetJobW(printer_.handle, jobId_, 0, NULL, JOB_CONTROL_DELETE));
    EXPECT_EQ(0u, FlushOutputBuffer(pdev_));
    SetLastError(0);
    EXPECT_FALSE(CheckOutput(pdev_));
    EXPECT_EQ((DWORD)ERROR_PRINT_CANCELLED, GetLastError());
    // Later writes deliver nothing: direct ones answer 0, buffered ones are dropped at the flush.
    EXPECT_EQ(0u, WriteOutputBuffer(pdev_, bytes, sizeof bytes));
    // An answer of 1 means accepted, not delivered: ten bytes fit the buffer, so the printer isn't
    // asked until the flush, which then fails and still empties the buffer.
    EXPECT_EQ(1u, WriteOutputBuffer(pdev_, bytes, 10));
    EXPECT_EQ(0u, FlushOutputBuffer(pdev_));
    EXPECT_EQ(0u, +pdev_->out.cbFill);
    EXPECT_TRUE(+pdev_->out.dwStatus & OUT_STOPPED);
    AbortPrinter(printer_.handle);
}

// ---- a printer DC of the driver directory

TEST_F(DeviceStateTest, PrinterDcTakesTheDeviceDescription)
{
    // Called for the record it leaves in gi_; the DC made next must report the same figures.
    ASSERT_NE(nullptr, Enable());
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, NULL, NULL);
    ASSERT_NE(nullptr, hdc) << GetLastError();
    EXPECT_EQ((int)gi_.ulHorzRes, GetDeviceCaps(hdc, HORZRES));
    EXPECT_EQ((int)gi_.ulVertRes, GetDeviceCaps(hdc, VERTRES));
    EXPECT_EQ((int)gi_.ulLogPixelsX, GetDeviceCaps(hdc, LOGPIXELSX));
    EXPECT_EQ(gi_.szlPhysSize.cx, GetDeviceCaps(hdc, PHYSICALWIDTH));
    EXPECT_EQ(gi_.ptlPhysOffset.y, GetDeviceCaps(hdc, PHYSICALOFFSETY));
    EXPECT_EQ(0, GetDeviceCaps(hdc, NUMFONTS));
    EXPECT_TRUE(DeleteDC(hdc));
}

// ---- reset

TEST_F(DeviceStateTest, ResetCarriesTheJobFieldsButNotThePageCounter)
{
    PDEV *pOld = Enable();
    DEVMODEW dm = Landscape();
    PDEV *pNew = Enable(&dm);
    ASSERT_TRUE(pOld && pNew);
    // Only the old state gets a surface, and with it the buffer whose pending bytes the reset has
    // to send.
    ASSERT_NE(nullptr, drvhook::DrvEnableSurface((DHPDEV)pOld));
    DOC_INFO_1W doc = {(LPWSTR)L"reset", NULL, (LPWSTR)L"RAW"};
    DWORD jobId = StartDocPrinterW(printer_.handle, 1, (LPBYTE)&doc);
    ASSERT_NE(0u, jobId);
    // Far below the buffer's 512 bytes, so these stay pending until the reset.
    BYTE pending[40];
    memset(pending, 0x33, sizeof pending);
    WriteOutputBuffer(pOld, pending, sizeof pending);

    pOld->out.dwStatus = OUT_JOB_STARTED | OUT_DELIVERED;
    lstrcpynW(pOld->szDocName, L"Report", PDEV_NAME_CHARS);
    pOld->dwJobId = jobId;
    pOld->job.dwKeptJobId = jobId;
    pOld->job.bJobHeaderWritten = 1;
    pOld->dwPagesStarted = 3;
    BYTE list[82] = {};
    // The list has one owner at a time: the reset moves the pointer to the new state and clears it
    // in the old one, so that the two don't both release it.
    pOld->job.pInterSheetList = list;

    ASSERT_TRUE(drvhook::DrvResetPDEV((DHPDEV)pOld, (DHPDEV)pNew));
    EXPECT_EQ(0u, +pOld->out.cbFill);
    EXPECT_LE(40u, JobSizeOf(jobId));   // the pending bytes went out first
    EXPECT_EQ((DWORD)(OUT_JOB_STARTED | OUT_DELIVERED), +pNew->out.dwStatus);
    EXPECT_EQ("Report", U8(+pNew->szDocName));
    EXPECT_EQ(U8(kPort), U8(+pNew->szPortName));
    EXPECT_EQ(jobId, +pNew->dwJobId);
    EXPECT_EQ(jobId, +pNew->job.dwKeptJobId);
    EXPECT_EQ(1, +pNew->job.bJobHeaderWritten);
    EXPECT_EQ((void *)list, +pNew->job.pInterSheetList);
    EXPECT_EQ(nullptr, +pOld->job.pInterSheetList);
    EXPECT_EQ(0u, +pNew->dwPagesStarted);
    // The list is an array on this test's stack, so it is detached before TearDown disables the
    // new state, which must not try to free it.
    pNew->job.pInterSheetList = nullptr;
    AbortPrinter(printer_.handle);
}

}  // namespace
