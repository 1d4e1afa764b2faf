// Settings installation: export and import of a printer's whole settings, personal information
// from a profile file, and the administrator's defaults (see settings_install.h).
#include "settings_install.h"

#include <stdio.h>
#include <string.h>
#include <winspool.h>
#include "auth_registry.h"
#include "cipher.h"
#include "crypto_wipe.h"
#include "devmode_check.h"
#include "edit_rules.h"
#include "entered_text.h"
#include "ermsg.h"
#include "es_store.h"
#include "form_list.h"
#include "model_info.h"
#include "per_page_model.h"
#include "printer_offers.h"
#include "printer_queries.h"
#include "typed_texts.h"
#include "ui_startup.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

// Why this thread's last import or defaults refused its document, in words: the result text of
// code 7 carries it (the renderer's escapes and installation programs ask for it by code).
#define REFUSAL_TEXT_BYTES 512
thread_local char t_RefusalText[REFUSAL_TEXT_BYTES];
thread_local char t_ResultText[REFUSAL_TEXT_BYTES + 256];
// What the last import of this thread took otherwise than its document gave it without refusing
// the document (the overlay rows whose form file fails its header check, a twin the unit shown
// overrides, an order of the watermarks the lists complete), told after the text of its result.
thread_local char t_ImportNotes[REFUSAL_TEXT_BYTES];

// Notes an overlay row the import left out: its row and its file's name (cut), shown.
void NoteDroppedFormRow(DWORD index, const FormRow &row, bool files)
{
    WCHAR name[FORM_ROW_PATH_CHARS] = {}, shown[80];
    if (files) {
        lstrcpynW(name, row.szPath, FORM_ROW_PATH_CHARS);
        for (LPCWSTR p = row.szPath; p < row.szPath + FORM_ROW_PATH_CHARS && *p; p++)
            if (*p == L'\\' || *p == L'/')
                lstrcpynW(name, p + 1, FORM_ROW_PATH_CHARS);
    } else {
        char fname[sizeof row.device.szFname + 1] = {};
        memcpy(fname, row.device.szFname, sizeof row.device.szFname);
        MultiByteToWideChar(CP_ACP, 0, fname, -1, name, ARRAYSIZE(name));
    }
    ShowControlCharacters(name, shown, 64);
    char ansi[ARRAYSIZE(shown) * 4] = {};
    WideCharToMultiByte(CP_ACP, 0, shown, -1, ansi, sizeof ansi - 1, NULL, NULL);
    if (files)
        SdocAppendNote(t_ImportNotes, sizeof t_ImportNotes,
                       "[Overlay] Form%lu.szPath: '%s' is not an overlay form file, so the row was left out",
                       (unsigned long)index + 1, ansi);
    else
        SdocAppendNote(t_ImportNotes, sizeof t_ImportNotes,
                       "[Overlay] Form%lu.szFname: the device form '%s' is listed twice, so the row was left out",
                       (unsigned long)index + 1, ansi);
}

typedef BOOL(WINAPI *UpdateCmnDModeAreaFn)(DEVMODEW *, OEMDEV *, PrivateDevMode *, DWORD, LPCWSTR);

// An open printer with its names, closed with the object.
struct OpenedPrinter {
    HANDLE handle = NULL;
    BOOL admin = FALSE;
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    WCHAR driver[PRINTER_NAME_UNITS] = {};

    // access 0 opens with the default access.
    BOOL Open(LPCWSTR name, DWORD access)
    {
        PRINTER_DEFAULTSW defaults = {NULL, NULL, access};
        if (!name || !name[0] || !OpenPrinterW((LPWSTR)name, &handle, access ? &defaults : NULL)) {
            handle = NULL;
            return FALSE;
        }
        admin = access == PRINTER_ALL_ACCESS;
        lstrcpynW(printer, name, ARRAYSIZE(printer));
        GetDriverNameText(handle, driver);
        return TRUE;
    }
    ~OpenedPrinter()
    {
        if (handle)
            ClosePrinter(handle);
    }
};

// The printer's current DEVMODE for the calling user, and the settings record inside it.
struct PrinterSettings {
    DEVMODEW *dm = NULL;
    LONG cb = 0;
    OEMDEV *oem = NULL;

    int Obtain(const OpenedPrinter &p)
    {
        cb = DocumentPropertiesW(NULL, p.handle, (LPWSTR)p.printer, NULL, NULL, 0);
        if (cb <= 0)
            return SPRINST_RESULT_NO_SETTINGS;
        dm = (DEVMODEW *)LocalAlloc(LPTR, (SIZE_T)cb);
        if (!dm)
            return SPRINST_RESULT_NO_MEMORY;
        if (DocumentPropertiesW(NULL, p.handle, (LPWSTR)p.printer, dm, NULL, DM_OUT_BUFFER) != IDOK ||
            (oem = FindOEMDevPtrInBuffer(dm, (SIZE_T)cb)) == NULL)
            return SPRINST_RESULT_NO_SETTINGS;
        return SPRINST_RESULT_OK;
    }
    ~PrinterSettings() { LocalFree(dm); }
};

// The lists a document read or an export gathered, released with the record.
struct DocRecord {
    SettingsDocData data = {};
    IniDoc *doc = NULL;
    ~DocRecord()
    {
        SettingsDocDataFree(&data);
        IniDocFree(doc);
    }
};

// Reads a whole document into the record and checks that it is meant for this printer and that
// every value it brings is one the dialogs could have given: a document that is not whole, or
// that holds such a value, refuses the document and nothing is stored from it. The papers it may
// choose are the model's, the custom papers and the server forms the printer keeps after the
// import: `custom` and `option` (null: the document's own, which an administrator's import stores).
int ReadDocument(const OpenedPrinter &p, LPCWSTR path, DocRecord *rec, const CustomPaperData *custom,
                 const DeviceOption *option)
{
    SdocCheck check = {};
    check.bWhole = TRUE;
    rec->data.check = &check;
    rec->doc = SdocReadWholeFile(path, &check.refusal);
    BOOL read = rec->doc && SdocFullSettings(SDOC_READ, rec->doc, &rec->data);
    rec->data.check = NULL;
    int result = read ? CheckSettingsDocHeader(p.handle, &rec->data) : SPRINST_RESULT_BAD_DOCUMENT;
    if (result == SPRINST_RESULT_OK) {
        static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
        const PrinterOffers offered(p.handle, NULL, NULL, 0, custom ? custom : &rec->data.customPaper,
                                    option ? option : &rec->data.devOption);
        const SettingCheckSources sources = offered.Sources();
        if (!SdocCheckValues(rec->doc, &rec->data, TRUE, kAll, &sources, &check.refusal, t_ImportNotes,
                             sizeof t_ImportNotes))
            result = SPRINST_RESULT_BAD_DOCUMENT;
    }
    if (result == SPRINST_RESULT_BAD_DOCUMENT)
        SdocRefusalText(&check.refusal, t_RefusalText, sizeof t_RefusalText);
    return result;
}

// The user's per-page lists, overlay rows and watermarks of a printer, for an export.
int GatherLists(const OpenedPrinter &p, SettingsDocData *data)
{
    for (int n = 0; n < INTER_SHEET_LISTS; n++) {
        data->pInterSheet[n] = ReadInterSheetList(p.printer, p.driver, n + 1);
        if (!data->pInterSheet[n])
            return SPRINST_RESULT_NO_MEMORY;
        InitInterSheetList(data->pInterSheet[n], n + 1);
    }
    BOOL rows = TRUE;
    if (g_pModelInfo && g_pModelInfo->Overlay_DlgType) {
        OvlFormFileList *list = OvlLoadFormFileList(p.printer, p.driver);
        rows = OvlListToFormRows(list, &data->pFormRows, &data->nFormRows);
        OvlFreeFormFileList(list);
    } else {
        OvlDeviceFormList *list = OvlLoadDeviceFormList(p.printer, p.driver);
        rows = OvlListToFormRows(list, &data->pFormRows, &data->nFormRows);
        OvlFreeDeviceFormList(list);
    }
    if (!rows)
        return SPRINST_RESULT_NO_MEMORY;
    data->nWmPublic = WmLoadPrinterList(p.handle, &data->pWmPublic);
    data->nWmPrivate = WmLoadUserList(g_VendorWord, p.printer, p.driver, &data->pWmPrivate);
    data->nWmOrder = WmLoadOrder(g_VendorWord, p.printer, p.driver, data->nWmPublic, data->pWmPublic,
                                 data->nWmPrivate, data->pWmPrivate, &data->pWmOrder);
    return SPRINST_RESULT_OK;
}

// The document's overlay rows as the user's form list; the number of forms it now holds, or -1
// when the list could not be loaded or saved. A row left out is noted.
LONG StoreFormRows(const OpenedPrinter &p, const SettingsDocData *data)
{
    LONG added = -1;
    const bool files = g_pModelInfo && g_pModelInfo->Overlay_DlgType;
    BOOL *taken = data->nFormRows ? (BOOL *)LocalAlloc(LPTR, data->nFormRows * sizeof(BOOL)) : NULL;
    if (data->nFormRows && !taken)
        return -1;
    if (files) {
        OvlFormFileList *list = OvlLoadFormFileList(p.printer, p.driver);
        if (list) {
            DWORD n = OvlListReplaceRows(list, data->pFormRows, data->nFormRows, taken);
            added = OvlSaveFormFileList(list) ? (LONG)n : -1;
        }
        OvlFreeFormFileList(list);
    } else {
        OvlDeviceFormList *list = OvlLoadDeviceFormList(p.printer, p.driver);
        if (list) {
            DWORD n = OvlListReplaceRows(list, data->pFormRows, data->nFormRows, taken);
            added = OvlSaveDeviceFormList(list) ? (LONG)n : -1;
        }
        OvlFreeDeviceFormList(list);
    }
    for (DWORD i = 0; added >= 0 && i < data->nFormRows; i++)
        if (!taken[i])
            NoteDroppedFormRow(i, data->pFormRows[i], files);
    LocalFree(taken);
    return added;
}

// Notes an order of the watermarks the printer keeps other than the document's: the lists'
// watermarks that no row names follow the others, a row that names none the printer keeps is left
// out.
void NoteKeptOrder(const OpenedPrinter &p, const SettingsDocData *data, DWORD publicCount, const WMInfo *publicList)
{
    WMOrder *order = NULL;
    DWORD kept = WmLoadOrder(g_VendorWord, p.printer, p.driver, publicCount, publicList, data->nWmPrivate,
                             data->pWmPrivate, &order);
    LocalFree(order);
    if (kept != data->nWmOrder)
        SdocAppendNote(t_ImportNotes, sizeof t_ImportNotes,
                       "[Watermark_Order] WMOrderCnt=%lu: the printer keeps an order of %lu watermarks (those of its "
                       "lists that no row names follow the others, a row that names none of them is left out)",
                       (unsigned long)data->nWmOrder, (unsigned long)kept);
}

// Stores the document's lists for the user (and, as administrator, the printer-wide
// watermarks) and keeps the settings' choices inside them. Every store is attempted; FALSE when
// any failed.
BOOL StoreImportedLists(const OpenedPrinter &p, SettingsDocData *data, OEMDEV *oem)
{
    BOOL ok = TRUE;
    for (int n = 0; n < INTER_SHEET_LISTS; n++)
        if (data->pInterSheet[n] && !WriteInterSheetList(p.printer, p.driver, n + 1, data->pInterSheet[n]))
            ok = FALSE;
    LONG forms = StoreFormRows(p, data);
    if (forms < 0) {
        ok = FALSE;
        forms = 0;
    }
    DWORD publicCount = data->nWmPublic;
    WMInfo *stored = NULL;
    if (p.admin) {
        if (!WmSavePrinterList(p.printer, data->pWmPublic, data->nWmPublic))
            ok = FALSE;
    } else {
        // The printer-wide list stays as the printer holds it.
        publicCount = WmLoadPrinterList(p.handle, &stored);
    }
    if (!WmSaveUserList(g_VendorWord, p.printer, p.driver, data->pWmPrivate, data->nWmPrivate))
        ok = FALSE;
    WmKeyOrderEntries(data->pWmOrder, data->nWmOrder, publicCount, p.admin ? data->pWmPublic : stored,
                      data->nWmPrivate, data->pWmPrivate);
    if (!WmSaveOrder(g_VendorWord, p.printer, p.driver, data->pWmOrder, data->nWmOrder))
        ok = FALSE;
    else
        NoteKeptOrder(p, data, publicCount, p.admin ? data->pWmPublic : stored);
    LocalFree(stored);
    EsClampListIndexes((DWORD)forms, publicCount, data->nWmPrivate, oem);
    return ok;
}

// The device record into the printer's stored record, and the custom papers; 0 or 5 (the
// custom papers: 3).
int StoreDeviceRecords(const OpenedPrinter &p, const SettingsDocData *data)
{
    BYTE priv[PRIVATE_DEVMODE_SIZE];
    DWORD error = 0;
    if (ReadPrivateDevModeData(p.handle, priv, &error) != 0)
        return SPRINST_RESULT_WRITE_FAILED;
    memcpy(priv + offsetof(PrivateDevMode, devOption), &data->devOption, sizeof data->devOption);
    if (WritePrivateDevModeData(p.handle, priv) != 0)
        return SPRINST_RESULT_WRITE_FAILED;
    WCHAR name[] = L"CustomPaperData";
    if (SetPrinterDataW(p.handle, name, REG_BINARY, (LPBYTE)&data->customPaper, sizeof data->customPaper) !=
        ERROR_SUCCESS)
        return SPRINST_RESULT_STORE_FAILED;
    return SPRINST_RESULT_OK;
}

// The public DEVMODE fields from the settings record, through this library's own export.
void RefreshPublicFields(const OpenedPrinter &p, PrinterSettings *s)
{
    UpdateCmnDModeAreaFn update =
        g_hModule ? (UpdateCmnDModeAreaFn)GetProcAddress(g_hModule, "Prc_UpdateCmnDModeArea") : NULL;
    if (update)
        update(s->dm, s->oem, NULL, 0, p.printer);
}

// The DEVMODE as the user's default and, as administrator, the printer's.
BOOL StoreDevMode(const OpenedPrinter &p, PrinterSettings *s)
{
    UpdateOEMDevChecksum(s->oem);
    PRINTER_INFO_9W user = {s->dm};
    if (!SetPrinterW(p.handle, 9, (LPBYTE)&user, 0))
        return FALSE;
    PRINTER_INFO_8W global = {s->dm};
    return !p.admin || SetPrinterW(p.handle, 8, (LPBYTE)&global, 0);
}

// Personal information: the keys of the profile section, each with its input rule and field.
enum PersonalKey {
    PK_USER_NAME,
    PK_USER_KEY,
    PK_SECTION_NAME,
    PK_SECTION_KEY,
    PK_SERVER,
    PK_TREE_DOMAIN,
    PK_EXPENSE_CODE,
    PK_EXPENSE_PASS,
    PK_SECURE_ID,
    PK_SECURE_PASS,
    PK_BOX_FILE,
    PK_BOX_NUMBER,
    PK_COUNT
};

struct PersonalKeyRow {
    LPCWSTR name;
    TypedText text;   // TT_COUNT: a value of no dialog's edit
};

const PersonalKeyRow kPersonalKeys[PK_COUNT] = {
    {L"VZUserName", TT_USER_NAME},         {L"VZUserKey", TT_USER_PASS},
    {L"VZSectionName", TT_DEPT_NAME},      {L"VZSectionKey", TT_DEPT_PASS},
    {L"ServerSetting", TT_COUNT},          {L"TreeDomainName", TT_TREE_DOMAIN},
    {L"ExpenseCode", TT_EXPENSE_CODE},     {L"ExpenseCodePassword", TT_EXPENSE_PASS},
    {L"SecurePrintId", TT_SECURE_ID},      {L"SecPassword", TT_SECURE_PASS},
    {L"BoxFileName", TT_BOX_FILE},         {L"BoxNum", TT_BOX_NUMBER},
};

#define PERSONAL_LIST_STEP 260

// The key list of the profile section (each key ended by a NUL, an empty key ending the list),
// in a buffer grown until the list fits; *cch its size. Null without memory.
LPWSTR ReadPersonalKeyList(LPCWSTR path, DWORD *cch)
{
    for (DWORD size = PERSONAL_LIST_STEP;; size += PERSONAL_LIST_STEP) {
        LPWSTR list = (LPWSTR)LocalAlloc(LPTR, (SIZE_T)size * sizeof(WCHAR));
        if (!list)
            return NULL;
        DWORD n = GetPrivateProfileStringW(SPRINST_PERSONAL_SECTION, NULL, L"", list, size, path);
        if (n < size - 2) {
            *cch = size;
            return list;
        }
        LocalFree(list);
    }
}

// The table row a listed key names: the first whose name begins with the whole listed key,
// without regard to case; -1 for none.
int MatchPersonalKey(LPCWSTR listed)
{
    int len = lstrlenW(listed);
    for (int k = 0; k < PK_COUNT; k++) {
        if (len == 0 || len > lstrlenW(kPersonalKeys[k].name))
            continue;
        if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, listed, len, kPersonalKeys[k].name, len) == CSTR_EQUAL)
            return k;
    }
    return -1;
}

// A text in the ANSI code page into a cleared field of `size` bytes; FALSE (field untouched)
// when it does not fit with its terminator.
BOOL PutAnsiField(CHAR *field, int size, LPCWSTR value, LPSTR scratch, int cbScratch)
{
    int n = WideCharToMultiByte(CP_ACP, 0, value, -1, scratch, cbScratch, NULL, NULL);
    if (n <= 0 || n > size)
        return FALSE;
    memset(field, 0, size);
    memcpy(field, scratch, n);
    return TRUE;
}

// A password enciphered with the printer's cipher into a cleared field, its stored length set.
// The clear copy in scratch is wiped. FALSE (field untouched) when it cannot be enciphered.
BOOL PutPassword(HANDLE hPrinter, CHAR *field, int size, SHORT *length, LPCWSTR value, LPSTR scratch,
                 int cbScratch)
{
    BOOL ok = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, value, -1, scratch, cbScratch, NULL, NULL);
    if (n > 0) {
        INT32 cipher = EncipherPassword(hPrinter, scratch, cbScratch);
        // An enciphered text that does not fit the field is refused rather than cut: its length
        // would send the decipher past the field.
        if (cipher > 0 && cipher <= size) {
            memset(field, 0, size);
            memcpy(field, scratch, cipher);
            *length = (SHORT)cipher;
            ok = TRUE;
        }
    }
    CryptoWipe(scratch, cbScratch);
    return ok;
}

// "ServerSetting": a whole number (as every document's) from 1 to 20.
BOOL ParseServerSetting(LPCWSTR value, SHORT *setting)
{
    INT64 v = 0;
    if (ReadWholeNumber(value, &v) != WN_NONE || v < AUTH_SERVER_MIN || v > AUTH_SERVER_MAX)
        return FALSE;
    *setting = (SHORT)v;
    return TRUE;
}

// One present value applied to the settings record; FALSE when it is refused.
BOOL ApplyPersonalValue(HANDLE hPrinter, int key, LPCWSTR value, OEMDEV *oem, LPSTR ansi, int cbAnsi)
{
    const PersonalKeyRow &row = kPersonalKeys[key];
    if (row.text != TT_COUNT && CheckImportedValue(TypedTextRule(row.text), value, TypedTextLimit(row.text)) != 1)
        return FALSE;
    const ModelInfo *m = g_pModelInfo;
    switch (key) {
    case PK_USER_NAME:
        if (lstrcmpW(value, L"Public") == 0) {
            oem->byUserType = 0;
        } else {
            oem->byUserType = 1;
            memset(oem->szAuthUserName, 0, sizeof oem->szAuthUserName);
            lstrcpynW(oem->szAuthUserName, value, ARRAYSIZE(oem->szAuthUserName));
        }
        return TRUE;
    case PK_USER_KEY:
        return PutPassword(hPrinter, oem->szAuthUserPass, sizeof oem->szAuthUserPass, &oem->nAuthUserPassLen, value,
                           ansi, cbAnsi);
    case PK_SECTION_NAME:
        return PutAnsiField(oem->szDepartmentName, sizeof oem->szDepartmentName, value, ansi, cbAnsi);
    case PK_SECTION_KEY:
        return PutPassword(hPrinter, oem->szDepartmentPass, sizeof oem->szDepartmentPass, &oem->nDepartmentPassLen,
                           value, ansi, cbAnsi);
    case PK_SERVER:
        return ParseServerSetting(value, &oem->nAuthServer);
    case PK_TREE_DOMAIN:
        return !(m && m->TreeDomainName) ||
               PutAnsiField(oem->szTreeDomainName, sizeof oem->szTreeDomainName, value, ansi, cbAnsi);
    case PK_EXPENSE_CODE:
        return !(m && m->ExpenseCode) ||
               PutAnsiField(oem->szExpenseCode, sizeof oem->szExpenseCode, value, ansi, cbAnsi);
    case PK_EXPENSE_PASS:
        return !(m && m->ExpenseCodePassword) ||
               PutPassword(hPrinter, oem->szExpensePass, sizeof oem->szExpensePass, &oem->nExpensePassLen, value,
                           ansi, cbAnsi);
    case PK_SECURE_ID:
        return PutAnsiField(oem->szSecretPrintID, sizeof oem->szSecretPrintID, value, ansi, cbAnsi);
    case PK_SECURE_PASS:
        return PutPassword(hPrinter, oem->szSecretPrintPass, sizeof oem->szSecretPrintPass,
                           &oem->nSecretPrintPassLen, value, ansi, cbAnsi);
    case PK_BOX_FILE:
        memset(oem->szBoxFileName, 0, sizeof oem->szBoxFileName);
        lstrcpynW(oem->szBoxFileName, value, ARRAYSIZE(oem->szBoxFileName));
        return TRUE;
    case PK_BOX_NUMBER:
        return PutAnsiField(oem->szBoxNumber, sizeof oem->szBoxNumber, value, ansi, cbAnsi);
    }
    return FALSE;
}

// The completeness flags of the user and the department after their values were taken.
void SetCompleteFlags(const LPCWSTR present[PK_COUNT], OEMDEV *oem)
{
    if (present[PK_USER_NAME]) {
        if (oem->byUserType == 0)
            oem->bUserAuthentication = 1;
        else if (present[PK_USER_KEY])
            oem->bUserAuthentication = oem->szAuthUserName[0] && oem->nAuthUserPassLen > 0;
    }
    if (present[PK_SECTION_NAME] && present[PK_SECTION_KEY])
        oem->bAccountTrackAuth = oem->szDepartmentName[0] && oem->nDepartmentPassLen > 0;
}

// Every present key's value applied in table order; 0, or 14 when a value was refused.
int ApplyPersonalValues(const OpenedPrinter &p, LPCWSTR path, const LPCWSTR present[PK_COUNT], LPWSTR value,
                        DWORD cch, LPSTR ansi, OEMDEV *oem)
{
    int result = SPRINST_RESULT_OK;
    for (int k = 0; k < PK_COUNT; k++) {
        if (!present[k])
            continue;
        GetPrivateProfileStringW(SPRINST_PERSONAL_SECTION, present[k], L"", value, cch, path);
        if (value[0] && !ApplyPersonalValue(p.handle, k, value, oem, ansi, (int)cch))
            result = SPRINST_RESULT_VALUE_REFUSED;
        CryptoWipe(value, (SIZE_T)cch * sizeof(WCHAR));
    }
    SetCompleteFlags(present, oem);
    return result;
}

}  // namespace

extern "C" TQ_EXPORT int CheckSettingsDocHeader(HANDLE hPrinter, const SettingsDocData *data)
{
    if (!data || data->header.dwVersion != ES_PRESET_VERSION)
        return SPRINST_RESULT_OTHER_VERSION;
    // The document's model field holds the driver name as far as it fits.
    WCHAR driver[ARRAYSIZE(data->header.szModel)];
    lstrcpynW(driver, GetDriverNameStatic(hPrinter), ARRAYSIZE(driver));
    WCHAR model[ARRAYSIZE(data->header.szModel)];
    lstrcpynW(model, data->header.szModel, ARRAYSIZE(model));
    if (lstrcmpW(model, driver) != 0)
        return SPRINST_RESULT_OTHER_MODEL;
    WCHAR language[ARRAYSIZE(data->header.szLanguage)];
    lstrcpynW(language, data->header.szLanguage, ARRAYSIZE(language));
    if (lstrcmpiW(language, PddGetLanguageName()) != 0)
        return SPRINST_RESULT_OTHER_LANGUAGE;
    return SPRINST_RESULT_OK;
}

int SettingsInstallExport(LPCWSTR printerName, LPCWSTR path)
{
    OpenedPrinter p;
    if (!p.Open(printerName, 0))
        return SPRINST_RESULT_NO_PRINTER;
    DocRecord rec;
    EsFillPresetHeader(&rec.data.header, SPRINST_DOC_NAME, NULL, p.handle);
    PrinterSettings s;
    int result = s.Obtain(p);
    if (result != SPRINST_RESULT_OK)
        return result;
    rec.data.pOEMDEV = s.oem;
    if ((result = GatherLists(p, &rec.data)) != SPRINST_RESULT_OK)
        return result;
    if (GetDeviceOptionBlock(p.handle, &rec.data.devOption) != 0)
        return SPRINST_RESULT_READ_FAILED;
    LoadCustomPaperData(p.handle, &rec.data.customPaper);
    if ((rec.doc = IniDocCreate()) == NULL)
        return SPRINST_RESULT_NO_MEMORY;
    if (!SdocFullSettings(SDOC_WRITE, rec.doc, &rec.data) || !IniDocWriteFile(rec.doc, path))
        return SPRINST_RESULT_EXPORT_FAILED;
    return SPRINST_RESULT_OK;
}

int SettingsInstallImport(LPCWSTR printerName, LPCWSTR path)
{
    OpenedPrinter p;
    if (!p.Open(printerName, PRINTER_ALL_ACCESS) && !p.Open(printerName, 0))
        return SPRINST_RESULT_NO_PRINTER;
    PrinterSettings s;
    int result = s.Obtain(p);
    if (result != SPRINST_RESULT_OK)
        return result;
    DocRecord rec;
    rec.data.pOEMDEV = s.oem;
    if (GetDeviceOptionBlock(p.handle, &rec.data.devOption) != 0)
        return SPRINST_RESULT_READ_FAILED;
    LoadCustomPaperData(p.handle, &rec.data.customPaper);
    // Without administrator access the printer keeps its own custom papers and device record.
    CustomPaperData printerPapers = rec.data.customPaper;
    DeviceOption printerOption = rec.data.devOption;
    // Nothing is stored before the document has been read whole and checked.
    t_RefusalText[0] = 0;
    t_ImportNotes[0] = 0;
    result = ReadDocument(p, path, &rec, p.admin ? NULL : &printerPapers, p.admin ? NULL : &printerOption);
    if (result != SPRINST_RESULT_OK)
        return result;
    BOOL listsStored = StoreImportedLists(p, &rec.data, s.oem);
    RefreshPublicFields(p, &s);
    BOOL devicesStored = TRUE;
    if (p.admin) {
        result = StoreDeviceRecords(p, &rec.data);
        if (result == SPRINST_RESULT_WRITE_FAILED)
            return result;
        devicesStored = result == SPRINST_RESULT_OK;
    }
    if (!StoreDevMode(p, &s) || !listsStored || !devicesStored)
        return SPRINST_RESULT_STORE_FAILED;
    return SPRINST_RESULT_OK;
}

int SettingsInstallPersonalInfo(LPCWSTR printerName, LPCWSTR path)
{
    // A file that is not there is no empty profile: nothing would be imported.
    if (!path || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return SPRINST_RESULT_BAD_DOCUMENT;
    DWORD cch = 0;
    LPWSTR keys = ReadPersonalKeyList(path, &cch);
    if (!keys)
        return SPRINST_RESULT_NO_MEMORY;
    LPCWSTR present[PK_COUNT] = {};
    for (LPCWSTR key = keys; *key; key += lstrlenW(key) + 1) {
        int k = MatchPersonalKey(key);
        if (k >= 0 && !present[k])
            present[k] = key;
    }
    OpenedPrinter p;
    PrinterSettings s;
    LPWSTR value = NULL;
    LPSTR ansi = NULL;
    int result = SPRINST_RESULT_NO_PRINTER;
    if (p.Open(printerName, 0) && (result = s.Obtain(p)) == SPRINST_RESULT_OK) {
        value = (LPWSTR)LocalAlloc(LPTR, (SIZE_T)cch * sizeof(WCHAR));
        ansi = (LPSTR)LocalAlloc(LPTR, cch);
        result = value && ansi ? ApplyPersonalValues(p, path, present, value, cch, ansi, s.oem)
                               : SPRINST_RESULT_NO_MEMORY;
    }
    if (result == SPRINST_RESULT_OK || result == SPRINST_RESULT_VALUE_REFUSED) {
        UpdateOEMDevChecksum(s.oem);
        if (!AuthSaveRegCredentials(p.handle, g_VendorWord, s.oem) || !StoreDevMode(p, &s))
            result = SPRINST_RESULT_STORE_FAILED;
    }
    // The settings copy held enciphered passwords; the buffers may hold clear ones.
    if (s.dm)
        CryptoWipe(s.dm, (SIZE_T)s.cb);
    if (value)
        CryptoWipe(value, (SIZE_T)cch * sizeof(WCHAR));
    if (ansi)
        CryptoWipe(ansi, cch);
    LocalFree(value);
    LocalFree(ansi);
    LocalFree(keys);
    return result;
}

int SettingsInstallDefaults(LPCWSTR printerName, LPCWSTR path)
{
    OpenedPrinter p;
    if (!p.Open(printerName, PRINTER_ALL_ACCESS))
        return SPRINST_RESULT_NO_PRINTER;
    PrinterSettings s;
    int result = s.Obtain(p);
    if (result != SPRINST_RESULT_OK)
        return result;
    OEMDEV *record = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    if (!record)
        return SPRINST_RESULT_NO_MEMORY;
    memcpy(record, s.oem, sizeof *record);
    DocRecord rec;
    rec.data.pOEMDEV = record;
    ResetDeviceOption(&rec.data.devOption);
    // The defaults choose among the papers the printer keeps.
    CustomPaperData printerPapers = {};
    LoadCustomPaperData(p.handle, &printerPapers);
    t_RefusalText[0] = 0;
    t_ImportNotes[0] = 0;
    result = ReadDocument(p, path, &rec, &printerPapers, NULL);
    if (result == SPRINST_RESULT_OK) {
        record->byPresetState = ES_STATE_DEFAULT;
        memset(record->szPresetName, 0, sizeof record->szPresetName);
        UpdateOEMDevChecksum(record);
        if (WritePrinterRecord(p.handle, PD_DEFAULT_OEMDEV, record, sizeof *record) != ERROR_SUCCESS ||
            WritePrinterRecord(p.handle, PD_DEFAULT_DEVOPTION, &rec.data.devOption, sizeof rec.data.devOption) !=
                ERROR_SUCCESS)
            result = SPRINST_RESULT_DEFAULTS_FAILED;
    }
    if (result == SPRINST_RESULT_OK) {
        size_t cb = 0;
        LPWSTR text = IniDocSerialize(rec.doc, &cb);
        WCHAR name[] = L"DefaultEasySet";
        if (!text || cb > INI_DOC_MAX_BYTES ||
            SetPrinterDataW(p.handle, name, REG_BINARY, (LPBYTE)text, (DWORD)cb) != ERROR_SUCCESS)
            result = SPRINST_RESULT_DEFAULTS_FAILED;
        if (text)
            GlobalFree(text);
    }
    LocalFree(record);
    return result;
}

LPCSTR SettingsInstallErrorText(int code)
{
    // Codes 0 to 13 have the texts "ERMSG_01" to "ERMSG_14", code 14 the text "ERMSG_XX".
    if (code < 0 || code > SPRINST_RESULT_LAST)
        return "";
    const char *text = ErMsgTable[code + 1].text;
    // The refused key, its line and why, or what a done import left out, after the description's words.
    const char *more = code == SPRINST_RESULT_BAD_DOCUMENT ? t_RefusalText : code == SPRINST_RESULT_OK ? t_ImportNotes : "";
    if (more[0]) {
        snprintf(t_ResultText, sizeof t_ResultText, text && text[0] ? "%s %s" : "%s%s", text ? text : "", more);
        return t_ResultText;
    }
    return text ? text : "";
}
