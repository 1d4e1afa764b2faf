// Settings-document benchmark: the read an import makes of a full settings document (the file
// parsed, then every section expanded into the settings record and its lists, then freed), for
// an export of the template settings, for one whose lists are all filled and for one whose lists
// claim every entry a list holds but name one key each. Prints the document
// sizes, the time per read (best of several batches) and its ratio to the reference: reading the
// same file's bytes and converting them to UTF-16, the least any reader of the file pays; and the
// time of the read as a document from outside (taken whole and its values checked, or refused).
// Usage: settings_doc_bench [batches]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <plat/platform.h>

#include "bench_run.h"
#include "oemdev_table.h"
#include "settings_doc.h"

namespace {

void PutText(WCHAR *field, size_t cch, const char *ascii)
{
    for (size_t i = 0; i + 1 < cch && ascii[i]; i++)
        field[i] = (WCHAR)ascii[i];
}

// What an export of a printer writes: the settings record, `entries` entries in each of `lists`
// per-page lists, `marks` watermarks of each list with their order, `forms` overlay rows and the
// device sections.
bool WriteDocument(const char *path, int lists, int entries, int marks, int forms)
{
    static OEMDEV oem;
    OemDevFillTemplate(&oem);
    SettingsDocData data = {};
    data.pOEMDEV = &oem;
    data.header.dwVersion = ES_PRESET_VERSION;
    PutText(data.header.szName, ARRAYSIZE(data.header.szName), "DD-SETTING");
    std::vector<InterSheetListRec> listRecs(INTER_SHEET_LISTS);
    std::vector<std::vector<PerPageEntry>> listEntries(INTER_SHEET_LISTS);
    for (int n = 0; n < INTER_SHEET_LISTS; n++) {
        InterSheetListRec &list = listRecs[n];
        memset(&list, 0, sizeof list);
        char name[32];
        snprintf(name, sizeof name, "List %d", n + 1);
        PutText(list.InterSheetListName, ARRAYSIZE(list.InterSheetListName), name);
        if (n < lists) {
            listEntries[n].assign(entries, PerPageEntry());
            for (int i = 0; i < entries; i++) {
                PerPageEntry &e = listEntries[n][i];
                memset(&e, 0, sizeof e);
                snprintf(name, sizeof name, "%d-%d", i * 3 + 1, i * 3 + 2);
                PutText(e.szPageNumber, ARRAYSIZE(e.szPageNumber), name);
                e.nPaperSource = i % 4;
                e.nStaple = (SHORT)(i % 2);
                PutText(e.TabText.szText, ARRAYSIZE(e.TabText.szText), "Chapter");
            }
            list.ISPerPageNum = (DWORD)entries;
            list.pEntries = listEntries[n].data();
        }
        data.pInterSheet[n] = &list;
    }
    std::vector<WMInfo> wm(marks > 0 ? marks : 1);
    std::vector<WMOrder> order(2 * wm.size());
    for (size_t i = 0; i < wm.size(); i++) {
        memset(&wm[i], 0, sizeof wm[i]);
        PutText(wm[i].szWmkTitle, ARRAYSIZE(wm[i].szWmkTitle), "Confidential");
        PutText(wm[i].szWmkStr, ARRAYSIZE(wm[i].szWmkStr), "CONFIDENTIAL");
        PutText(wm[i].szFontName, ARRAYSIZE(wm[i].szFontName), "Arial");
        wm[i].nStyle = 1;
        wm[i].wSize = 72;
        wm[i].wFrame = 1;
    }
    for (size_t i = 0; i < order.size(); i++) {
        memset(&order[i], 0, sizeof order[i]);
        order[i].bPublic = i % 2;
        PutText(order[i].szName, ARRAYSIZE(order[i].szName), "Confidential");
    }
    data.pWmPublic = wm.data();
    data.nWmPublic = (DWORD)marks;
    data.pWmPrivate = wm.data();
    data.nWmPrivate = (DWORD)marks;
    data.pWmOrder = order.data();
    data.nWmOrder = (DWORD)(2 * marks);
    std::vector<OvlFormRow> rows(forms > 0 ? forms : 1);
    for (OvlFormRow &r : rows)
        memset(&r, 0, sizeof r);
    data.pFormRows = rows.data();
    data.nFormRows = (DWORD)forms;
    data.devOption.OptionCount = 16;
    data.customPaper.PaperCount = 2;
    IniDoc *doc = IniDocCreate();
    WCHAR dosPath[MAX_PATH];
    PlatToWindowsPath(path, dosPath, MAX_PATH);
    bool ok = doc && SdocFullSettings(SDOC_WRITE, doc, &data) && IniDocWriteFile(doc, dosPath);
    IniDocFree(doc);
    return ok;
}

// A document whose ten lists each claim the most entries a list holds and name a key of the
// last one only: what a hand-edited or damaged document can ask a reader to expand.
bool WriteCountedLists(const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    for (int n = 1; n <= INTER_SHEET_LISTS; n++)
        fprintf(f, "[InterSheet%d]\r\nISPerPageNum=%d\r\nISPerPage%d.nIndex=1\r\n", n, INTER_SHEET_ENTRIES_MAX,
                INTER_SHEET_ENTRIES_MAX);
    return fclose(f) == 0;
}

// The import's read of the document.
bool ReadAsImport(LPCWSTR path)
{
    static OEMDEV oem;
    SettingsDocData data = {};
    data.pOEMDEV = &oem;
    IniDoc *doc = IniDocReadFile(path);
    bool ok = doc && SdocFullSettings(SDOC_READ, doc, &data);
    SettingsDocDataFree(&data);
    IniDocFree(doc);
    return ok;
}

// The read of a document from outside: whole or refused, its values checked against the
// dialogs' choices and ranges. TRUE when it is taken.
bool ReadChecked(LPCWSTR path)
{
    static OEMDEV oem;
    SdocCheck check = {};
    check.bWhole = TRUE;
    SettingsDocData data = {};
    data.pOEMDEV = &oem;
    data.check = &check;
    IniDoc *doc = SdocReadWholeFile(path, &check.refusal);
    static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
    SettingCheckSources sources = {};
    bool ok = doc && SdocFullSettings(SDOC_READ, doc, &data) &&
              SdocCheckValues(doc, &data, TRUE, kAll, &sources, &check.refusal);
    SettingsDocDataFree(&data);
    IniDocFree(doc);
    return ok;
}

// The reference: the file's bytes read and converted to UTF-16.
bool ReadBytes(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, NULL), got = 0;
    std::vector<char> bytes(size);
    bool ok = ReadFile(file, bytes.data(), size, &got, NULL) && got == size;
    CloseHandle(file);
    std::vector<WCHAR> text(size + 1);
    return ok && MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)size, text.data(), (int)size + 1) > 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int batches = 7;
    if (argc > 2 || (argc == 2 && !ParseNumber(argv[1], 1, 1000, &batches))) {
        bool help = !strcmp(argv[1], "-h") || !strcmp(argv[1], "--help");
        fputs("Usage: settings_doc_bench [BATCHES]\n"
              "Times an import's read of a full settings document against reading the file's bytes, the\n"
              "best of BATCHES batches (1 to 1000, default 7).\n",
              help ? stdout : stderr);
        return help ? 0 : 2;
    }
    struct Case {
        const char *name;
        int lists, entries, marks, forms;   // lists -1: the counted lists below
    } cases[] = {
        {"export of the template settings", 2, 4, 3, 2},
        {"every list filled", INTER_SHEET_LISTS, 40, SHEET_USER_WM_MAX, 20},
        {"lists counted full, one key each", -1, 0, 0, 0},
    };
    char dir[] = "/tmp/settings-doc-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        perror("mkdtemp");
        return 1;
    }
    int status = 0;
    printf("%-34s %9s %12s %12s %7s %14s\n", "document", "size", "import read", "bytes read", "ratio",
           "checked read");
    for (const Case &c : cases) {
        std::string path = std::string(dir) + "/doc.zsf";
        WCHAR dosPath[MAX_PATH];
        PlatToWindowsPath(path.c_str(), dosPath, MAX_PATH);
        bool written = c.lists < 0 ? WriteCountedLists(path.c_str())
                                   : WriteDocument(path.c_str(), c.lists, c.entries, c.marks, c.forms);
        if (!written || !ReadAsImport(dosPath)) {
            fprintf(stderr, "%s: the document could not be written or read\n", c.name);
            status = 1;
            continue;
        }
        FILE *f = fopen(path.c_str(), "rb");
        fseek(f, 0, SEEK_END);
        long size = ftell(f);
        fclose(f);
        double import = BestSeconds(batches, [&] { ReadAsImport(dosPath); });
        double bytes = BestSeconds(batches, [&] { ReadBytes(dosPath); });
        bool taken = ReadChecked(dosPath);
        double checked = BestSeconds(batches, [&] { ReadChecked(dosPath); });
        printf("%-34s %6.1f KB %9.1f us %9.1f us %6.1fx %9.1f us %s\n", c.name, size / 1024.0, import * 1e6,
               bytes * 1e6, import / bytes, checked * 1e6, taken ? "taken" : "refused");
        unlink(path.c_str());
    }
    rmdir(dir);
    return status;
}
