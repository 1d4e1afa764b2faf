// The DEVMODE services and device capabilities of TQDRLAVU, loaded by name from the driver
// directory (or from a copy with a changed description file), on printers of the spooler
// stand-in with custom papers and the server's forms.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "devmode.h"
#include "devmode_test_util.h"
#include "paper_extent.h"
#include "pdd_test_util.h"
#include "test_support.h"

namespace {

typedef LONG(WINAPI *CapsFn)(DEVMODEW *, OEMDEV *, PrivateDevMode *, DWORD, WORD, PVOID);
typedef BOOL(WINAPI *ResetDocFn)(DEVMODEW *, OEMDEV *, DWORD, LPCWSTR);
typedef BOOL(WINAPI *ResetDevFn)(PrivateDevMode *, DWORD, LPCWSTR);
typedef BOOL(WINAPI *MergeFn)(DEVMODEW *, OEMDEV *, DWORD, const DEVMODEW *, LPCWSTR, const DeviceOption *);
typedef BOOL(WINAPI *UpdateFn)(DEVMODEW *, OEMDEV *, PrivateDevMode *, DWORD, LPCWSTR);
typedef WORD(WINAPI *VersionFn)(void);

// The library's exports, from the build's driver directory or from a changed copy.
struct Library {
    HMODULE module = NULL;
    CapsFn caps = NULL;
    ResetDocFn resetDoc = NULL;
    ResetDevFn resetDev = NULL;
    MergeFn merge = NULL;
    UpdateFn update = NULL;
    VersionFn version = NULL;

    explicit Library(const std::u16string &path)
    {
        module = LoadLibraryW(WP(path));
        if (!module)
            return;
        caps = (CapsFn)GetProcAddress(module, "Prc_DeviceCapabilities");
        resetDoc = (ResetDocFn)GetProcAddress(module, "Prc_ResetDocDMode");
        resetDev = (ResetDevFn)GetProcAddress(module, "Prc_ResetDevDMode");
        merge = (MergeFn)GetProcAddress(module, "Prc_MergeDMode");
        update = (UpdateFn)GetProcAddress(module, "Prc_UpdateCmnDModeArea");
        version = (VersionFn)GetProcAddress(module, "Prc_GetDriverVersion");
    }
    ~Library()
    {
        if (module)
            FreeLibrary(module);
    }
    bool Ready() const { return caps && resetDoc && resetDev && merge && update && version; }
};

// A copy of the driver directory (Linux path), empty on failure.
std::string CopyDriver(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    std::string cmd = std::string("cp -p '") + TQ_DRIVER_DIR + "'/* '" + dir + "'/";
    return !dir.empty() && system(cmd.c_str()) == 0 ? dir : std::string();
}

std::u16string LibraryIn(const std::string &dir)
{
    WCHAR win[MAX_PATH * 2];
    if (dir.empty() || !PlatToWindowsPath((dir + "/TQDRLAVU.DLL").c_str(), win, ARRAYSIZE(win)))
        return std::u16string();
    return std::u16string((const char16_t *)win);
}

// A copy of the driver directory whose description file has `from` replaced by `to` (same
// length); the path of its TQDRLAVU.DLL, empty on failure.
std::u16string ChangedLibrary(const char *tag, const std::string &from, const std::string &to)
{
    std::string dir = CopyDriver(tag);
    std::string path = dir + "/TQDRLAVD.ZPD";
    std::vector<BYTE> bytes = ReadBytes(path);
    std::string all(bytes.begin(), bytes.end());
    size_t at = all.find(from);
    if (dir.empty() || at == std::string::npos || from.size() != to.size())
        return std::u16string();
    memcpy(bytes.data() + at, to.data(), to.size());
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return std::u16string();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return LibraryIn(dir);
}

// A key-value record of the description file: 32-byte key, 32-byte value, NUL-padded.
std::string KeyValue(const char *key, const char *value)
{
    std::string r(64, '\0');
    memcpy(&r[0], key, strlen(key));
    memcpy(&r[32], value, strlen(value));
    return r;
}

// A settings record and public DEVMODE as the printer-interface library makes them.
struct Records {
    std::unique_ptr<DevModeWorkBlock> block{new DevModeWorkBlock()};
    DEVMODEW &dm() { return block->dm.dmPublic; }
    OEMDEV &oem() { return block->dm.oem; }
    PrivateDevMode &priv() { return block->priv; }
    Records(const Library &lib, HANDLE printer, LPCWSTR printerName)
    {
        dm().dmSize = sizeof(DEVMODEW);
        dm().dmDriverExtra = DRV_DRIVER_EXTRA;
        oem().hPrinter = printer;
        lib.resetDoc(&dm(), &oem(), 0, printerName);
        lib.resetDev(&priv(), 0, printerName);
    }
};

std::vector<WORD> Papers(const Library &lib, Records &r, PrivateDevMode *priv)
{
    LONG n = lib.caps(&r.dm(), &r.oem(), priv, 0, DC_PAPERS, NULL);
    std::vector<WORD> codes(n > 0 ? n + 1 : 1, 0xEEEE);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), priv, 0, DC_PAPERS, codes.data()), n);
    EXPECT_EQ(codes.back(), 0xEEEE) << "written past the count";
    codes.pop_back();
    return codes;
}

bool Has(const std::vector<WORD> &v, WORD code) { return std::find(v.begin(), v.end(), code) != v.end(); }

class DevModeServices : public ::testing::Test {
protected:
    Library lib{DriverFileW("TQDRLAVU.DLL")};
    void SetUp() override { ASSERT_TRUE(lib.Ready()); }
};

// The paper list: the model's papers, then the custom papers, then the forms that suit the
// model, each form coded by its place in the server's whole enumeration.
TEST_F(DevModeServices, PaperListOrderAndFormCodes)
{
    TestPrinter printer("Caps Papers", "TQ Color Driver");
    Records r(lib, printer.handle, WP(printer.name));
    LONG model = lib.caps(&r.dm(), &r.oem(), NULL, 0, DC_PAPERS, NULL);
    ASSERT_GT(model, 0);

    // Custom papers named like the server's first two forms keep those forms out.
    CustomPaperData custom = {};
    custom.PaperCount = 2;
    custom.entries[0] = CustomPaper("Letter", 512, 215900, 279400);
    custom.entries[1] = CustomPaper("Letter Small", 517, 100000, 150000);
    printer.SetData(L"CustomPaperData", &custom, sizeof custom);

    std::vector<WORD> noForms = Papers(lib, r, &r.priv());
    ASSERT_EQ((LONG)noForms.size(), model + 2);
    EXPECT_EQ(noForms[model], 512);
    EXPECT_EQ(noForms[model + 1], 517);

    r.priv().devOption.UseServerForm = 1;
    std::vector<WORD> all = Papers(lib, r, &r.priv());
    ASSERT_GT((LONG)all.size(), model + 2);
    EXPECT_EQ(all[model + 1], 517);
    EXPECT_EQ(all[model + 2], 0x1003) << "Tabloid, the third form, after two left out";
    EXPECT_FALSE(Has(all, 0x1001));
    EXPECT_FALSE(Has(all, 0x1004)) << "Ledger: wider than the user range, no model paper of its size";
    EXPECT_FALSE(Has(all, 0x1008)) << "named like the model's A3";
    EXPECT_TRUE(Has(all, 0x100A)) << "A4 Small";

    // Names and sizes follow the same order; a custom size is kept in 0.001 mm.
    LONG n = (LONG)all.size();
    std::vector<WCHAR> names(n * 64);
    std::vector<POINT> sizes(n);
    ASSERT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PAPERNAMES, names.data()), n);
    ASSERT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PAPERSIZE, sizes.data()), n);
    EXPECT_EQ(U8(&names[(model + 1) * 64]), "Letter Small");
    EXPECT_EQ(U8(&names[(model + 2) * 64]), "Tabloid");
    EXPECT_EQ(sizes[model + 1].x, 1000);
    EXPECT_EQ(sizes[model + 1].y, 1500);
    EXPECT_EQ(sizes[model + 2].x, 2794);
    EXPECT_EQ(sizes[model + 2].y, 4318);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_MEDIAREADY, NULL), n);

    // Without the printer handle only the model's papers remain.
    r.oem().hPrinter = NULL;
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PAPERS, NULL), model);
}

// Forms the user adds: one too small for the user range, one landscape-shaped; the second is
// refused only by a model whose papers must be longer than wide.
TEST_F(DevModeServices, AddedFormsByRangeAndShape)
{
    TestPrinter printer("Caps Forms", "TQ Color Driver");
    FORM_INFO_1W small = {0, (LPWSTR)L"Tiny 90x50", {90000, 50000}, {0, 0, 90000, 50000}};
    FORM_INFO_1W wide = {0, (LPWSTR)L"Wide 300x200", {300000, 200000}, {0, 0, 300000, 200000}};
    ASSERT_TRUE(AddFormW(printer.handle, 1, (LPBYTE)&small));
    ASSERT_TRUE(AddFormW(printer.handle, 1, (LPBYTE)&wide));
    DWORD needed = 0, count = 0;
    EnumFormsW(printer.handle, 1, NULL, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumFormsW(printer.handle, 1, buffer.data(), needed, &needed, &count));
    WORD smallCode = 0, wideCode = 0;
    for (DWORD k = 0; k < count; k++) {
        std::string name = U8(((FORM_INFO_1W *)buffer.data())[k].pName);
        if (name == "Tiny 90x50")
            smallCode = (WORD)(0x1000 | (k + 1));
        if (name == "Wide 300x200")
            wideCode = (WORD)(0x1000 | (k + 1));
    }

    std::u16string variant =
        ChangedLibrary("caps_lw", KeyValue("Paper_L_LargerThan_W", "Disable"), KeyValue("Paper_L_LargerThan_W", "Enable"));
    ASSERT_FALSE(variant.empty());
    Library tall(variant);
    ASSERT_TRUE(tall.Ready());
    for (const Library *l : {&lib, &tall}) {
        Records r(*l, printer.handle, WP(printer.name));
        r.priv().devOption.UseServerForm = 1;
        std::vector<WORD> codes = Papers(*l, r, &r.priv());
        EXPECT_FALSE(Has(codes, smallCode));
        EXPECT_EQ(Has(codes, wideCode), l == &lib);
    }
    DeleteFormW(printer.handle, (LPWSTR)L"Tiny 90x50");
    DeleteFormW(printer.handle, (LPWSTR)L"Wide 300x200");
}

TEST_F(DevModeServices, CapabilityTable)
{
    Records r(lib, NULL, NULL);
    struct Case {
        BYTE nTTFont;
        WORD capability;
        LONG expected;
    } cases[] = {
        {0, DC_BINS, -1},         {0, DC_BINNAMES, -1},   {0, DC_NUP, -1},        {0, DC_COLLATE, 0},
        {0, DC_DUPLEX, 1},        {0, DC_TRUETYPE, 4},    {1, DC_TRUETYPE, 2},    {2, DC_TRUETYPE, 0},
        {0, DC_ORIENTATION, 90},  {0, DC_COPIES, 9999},   {0, DC_COLORDEVICE, 1}, {0, DC_SIZE, sizeof(DEVMODEW)},
        {0, DC_EXTRA, DRV_DRIVER_EXTRA},
        {0, DC_MINEXTENT, MAKELONG(900, 1390)},           {0, DC_MAXEXTENT, MAKELONG(3200, 4830)},
        {0, DC_ENUMRESOLUTIONS, 1},
    };
    for (const Case &c : cases) {
        r.oem().nTTFont = c.nTTFont;
        EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), NULL, 0, c.capability, NULL), c.expected)
            << "capability " << c.capability << " nTTFont " << (int)c.nTTFont;
    }
    EXPECT_EQ(lib.caps(NULL, &r.oem(), NULL, 0, DC_DUPLEX, NULL), -1);
    EXPECT_EQ(lib.caps(&r.dm(), NULL, NULL, 0, DC_DUPLEX, NULL), -1);
    LONG pair[2] = {0, 0};
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), NULL, 0, DC_ENUMRESOLUTIONS, pair), 1);
    EXPECT_EQ(pair[0], 600);
    EXPECT_EQ(pair[1], 600);
}

// An outside device library answers first; what it hands back the table answers.
TEST(DevModeOutsideLibrary, AskedFirst)
{
    std::string dir = CopyDriver("caps_devlib");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(system((std::string("cp '") + DEVLIB_DIR + "/TQDRLAVD.DLL' '" + dir + "/'").c_str()), 0);
    Library lib(LibraryIn(dir));
    ASSERT_TRUE(lib.Ready());
    Records r(lib, NULL, NULL);
    r.oem().nCopies = 17;
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_BINS, NULL), 17);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_COLLATE, NULL), 0);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_DUPLEX, NULL), 1);
}

// The print rates of the machine the device record chooses, else the model's.
TEST_F(DevModeServices, PrintRatesOfTheChosenMachine)
{
    Records r(lib, NULL, NULL);
    r.priv().devOption.Option[0] = 2;   // OpMachine: the 45-page machine
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PRINTRATE, NULL), 45);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PRINTRATEUNIT, NULL), 1);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PRINTRATEPPM, NULL), 45);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), NULL, 0, DC_PRINTRATE, NULL), 35);

    // An attribute is taken by its whole name: "PrintRatePPM" renamed "PrintRateUnit" sets
    // the unit and leaves the rate per minute to the model.
    std::string ppm45(32, '\0'), unit(32, '\0');
    memcpy(&ppm45[0], "PrintRatePPM", 12);
    memcpy(&ppm45[16], "45", 2);
    memcpy(&unit[0], "PrintRateUnit", 13);
    memcpy(&unit[16], "ipm", 3);
    std::u16string variant = ChangedLibrary("caps_unit", ppm45, unit);
    ASSERT_FALSE(variant.empty());
    Library changed(variant);
    ASSERT_TRUE(changed.Ready());
    Records v(changed, NULL, NULL);
    v.priv().devOption.Option[0] = 2;
    EXPECT_EQ(changed.caps(&v.dm(), &v.oem(), &v.priv(), 0, DC_PRINTRATE, NULL), 45);
    EXPECT_EQ(changed.caps(&v.dm(), &v.oem(), &v.priv(), 0, DC_PRINTRATEUNIT, NULL), 4);
    EXPECT_EQ(changed.caps(&v.dm(), &v.oem(), &v.priv(), 0, DC_PRINTRATEPPM, NULL), 35);

    // Windows NT 4 knows no rates.
    PlatSetConfig("WINPLAT_OSVERSION", "4.0.1381");
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_PRINTRATE, NULL), -1);
    EXPECT_EQ(lib.caps(&r.dm(), &r.oem(), &r.priv(), 0, DC_COLORDEVICE, NULL), 0);
    PlatSetConfig("WINPLAT_OSVERSION", NULL);
}

// A foreign DEVMODE holding the given fields.
DEVMODEW Incoming(DWORD fields)
{
    DEVMODEW dm = {};
    dm.dmSize = sizeof dm;
    dm.dmFields = fields;
    return dm;
}

TEST_F(DevModeServices, MergeCopiesAndOrientation)
{
    struct Case {
        DWORD fields;
        SHORT orientation, copies;
        BYTE nOrientation;
        WORD nCopies;
    } cases[] = {
        {DM_COPIES, 0, 0, 1, 1},          {DM_COPIES, 0, 12000, 1, 9999}, {DM_COPIES, 0, -3, 1, 1},
        {DM_COPIES, 0, 12, 1, 12},        {DM_ORIENTATION, 3, 0, 1, 5},   {DM_ORIENTATION, 2, 0, 2, 5},
        {0, 2, 40, 1, 5},   // fields not listed are not merged
    };
    for (const Case &c : cases) {
        Records r(lib, NULL, NULL);
        r.oem().nCopies = 5;
        DEVMODEW in = Incoming(c.fields);
        in.dmOrientation = c.orientation;
        in.dmCopies = c.copies;
        lib.merge(&r.dm(), &r.oem(), 0, &in, NULL, &r.priv().devOption);
        EXPECT_EQ(r.oem().nOrientation, c.nOrientation) << c.fields << " " << c.orientation;
        EXPECT_EQ(r.oem().nCopies, c.nCopies) << c.copies;
        EXPECT_EQ(r.dm().dmCopies, (SHORT)c.nCopies) << "the public fields follow the record";
        EXPECT_EQ(r.dm().dmOrientation, (SHORT)c.nOrientation);
    }
}

TEST_F(DevModeServices, MergePaper)
{
    struct Case {
        const char *what;
        SHORT before, paper, width, length;
        SHORT nPaperSize, cx, cy;
        const char *form;
    } cases[] = {
        {"A4 by its extent, 0.2 mm off", 8, 0, 2102, 2968, 9, 2100, 2970, "A4"},
        {"0.4 mm off: the user size, clamped", 8, 0, 2104, 9000, 256, 2104, 4830, ""},
        {"a code unknown to the model", 8, 700, 0, 0, 8, 1234, 1234, "A3"},
        {"the code already chosen", 9, 9, 0, 0, 9, 1234, 1234, "A4"},
        {"another model paper", 9, 11, 0, 0, 11, 1480, 2100, "A5"},
    };
    for (const Case &c : cases) {
        Records r(lib, NULL, NULL);
        r.oem().nPaperSize = c.before;
        r.oem().sizPaper.cx = r.oem().sizPaper.cy = 1234;
        r.oem().rcMargin.left = 7;
        DEVMODEW in = Incoming(DM_PAPERSIZE);
        in.dmPaperSize = c.paper;
        in.dmPaperWidth = c.width;
        in.dmPaperLength = c.length;
        lib.merge(&r.dm(), &r.oem(), 0, &in, NULL, &r.priv().devOption);
        EXPECT_EQ(r.oem().nPaperSize, c.nPaperSize) << c.what;
        EXPECT_EQ(r.oem().sizPaper.cx, c.cx) << c.what;
        EXPECT_EQ(r.oem().sizPaper.cy, c.cy) << c.what;
        EXPECT_EQ(r.oem().rcMargin.left, c.cx == 1234 ? 7 : 43) << c.what;
        EXPECT_EQ(r.dm().dmPaperSize, c.nPaperSize) << c.what;
        if (c.nPaperSize != 256) {
            EXPECT_EQ(U8(r.dm().dmFormName), c.form) << c.what;
        }
    }
}

// A DEVMODE shorter than its fields claim: only what its size covers is read.
TEST_F(DevModeServices, MergeReadsNoFurtherThanDmSize)
{
    Records r(lib, NULL, NULL);
    r.oem().nCopies = 5;
    size_t size = offsetof(DEVMODEW, dmFields) + sizeof(DWORD) + 2 * sizeof(SHORT);   // to dmPaperSize
    std::vector<BYTE> bytes(size);
    DEVMODEW head = Incoming(DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_MEDIATYPE);
    head.dmSize = (WORD)size;
    head.dmOrientation = 2;
    head.dmPaperSize = 11;
    memcpy(bytes.data(), &head, size);
    lib.merge(&r.dm(), &r.oem(), 0, (const DEVMODEW *)bytes.data(), NULL, &r.priv().devOption);
    EXPECT_EQ(r.oem().nOrientation, 2);
    EXPECT_EQ(r.oem().nPaperSize, 9) << "the paper's extent lies beyond dmSize";
    EXPECT_EQ(r.oem().nCopies, 5);
}

TEST_F(DevModeServices, PublicFieldsFromTheRecord)
{
    Records r(lib, NULL, NULL);
    EXPECT_EQ(lib.version(), 0x0100);
    struct Case {
        BYTE nTTFont;
        SHORT before, after;
    } cases[] = {{0, 7, DMTT_SUBDEV}, {1, 7, DMTT_DOWNLOAD}, {2, 7, 7}};
    for (const Case &c : cases) {
        r.oem().nTTFont = c.nTTFont;
        r.dm().dmTTOption = c.before;
        lib.update(&r.dm(), &r.oem(), NULL, 0, NULL);
        EXPECT_EQ(r.dm().dmTTOption, c.after) << (int)c.nTTFont;
    }
    r.oem().nMediaType = -2;
    lib.update(&r.dm(), &r.oem(), NULL, 0, (LPCWSTR)u"A printer name longer than thirty-one characters");
    EXPECT_EQ(r.dm().dmMediaType, 0xFFFFFFFEu);
    EXPECT_EQ(U8(r.dm().dmDeviceName), "A printer name longer than thir");
    EXPECT_EQ(r.dm().dmScale, 100);
    EXPECT_EQ(r.dm().dmColor, DMCOLOR_COLOR);
}

// A queue whose driver name ends with "Mono" (exactly) prints in grey from its defaults.
TEST_F(DevModeServices, MonoDriverDefaults)
{
    for (const char *driver : {"TQ Color Mono", "TQ Color mono"}) {
        TestPrinter printer("Caps Mono", driver);
        Records r(lib, printer.handle, WP(printer.name));
        EXPECT_EQ(r.oem().nColorMode, strstr(driver, "Mono") ? 1 : 0) << driver;
        EXPECT_EQ(r.oem().hPrinter, printer.handle) << "the caller's handle is kept";
    }
}

// The factory preset stored at installation replaces the defaults only when it is whole.
TEST_F(DevModeServices, FirstPresetOfTheInstallation)
{
    TestPrinter printer("Caps Preset", "TQ Color Driver");
    Records r(lib, printer.handle, WP(printer.name));
    std::unique_ptr<OEMDEV> preset(new OEMDEV(r.oem()));
    preset->nCopies = 3;
    preset->hPrinter = (HANDLE)0x1234;
    WCHAR name[] = L"EasySetFirstOEMDev";
    for (DWORD size : {(DWORD)sizeof(OEMDEV) - 1, (DWORD)sizeof(OEMDEV)}) {
        ASSERT_EQ(SetPrinterDataW(printer.handle, name, REG_BINARY, (LPBYTE)preset.get(), size), (DWORD)ERROR_SUCCESS);
        Records again(lib, printer.handle, WP(printer.name));
        EXPECT_EQ(again.oem().nCopies, size == sizeof(OEMDEV) ? 3 : 1) << size;
        EXPECT_EQ(again.oem().hPrinter, printer.handle);
        EXPECT_EQ(again.dm().dmCopies, again.oem().nCopies);
    }
}

// On a model with binding positions: duplex requests pick the binding family, and the
// normalisers keep booklet order and binding consistent with the orientation.
TEST(DevModeBinding, DuplexAndNormalisers)
{
    std::u16string path = ChangedLibrary("bind4", KeyValue("BindingEdge", "MFP"), KeyValue("BindingEdge", "4Bind"));
    ASSERT_FALSE(path.empty());
    Library lib(path);
    ASSERT_TRUE(lib.Ready());
    struct Case {
        BYTE orientation, nup, binding, duplexBefore;
        SHORT dmDuplex;
        BYTE nBinding, nDuplex;
    } cases[] = {
        {1, 0, 0, 1, DMDUP_HORIZONTAL, 6, 2},   // portrait, short edge: 6
        {1, 0, 7, 1, DMDUP_HORIZONTAL, 7, 2},   // 7 is of the same family
        {2, 0, 0, 1, DMDUP_HORIZONTAL, 4, 2},   // landscape, short edge: 4
        {1, 0, 5, 1, DMDUP_VERTICAL, 0, 2},     // long edge, portrait: 0
        {2, 0, 0, 1, DMDUP_VERTICAL, 2, 2},     // long edge, landscape: 2
        {1, 1, 0, 1, DMDUP_VERTICAL, 2, 2},     // 2-up turns the page
        {1, 0, 1, 2, DMDUP_SIMPLEX, 1, 1},      // one-sided keeps the position
    };
    for (const Case &c : cases) {
        Records r(lib, NULL, NULL);
        r.oem().nOrientation = c.orientation;
        r.oem().bNup = c.nup ? 1 : 0;
        r.oem().nNup = c.nup;
        r.oem().nBinding = c.binding;
        r.oem().nDuplex = c.duplexBefore;
        DEVMODEW in = Incoming(DM_DUPLEX);
        in.dmDuplex = c.dmDuplex;
        lib.merge(&r.dm(), &r.oem(), 0, &in, NULL, &r.priv().devOption);
        EXPECT_EQ(r.oem().nBinding, c.nBinding) << (int)c.orientation << " " << c.dmDuplex << " " << (int)c.binding;
        EXPECT_EQ(r.oem().nDuplex, c.nDuplex);
    }

    // Booklet order by orientation, whatever the request.
    struct Order {
        BYTE orientation, before, after;
    } orders[] = {{2, 0, 3}, {1, 0, 1}, {1, 4, 2}, {2, 1, 3}, {2, 4, 4}};
    for (const Order &o : orders) {
        Records r(lib, NULL, NULL);
        r.oem().nOrientation = o.orientation;
        r.oem().nBookletOrder = o.before;
        DEVMODEW in = Incoming(0);
        lib.merge(&r.dm(), &r.oem(), 0, &in, NULL, &r.priv().devOption);
        EXPECT_EQ(r.oem().nBookletOrder, o.after) << (int)o.orientation << " " << (int)o.before;
    }
}

}  // namespace
