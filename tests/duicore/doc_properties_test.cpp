// The DocumentProperties entry points of TQDRLAVC without a window, loaded by name from the driver
// directory: the size answer that touches no buffer, missing buffers, the copy through the
// spooler's DocumentPropertiesW and through the driver's own entry, and the prompting calls that
// find no common property sheet in this build.
#include <gtest/gtest.h>
#include <string.h>
#include <winspool.h>
#include <winddiui.h>
#include <memory>
#include <vector>
#include "devmode.h"
#include "devmode_check.h"
#include "test_printer.h"
#include "test_support.h"

namespace {

typedef LONG(WINAPI *SheetsFn)(PPROPSHEETUI_INFO, LPARAM);
typedef LONG(WINAPI *DocPropsFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef LONG(WINAPI *AdvancedFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW);
typedef BOOL(WINAPI *PrinterPropsFn)(HWND, HANDLE);

class DocProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer_.Add(L"Doc Props");
        module_ = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
        ASSERT_TRUE(module_);
        sheets_ = (SheetsFn)GetProcAddress(module_, "DrvDocumentPropertySheets");
        device_ = (SheetsFn)GetProcAddress(module_, "DrvDevicePropertySheets");
        docProps_ = (DocPropsFn)GetProcAddress(module_, "DrvDocumentProperties");
        advanced_ = (AdvancedFn)GetProcAddress(module_, "DrvAdvancedDocumentProperties");
        printerProps_ = (PrinterPropsFn)GetProcAddress(module_, "PrinterProperties");
        ASSERT_TRUE(sheets_ && device_ && docProps_ && advanced_ && printerProps_);
    }
    void TearDown() override
    {
        if (module_)
            FreeLibrary(module_);
    }
    LPWSTR Name() { return (LPWSTR)L"Doc Props"; }

    TestPrinter printer_;
    HMODULE module_ = NULL;
    SheetsFn sheets_ = NULL, device_ = NULL;
    DocPropsFn docProps_ = NULL;
    AdvancedFn advanced_ = NULL;
    PrinterPropsFn printerProps_ = NULL;
};

// A DEVMODE-sized buffer of one byte value, to see whether a call wrote into it.
std::vector<BYTE> Filled(BYTE value) { return std::vector<BYTE>(DRVDEVMODE_SIZE, value); }

TEST_F(DocProperties, SizeQueriesTouchNoBuffer)
{
    std::vector<BYTE> out = Filled(0xAB), in = Filled(0xCD);
    PDEVMODEW pout = (PDEVMODEW)out.data(), pin = (PDEVMODEW)in.data();
    EXPECT_EQ(DRVDEVMODE_SIZE, docProps_(NULL, printer_.handle, Name(), pout, pin, 0));
    EXPECT_EQ(DRVDEVMODE_SIZE, DocumentPropertiesW(NULL, printer_.handle, Name(), pout, pin, 0));

    DOCUMENTPROPERTYHEADER header = {};
    header.cbSize = sizeof header;
    header.hPrinter = printer_.handle;
    header.pszPrinterName = Name();
    header.pdmOut = pout;
    header.pdmIn = pin;
    EXPECT_EQ(DRVDEVMODE_SIZE, sheets_(NULL, (LPARAM)&header));
    EXPECT_EQ((DWORD)DRVDEVMODE_SIZE, header.cbOut);
    EXPECT_EQ(Filled(0xAB), out);
    EXPECT_EQ(Filled(0xCD), in);

    SetLastError(0);
    EXPECT_EQ(-1, sheets_(NULL, 0)) << "no header";
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(-1, device_(NULL, (LPARAM)&header)) << "the printer sheet has no answer without a sheet";
}

TEST_F(DocProperties, MissingBuffersAreRefused)
{
    std::vector<BYTE> out = Filled(0), in = Filled(0);
    struct Case {
        DWORD mode;
        bool giveOut, giveIn;
    } cases[] = {{DM_OUT_BUFFER, false, true}, {DM_IN_BUFFER | DM_OUT_BUFFER, true, false}, {DM_IN_BUFFER, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SetLastError(0);
        EXPECT_EQ(-1, docProps_(NULL, printer_.handle, Name(), c.giveOut ? (PDEVMODEW)out.data() : NULL,
                                c.giveIn ? (PDEVMODEW)in.data() : NULL, c.mode));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    }
    EXPECT_EQ(Filled(0), out);
}

// The copy through the spooler's call and the driver's own entry: a valid DEVMODE of the driver
// with its checksum, the application's choice merged in.
TEST_F(DocProperties, CopiesTheSettingsWithAValidChecksum)
{
    std::vector<BYTE> first = Filled(0), second = Filled(0);
    ASSERT_EQ(IDOK, DocumentPropertiesW(NULL, printer_.handle, Name(), (PDEVMODEW)first.data(), NULL, DM_OUT_BUFFER));
    DRVDEVMODE *dm = (DRVDEVMODE *)first.data();
    EXPECT_TRUE(IsValidDriverDevMode(&dm->dmPublic, first.size(), DMCHECK_UI));
    EXPECT_EQ(CalcOEMDevChecksum(&dm->oem), dm->oem.dwCheckSum);

    dm->dmPublic.dmCopies = 3;
    dm->dmPublic.dmFields |= DM_COPIES;
    ASSERT_EQ(IDOK, docProps_(NULL, printer_.handle, Name(), (PDEVMODEW)second.data(), &dm->dmPublic,
                              DM_IN_BUFFER | DM_OUT_BUFFER));
    const DRVDEVMODE *merged = (const DRVDEVMODE *)second.data();
    EXPECT_TRUE(IsValidDriverDevMode(&merged->dmPublic, second.size(), DMCHECK_UI));
    EXPECT_EQ(3, merged->dmPublic.dmCopies);
}

// Asking for the sheets needs the common property sheet, which this build does not have: the
// calls fail and write nothing.
TEST_F(DocProperties, PromptsFailWithoutTheCommonPropertySheet)
{
    std::vector<BYTE> out = Filled(0x11);
    EXPECT_EQ(-1, docProps_(NULL, printer_.handle, Name(), (PDEVMODEW)out.data(), NULL, DM_OUT_BUFFER | DM_PROMPT));
    EXPECT_EQ(-1, advanced_(NULL, printer_.handle, Name(), (PDEVMODEW)out.data(), NULL));
    EXPECT_EQ(Filled(0x11), out);
    EXPECT_FALSE(printerProps_(NULL, printer_.handle));

    // A sheet's reason in this build is refused.
    std::vector<BYTE> info(256, 0);
    SetLastError(0);
    EXPECT_EQ(-1, sheets_((PPROPSHEETUI_INFO)info.data(), 0));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
}

}  // namespace
