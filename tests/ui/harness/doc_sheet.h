// The printing-preferences sheet as an application opens it, for dialog tests: TQDRLAVC's
// DrvDocumentProperties with DM_PROMPT over a printer of the tests' spooler, the sheet from the
// tests' common property sheet, a script run on the page that holds a given control.
//     ui::DocSheet sheet;
//     sheet.UseDriver(ui::DriverDir(), L"My Printer", L"My Driver");
//     std::vector<BYTE> out;
//     sheet.Run(1833, [&](HWND window, HWND page) { ...; ui::DocSheet::Ok(window); }, &out);
#pragma once

#include <windows.h>
#include <winspool.h>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// The sheet's tab whose page holds the control `marker`, brought to the front; NULL (with a test
// failure) when no page holds it.
HWND OpenTab(HWND sheet, int marker);

class DocSheet {
public:
    ~DocSheet();
    // Adds the printer for the driver directory and binds its DrvDocumentProperties.
    void UseDriver(const std::u16string &dir, LPCWSTR printer, LPCWSTR driverName);
    // The printer's defaults, as DM_OUT_BUFFER gives them.
    std::vector<BYTE> Defaults();
    // The sheet opened with `in` (its checksum made anew) or the printer's settings; the script
    // runs on the tab holding `marker` and presses OK or leaves the sheet to be cancelled. The
    // sheet's answer; *out holds the returned DEVMODE.
    LONG Run(int marker, std::function<void(HWND sheet, HWND page)> script, std::vector<BYTE> *out,
             std::vector<BYTE> *in = nullptr);
    static void Ok(HWND sheet);

private:
    typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
    HANDLE printer_ = NULL;
    std::u16string name_;
    DocumentPropertiesFn props_ = NULL;
};

}  // namespace ui
