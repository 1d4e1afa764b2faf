// The calls only the tests' winspool.drv has (Windows' own dialogs import them): the user's
// default printer, and OpenPrinterA with an ANSI DEVMODE that reaches the job widened.
#include <vector>
#include "harness/ui_harness.h"
#include <plat/spooler.h>
#include <winspool.h>

namespace {

// Exercises the default printer lookup and the ANSI way of opening a printer. The default comes
// from a value in the current user's registry, which outlives the test, so the fixture saves it
// before each test and puts it back afterwards. The second test follows one DEVMODE from
// OpenPrinterA through a started job and back out of GetJobW, comparing the public fields and the
// driver's bytes.
const WCHAR kPrinter[] = L"UI Default Printer";
const WCHAR kWindowsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

class SpoolerWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatSpoolerReset();
        std::u16string dir = ui::DriverDir();
        PlatPrinterSetup setup = {};
        setup.printerName = kPrinter;
        setup.driverName = L"UI Table Driver";
        setup.driverDirectory = ui::WP(dir);
        ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kWindowsKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &key_, NULL));
        // In bytes, not characters: the call takes the buffer's size and replaces it with the
        // length read, which is kept for writing the value back unchanged.
        DWORD size = sizeof saved_;
        hadDevice_ = RegQueryValueExW(key_, L"Device", NULL, NULL, (LPBYTE)saved_, &size) == ERROR_SUCCESS;
        savedSize_ = size;
    }
    void TearDown() override
    {
        // A user who had no default printer must end without one, so in that case the value is
        // removed rather than left empty.
        if (hadDevice_)
            RegSetValueExW(key_, L"Device", 0, REG_SZ, (const BYTE *)saved_, savedSize_);
        else
            RegDeleteValueW(key_, L"Device");
        RegCloseKey(key_);
        PlatSpoolerReset();
    }
    HKEY key_ = NULL;
    WCHAR saved_[512] = {0};
    DWORD savedSize_ = 0;
    bool hadDevice_ = false;
};

TEST_F(SpoolerWindows, DefaultPrinterIsTheNameOfTheDeviceValue)
{
    // With no value at all the lookup has to fail, even though a printer is installed.
    RegDeleteValueW(key_, L"Device");
    DWORD cch = 64;
    WCHAR name[64];
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetDefaultPrinterW(name, &cch));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());

    // The value holds name, driver and port with commas between them; the lookup must return only
    // the part before the first comma.
    const WCHAR device[] = L"UI Default Printer,winspool,FILE:";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_, L"Device", 0, REG_SZ, (const BYTE *)device, sizeof device));
    cch = 5;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetDefaultPrinterW(name, &cch));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    // The size reported counts the null: 18 characters and 1 make 19. The next call passes that 19
    // on unchanged, which shows that a buffer of exactly this size is enough.
    EXPECT_EQ(19u, cch);
    ASSERT_TRUE(GetDefaultPrinterW(name, &cch));
    EXPECT_EQ("UI Default Printer", ui::U8(name));
    char ansi[64];
    cch = sizeof ansi;
    ASSERT_TRUE(GetDefaultPrinterA(ansi, &cch));
    EXPECT_STREQ("UI Default Printer", ansi);
}

TEST_F(SpoolerWindows, OpenPrinterAWidensTheDevModeForTheJob)
{
    const WORD extra = 12;
    // The driver data follows directly after the public part, so both live in one buffer and a too
    // short one would be overrun by the loop below.
    std::vector<BYTE> a(sizeof(DEVMODEA) + extra, 0);
    DEVMODEA *dm = (DEVMODEA *)a.data();
    lstrcpyA((LPSTR)dm->dmDeviceName, "UI Default Printer");
    lstrcpyA((LPSTR)dm->dmFormName, "A4");
    dm->dmSize = sizeof(DEVMODEA);
    dm->dmDriverExtra = extra;
    dm->dmFields = DM_ORIENTATION | DM_FORMNAME | DM_COPIES;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmCopies = 3;
    // No bit in dmFields announces this one, yet the job must show it: widening has to carry over
    // the fields that are not flagged as well.
    dm->dmLogPixels = 600;
    for (WORD i = 0; i < extra; i++)
        a[sizeof(DEVMODEA) + i] = (BYTE)(0xA0 + i);
    PRINTER_DEFAULTSA defaults = {NULL, dm, PRINTER_ACCESS_USE};
    HANDLE h = NULL;
    ASSERT_TRUE(OpenPrinterA((LPSTR) "UI Default Printer", &h, &defaults)) << GetLastError();
    DOC_INFO_1W doc = {(LPWSTR)L"widened", NULL, NULL};
    // The job takes its DEVMODE from the defaults the handle was opened with, as nothing else here
    // supplies one.
    DWORD job = StartDocPrinterW(h, 1, (LPBYTE)&doc);
    ASSERT_NE(0u, job) << GetLastError();
    DWORD need = 0;
    GetJobW(h, job, 2, NULL, 0, &need);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetJobW(h, job, 2, buf.data(), need, &need)) << GetLastError();
    // Points into buf, so buf must stay as it is until the last comparison.
    const DEVMODEW *w = ((const JOB_INFO_2W *)buf.data())->pDevMode;
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(sizeof(DEVMODEW), (size_t)w->dmSize);
    EXPECT_EQ("UI Default Printer", ui::U8(w->dmDeviceName));
    EXPECT_EQ("A4", ui::U8(w->dmFormName));
    EXPECT_EQ(DMORIENT_LANDSCAPE, w->dmOrientation);
    EXPECT_EQ(3, w->dmCopies);
    EXPECT_EQ(600, w->dmLogPixels);
    // Fatal, because the comparison below reads that many bytes behind the public part.
    ASSERT_EQ(extra, w->dmDriverExtra);
    // The driver data must arrive byte for byte, though at another offset: the public part grows
    // from 156 to 220 bytes, as its two names of 32 characters double in size.
    EXPECT_EQ(0, memcmp(a.data() + sizeof(DEVMODEA), (const BYTE *)w + w->dmSize, extra));
    // Drops the job, which was started only to be looked at and has no pages.
    EXPECT_TRUE(AbortPrinter(h));
    ClosePrinter(h);

    // A record too short to be a DEVMODE is refused, not read past its end.
    dm->dmSize = 20;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(OpenPrinterA((LPSTR) "UI Default Printer", &h, &defaults));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

}  // namespace
