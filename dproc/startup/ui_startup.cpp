// Process attach and detach of the user-interface library, step by step.
#include "ui_startup.h"

#include <string.h>
#include "cipher.h"
#include "device_option_defs.h"
#include "disp_strings.h"
#include "ermsg.h"
#include "locale_defaults.h"
#include "media_type_lists.h"
#include "model_build.h"
#include "model_defaults.h"
#include "model_tables.h"
#include "option_list.h"
#include "option_list_read.h"
#include "option_texts.h"
#include "paper_size_list.h"
#include "property_tab_tips.h"
#include "ui_utils.h"

// Holds the process-wide state of the user-interface library and the steps that fill and reset it.
// The version lines, the tab font face and the tab paper start with built-in values, which the
// loaders and SetTabDefaults overwrite. The version readers all end in TakeVersionRecord, which
// matches a record's key to one of the line buffers. ResetStartupBuiltins puts the built-in values
// back but leaves the device library alone, which has its own bind and free pair.
HINSTANCE g_hModule;
HINSTANCE g_hImgResInst;
HINSTANCE g_hDlgResInst;
HMODULE g_hDevLib;
DevLibProcTable g_DevLibProcs;
HGLOBAL g_hMessageTables[MSGTBL_COUNT];

WCHAR Ver_Basic[VERSION_LINE_UNITS] = L"6", Ver_UISetup[VERSION_LINE_UNITS] = L"6", Ver_Localize[VERSION_LINE_UNITS] = L"6";
WCHAR Ver_Command[VERSION_LINE_UNITS] = L"6", Ver_Cst[VERSION_LINE_UNITS] = L"5", Ver_driver[VERSION_LINE_UNITS] = L"1.2.6";

WCHAR g_DefaultTabFontFace[TAB_FONT_FACE_UNITS] = L"Arial";
// Kept apart from DefaultTabPaper so that ResetStartupBuiltins can restore the values after
// SetTabDefaults has changed them.
static const TabPaperInfo kBuiltinTabPaper = {9, {2100, 2970}, 1860, 5, 34, 34, 10, 0};
TabPaperInfo DefaultTabPaper = kBuiltinTabPaper;
BYTE g_ConstraintHeader[CONSTRAINT_HEADER_BYTES];

// The order must be that of the fields in DevLibProcTable, because BindDeviceLibrary pairs name
// and field by index. The static_assert in the header checks only the size, so two swapped names
// would compile and bind the wrong functions.
const LPCSTR kDevLibProcNames[DEVLIB_PROC_COUNT] = {
    "DrawPrinterView", "MIB_IsAccessOK", "MIB_IsModelOK", "MIB_OptionRequest", "MIB_MrkSupRequest",
    "MIB_OverlayRequest", "MIB_FreeOverlayInfo", "MIB_ProfileRequest", "MIB_FreeProfileInfo",
    "GET_MrkSupItemList", "DrawLogoImage", "DrawLogoVersionTab", "DDProc_DeviceCapabilities",
    "DDProc_DlgProc", "DDProc_FeatureNameItemTable", "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress", "DDProc_OptionRequest", "DDProc_InputTrayStatus",
    "DDProc_IsEnableBdcLib", "DDProc_IsCommunicateDevice", "DDProc_GetPrinterStatus_USB",
    "DDProc_DeletePrinterStatus_USB", "DDProc_IsSupportModel_USB", "DDProc_OptionRequest_USB",
    "DDProc_InputTrayStatus_USB",
};

// A library beside this one, null when it cannot be loaded.
HMODULE LoadCompanionLibrary(HMODULE module, LPCWSTR name)
{
    WCHAR path[PDD_PATH_LEN];
    return PddCompanionPath(module, name, path) ? LoadLibraryW(path) : NULL;
}

static PddFile *OpenCompanion(HMODULE module, LPCWSTR name)
{
    WCHAR path[PDD_PATH_LEN];
    return PddCompanionPath(module, name, path) ? PddOpen(path) : NULL;
}

void BindDeviceLibrary(HMODULE module)
{
    // A second call keeps the library already bound and takes no further reference to it.
    if (g_hDevLib)
        return;
    HMODULE lib = LoadCompanionLibrary(module, L"TQDRLAVD.DLL");
    if (!lib)
        return;
    // The table is filled as a plain array of pointers, which works because its fields are all of
    // the type DevLibProc.
    DevLibProc *procs = (DevLibProc *)&g_DevLibProcs;
    // An export the library lacks leaves a null entry, and the binding goes on with the next name.
    for (DWORD i = 0; i < DEVLIB_PROC_COUNT; i++)
        procs[i] = GetProcAddress(lib, kDevLibProcNames[i]);
    g_hDevLib = lib;
}

void FreeDeviceLibrary(void)
{
    // The pointers go before the library does, so none is left pointing into unloaded code.
    // Clearing the handle afterwards lets BindDeviceLibrary bind again.
    memset(&g_DevLibProcs, 0, sizeof g_DevLibProcs);
    if (g_hDevLib)
        FreeLibrary(g_hDevLib);
    g_hDevLib = NULL;
}

// ---- version lines ----

struct VersionLine {
    LPCSTR key;
    // Must point to a buffer of VERSION_LINE_UNITS units, the size TakeVersionRecord copies with.
    LPWSTR line;
};

// One record of a Version section: the line whose name is its key takes its display text.
static void TakeVersionRecord(PddFile *file, const PddTextRecord &record, const VersionLine *lines, DWORD count)
{
    char key[PDD_ANSI_TEXTN_ROOM] = {};
    if (record.dwKey)
        PddReadAnsiTextN(file, record.dwKey, key);
    // The walk is not stopped by a match, so when a key occurs twice the later record wins.
    for (DWORD i = 0; i < count; i++)
        if (PddKeyEqual(key, lines[i].key)) {
            WCHAR text[PDD_WIDE_TEXTN_ROOM] = {};
            if (record.dwDisplay)
                PddReadWideTextN(file, record.dwDisplay, text);
            // The line is cut to 31 characters. A matching record without display text empties the
            // line instead of keeping the built-in value.
            lstrcpynW(lines[i].line, text, VERSION_LINE_UNITS);
        }
}

struct VersionWalk {
    const VersionLine *lines;
    DWORD count;
};

static BOOL VersionRecord(void *context, PddFile *file, const PddTextRecord &record)
{
    const VersionWalk *walk = (const VersionWalk *)context;
    TakeVersionRecord(file, record, walk->lines, walk->count);
    return TRUE;
}

static void ReadVersionSection(PddFile *file, const VersionLine *lines, DWORD count)
{
    VersionWalk walk = {lines, count};
    PddWalkChain(file, "Version", VersionRecord, &walk);
}

void LoadVersionStrings(PddFile *file)
{
    const VersionLine lines[] = {{"Ver_Basic", Ver_Basic}, {"Ver_UISetup", Ver_UISetup}, {"Ver_Localize", Ver_Localize}};
    ReadVersionSection(file, lines, ARRAYSIZE(lines));
}

void LoadDriverVersion(HMODULE module)
{
    PddFile *file = OpenCompanion(module, L"TQDRLAV_.ZPD");
    // Without the file Ver_driver keeps the value it had.
    if (!file)
        return;
    const VersionLine lines[] = {{"Ver_driver", Ver_driver}};
    ReadVersionSection(file, lines, ARRAYSIZE(lines));
    PddClose(file);
}

void LoadCommandDataVersion(HMODULE module)
{
    PddFile *file = OpenCompanion(module, L"TQDRLAVM.ZPD");
    if (!file)
        return;
    const VersionLine lines[] = {{"Ver_Command", Ver_Command}};
    // The command file's short section headers carry their record count themselves.
    PddShortSection header = {};
    DWORD at = PddFindShortSection(file, "Version");
    if (at && PddRead(file, &header, sizeof header, at) == (int)sizeof header) {
        // The count is tested as a signed number, so 0xFFFFFFFF counts as -1 and gives no records.
        // The loop below ends at this count or at a zero link, whichever comes first, so a chain
        // that leads back to itself still ends.
        DWORD count = (INT32)header.dwCount <= 0 ? 0 : PddBoundCount(file, 0, header.dwCount, sizeof(PddTextRecord));
        DWORD next = header.dwFirstRecord;
        for (DWORD i = 0; i < count && next; i++) {
            // Zeroed for each pass: a read that stores nothing leaves dwNext zero, which ends the
            // loop.
            PddTextRecord record = {};
            PddRead(file, &record, sizeof record, next);
            TakeVersionRecord(file, record, lines, ARRAYSIZE(lines));
            next = record.dwNext;
        }
    }
    PddClose(file);
}

void FillMessageTables(PddFile *file)
{
    for (int i = 0; i < MSGTBL_COUNT; i++) {
        // A table whose block is missing or cannot be locked is skipped, and the others are still
        // filled. The handle and the section name share the index i.
        LPWSTR table = g_hMessageTables[i] ? (LPWSTR)GlobalLock(g_hMessageTables[i]) : NULL;
        if (!table)
            continue;
        LoadMessageTable(file, kMessageTableSections[i], table);
        GlobalUnlock(g_hMessageTables[i]);
    }
}

// The tab-text face by the model's language, and the tab paper of the default paper size.
void SetTabDefaults(const ModelInfo *model)
{
    lstrcpynW(g_DefaultTabFontFace, model->LanguageId == 17 ? L"ＭＳ Ｐゴシック" : L"Arial", TAB_FONT_FACE_UNITS);
    // Two lookups lead to the tab paper: the default paper key gives the paper entry, and that
    // entry's id gives the tab paper entry. If either finds nothing, DefaultTabPaper stays as it
    // was, though the font face is already set.
    const OptionEntry *paper = OptionListFindKeyword(model->PaperSizeList, sizeof(PaperSizeEntry), GetDefaultPaperKey(model));
    if (!paper)
        return;
    const TabPaperEntry *tab =
        (const TabPaperEntry *)OptionListFindId(model->TabPaperPaperSizeList, sizeof(TabPaperEntry), paper->nId);
    if (!tab)
        return;
    // The spacing depends only on this test: id 1 gets 15 above and below with a gap of 5, any
    // other id 34 and 34 with a gap of 10.
    bool letter = tab->head.nId == 1;
    DefaultTabPaper.nPaperSize = tab->head.nId;
    DefaultTabPaper.sizPaper.cx = tab->nWidth;
    DefaultTabPaper.sizPaper.cy = tab->nLength;
    DefaultTabPaper.ofsHorzTab = tab->nTabOffset;
    DefaultTabPaper.nNumberOfTab = 5;
    DefaultTabPaper.nSpaceAbove = letter ? 15 : 34;
    DefaultTabPaper.nSpaceBelow = letter ? 15 : 34;
    DefaultTabPaper.nGap = letter ? 5 : 10;
    DefaultTabPaper.nTextPosition = 0;
}

// The built-in values of what the data files may replace.
void ResetStartupBuiltins(void)
{
    // These values repeat the initializers at the top, so a change to one must be made in the
    // other too.
    const struct {
        LPWSTR line;
        LPCWSTR value;
    } kLines[] = {{Ver_Basic, L"6"}, {Ver_UISetup, L"6"}, {Ver_Localize, L"6"},
                  {Ver_Command, L"6"}, {Ver_Cst, L"5"}, {Ver_driver, L"1.2.6"}};
    for (const auto &row : kLines)
        lstrcpynW(row.line, row.value, VERSION_LINE_UNITS);
    lstrcpynW(g_DefaultTabFontFace, L"Arial", TAB_FONT_FACE_UNITS);
    lstrcpynW(g_VendorWord, VENDOR_WORD_BUILTIN, VENDOR_WORD_UNITS);
    DefaultTabPaper = kBuiltinTabPaper;
    // A null file empties the titles and texts, so FindPropertyTabTip matches no tab until the
    // next load.
    LoadPropertyTabTips(NULL);
}

extern "C" TQ_EXPORT HINSTANCE WINAPI GetImgResInst(void)
{
    return g_hImgResInst;
}
