// The lists a property sheet loads for its printer and user, saves on apply and replaces from
// settings documents, on printers of the spooler stand-in; and the watermark font check.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <string>
#include <vector>
#include "devmode_normalize.h"
#include "devmode_test_util.h"
#include "form_list.h"
#include "model_build.h"
#include "page_context.h"
#include "pdd_test_util.h"
#include "sheet_session.h"
#include "test_support.h"
#include "watermark_font.h"
#include "watermark_store.h"

namespace {

// A text of a stored watermark record, which lies at any address: copied out first.
std::string Text(const WCHAR *field, size_t bytes)
{
    std::vector<WCHAR> copy(bytes / sizeof(WCHAR) + 1, 0);
    memcpy(copy.data(), field, bytes);
    return U8(copy.data());
}

// A sheet of a printer of the driver directory, with the sample model as the process's model.
class SheetSession : public ::testing::Test {
protected:
    std::unique_ptr<SampleModelScope> sample;
    std::unique_ptr<UiCoreState> host{new UiCoreState()};
    std::unique_ptr<DevModeWorkBlock> block{new DevModeWorkBlock()};
    PageContext page = {};
    std::unique_ptr<TestPrinter> test;
    HANDLE printer = NULL;
    std::u16string name;

    void SetUp() override
    {
        PlatSpoolerReset();
        sample.reset(new SampleModelScope());
        ASSERT_TRUE(sample->model);
        test.reset(new TestPrinter("Session Printer", "TQ Color Driver"));
        printer = test->handle;
        name = test->name;
        ASSERT_TRUE(printer);
        host->hPrinter = printer;
        host->dwSheetKind = UI_SHEET_DOCUMENT;
        host->dwPermission = 1;
        host->pWorkBlock = block.get();
        page.pHost = host.get();
    }
    void TearDown() override
    {
        FreeSheetSessionLists(&page);
        test.reset();
        PlatSpoolerReset();
        sample.reset();
    }
    SheetWorkArea *Area() { return GetSheetWorkArea(&page); }

    // `count` printer-wide watermarks with a font face the display does not have.
    void StorePrinterWatermarks(DWORD count)
    {
        WCHAR cnt[] = L"WMInfoCnt";
        ASSERT_EQ(SetPrinterDataW(printer, cnt, REG_DWORD, (LPBYTE)&count, sizeof count), (DWORD)ERROR_SUCCESS);
        for (DWORD i = 1; i <= count; i++) {
            WMInfo wm = {};
            wsprintfW(wm.szWmkTitle, L"Mark %u", i);
            lstrcpyW(wm.szFontName, L"No Such Face");
            WCHAR value[32];
            wsprintfW(value, L"WaterMark%d", i);
            ASSERT_EQ(SetPrinterDataW(printer, value, REG_BINARY, (LPBYTE)&wm, sizeof wm), (DWORD)ERROR_SUCCESS);
        }
    }
    DWORD StoredPrinterCount()
    {
        DWORD count = 0, type = 0, got = 0;
        WCHAR cnt[] = L"WMInfoCnt";
        GetPrinterDataW(printer, cnt, &type, (LPBYTE)&count, sizeof count, &got);
        return count;
    }
};

TEST_F(SheetSession, LoadKeepsThirtyPrinterWatermarksOnce)
{
    StorePrinterWatermarks(35);
    LoadSheetSessionLists(&page);
    SheetWorkArea *ws = Area();
    ASSERT_NE(+ws->pPublicWm, nullptr);
    EXPECT_EQ(+ws->cPublicWm, 30u);
    EXPECT_EQ(Text(ws->pPublicWm[29].szWmkTitle, sizeof(WMInfo::szWmkTitle)), "Mark 30");
    EXPECT_EQ(Text(ws->pPublicWm[1].szFontName, sizeof(WMInfo::szFontName)), "Arial") << "a face the display lacks";
    EXPECT_EQ(+ws->cWmOrder, 30u) << "every kept record in the order";
    ASSERT_NE(+ws->pOvlFormList, nullptr);
    for (INT n = 0; n < INTER_SHEET_LISTS; n++)
        EXPECT_NE(+ws->pInterSheetLists[n], nullptr) << n;

    // A second load keeps what the sheet holds.
    WMInfo *kept = ws->pPublicWm;
    InterSheetListRec *list1 = ws->pInterSheetLists[0];
    StorePrinterWatermarks(3);
    LoadSheetSessionLists(&page);
    EXPECT_EQ(+ws->pPublicWm, kept);
    EXPECT_EQ(+ws->cPublicWm, 30u);
    EXPECT_EQ(+ws->pInterSheetLists[0], list1);
}

// Applying a document sheet of a connection to another computer's printer leaves that printer's
// list alone; its printer-properties sheet writes it.
TEST_F(SheetSession, RemoteDocumentSheetKeepsThePrinterList)
{
    StorePrinterWatermarks(4);
    LoadSheetSessionLists(&page);
    SheetWorkArea *ws = Area();
    ASSERT_EQ(+ws->cPublicWm, 4u);
    ws->cPublicWm = 2;   // the user deleted two
    WCHAR keyName[300];
    wsprintfW(keyName, L"System\\CurrentControlSet\\Control\\Print\\Printers\\%s", WP(name));
    // An installed printer holds its default DEVMODE before any sheet opens; asked for later, it
    // would be written into the key this test removes.
    DWORD needed = 0;
    GetPrinterW(printer, 2, NULL, 0, &needed);
    // Without its key (and the data kept there) the printer is a connection.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyName), ERROR_SUCCESS);
    SaveSheetSessionLists(&page);
    EXPECT_EQ(StoredPrinterCount(), 0u);
    host->dwSheetKind = UI_SHEET_PRINTER;
    EXPECT_TRUE(SaveSheetSessionLists(&page));
    EXPECT_EQ(StoredPrinterCount(), 2u);
}

TEST_F(SheetSession, ReplaceOrderKeepsMatchesThenAppendsTheRest)
{
    StorePrinterWatermarks(3);
    LoadSheetSessionLists(&page);
    SheetWorkArea *ws = Area();
    ASSERT_EQ(+ws->cWmOrder, 3u);
    WMOrder given[3] = {};
    WmMakeOrderEntry(&given[0], &ws->pPublicWm[2], TRUE);
    lstrcpyW(given[1].szName, L"Deleted");
    given[1].bPublic = 1;
    WmMakeOrderEntry(&given[2], &ws->pPublicWm[0], FALSE);   // names no per-user record
    WmReplaceOrder(&page, given, 3);
    ASSERT_EQ(+ws->cWmOrder, 3u);
    EXPECT_EQ(U8(ws->pWmOrder[0].szName), "Mark 3");
    EXPECT_EQ(U8(ws->pWmOrder[1].szName), "Mark 1");
    EXPECT_EQ(U8(ws->pWmOrder[2].szName), "Mark 2");
}

// A document's order names a built-in watermark, whose record has a key, by its title alone: it
// keeps its place.
TEST_F(SheetSession, ReplaceOrderNamesAKeyedRecordByItsTitle)
{
    StorePrinterWatermarks(3);
    LoadSheetSessionLists(&page);
    SheetWorkArea *ws = Area();
    lstrcpynA(ws->pPublicWm[2].szKey, "WM_003", sizeof ws->pPublicWm[2].szKey);
    WMOrder given[1] = {};
    lstrcpyW(given[0].szName, L"Mark 3");
    given[0].bPublic = 1;
    WmReplaceOrder(&page, given, 1);
    ASSERT_EQ(+ws->cWmOrder, 3u);
    EXPECT_EQ(U8(ws->pWmOrder[0].szName), "Mark 3");
    EXPECT_STREQ(ws->pWmOrder[0].szKey, "WM_003");
    EXPECT_EQ(U8(ws->pWmOrder[1].szName), "Mark 1");
}

// A soft-overlay sheet's form list from a settings document's rows: a row naming a file that
// no longer exists is left out.
TEST_F(SheetSession, ReplaceFormListDropsMissingFiles)
{
    ASSERT_TRUE(sample->model->Overlay_DlgType);
    LoadSheetSessionLists(&page);
    std::string dir = MakeTempDir("session_forms");
    std::string good = dir + "/good.zfo";
    FormFileHeader header = {};
    memcpy(header.achMagic, FORM_MAGIC, 4);
    header.wVersion = 2;
    header.wHeaderSize = FORM_HEADER_V2_SIZE;
    std::vector<BYTE> bytes((BYTE *)&header, (BYTE *)&header + sizeof header);
    bytes.resize(300);
    FILE *f = fopen(good.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    std::vector<FormRow> rows(2);
    memset(rows.data(), 0, rows.size() * sizeof(FormRow));
    PlatToWindowsPath(good.c_str(), rows[0].szPath, FORM_ROW_PATH_CHARS);
    PlatToWindowsPath((dir + "/deleted.zfo").c_str(), rows[1].szPath, FORM_ROW_PATH_CHARS);
    OvlReplaceFormList(&page, rows.data(), 2);
    OvlFormFileList *list = (OvlFormFileList *)Area()->pOvlFormList;
    ASSERT_NE(list->pFirst, nullptr);
    EXPECT_EQ(U8(list->pFirst->pszPath), U8(rows[0].szPath));
    EXPECT_EQ(list->pFirst->pNext, nullptr);
}

// The user's stored credentials reach the working record at the first load of a sheet only;
// without a store its credential fields are cleared (server setting 1). Applying stores them for
// the next sheet.
TEST_F(SheetSession, CredentialsLoadOnceAndSaveOnApply)
{
    OEMDEV &work = block->dm.oem;
    work.byUserType = 1;
    lstrcpyW(work.szAuthUserName, L"brought along");
    work.nAuthUserPassLen = 4;
    strcpy(work.szSecretPrintID, "old");
    work.nAuthServer = 5;
    LoadSheetSessionLists(&page);
    EXPECT_EQ(work.byUserType, 0);
    EXPECT_EQ(U8(work.szAuthUserName), "");
    EXPECT_EQ(work.nAuthUserPassLen, 0);
    EXPECT_STREQ(work.szSecretPrintID, "");
    EXPECT_EQ(work.nAuthServer, 1);

    work.byUserType = 1;
    lstrcpyW(work.szAuthUserName, L"佐藤");
    memcpy(work.szAuthUserPass, "\x10\x00\x20", 3);
    work.nAuthUserPassLen = 3;
    strcpy(work.szDepartmentName, "0042");
    work.nAuthServer = 2;
    LoadSheetSessionLists(&page);
    EXPECT_EQ(U8(work.szAuthUserName), "佐藤") << "a later load leaves the record alone";
    EXPECT_TRUE(SaveSheetSessionLists(&page));

    // The next sheet of the printer starts with what was applied.
    FreeSheetSessionLists(&page);
    std::unique_ptr<UiCoreState> next(new UiCoreState());
    std::unique_ptr<DevModeWorkBlock> nextBlock(new DevModeWorkBlock());
    next->hPrinter = printer;
    next->dwSheetKind = UI_SHEET_DOCUMENT;
    next->pWorkBlock = nextBlock.get();
    PageContext nextPage = {};
    nextPage.pHost = next.get();
    LoadSheetSessionLists(&nextPage);
    const OEMDEV &got = nextBlock->dm.oem;
    EXPECT_EQ(got.byUserType, 1);
    EXPECT_EQ(U8(got.szAuthUserName), "佐藤");
    EXPECT_EQ(got.nAuthUserPassLen, 3);
    EXPECT_EQ(memcmp(got.szAuthUserPass, "\x10\x00\x20", 3), 0);
    EXPECT_STREQ(got.szDepartmentName, "0042");
    EXPECT_EQ(got.nAuthServer, 2);
    FreeSheetSessionLists(&nextPage);
}

// A record normalised as the sheet's working record: the working record is left as it was,
// and a monochrome queue's record prints in grey.
TEST(SheetNormalise, CopyThroughTheWorkingRecord)
{
    SampleModelScope sample;
    ASSERT_TRUE(sample.model);
    for (const char *driver : {"TQ Color Mono", "TQ Color mono"}) {
        TestPrinter printer("Normalise Printer", driver);
        std::unique_ptr<UiCoreState> host(new UiCoreState());
        std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
        PageContext page = {};
        host->hPrinter = printer.handle;
        host->pWorkBlock = block.get();
        page.pHost = host.get();
        OEMDEV &work = block->dm.oem;
        work.nOrientation = 1;
        work.nBookletOrder = 1;
        std::unique_ptr<OEMDEV> record(new OEMDEV());
        record->nOrientation = 2;
        record->nBookletOrder = 1;
        EXPECT_TRUE(NormalizeOEMDevCopy(&page, record.get()));
        EXPECT_EQ(record->nBookletOrder, 3);
        EXPECT_EQ(record->nColorMode, strstr(driver, "Mono") ? 1 : 0) << driver;
        EXPECT_EQ(work.nOrientation, 1);
        EXPECT_EQ(work.nBookletOrder, 1);
        EXPECT_EQ(work.nColorMode, 0);

        work.nBookletOrder = 9;   // in place
        EXPECT_TRUE(NormalizeOEMDevCopy(&page, &work));
        EXPECT_EQ(work.nBookletOrder, 1);
        EXPECT_FALSE(NormalizeOEMDevCopy(&page, &work)) << "nothing left to change";
    }
}

TEST(WatermarkFont, FacesTheDisplayHas)
{
    struct Case {
        const char *face, *kept;
    } cases[] = {{"Arial", "Arial"}, {"Courier New", "Courier New"}, {"No Such Face", "Arial"}, {"", "Arial"},
                 {"arial", "Arial"}};   // the face must match exactly
    for (const Case &c : cases) {
        WMInfo wm = {};
        std::u16string face = W(c.face);
        lstrcpynW(wm.szFontName, WP(face), ARRAYSIZE(wm.szFontName));
        WmCheckFontFace(&wm);
        EXPECT_EQ(U8(wm.szFontName), c.kept) << c.face;
    }
    HDC display = CreateCompatibleDC(NULL);
    ASSERT_NE(display, nullptr);
    LOGFONTW lf = {};
    ASSERT_TRUE(FontFaceExists(display, L"Arial", &lf));
    EXPECT_EQ(U8(lf.lfFaceName), "Arial");
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_FALSE(FontFaceExists(display, L"No Such Face", NULL));
    DeleteDC(display);
}

}  // namespace
