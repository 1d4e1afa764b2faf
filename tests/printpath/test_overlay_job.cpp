// Overlay forms as users get them: one job records its first page into a form file, the form is
// listed for the user, and later jobs through a printer DC of the real renderer print it on the
// pages the overlay setting selects.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include "devmode_check.h"
#include "form_header.h"
#include "form_list.h"
#include "oemdev_table.h"
#include "pxldump.h"
#include "renderer_printer.h"
#include "print_path.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Overlay Printer";

class OverlayJob : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }

    // Prints `pages` pages; the form file, when given, is handed over at the first page as the
    // printer-interface library does for a form-creation job.
    std::string Print(DRVDEVMODE &dm, int pages, HANDLE form = INVALID_HANDLE_VALUE)
    {
        UpdateOEMDevChecksum(&dm.oem);
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, &dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (!hdc)
            return std::string();
        DOCINFOW di = {sizeof di, L"Letter", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        for (int p = 0; p < pages; p++) {
            EXPECT_GT(StartPage(hdc), 0);
            if (p == 0 && form != INVALID_HANDLE_VALUE) {
                ULONGLONG handle = (ULONGLONG)(ULONG_PTR)form;
                EXPECT_EQ(1, ExtEscape(hdc, 0x40001, sizeof handle, (LPCSTR)&handle, 0, nullptr));
            }
            Rectangle(hdc, 100 + 10 * p, 100, 400, 300);
            EXPECT_GT(EndPage(hdc), 0);
        }
        EXPECT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        return LastJob();
    }

    // The user makes a form: a form-creation job into a new form file, which the user's form
    // list of the printer then names. Its Windows path in `path`.
    void MakeForm(WCHAR *path, DWORD cchPath)
    {
        PlatToWindowsPath((spoolDir_ + "/letterhead.zfo").c_str(), path, cchPath);
        HANDLE form = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, form);
        FormFileHeader header;
        memset(&header, 0, sizeof header);
        memcpy(header.achMagic, FORM_MAGIC, 4);
        header.wVersion = 2;
        header.wHeaderSize = FORM_HEADER_V2_SIZE;
        lstrcpynA(header.szFormName, "Letterhead", sizeof header.szFormName);
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(form, &header, sizeof header, &n, NULL));
        DRVDEVMODE dm = TemplateDevmode();
        dm.oem.bCreateForm = 1;
        Print(dm, 1, form);

        OvlFormFileList *list = OvlLoadFormFileList(kPrinter, L"TQDRLAV Driver");
        ASSERT_NE(nullptr, list);
        EXPECT_NE(nullptr, OvlAddFormFile(path, list));
        EXPECT_TRUE(OvlSaveFormFileList(list));
        OvlFreeFormFileList(list);
    }
};

// Per printer page (BeginPage to EndPage): whether it runs the overlay stream "O0".
std::vector<int> PagesWithOverlay(const std::string &job)
{
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::vector<int> pages;
    int page = 0;
    for (const std::string &line : dump.lines) {
        if (line.compare(0, 9, "BeginPage") == 0)
            page++;
        else if (line.compare(0, 10, "ExecStream") == 0 && line.find("\"O0\"") != std::string::npos)
            pages.push_back(page);
    }
    return pages;
}

TEST_F(OverlayJob, TheRecordedFormPrintsOnThePagesTheOverlaySelects)
{
    WCHAR path[MAX_PATH * 2];
    MakeForm(path, ARRAYSIZE(path));
    ASSERT_FALSE(HasFatalFailure());

    const struct {
        BYTE overlay;       // nOverlay: 2 every page, 3 the first, 4 even pages, 5 odd pages
        BYTE laying;        // nFormLaying: 0 under the page, 1 over it
        BYTE frontCover;    // the printer adds a front cover (mode 1): no page of the document
        std::vector<int> pages;
    } cases[] = {
        {2, 0, 0, {1, 2, 3}},
        {3, 0, 0, {1}},
        {4, 1, 0, {2}},
        {5, 0, 0, {1, 3}},
        {3, 0, 1, {1}},
        {4, 1, 1, {2}},
    };
    for (const auto &c : cases) {
        DRVDEVMODE dm = TemplateDevmode();
        dm.oem.bOverlay = 1;
        dm.oem.nFormListPos = 0;
        dm.oem.nOverlay = c.overlay;
        dm.oem.nFormLaying = c.laying;
        dm.oem.bFrontCover = c.frontCover;
        dm.oem.nFrontCoverMode = 1;
        std::string job = Print(dm, 3);
        ASSERT_FALSE(job.empty());
        std::string what = "nOverlay " + std::to_string(c.overlay) + ", laying " + std::to_string(c.laying) +
                           ", front cover " + std::to_string(c.frontCover);
        EXPECT_EQ(c.pages, PagesWithOverlay(job)) << what;
    }
}

}  // namespace
