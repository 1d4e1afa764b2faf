// The printing-preferences sheet opened through DrvDocumentProperties for dialog tests.
#include "doc_sheet.h"

#include <prsht.h>
#include <gtest/gtest.h>
#include "devmode.h"
#include "devmode_check.h"
#include "test_printer.h"
#include "ui_harness.h"

namespace ui {

// Walks the tabs by index, at most 16 of them, and gives up at the first index the sheet refuses.
HWND OpenTab(HWND sheet, int marker)
{
    for (int i = 0; i < 16; i++) {
        if (!PropSheet_SetCurSel(sheet, NULL, i))
            break;
        // A property sheet normally creates a page when it is first selected, so the control can
        // be looked up only after the selection.
        Pump();
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        if (page && GetDlgItem(page, marker))
            return page;
    }
    ADD_FAILURE() << "no page with control " << marker;
    return NULL;
}

DocSheet::~DocSheet()
{
    if (printer_)
        ClosePrinter(printer_);
}

void DocSheet::UseDriver(const std::u16string &dir, LPCWSTR printer, LPCWSTR driverName)
{
    TestPrinter setup;
    setup.name = printer;
    setup.driverName = driverName;
    setup.driverDir = dir;
    setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
    setup.access = PRINTER_ALL_ACCESS;
    ASSERT_TRUE(printer_ = AddTestPrinter(setup));
    name_ = (const char16_t *)printer;
    // LoadModule also patches the driver's imports, which is how the sheet it opens later reaches
    // the script.
    HMODULE driver = LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
    ASSERT_TRUE(driver);
    props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
    ASSERT_TRUE(props_);
}

std::vector<BYTE> DocSheet::Defaults()
{
    std::vector<BYTE> dm(DRVDEVMODE_SIZE);
    // props_ and printer_ come from UseDriver, which must have run first.
    EXPECT_EQ(IDOK, props_(NULL, printer_, (LPWSTR)name_.c_str(), (PDEVMODEW)dm.data(), NULL, DM_OUT_BUFFER));
    return dm;
}

LONG DocSheet::Run(int marker, std::function<void(HWND sheet, HWND page)> script, std::vector<BYTE> *out,
                   std::vector<BYTE> *in)
{
    out->assign(DRVDEVMODE_SIZE, 0);
    OnDialog(kPropertySheet, [&](HWND sheet) {
        HWND page = OpenTab(sheet, marker);
        if (page)
            script(sheet, page);
        // A sheet that has been ended no longer reports a current page, so Cancel is pressed only
        // if the script left it open or the tab was not found.
        if (IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet))
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    // The new checksum is written into the caller's own buffer, which must hold a whole
    // DRVDEVMODE.
    if (in) {
        DRVDEVMODE *dm = (DRVDEVMODE *)in->data();
        dm->oem.dwCheckSum = CalcOEMDevChecksum(&dm->oem);
    }
    // Blocks until the sheet has ended; the script runs inside this call.
    return props_(NULL, printer_, (LPWSTR)name_.c_str(), (PDEVMODEW)out->data(), in ? (PDEVMODEW)in->data() : NULL,
                  DM_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
}

void DocSheet::Ok(HWND sheet)
{
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    Pump();
}

}  // namespace ui
