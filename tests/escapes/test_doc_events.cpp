// The document events of the real configuration library on printer DCs of the real renderer:
// which private escapes each event sends and in what order (logged by the stand-in's print
// observer), the DEVMODEs refused before a DC is made, and the overlay form file of a
// form-recording job (the user's choice played by a stand-in for GetFormFileName).
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <plat/spooler.h>
#include <plat/registry.h>
#include "devmode_check.h"
#include "form_file_request.h"
#include "form_header.h"
#include "job_devmode.h"
#include "oemdev_table.h"
#include "printer_user_key.h"
#include "renderer_printer.h"
#include "test_support.h"
#include "auth_registry.h"
#include "ui_utils.h"
#include "watermark_store.h"

namespace {

const LPCWSTR kPrinter = L"Doc Event Printer";
const LPCWSTR kDriver = L"TQDRLAV Driver";

// The log: "<event>:" for a document event (the escape event the DC raises for every escape
// left out), then each escape's code in hex.
std::vector<std::string> g_log;
std::vector<int> g_escapeResults;

void Observe(const PlatPrintCall *call)
{
    char text[32];
    if (call->isEscape) {
        snprintf(text, sizeof text, "%x", call->code);
        g_escapeResults.push_back(call->result);
    } else if (call->code != DOCUMENTEVENT_ESCAPE) {
        snprintf(text, sizeof text, "%d:", call->code);
    } else {
        return;
    }
    g_log.push_back(text);
}

std::string Log()
{
    std::string s;
    for (const std::string &e : g_log)
        s += (s.empty() || e.back() == ':' ? (s.empty() ? "" : " | ") : " ") + e;
    return s;
}

// What the played user answers the form file chooser.
struct Chooser {
    bool cancel = false;
    std::u16string path;
    std::u16string name;
    int calls = 0;
    DWORD mode = 0xFFFFFFFF;
    std::string vendor, printer, driver;   // as the request named them
} g_chooser;

DWORD WINAPI PlayedGetFormFileName(FormFileRequest *request)
{
    g_chooser.calls++;
    g_chooser.mode = request->nMode;
    g_chooser.vendor = U8(request->pszVendor);
    g_chooser.printer = U8(request->pszPrinter);
    g_chooser.driver = U8(request->pszDriver);
    if (g_chooser.cancel)
        return 0;
    lstrcpynW(request->szPath, WP(g_chooser.path), MAX_PATH);
    lstrcpynW(request->szFormName, WP(g_chooser.name), FORM_REQUEST_NAME_UNITS);
    return 1;
}

class DocEvents : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }
    void SetUp() override
    {
        RendererPrinter::SetUp();
        g_log.clear();
        g_escapeResults.clear();
        g_chooser = Chooser();
        PlatSetPrintObserver(Observe);
        ASSERT_TRUE(PlatSetExportStandIn(L"TQDRLAVU.DLL", "GetFormFileName", (FARPROC)PlayedGetFormFileName));
    }
    void TearDown() override
    {
        PlatSetPrintObserver(NULL);
        PlatClearExportStandIns();
        RendererPrinter::TearDown();
    }

    // One document of `pages` pages; the log of its events.
    std::string PrintJob(DRVDEVMODE dm, int pages)
    {
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (!hdc)
            return std::string();
        DOCINFOW di = {sizeof di, L"Doc", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        for (int i = 0; i < pages; i++) {
            EXPECT_GT(StartPage(hdc), 0);
            Rectangle(hdc, 100, 100, 400, 300);
            EXPECT_GT(EndPage(hdc), 0);
        }
        EXPECT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        return Log();
    }

    std::u16string FilePath(const char *name)
    {
        WCHAR buf[MAX_PATH * 2];
        PlatToWindowsPath((spoolDir_ + "/" + name).c_str(), buf, ARRAYSIZE(buf));
        return std::u16string((const char16_t *)buf);
    }
    HKEY UserKey()
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, kPrinter, kDriver, NULL, TRUE, &key));
        return key;
    }
    static bool ReadCount(HKEY key, DWORD *count)
    {
        DWORD cb = sizeof *count;
        return RegQueryValueExW(key, L"FormCount", NULL, NULL, (LPBYTE)count, &cb) == ERROR_SUCCESS;
    }
    static std::string ReadForm(HKEY key, int n)
    {
        WCHAR name[16], path[600] = {};
        wsprintfW(name, L"Form%d", n);
        DWORD cb = sizeof path - sizeof(WCHAR);
        if (RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)path, &cb) != ERROR_SUCCESS)
            return "(none)";
        return U8(path);
    }
    std::vector<BYTE> Bytes(const char *name) { return ReadAll(spoolDir_ + "/" + name); }
};

DRVDEVMODE FormDevmode()
{
    DRVDEVMODE dm = OneCopyJobDevmode();
    dm.oem.bCreateForm = 1;
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}

// Each event sends its escapes in order; the events without steps send none. The template's
// watermark has no text: its drawing fails, and the bracket is closed once more.
TEST_F(DocEvents, EachEventSendsItsEscapesInOrder)
{
    DRVDEVMODE dm = OneCopyJobDevmode();
    dm.oem.bWmk = 1;
    UpdateOEMDevChecksum(&dm.oem);
    EXPECT_EQ("1: | 2: | 5: 30007 30011 10001 2000f 10001 40004 40020 10001 10001 40020 10001 10001 | 13: 40003 10001 | 6: 20010 10001 10001 10001 20002 20002 | "
              "7: 10001 20001 20001 20001 10001 20002 20002 | 8: 10001 20002 20002 | 12: | 10: 2000e",
              PrintJob(dm, 1));
    for (int r : g_escapeResults)
        EXPECT_EQ(1, r);

    // Without a watermark the page end only reads the job block.
    g_log.clear();
    EXPECT_EQ("1: | 2: | 5: 30007 30011 10001 2000f 10001 40004 40020 10001 10001 40020 10001 10001 | 13: 40003 10001 | 6: 20010 10001 10001 10001 20002 20002 | "
              "7: 10001 10001 20002 20002 | 8: 10001 20002 20002 | 12: | 10: 2000e",
              PrintJob(OneCopyJobDevmode(), 1));
}

// A first-page-only watermark: the bracket on the first side only.
TEST_F(DocEvents, AFirstPageWatermarkIsBracketedOnTheFirstSideOnly)
{
    DRVDEVMODE dm = OneCopyJobDevmode();
    dm.oem.bWmk = 1;
    dm.oem.WmkInfo = g_BuiltinWatermarks[0];
    dm.oem.WmkInfo.bFstPg = 1;
    UpdateOEMDevChecksum(&dm.oem);
    std::string log = PrintJob(dm, 2);
    // (The bracket opened and closed once: the record is drawn whole.)
    EXPECT_NE(std::string::npos, log.find("| 7: 10001 20001 20001 10001 20002 20002 | 6: 20010 10001 10001 10001 20002 20002 | "
                                               "7: 10001 10001 20002 20002 | 8:")) << log;
}

// ABORTDOC, ENDDOCPOST and codes the library does not know send nothing and answer 1.
TEST_F(DocEvents, UnhandledEventsSendNothing)
{
    DRVDEVMODE dm = OneCopyJobDevmode();
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
    ASSERT_TRUE(hdc != nullptr);
    DOCINFOW di = {sizeof di, L"Doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    g_log.clear();
    EXPECT_GT(AbortDoc(hdc), 0);
    EXPECT_EQ("9:", Log());

    HMODULE config = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
    ASSERT_TRUE(config != nullptr);
    typedef int(WINAPI * EventFn)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
    EventFn event = (EventFn)(void (*)(void))GetProcAddress(config, "DrvDocumentEvent");
    ASSERT_TRUE(event != nullptr);
    HANDLE printer = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &printer, nullptr));
    g_log.clear();
    for (int code : {DOCUMENTEVENT_ABORTDOC, DOCUMENTEVENT_ENDDOCPOST, DOCUMENTEVENT_QUERYFILTER, 99, 0}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DOCUMENTEVENT_SUCCESS, event(printer, hdc, code, 0, nullptr, 0, nullptr));
    }
    EXPECT_EQ("", Log());
    ClosePrinter(printer);
    FreeLibrary(config);
    DeleteDC(hdc);
}

// DEVMODEs refused before a DC is made or reset; a DC without a DEVMODE is made.
TEST_F(DocEvents, ADevmodeThatCannotPrintRefusesTheDc)
{
    // A count the user asked for is named to the user, with its range; a damaged record is
    // refused without a word.
    struct Case {
        const char *what;
        void (*spoil)(DRVDEVMODE *);
        const char *named;
    } cases[] = {
        {"no copies", [](DRVDEVMODE *d) { d->dmPublic.dmCopies = 0; }, "dmCopies: must be 1 to "},
        {"copies below zero", [](DRVDEVMODE *d) { d->dmPublic.dmCopies = -1; }, "dmCopies: must be 1 to "},
        {"dmSpecVersion 0x0400", [](DRVDEVMODE *d) { d->dmPublic.dmSpecVersion = 0x0400; }, nullptr},
        {"bad checksum", [](DRVDEVMODE *d) { d->oem.nResoH ^= 1; }, nullptr},
    };
    DRVDEVMODE good = OneCopyJobDevmode();
    HDC kept = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&good.dmPublic);
    ASSERT_TRUE(kept != nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DRVDEVMODE dm = OneCopyJobDevmode();
        c.spoil(&dm);
        PlatResetMessageBoxes();
        const int ok[] = {IDOK, IDOK};
        if (c.named)
            PlatScriptMessageBoxes(ok, 2);
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic) == nullptr);
        EXPECT_TRUE(ResetDCW(kept, (DEVMODEW *)&dm.dmPublic) == nullptr);
        PlatMessageBoxCall boxes[2] = {};
        ASSERT_EQ(c.named ? 2u : 0u, PlatGetMessageBoxCalls(boxes, 2));
        for (DWORD i = 0; c.named && i < 2; i++)
            EXPECT_NE(std::string::npos, U8(boxes[i].text).find(c.named)) << U8(boxes[i].text);
    }
    PlatResetMessageBoxes();
    EXPECT_TRUE(ResetDCW(kept, (DEVMODEW *)&good.dmPublic) != nullptr);
    DeleteDC(kept);
    HDC plain = CreateDCW(L"WINSPOOL", kPrinter, nullptr, nullptr);
    EXPECT_TRUE(plain != nullptr);
    DeleteDC(plain);
}

// The check before a DC is made reads the header numbers from the record it validated. Here that
// record's own size word (which validation does not read) is cleared and a copy of its header
// lies near the end, where a record would run 600 bytes short of its size: the DEVMODE, in a heap
// block of its own size, makes a DC and nothing past it is read.
TEST_F(DocEvents, TheValidatedRecordIsTheOneChecked)
{
    DRVDEVMODE dm = OneCopyJobDevmode();
    BYTE *bytes = (BYTE *)&dm;
    const size_t decoy = sizeof dm - 600;
    memcpy(bytes + decoy, &dm.oem, 12);
    dm.oem.dwSize = 0;
    UpdateOEMDevChecksum(&dm.oem);
    ASSERT_TRUE(IsValidDriverDevMode(&dm.dmPublic, sizeof dm, DMCHECK_RENDERER));
    ASSERT_EQ((OEMDEV *)(bytes + decoy), FindOEMDevPtrInBuffer(&dm.dmPublic, sizeof dm));

    std::vector<BYTE> block(bytes, bytes + sizeof dm);
    DEVMODEW *own = (DEVMODEW *)block.data();
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, own);
    ASSERT_TRUE(hdc != nullptr);
    EXPECT_TRUE(ResetDCW(hdc, own) != nullptr);
    DeleteDC(hdc);
}

// A value the user types in the dialogs that breaks its input rule, given in the DEVMODE, refuses
// the DC with the field named in the driver's box, under the dialog's own caption wherever the
// description has one (one box after another in one process); one the user's stored credentials
// bring at the job start cancels the job as a cancelled authentication does (0x40002, then the
// spool job).
TEST_F(DocEvents, TypedValuesBreakingTheirRulesRefuseTheDcOrCancelTheJob)
{
    const struct {
        const char *field;
        void (*spoil)(DRVDEVMODE *);
        const char *caption;   // the dialog's own caption, read from the description
    } cases[] = {
        {"szSecretPrintID: is needed", [](DRVDEVMODE *d) { d->oem.nOutputMethod = 3; }, "入力エラー"},
        {"szSecretPrintID", [](DRVDEVMODE *d) {
             d->oem.nOutputMethod = 3;
             lstrcpynA(d->oem.szSecretPrintID, "AAAAAAAAA", sizeof d->oem.szSecretPrintID);
         }, "入力エラー"},
        {"szBoxNumber: is needed", [](DRVDEVMODE *d) { d->oem.nOutputMethod = 7; }, "入力エラー"},
        {"szDepartmentName", [](DRVDEVMODE *d) { lstrcpynA(d->oem.szDepartmentName, "a\"b", 9); }, "入力エラー"},
        {"szAuthUserName", [](DRVDEVMODE *d) { lstrcpynW(d->oem.szAuthUserName, L"ab\r\ncd", 81); }, "入力エラー"},
        {"szBoxFileName", [](DRVDEVMODE *d) {
             d->oem.nOutputMethod = 7;
             lstrcpynA(d->oem.szBoxNumber, "12", sizeof d->oem.szBoxNumber);
             lstrcpynW(d->oem.szBoxFileName, L"a\r\nb", 31);
         }, "入力エラー"},
        // The e-mail dialog's rule, the authentication server dialog's and the Initialize page's.
        {"szEmailAddress: is needed", [](DRVDEVMODE *d) { d->oem.bEmailNotify = 1; }, "入力内容の確認"},
        {"szEmailAddress: is not an e-mail address", [](DRVDEVMODE *d) {
             d->oem.bEmailNotify = 1;
             lstrcpynA(d->oem.szEmailAddress, "a@b@c", sizeof d->oem.szEmailAddress);
         }, "入力内容の確認"},
        {"szEmailAddress: holds a character", [](DRVDEVMODE *d) {
             lstrcpynA(d->oem.szEmailAddress, "a@b.c\r\n@PJL SET INJ=1", sizeof d->oem.szEmailAddress);
         }, "入力内容の確認"},
        {"nAuthServer: must be 1 to 20", [](DRVDEVMODE *d) { d->oem.nAuthServer = 0; }, "Error"},
        {"szExpenseCode: holds a character", [](DRVDEVMODE *d) { lstrcpynA(d->oem.szExpenseCode, "1\"2", 9); }, "Error"},
        {"szTreeDomainName: holds a character", [](DRVDEVMODE *d) { lstrcpynA(d->oem.szTreeDomainName, "a\x01", 81); }, "Error"},
        {"szAccessNumber: must be 2 to 9999", [](DRVDEVMODE *d) { lstrcpynA(d->oem.szAccessNumber, "0001", 5); }, "Error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        DRVDEVMODE dm = OneCopyJobDevmode();
        c.spoil(&dm);
        UpdateOEMDevChecksum(&dm.oem);
        PlatResetMessageBoxes();
        const int ok = IDOK;
        PlatScriptMessageBoxes(&ok, 1);
        EXPECT_TRUE(CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic) == nullptr);
        PlatMessageBoxCall box = {};
        ASSERT_EQ(1u, PlatGetMessageBoxCalls(&box, 1));
        EXPECT_NE(std::string::npos, U8(box.text).find(c.field)) << U8(box.text);
        EXPECT_EQ(c.caption, U8(box.caption));
        EXPECT_EQ((UINT)(MB_OK | MB_ICONWARNING), box.type);
    }

    // An address that fills its 128 bytes, ended in the record's next byte as the dialogs store
    // it, is one the e-mail dialog takes: the DC is made without a word.
    {
        DRVDEVMODE dm = OneCopyJobDevmode();
        dm.oem.bEmailNotify = 1;
        std::string full = "a@" + std::string(sizeof dm.oem.szEmailAddress - 2, 'b');
        memcpy(dm.oem.szEmailAddress, full.data(), sizeof dm.oem.szEmailAddress);
        dm.oem.reserved5672[0] = 0;
        UpdateOEMDevChecksum(&dm.oem);
        PlatResetMessageBoxes();
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr);
        EXPECT_EQ(0u, PlatGetMessageBoxCalls(nullptr, 0));
        if (hdc)
            DeleteDC(hdc);
    }

    // The department name the user keeps for the printer is laid over the job's at its start.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &printer, nullptr));
    HKEY key = nullptr;
    ASSERT_TRUE(AuthOpenRegAccountTrackKey(printer, nullptr, &key));
    ASSERT_TRUE(AuthWriteRegDepartmentName(key, "a\"b"));
    RegCloseKey(key);
    PlatResetMessageBoxes();
    const int ok = IDOK;
    PlatScriptMessageBoxes(&ok, 1);
    DRVDEVMODE dm = OneCopyJobDevmode();
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
    ASSERT_TRUE(hdc != nullptr);
    DOCINFOW di = {sizeof di, L"Doc", nullptr, nullptr, 0};
    int job = StartDocW(hdc, &di);
    EXPECT_GT(job, 0);
    StartPage(hdc);   // the job is cancelled: the page is refused
    EndDoc(hdc);
    DeleteDC(hdc);
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("40020 10001 40002 10001 40020")) << log;
    std::vector<PlatFinishedJob> jobs(PlatEnumFinishedJobs(kPrinter, nullptr, 0));
    PlatEnumFinishedJobs(kPrinter, jobs.data(), (DWORD)jobs.size());
    bool cancelled = false;
    for (const PlatFinishedJob &f : jobs)
        cancelled = cancelled || (f.jobId == (DWORD)job && f.status == JOB_STATUS_DELETED && f.size == 0);
    EXPECT_TRUE(cancelled);
    PlatMessageBoxCall box = {};
    ASSERT_EQ(1u, PlatGetMessageBoxCalls(&box, 1));
    EXPECT_NE(std::string::npos, U8(box.text).find("szDepartmentName")) << U8(box.text);
    ASSERT_TRUE(AuthOpenRegAccountTrackKey(printer, nullptr, &key));
    AuthWriteRegDepartmentName(key, "");
    RegCloseKey(key);
    ClosePrinter(printer);
    PlatResetMessageBoxes();
}

// A form job: the user's file is headed (the ANSI name at 16), entered in the list (a missing
// count counting 0), handed over once and filled by the renderer.
TEST_F(DocEvents, AFormJobHeadsRegistersAndFillsTheChosenFile)
{
    g_chooser.path = FilePath("first.zfo");
    g_chooser.name = u"Letterhead A";
    DRVDEVMODE dm = FormDevmode();
    dm.oem.nResoH = 600;
    dm.oem.nOrientation = 2;
    UpdateOEMDevChecksum(&dm.oem);
    std::string log = PrintJob(dm, 2);
    EXPECT_EQ(1, g_chooser.calls);
    EXPECT_EQ(0u, g_chooser.mode);
    EXPECT_EQ(U8(kPrinter), g_chooser.printer);
    EXPECT_EQ(U8(kDriver), g_chooser.driver);
    EXPECT_EQ(U8(g_VendorWord), g_chooser.vendor);
    // One hand-over, at the first page.
    EXPECT_NE(std::string::npos, log.find("6: 20010 10001 10001 40001 10001 20002 20002 | 7:")) << log;
    EXPECT_EQ(log.find("40001"), log.rfind("40001")) << log;

    std::vector<BYTE> file = Bytes("first.zfo");
    ASSERT_GT(file.size(), (size_t)FORM_HEADER_V2_SIZE);
    OvlFormHeader h;
    memcpy(&h, file.data(), sizeof h);
    EXPECT_EQ(0, memcmp(h.achMagic, "ZFO1", 4));
    EXPECT_EQ(2, h.wVersion);
    EXPECT_EQ(224, h.wHeaderSize);
    EXPECT_STREQ("Letterhead A", h.szFormName);
    EXPECT_EQ(0, h.szFormNameW[0]);
    EXPECT_EQ(dm.oem.sizOutPaper.cx, h.nPaperWidth);
    EXPECT_EQ(dm.oem.sizOutPaper.cy, h.nPaperLength);
    EXPECT_EQ(600, h.wResolution);
    EXPECT_EQ(2, h.wOrientation);
    EXPECT_EQ(dm.oem.nColorMode == 1 ? 1 : 2, h.wColor);
    // The renderer's body: a PCL XL page stream behind the header.
    EXPECT_NE(0, file[FORM_HEADER_V2_SIZE]);

    HKEY key = UserKey();
    DWORD count = 0;
    EXPECT_TRUE(ReadCount(key, &count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(U8(WP(g_chooser.path)), ReadForm(key, 1));
    RegCloseKey(key);
}

// A name outside the ANSI code page (Hangul under 932) goes to the header in UTF-16 only.
TEST_F(DocEvents, ANameOutsideTheAnsiCodePageIsKeptInUtf16)
{
    g_chooser.path = FilePath("hangul.zfo");
    g_chooser.name = u"\uD55C\uAE00 \u30D5\u30A9\u30FC\u30E0";
    PrintJob(FormDevmode(), 1);
    std::vector<BYTE> file = Bytes("hangul.zfo");
    ASSERT_GT(file.size(), (size_t)FORM_HEADER_V2_SIZE);
    OvlFormHeader h;
    memcpy(&h, file.data(), sizeof h);
    for (BYTE b : h.szFormName)
        EXPECT_EQ(0, b);
    EXPECT_EQ(U8(WP(g_chooser.name)), U8(h.szFormNameW));
    // A Japanese name the code page holds stays ANSI (Shift-JIS).
    g_chooser.path = FilePath("kana.zfo");
    g_chooser.name = u"\u30D5\u30A9\u30FC\u30E0";
    PrintJob(FormDevmode(), 1);
    file = Bytes("kana.zfo");
    ASSERT_GE(file.size(), (size_t)FORM_HEADER_V2_SIZE);
    memcpy(&h, file.data(), sizeof h);
    EXPECT_STREQ("\x83\x74\x83\x48\x81\x5B\x83\x80", h.szFormName);
    EXPECT_EQ(0, h.szFormNameW[0]);
}

// Choosing form 2 of 3 (spelt in another case) keeps the count and fills that file only.
TEST_F(DocEvents, ChoosingARegisteredFormKeepsTheListAndFillsThatFile)
{
    HKEY key = UserKey();
    const char *names[] = {"one.zfo", "two.zfo", "three.zfo"};
    std::vector<BYTE> old(300, 0x5A);
    memcpy(old.data(), "ZFO1\x02\x00\xE0\x00", 8);
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(WriteAll(spoolDir_ + "/" + names[i], old));
        std::u16string p = FilePath(names[i]);
        WCHAR name[16];
        wsprintfW(name, L"Form%d", i + 1);
        RegSetValueExW(key, name, 0, REG_SZ, (const BYTE *)p.c_str(), (DWORD)(p.size() + 1) * 2);
    }
    DWORD three = 3;
    RegSetValueExW(key, L"FormCount", 0, REG_DWORD, (const BYTE *)&three, sizeof three);

    // The list spells form 2 in capitals; the chooser names the file as it is on disk.
    g_chooser.path = FilePath("two.zfo");
    std::string spelt = U8(WP(g_chooser.path));
    spelt.replace(spelt.size() - 7, 7, "TWO.ZFO");
    std::u16string upper = W(spelt);
    RegSetValueExW(key, L"Form2", 0, REG_SZ, (const BYTE *)upper.c_str(), (DWORD)(upper.size() + 1) * 2);
    g_chooser.name = u"Second";
    PrintJob(FormDevmode(), 1);

    DWORD count = 0;
    EXPECT_TRUE(ReadCount(key, &count));
    EXPECT_EQ(3u, count);
    EXPECT_EQ("(none)", ReadForm(key, 4));
    RegCloseKey(key);
    std::vector<BYTE> two = Bytes("two.zfo");
    ASSERT_GT(two.size(), (size_t)FORM_HEADER_V2_SIZE);
    EXPECT_STREQ("Second", (const char *)two.data() + 16);
    EXPECT_NE(0x5A, two[FORM_HEADER_V2_SIZE]);
    EXPECT_EQ(old, Bytes("one.zfo"));
    EXPECT_EQ(old, Bytes("three.zfo"));
}

// A thread keeps the forms of its device contexts apart: a form job waiting for its first page
// keeps its file while more form jobs than the thread has room for come and go on other DCs.
TEST_F(DocEvents, AFormJobKeepsItsFileWhileOtherFormJobsComeAndGo)
{
    DRVDEVMODE dm = FormDevmode();
    HDC first = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
    ASSERT_TRUE(first != nullptr) << GetLastError();
    g_chooser.path = FilePath("first.zfo");
    g_chooser.name = u"First";
    DOCINFOW di = {sizeof di, L"Doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(first, &di), 0);
    for (int i = 0; i < 9; i++) {
        std::string name = "other" + std::to_string(i) + ".zfo";
        g_chooser.path = FilePath(name.c_str());
        g_chooser.name = u"Other";
        PrintJob(FormDevmode(), 1);
        EXPECT_GT(Bytes(name.c_str()).size(), (size_t)FORM_HEADER_V2_SIZE) << name;
    }
    EXPECT_GT(StartPage(first), 0);
    Rectangle(first, 100, 100, 400, 300);
    EXPECT_GT(EndPage(first), 0);
    EXPECT_GT(EndDoc(first), 0) << GetLastError();
    DeleteDC(first);
    std::vector<BYTE> file = Bytes("first.zfo");
    ASSERT_GT(file.size(), (size_t)FORM_HEADER_V2_SIZE);
    EXPECT_STREQ("First", (const char *)file.data() + 16);
}

// Nine form jobs at once on one thread, one more than it keeps: one gives way, and its end fails
// with the reason instead of succeeding without its form; the others fill their forms.
TEST_F(DocEvents, AFormJobThatGivesWayFailsItsEnd)
{
    const int kJobs = 9;
    DRVDEVMODE dm = FormDevmode();
    HDC dcs[kJobs];
    DOCINFOW di = {sizeof di, L"Doc", nullptr, nullptr, 0};
    for (int i = 0; i < kJobs; i++) {
        dcs[i] = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (DEVMODEW *)&dm.dmPublic);
        ASSERT_TRUE(dcs[i] != nullptr) << GetLastError();
        g_chooser.path = FilePath(("at-once" + std::to_string(i) + ".zfo").c_str());
        g_chooser.name = u"At once";
        ASSERT_GT(StartDocW(dcs[i], &di), 0);
    }
    int failed = 0;
    for (int i = 0; i < kJobs; i++) {
        SCOPED_TRACE(i);
        EXPECT_GT(StartPage(dcs[i]), 0);
        Rectangle(dcs[i], 100, 100, 400, 300);
        EXPECT_GT(EndPage(dcs[i]), 0);
        SetLastError(0);
        bool ended = EndDoc(dcs[i]) > 0;
        DeleteDC(dcs[i]);
        size_t size = Bytes(("at-once" + std::to_string(i) + ".zfo").c_str()).size();
        if (ended) {
            EXPECT_GT(size, (size_t)FORM_HEADER_V2_SIZE);
        } else {
            failed++;
            EXPECT_EQ((DWORD)ERROR_TOO_MANY_OPEN_FILES, GetLastError());
            EXPECT_EQ(0u, size);
        }
    }
    EXPECT_EQ(1, failed);
}

// A cancelled chooser: no file, no list, no hand-over.
TEST_F(DocEvents, ACancelledChooserChangesNothing)
{
    g_chooser.cancel = true;
    g_chooser.path = FilePath("never.zfo");
    std::string log = PrintJob(FormDevmode(), 1);
    EXPECT_EQ(1, g_chooser.calls);
    EXPECT_EQ(std::string::npos, log.find("40001")) << log;
    EXPECT_TRUE(Bytes("never.zfo").empty());
    HKEY key = UserKey();
    DWORD count = 0;
    EXPECT_FALSE(ReadCount(key, &count));
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExW(key, L"Form1", NULL, NULL, NULL, NULL));
    RegCloseKey(key);
}

}  // namespace
