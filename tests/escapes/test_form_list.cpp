// The user's overlay form lists: form files kept only while they are valid form files, device
// forms parsed from their texts, and the remembered form folder.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <plat/platform.h>
#include <plat/registry.h>
#include "form_list.h"
#include "printer_user_key.h"
#include "test_support.h"
#include "ui_utils.h"

namespace {

// Runs the overlay form list code against a registry emptied for each test. The list tests plant
// values in the printer's user key through key_, load a list by printer and driver name, change it
// in memory, save it and read the raw values back through the same key. Form files and device
// forms use the same value names, Form1 upwards and FormCount, so a test fills the key for one
// kind only. The folder test uses its own get and set calls and leaves key_ alone.
const WCHAR kPrinter[] = L"Form Printer";
const WCHAR kDriver[] = L"Form Driver";

class FormList : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        dir_ = MakeTempDir("formlist");
        // Opened for the same printer and driver the tests load by; under other names the planted
        // values would sit in a key the lists never read.
        ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, kPrinter, kDriver, NULL, TRUE, &key_));
    }
    void TearDown() override
    {
        RegCloseKey(key_);
        PlatRegistryReset();
    }
    std::u16string Path(const char *name)
    {
        WCHAR buf[MAX_PATH * 2];
        PlatToWindowsPath((dir_ + "/" + name).c_str(), buf, ARRAYSIZE(buf));
        return std::u16string((const char16_t *)buf);
    }
    // A file of `size` bytes of a header with the given magic, version and size.
    std::u16string Form(const char *name, const char *magic, WORD version, WORD headerSize, DWORD size)
    {
        std::u16string path = Path(name);
        FormFileHeader h;
        memset(&h, 0, sizeof h);
        memcpy(h.achMagic, magic, 4);
        h.wVersion = version;
        h.wHeaderSize = headerSize;
        HANDLE f = CreateFileW(WP(path), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD n = 0;
        // At most the header is written: a size of 200 cuts it short, while 300 still gives a file
        // of sizeof h bytes.
        WriteFile(f, &h, size < sizeof h ? size : sizeof h, &n, NULL);
        CloseHandle(f);
        return path;
    }
    void SetText(LPCWSTR name, const std::u16string &text)
    {
        // The byte count takes in the terminating zero, as REG_SZ expects. A failed ASSERT leaves
        // only this helper, and the calling test runs on.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_, name, 0, REG_SZ, (const BYTE *)text.c_str(),
                                                (DWORD)(text.size() + 1) * 2));
    }
    void SetCount(DWORD n) { RegSetValueExW(key_, L"FormCount", 0, REG_DWORD, (const BYTE *)&n, sizeof n); }
    bool HasValue(LPCWSTR name) { return RegQueryValueExW(key_, name, NULL, NULL, NULL, NULL) == ERROR_SUCCESS; }

    std::string dir_;
    HKEY key_ = NULL;
};

TEST_F(FormList, OnlyValidFormFilesAreListedAndSavedBack)
{
    SetText(L"Form1", Form("bad-magic.zfo", "ZFOX", 2, 224, 224));
    SetText(L"Form2", Form("good.zfo", "ZFO1", 2, 224, 300));
    SetText(L"Form3", Path("missing.zfo"));
    SetText(L"Form4", Form("short.zfo", "ZFO1", 2, 224, 200));
    SetText(L"Form5", Form("old.zfo", "ZFO1", 1, 96, 96));
    SetText(L"Form6", Form("mixed.zfo", "ZFO1", 2, 96, 224));   // version 2 needs its 224-byte header
    SetCount(0xFFFFFFF0);                                       // damaged: bounded by the values there

    OvlFormFileList *list = OvlLoadFormFileList(kPrinter, kDriver);
    ASSERT_NE(nullptr, list);
    // Of the six values only Form2 and Form5 survive, in the order of their numbers.
    ASSERT_NE(nullptr, list->pFirst);
    EXPECT_EQ(U8(WP(Path("good.zfo"))), U8(list->pFirst->pszPath));
    ASSERT_NE(nullptr, list->pFirst->pNext);
    EXPECT_EQ(U8(WP(Path("old.zfo"))), U8(list->pFirst->pNext->pszPath));
    EXPECT_EQ(nullptr, list->pFirst->pNext->pNext);
    EXPECT_EQ(nullptr, OvlAddFormFile(WP(Path("bad-magic.zfo")), list));

    // With good.zfo removed, old.zfo is the one entry left. The save renumbers it from Form5 to
    // Form1, over the bad-magic path, and deletes the higher values.
    EXPECT_EQ(1u, OvlRemoveFormFile(list, list->pFirst));
    EXPECT_EQ(1u, OvlSaveFormFileList(list));
    OvlFreeFormFileList(list);
    DWORD count = 0, cb = sizeof count;
    RegQueryValueExW(key_, L"FormCount", NULL, NULL, (LPBYTE)&count, &cb);
    EXPECT_EQ(1u, count);
    EXPECT_TRUE(HasValue(L"Form1"));
    EXPECT_FALSE(HasValue(L"Form2"));
    EXPECT_FALSE(HasValue(L"Form6"));
}

TEST_F(FormList, DeviceFormsComeFromTheirTextsOnceEach)
{
    SetText(L"Form1", u"LOGO,Company Logo,12");
    SetText(L"Form2", u"logo,Again,12");   // equal: name without regard to case, number
    SetText(L"Form3", u"SIGN,Signature,x7");   // a number text with a letter keeps the last number
    SetCount(3);
    OvlDeviceFormList *list = OvlLoadDeviceFormList(kPrinter, kDriver);
    ASSERT_NE(nullptr, list);
    OvlDeviceFormEntry *logo = OvlFindDeviceForm(list, "Logo", 12);
    ASSERT_NE(nullptr, logo);
    EXPECT_STREQ("Company Logo", logo->szFormName);
    // SIGN is found under 12, the number carried over from the LOGO text before it, because "x7"
    // is not taken as a number.
    ASSERT_NE(nullptr, OvlFindDeviceForm(list, "SIGN", 12));
    EXPECT_EQ(nullptr, logo->pNext->pNext);
    EXPECT_EQ(nullptr, OvlAddDeviceForm(list, "LOGO", "Other", 12));
    ASSERT_NE(nullptr, OvlAddDeviceForm(list, "STAMP", "Stamp", 3));
    EXPECT_EQ(1u, OvlSaveDeviceFormList(list));
    OvlFreeDeviceFormList(list);

    WCHAR text[64] = {};
    // Two bytes are held back so that the last character of the zeroed buffer stays a terminator
    // whatever is read.
    DWORD cb = sizeof text - 2;
    // STAMP is third after LOGO and SIGN: the dropped duplicate left no gap, so SIGN moved down to
    // Form2.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key_, L"Form3", NULL, NULL, (LPBYTE)text, &cb));
    EXPECT_EQ("STAMP,Stamp,3", U8(text));
    list = OvlLoadDeviceFormList(kPrinter, kDriver);
    ASSERT_NE(nullptr, list);
    EXPECT_NE(nullptr, OvlFindDeviceForm(list, "stamp", 3));
    OvlFreeDeviceFormList(list);
}

TEST_F(FormList, FormFolderIsRememberedElseTheWindowsDrive)
{
    WCHAR dir[MAX_PATH], windows[MAX_PATH];
    GetFormInitialDir(g_VendorWord, kPrinter, kDriver, dir);
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(U8(windows).substr(0, 3), U8(dir));
    // Saved under a name with two leading backslashes and read back without them: both spellings
    // must lead to the same key.
    ASSERT_EQ(1u, SetFormInitialDir(g_VendorWord, L"\\\\Form Printer", kDriver, L"D:\\Forms\\"));
    GetFormInitialDir(g_VendorWord, kPrinter, kDriver, dir);
    EXPECT_EQ("D:\\Forms\\", U8(dir));
}

}  // namespace
