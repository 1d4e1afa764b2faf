// DrvConvertDevMode, DrvDeviceCapabilities and _UdcResetSelfDMode of TQDRLAVC, loaded by name
// from the driver directory (or from a copy without the user-interface library), on printers
// of the spooler stand-in.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <winddiui.h>
#include <memory>
#include <string>
#include <vector>
#include "devmode.h"
#include "devmode_check.h"
#include "test_support.h"

namespace {

// The casts from GetProcAddress are unchecked, so these signatures must match the library's
// exports exactly; a mismatch shows up only when the function is called.
typedef BOOL(WINAPI *ConvertFn)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef DWORD(WINAPI *CapsFn)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
typedef BOOL(WINAPI *ResetFn)(DevModeWorkBlock *, HANDLE, LPCWSTR);

// Owns one loaded copy of the library and the three entries resolved from it. The constructor
// cannot report failure, so a test has to check Ready() before it calls through the pointers,
// which are usable only while this object lives.
struct Driver {
    HMODULE module = NULL;
    ConvertFn convert = NULL;
    CapsFn caps = NULL;
    ResetFn reset = NULL;
    explicit Driver(const std::u16string &path)
    {
        module = LoadLibraryW(WP(path));
        // A failed load leaves all three pointers NULL, which Ready() then reports.
        if (!module)
            return;
        convert = (ConvertFn)GetProcAddress(module, "DrvConvertDevMode");
        caps = (CapsFn)GetProcAddress(module, "DrvDeviceCapabilities");
        reset = (ResetFn)GetProcAddress(module, "_UdcResetSelfDMode");
    }
    ~Driver()
    {
        if (module)
            FreeLibrary(module);
    }
    bool Ready() const { return convert && caps && reset; }
};

const std::u16string kPrinter = u"Convert Test";
// Changing a printer or its data needs more than the default access, so the writing helpers open
// with this; DataSize only reads and passes no defaults.
PRINTER_DEFAULTSW kAllAccess = {NULL, NULL, PRINTER_ALL_ACCESS};

// The printer is tied to the driver files in `dir`, so the same printer name can stand for the
// complete driver or for a copy that lacks a library.
bool AddPrinter(const std::u16string &dir)
{
    PlatPrinterSetup s = {};
    s.printerName = WP(kPrinter);
    s.driverName = L"Test Colour Driver";
    s.driverDirectory = WP(dir);
    return PlatAddPrinter(&s) != FALSE;
}

// The printer's default DEVMODE replaced by `dm`; a printer with one stored is not asked for
// the driver's default.
void StoreDefault(DEVMODEW *dm)
{
    HANDLE h = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(kPrinter), &h, &kAllAccess));
    // Level 8 is the printer-wide default DEVMODE, as opposed to the per-user one of level 9.
    PRINTER_INFO_8W info = {dm};
    EXPECT_TRUE(SetPrinterW(h, 8, (LPBYTE)&info, 0));
    ClosePrinter(h);
}

// A failed ASSERT in this helper ends only the helper, not the test that called it; the test goes
// on with the value unset.
void SetData(LPCWSTR name, DWORD type, const void *data, DWORD size)
{
    HANDLE h = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(kPrinter), &h, &kAllAccess));
    EXPECT_EQ(SetPrinterDataW(h, (LPWSTR)name, type, (LPBYTE)data, size), (DWORD)ERROR_SUCCESS);
    ClosePrinter(h);
}

// A printer-data value's size, or -1 when it is missing.
LONG DataSize(LPCWSTR name)
{
    HANDLE h = NULL;
    if (!OpenPrinterW((LPWSTR)WP(kPrinter), &h, NULL))
        return -1;
    DWORD type = 0, needed = 0;
    // With no buffer, a value that has bytes answers ERROR_MORE_DATA and its size in `needed`, so
    // that code counts as found.
    DWORD rc = GetPrinterDataW(h, (LPWSTR)name, &type, NULL, 0, &needed);
    ClosePrinter(h);
    return rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS ? (LONG)needed : -1;
}

typedef std::vector<BYTE> Bytes;

// These are views into the vector, valid only while it lives and keeps its storage. For a buffer
// of just sizeof(DEVMODEW) bytes, only dmPublic may be touched through them.
DRVDEVMODE *Dm(Bytes &b) { return (DRVDEVMODE *)b.data(); }
const DRVDEVMODE *Dm(const Bytes &b) { return (const DRVDEVMODE *)b.data(); }

// Reads by raw byte offset instead of by field, so a shift in the structure's layout makes the
// test fail instead of moving along with it.
DWORD U32At(const Bytes &b, size_t at)
{
    DWORD v;
    memcpy(&v, b.data() + at, 4);
    return v;
}

// Each test gets its own printer in an emptied spooler and registry. `drv` is a member, so the
// library is loaded before SetUp and freed only after TearDown has reset the spooler.
class Convert : public ::testing::Test {
protected:
    Driver drv{DriverFileW("TQDRLAVC.DLL")};
    void SetUp() override
    {
        ASSERT_TRUE(drv.Ready());
        PlatSpoolerReset();
        PlatRegistryReset();
        ASSERT_TRUE(AddPrinter(DriverDirW()));
        // Storing this keeps the spooler from asking the driver for a default, and since the
        // driver does not accept it as its own, Default() yields the built-in settings until a
        // test stores something better.
        DEVMODEW bare = {};   // a public part alone: not the driver's
        bare.dmSpecVersion = DRV_SPEC_VERSION;
        bare.dmSize = sizeof bare;
        StoreDefault(&bare);
        // PlatAddPrinter raises no initialisation event, so the mark that an installed printer
        // would carry is set by hand.
        DWORD provisioned = 1;
        SetData(L"SetEasySetPreset", REG_DWORD, &provisioned, sizeof provisioned);
    }
    void TearDown() override { PlatSpoolerReset(); }

    // CDM_DRIVER_DEFAULT into a buffer of exactly the driver's size.
    Bytes Default()
    {
        Bytes out(DRVDEVMODE_SIZE, 0);
        LONG size = DRVDEVMODE_SIZE;
        EXPECT_TRUE(drv.convert((LPWSTR)WP(kPrinter), NULL, (PDEVMODEW)out.data(), &size, CDM_DRIVER_DEFAULT));
        EXPECT_EQ(size, DRVDEVMODE_SIZE);
        return out;
    }
    // CDM_CONVERT of `in` into a fresh buffer filled with `fill`.
    Bytes Converted(Bytes in, BYTE fill = 0)
    {
        Bytes out(DRVDEVMODE_SIZE, fill);
        LONG size = DRVDEVMODE_SIZE;
        EXPECT_TRUE(drv.convert((LPWSTR)WP(kPrinter), (PDEVMODEW)in.data(), (PDEVMODEW)out.data(), &size, CDM_CONVERT));
        EXPECT_EQ(size, DRVDEVMODE_SIZE);
        return out;
    }
};

// A short buffer fails in both modes, but only a default request writes the needed size back. A
// bad argument gives ERROR_INVALID_PARAMETER and leaves the output untouched.
TEST_F(Convert, ArgumentsAndBufferSizes)
{
    Bytes in = Default(), out(DRVDEVMODE_SIZE, 0);
    LPWSTR name = (LPWSTR)WP(kPrinter);
    LONG size = DRVDEVMODE_SIZE - 1;
    EXPECT_FALSE(drv.convert(name, (PDEVMODEW)in.data(), (PDEVMODEW)out.data(), &size, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, DRVDEVMODE_SIZE - 1) << "kept for a conversion";
    // `size` is still one byte short here because the failed conversion above kept it, so these
    // calls depend on their order.
    EXPECT_FALSE(drv.convert(name, NULL, (PDEVMODEW)out.data(), &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, DRVDEVMODE_SIZE) << "the size a default needs";
    size = DRVDEVMODE_SIZE;
    // For a default, a missing buffer with a sufficient size counts as a buffer too small, whereas
    // a conversion without output is an invalid parameter, as the table below expects.
    EXPECT_FALSE(drv.convert(name, NULL, NULL, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    const struct {
        const char *what;
        LPWSTR printer;
        // Each flag says whether the real pointer or NULL is passed for that argument.
        bool in, out, size;
        DWORD mode;
    } cases[] = {
        {"no input", name, false, true, true, CDM_CONVERT},
        {"no output", name, true, false, true, CDM_CONVERT},
        {"no size", name, true, true, false, CDM_CONVERT},
        {"no size for a default", name, false, true, false, CDM_DRIVER_DEFAULT},
        {"NT 3.51 conversion", name, true, true, true, CDM_CONVERT351},
        {"unknown mode", name, true, true, true, 0x10},
        {"unknown printer", (LPWSTR)L"No Such Printer", true, true, true, CDM_CONVERT},
        {"unknown printer for a default", (LPWSTR)L"No Such Printer", false, true, true, CDM_DRIVER_DEFAULT},
    };
    for (const auto &c : cases) {
        // Buffer, size and last error are set afresh for each case, so neither an earlier write
        // nor a stale error code can satisfy the checks.
        Bytes o(DRVDEVMODE_SIZE, 0x5A);
        size = DRVDEVMODE_SIZE;
        SetLastError(0);
        EXPECT_FALSE(drv.convert(c.printer, c.in ? (PDEVMODEW)in.data() : NULL, c.out ? (PDEVMODEW)o.data() : NULL,
                                 c.size ? &size : NULL, c.mode))
            << c.what;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
        EXPECT_EQ(o, Bytes(DRVDEVMODE_SIZE, 0x5A)) << c.what << ": output written";
    }
}

TEST_F(Convert, DefaultIsTheDriversOwn)
{
    Bytes dm = Default();
    EXPECT_TRUE(IsValidDriverDevMode(&Dm(dm)->dmPublic, dm.size(), DMCHECK_UI));
    EXPECT_EQ(Dm(dm)->dmPublic.dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(Dm(dm)->dmPublic.dmDriverExtra, DRV_DRIVER_EXTRA);
    // Masking first means these bits must all be set, while further bits in dmFields are allowed.
    EXPECT_EQ(Dm(dm)->dmPublic.dmFields & 0x02003F0Fu, 0x02003F0Fu);
    // The signature sits directly behind the four checksum bytes, 10796 + 4 = 10800.
    EXPECT_EQ(U32At(dm, 10800), DRVDEVMODE_SIGNATURE);
    EXPECT_EQ(U32At(dm, 10796), CalcOEMDevChecksum(&Dm(dm)->oem));
    // The host stamp names this test program.
    std::string host = U8(Dm(dm)->oem.szHostProgram);
    EXPECT_FALSE(host.empty());
    EXPECT_LE(host.size(), 15u);
    // Index 15 holds the terminator of a name of at most 15 characters. The unary plus hands gtest
    // a promoted copy instead of a reference to the field.
    EXPECT_EQ(+Dm(dm)->oem.szHostProgram[15], 0);
}

// A DEVMODE counts as the driver's own when its private part survives a conversion into a
// buffer that held other bytes.
TEST_F(Convert, ValidityDecidesWhosePrivatePartIsKept)
{
    Bytes good = Default();
    Dm(good)->oem.nScale = 77;   // marks the incoming private part
    UpdateOEMDevChecksum(&Dm(good)->oem);
    // Each row alters one aspect of a valid DEVMODE. Rows that edit the private settings recompute
    // the checksum, so a rejection comes from the edit itself; only the checksum row leaves it
    // wrong. Text behind a tag's terminator does not count, while a changed character inside the
    // tag does.
    const struct {
        const char *what;
        void (*change)(Bytes &);
        bool kept;
    } cases[] = {
        {"unchanged", [](Bytes &) {}, true},
        {"bytes behind the tag terminators",
         [](Bytes &b) {
             Dm(b)->oem.szTypeTag[10] = 'x';
             Dm(b)->oem.szPdlName[12] = 'y';
             UpdateOEMDevChecksum(&Dm(b)->oem);
         },
         true},
        {"checksum + 1", [](Bytes &b) { Dm(b)->oem.dwCheckSum += 1; }, false},
        {"driver version 0x0101", [](Bytes &b) { Dm(b)->dmPublic.dmDriverVersion = 0x0101; }, false},
        {"dmSize 219", [](Bytes &b) { Dm(b)->dmPublic.dmSize = 219; }, false},
        {"signature", [](Bytes &b) { Dm(b)->dwSignature ^= 1; }, false},
        {"spec version", [](Bytes &b) { Dm(b)->dmPublic.dmSpecVersion = 0x0400; }, false},
        {"tag", [](Bytes &b) {
             Dm(b)->oem.szTypeTag[4] = '2';
             UpdateOEMDevChecksum(&Dm(b)->oem);
         },
         false},
    };
    for (const auto &c : cases) {
        Bytes in = good;
        c.change(in);
        Bytes out = Converted(in, 0xEE);
        EXPECT_EQ(+Dm(out)->oem.nScale == 77, c.kept) << c.what;
        if (!c.kept) {
            // The 0xEE fill surviving past the 220-byte public part shows that the rejected
            // private part was not copied over it.
            EXPECT_EQ(out[224 + 200], 0xEE) << c.what << ": the buffer's private bytes stay";
        }
        // The checksum must fit in both outcomes, even when it covers leftover fill bytes.
        EXPECT_EQ(U32At(out, 10796), CalcOEMDevChecksum(&Dm(out)->oem)) << c.what;
    }
    // A bare 220-byte DEVMODE: a public part and nothing else.
    Bytes bare(sizeof(DEVMODEW), 0);
    Dm(bare)->dmPublic.dmSpecVersion = DRV_SPEC_VERSION;
    Dm(bare)->dmPublic.dmSize = sizeof(DEVMODEW);
    // With spec version, size and driver version all correct, the missing private part is the only
    // reason left to reject this input.
    Dm(bare)->dmPublic.dmDriverVersion = DRV_DRIVER_VERSION;
    Bytes out = Converted(bare, 0xEE);
    EXPECT_EQ(Dm(out)->dmPublic.dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(out[224 + 200], 0xEE);
}

// dmFields names only the copies, so 3 must arrive in both the public and the private part, while
// the landscape orientation is dropped and the private scale of 77 is carried over.
TEST_F(Convert, CopiesAloneAreMergedIntoTheApplicationsSettings)
{
    Bytes in = Default();
    Dm(in)->oem.nScale = 77;
    // Cleared so that a non-empty name in the output can only come from the conversion; the
    // checksum is then renewed to keep the input valid.
    memset(Dm(in)->oem.szHostProgram, 0, sizeof Dm(in)->oem.szHostProgram);
    UpdateOEMDevChecksum(&Dm(in)->oem);
    Dm(in)->dmPublic.dmFields = DM_COPIES;
    Dm(in)->dmPublic.dmCopies = 3;
    Dm(in)->dmPublic.dmOrientation = DMORIENT_LANDSCAPE;   // not named: ignored
    Bytes out = Converted(in);
    EXPECT_EQ(+Dm(out)->oem.nScale, 77);
    EXPECT_EQ(+Dm(out)->oem.nCopies, 3);
    EXPECT_EQ(+Dm(out)->dmPublic.dmCopies, 3);
    EXPECT_EQ(+Dm(out)->oem.nOrientation, +Dm(Default())->oem.nOrientation);
    EXPECT_NE(+Dm(out)->oem.szHostProgram[0], 0) << "a new host stamp";
    EXPECT_TRUE(IsValidDriverDevMode(&Dm(out)->dmPublic, out.size(), DMCHECK_UI));
}

// Input and output are the same pointer, so the 2 copies have to survive the rewriting of the
// public part, while dmDriverExtra changes from the foreign 600 to the driver's own size.
TEST_F(Convert, ForeignDevModeConvertedInPlace)
{
    Bytes buf(DRVDEVMODE_SIZE, 0x33);   // another driver's DEVMODE in a buffer big enough
    DEVMODEW &dm = Dm(buf)->dmPublic;
    memset(&dm, 0, sizeof dm);
    dm.dmSpecVersion = DRV_SPEC_VERSION;
    dm.dmDriverVersion = 0x0500;
    dm.dmSize = sizeof dm;
    dm.dmDriverExtra = 600;
    dm.dmFields = DM_COPIES;
    dm.dmCopies = 2;
    LONG size = DRVDEVMODE_SIZE;
    ASSERT_TRUE(drv.convert((LPWSTR)WP(kPrinter), &dm, &dm, &size, CDM_CONVERT));
    EXPECT_EQ(dm.dmDriverExtra, DRV_DRIVER_EXTRA);
    EXPECT_EQ(dm.dmCopies, 2);
    EXPECT_EQ(buf[224 + 100], 0x33) << "the buffer's private bytes are kept";
    EXPECT_EQ(U32At(buf, 10796), CalcOEMDevChecksum(&Dm(buf)->oem));
    EXPECT_FALSE(IsValidDriverDevMode(&dm, buf.size(), DMCHECK_UI)) << "signature and tags are not the driver's";
}

TEST_F(Convert, FirstPresetRecordServesOneDefault)
{
    // The structure is copied out before the temporary buffer behind Default() is destroyed.
    OEMDEV preset = Dm(Default())->oem;
    preset.nScale = 55;
    UpdateOEMDevChecksum(&preset);
    SetData(L"EasySetFirstOEMDev", REG_BINARY, &preset, sizeof preset);
    Bytes first = Default();
    EXPECT_EQ(+Dm(first)->oem.nScale, 55);
    // The used record is overwritten with a single byte, not deleted; a missing value would give
    // -1.
    EXPECT_EQ(DataSize(L"EasySetFirstOEMDev"), 1) << "disarmed";
    Bytes second = Default();
    EXPECT_NE(+Dm(second)->oem.nScale, 55);
    EXPECT_TRUE(IsValidDriverDevMode(&Dm(second)->dmPublic, second.size(), DMCHECK_UI));
}

// A stored DEVMODE counts only together with a complete private record, which is kept in two
// values of 1024 and 220 bytes.
TEST_F(Convert, StoredSettingsAreTheDefault)
{
    Bytes stored = Default();
    Dm(stored)->oem.nScale = 66;
    UpdateOEMDevChecksum(&Dm(stored)->oem);
    StoreDefault(&Dm(stored)->dmPublic);
    BYTE priv[PRIVATE_DEVMODE_SIZE] = {};
    // Offset 1100 falls into the second value, at byte 1100 - 1024 = 76.
    priv[1100] = 9;
    SetData(L"Private DevMode01", REG_BINARY, priv, 1024);
    SetData(L"Private DevMode02", REG_BINARY, priv + 1024, 220);
    OEMDEV preset = Dm(stored)->oem;
    preset.nScale = 55;
    SetData(L"EasySetFirstOEMDev", REG_BINARY, &preset, sizeof preset);
    // Asked twice, because the stored settings must not be used up by the first call as a preset
    // record is.
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(+Dm(Default())->oem.nScale, 66) << "call " << i;
    // A private record of the wrong size makes the stored settings count for nothing.
    SetData(L"Private DevMode02", REG_BINARY, priv + 1024, 219);
    // One byte short, 1024 + 219 = 1243, and the scale of 66 is no longer returned although the
    // stored DEVMODE itself is unchanged.
    EXPECT_NE(+Dm(Default())->oem.nScale, 66);
}

TEST_F(Convert, DeviceCapabilities)
{
    Bytes dm = Default();
    DWORD n = drv.caps(NULL, (PWSTR)WP(kPrinter), DC_PAPERS, NULL, (PDEVMODEW)dm.data());
    // GDI_ERROR is the largest DWORD and would pass the greater-than-zero check, so it is ruled
    // out separately.
    EXPECT_NE(n, (DWORD)GDI_ERROR);
    EXPECT_GT(n, 0u);
    HANDLE h = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(kPrinter), &h, NULL));
    // Passing a printer handle and no DEVMODE must give the same paper count as passing a DEVMODE
    // and no handle.
    EXPECT_EQ(drv.caps(h, (PWSTR)WP(kPrinter), DC_PAPERS, NULL, NULL), n);
    ClosePrinter(h);
}

// Without the user-interface library nothing passes as the driver's, and nothing is reset.
TEST(ConvertWithoutUi, ResetAndCapabilitiesFail)
{
    std::string dir = CopyDriverDir("no_ui");
    ASSERT_FALSE(dir.empty());
    // Removed from the copy before the driver is loaded, so the build's own directory stays
    // complete for other tests.
    ASSERT_EQ(remove((dir + "/TQDRLAVU.DLL").c_str()), 0);
    WCHAR win[MAX_PATH * 2];
    ASSERT_TRUE(PlatToWindowsPath(dir.c_str(), win, ARRAYSIZE(win)));
    std::u16string winDir((const char16_t *)win);
    Driver drv(winDir + u"\\TQDRLAVC.DLL");
    // The entries still resolve without the other library; its absence shows only in what the
    // calls return.
    ASSERT_TRUE(drv.Ready());
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    // The fill shows what a failed reset writes: the public part gets its size and a zero version,
    // while the private part keeps 0x44.
    memset(block.get(), 0x44, sizeof *block);
    EXPECT_FALSE(drv.reset(block.get(), NULL, L"x"));
    EXPECT_EQ(block->dm.dmPublic.dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(block->dm.dmPublic.dmDriverVersion, 0);
    EXPECT_EQ(((BYTE *)&block->priv)[0], 0x44) << "private part untouched";
    PlatSpoolerReset();
    PlatRegistryReset();
    // Added from the reduced copy, so the capability query meets a printer whose driver directory
    // lacks the library too. This test has no fixture, so it resets the spooler itself.
    ASSERT_TRUE(AddPrinter(winDir));
    EXPECT_EQ(drv.caps(NULL, (PWSTR)WP(kPrinter), DC_PAPERS, NULL, NULL), (DWORD)GDI_ERROR);
    PlatSpoolerReset();
}

}  // namespace
