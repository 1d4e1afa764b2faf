// A form-creation job printed through a printer DC of the real renderer: the handed-over form
// file receives the recorded page behind its header.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include "devmode_check.h"
#include "form_header.h"
#include "oemdev_table.h"
#include "renderer_printer.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Form Job Printer";

class FormJob : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }

    // A new form file with its header written, open for the renderer; its Windows path in path.
    HANDLE MakeFormFile(const char *name, WCHAR *path, DWORD cchPath)
    {
        PlatToWindowsPath((spoolDir_ + "/" + name).c_str(), path, cchPath);
        HANDLE form = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  NULL);
        FormFileHeader header;
        memset(&header, 0, sizeof header);
        memcpy(header.achMagic, FORM_MAGIC, 4);
        header.wVersion = 2;
        header.wHeaderSize = FORM_HEADER_V2_SIZE;
        DWORD n = 0;
        EXPECT_TRUE(WriteFile(form, &header, sizeof header, &n, NULL));
        return form;
    }
    // The file's size once nobody holds it open; -1 while it is still held.
    static LONGLONG SizeWhenClosed(LPCWSTR path)
    {
        HANDLE check = CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (check == INVALID_HANDLE_VALUE)
            return -1;
        LARGE_INTEGER size = {};
        GetFileSizeEx(check, &size);
        CloseHandle(check);
        return size.QuadPart;
    }
};

DRVDEVMODE FormCreationDevmode()
{
    DRVDEVMODE dm;
    memset(&dm, 0, sizeof dm);
    DrvDevModeSetHeader(&dm);
    OemDevFillTemplate(&dm.oem);
    dm.oem.bCreateForm = 1;
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}

void HandOver(HDC hdc, HANDLE form)
{
    ULONGLONG handle = (ULONGLONG)(ULONG_PTR)form;
    EXPECT_EQ(1, ExtEscape(hdc, 0x40001, sizeof handle, (LPCSTR)&handle, 0, nullptr));
}

TEST_F(FormJob, TheFirstPageOfAFormJobGoesIntoTheFormFile)
{
    DRVDEVMODE dm = FormCreationDevmode();
    WCHAR path[MAX_PATH * 2];
    HANDLE form = MakeFormFile("made.zfo", path, ARRAYSIZE(path));
    ASSERT_NE(INVALID_HANDLE_VALUE, form);

    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    DOCINFOW di = {sizeof di, L"Form", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    HandOver(hdc, form);
    Rectangle(hdc, 100, 100, 400, 300);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(StartPage(hdc), 0);   // a second page is not part of the form
    Rectangle(hdc, 10, 10, 40, 30);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
    DeleteDC(hdc);

    // The renderer closed the file: it can be opened alone again.
    EXPECT_GT(SizeWhenClosed(path), (LONGLONG)FORM_HEADER_V2_SIZE);
    FormFileHeader again;
    EXPECT_EQ(1u, ReadFormFileHeader(path, &again));
}

// The application resets its DC after the form page: the new device state writes the form. A
// job whose DC goes away before its end leaves the form file closed, not held.
TEST_F(FormJob, TheFormFileFollowsAResetAndIsClosedWhenTheJobIsDropped)
{
    DRVDEVMODE dm = FormCreationDevmode();
    WCHAR path[MAX_PATH * 2];
    HANDLE form = MakeFormFile("reset.zfo", path, ARRAYSIZE(path));
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    DOCINFOW di = {sizeof di, L"Form", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    HandOver(hdc, form);
    Rectangle(hdc, 100, 100, 400, 300);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_TRUE(ResetDCW(hdc, (DEVMODEW *)&dm.dmPublic)) << GetLastError();
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
    DeleteDC(hdc);
    EXPECT_GT(SizeWhenClosed(path), (LONGLONG)FORM_HEADER_V2_SIZE);

    form = MakeFormFile("dropped.zfo", path, ARRAYSIZE(path));
    hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    HandOver(hdc, form);
    ASSERT_GT(EndPage(hdc), 0);
    DeleteDC(hdc);
    EXPECT_GE(SizeWhenClosed(path), (LONGLONG)FORM_HEADER_V2_SIZE);   // not held any more
}

}  // namespace
