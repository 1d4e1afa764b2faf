// The print server's forms: the built-in standard paper sizes, then the forms added by users and
// drivers, which the registry keeps (one value per form) so that they outlive the process.
#include "spooler.h"

namespace {

struct BuiltinForm {
    const char16_t *name;
    LONG cx, cy;   // thousandths of a millimetre
};

// The standard forms: row n - 1 is the form of paper number n (DMPAPER_LETTER = 1 ... DMPAPER_PENV_10_ROTATED
// = 118), so that a form's place in the enumeration is its paper number; 48 and 49 are reserved
// numbers that keep their place.
const BuiltinForm kBuiltins[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},   // 10
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},   // 20
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},   // 30
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},   // 40
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},
    {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
    {u"Reserved48", 1000, 1000},
    {u"Reserved49", 1000, 1000},
    {u"Letter Extra", 241300, 304800},   // 50
    {u"Legal Extra", 241300, 381000},
    {u"Tabloid Extra", 296926, 457200},
    {u"A4 Extra", 235458, 322326},
    {u"Letter Transverse", 215900, 279400},
    {u"A4 Transverse", 210000, 297000},
    {u"Letter Extra Transverse", 241300, 304800},
    {u"Super A", 227000, 356000},
    {u"Super B", 305000, 487000},
    {u"Letter Plus", 215900, 322326},
    {u"A4 Plus", 210000, 330000},   // 60
    {u"A5 Transverse", 148000, 210000},
    {u"B5 (JIS) Transverse", 182000, 257000},
    {u"A3 Extra", 322000, 445000},
    {u"A5 Extra", 174000, 235000},
    {u"B5 (ISO) Extra", 201000, 276000},
    {u"A2", 420000, 594000},
    {u"A3 Transverse", 297000, 420000},
    {u"A3 Extra Transverse", 322000, 445000},
    {u"Japanese Double Postcard", 200000, 148000},
    {u"A6", 105000, 148000},   // 70
    {u"Japanese Envelope Kaku #2", 240000, 332000},
    {u"Japanese Envelope Kaku #3", 216000, 277000},
    {u"Japanese Envelope Chou #3", 120000, 235000},
    {u"Japanese Envelope Chou #4", 90000, 205000},
    {u"Letter Rotated", 279400, 215900},
    {u"A3 Rotated", 420000, 297000},
    {u"A4 Rotated", 297000, 210000},
    {u"A5 Rotated", 210000, 148000},
    {u"B4 (JIS) Rotated", 364000, 257000},
    {u"B5 (JIS) Rotated", 257000, 182000},   // 80
    {u"Japanese Postcard Rotated", 148000, 100000},
    {u"Double Japan Postcard Rotated", 148000, 200000},
    {u"A6 Rotated", 148000, 105000},
    {u"Japan Envelope Kaku #2 Rotated", 332000, 240000},
    {u"Japan Envelope Kaku #3 Rotated", 277000, 216000},
    {u"Japan Envelope Chou #3 Rotated", 235000, 120000},
    {u"Japan Envelope Chou #4 Rotated", 205000, 90000},
    {u"B6 (JIS)", 128000, 182000},
    {u"B6 (JIS) Rotated", 182000, 128000},
    {u"12x11", 304800, 279400},   // 90
    {u"Japan Envelope You #4", 105000, 235000},
    {u"Japan Envelope You #4 Rotated", 235000, 105000},
    {u"PRC 16K", 146000, 215000},
    {u"PRC 32K", 97000, 151000},
    {u"PRC 32K(Big)", 97000, 151000},
    {u"PRC Envelope #1", 102000, 165000},
    {u"PRC Envelope #2", 102000, 176000},
    {u"PRC Envelope #3", 125000, 176000},
    {u"PRC Envelope #4", 110000, 208000},
    {u"PRC Envelope #5", 110000, 220000},   // 100
    {u"PRC Envelope #6", 120000, 230000},
    {u"PRC Envelope #7", 160000, 230000},
    {u"PRC Envelope #8", 120000, 309000},
    {u"PRC Envelope #9", 229000, 324000},
    {u"PRC Envelope #10", 324000, 458000},
    {u"PRC 16K Rotated", 215000, 146000},
    {u"PRC 32K Rotated", 151000, 97000},
    {u"PRC 32K(Big) Rotated", 151000, 97000},
    {u"PRC Envelope #1 Rotated", 165000, 102000},
    {u"PRC Envelope #2 Rotated", 176000, 102000},   // 110
    {u"PRC Envelope #3 Rotated", 176000, 125000},
    {u"PRC Envelope #4 Rotated", 208000, 110000},
    {u"PRC Envelope #5 Rotated", 220000, 110000},
    {u"PRC Envelope #6 Rotated", 230000, 120000},
    {u"PRC Envelope #7 Rotated", 230000, 160000},
    {u"PRC Envelope #8 Rotated", 309000, 120000},
    {u"PRC Envelope #9 Rotated", 324000, 229000},
    {u"PRC Envelope #10 Rotated", 458000, 324000},
};
static_assert(ARRAYSIZE(kBuiltins) == 118, "one form for each paper number 1 to 118");

const WCHAR kFormsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";

// A stored form: the FORM_INFO_1 numbers and flags.
#pragma pack(push, 1)
struct StoredForm {
    LONG cx, cy, left, top, right, bottom;
    DWORD flags;
};
#pragma pack(pop)
static_assert(sizeof(StoredForm) == 28, "stored form is 28 bytes");

struct Form {
    std::u16string name;
    StoredForm f;
};

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::vector<Form> AllForms()
{
    std::vector<Form> forms;
    for (const BuiltinForm &b : kBuiltins)
        forms.push_back({b.name, {b.cx, b.cy, 0, 0, b.cx, b.cy, FORM_BUILTIN}});
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFormsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return forms;
    WCHAR name[256];
    for (DWORD i = 0;; i++) {
        DWORD cch = ARRAYSIZE(name), type = 0, size = sizeof(StoredForm);
        StoredForm f;
        LSTATUS rc = RegEnumValueW(key, i, name, &cch, NULL, &type, (LPBYTE)&f, &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_SUCCESS && type == REG_BINARY && size == sizeof f)   // damaged entries are skipped
            forms.push_back({std::u16string((const char16_t *)name, cch), f});
    }
    RegCloseKey(key);
    return forms;
}

const Form *FindForm(const std::vector<Form> &forms, LPCWSTR name)
{
    for (const Form &f : forms)
        if (name && !lstrcmpiW(name, (LPCWSTR)f.name.c_str()))
            return &f;
    return nullptr;
}

void Fill(plat::Pack &pk, const Form &f, FORM_INFO_1W &r)
{
    r.Flags = f.f.flags;
    r.pName = plat::PackStr(pk, f.name);
    r.Size = {f.f.cx, f.f.cy};
    r.ImageableArea = {f.f.left, f.f.top, f.f.right, f.f.bottom};
}

bool ValidHandle(HANDLE h)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    return plat::SpoolHandle(h, true) != nullptr;
}

}  // namespace

extern "C" {

BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm)
{
    if (!ValidHandle(hPrinter))
        return FALSE;
    const FORM_INFO_1W *form = (const FORM_INFO_1W *)pForm;
    if (Level != 1)
        return Fail(ERROR_INVALID_LEVEL);
    if (!form || form->Flags == FORM_BUILTIN)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!form->pName || !*form->pName)
        return Fail(ERROR_INVALID_FORM_NAME);
    if (form->Size.cx <= 0 || form->Size.cy <= 0)
        return Fail(ERROR_INVALID_FORM_SIZE);
    std::vector<Form> forms = AllForms();
    if (FindForm(forms, form->pName))
        return Fail(ERROR_FILE_EXISTS);
    StoredForm f = {form->Size.cx,
                    form->Size.cy,
                    form->ImageableArea.left,
                    form->ImageableArea.top,
                    form->ImageableArea.right,
                    form->ImageableArea.bottom,
                    form->Flags};
    HKEY key;
    LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kFormsKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetValueExW(key, form->pName, 0, REG_BINARY, (const BYTE *)&f, sizeof f);
        RegCloseKey(key);
    }
    return rc == ERROR_SUCCESS ? TRUE : Fail((DWORD)rc);
}

BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName)
{
    if (!ValidHandle(hPrinter))
        return FALSE;
    std::vector<Form> forms = AllForms();
    const Form *form = FindForm(forms, pFormName);
    if (!form)
        return Fail(ERROR_INVALID_FORM_NAME);
    if (form->f.flags == FORM_BUILTIN)
        return Fail(ERROR_INVALID_PARAMETER);
    HKEY key;
    LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFormsKey, 0, KEY_SET_VALUE, &key);
    if (rc == ERROR_SUCCESS) {
        rc = RegDeleteValueW(key, pFormName);
        RegCloseKey(key);
    }
    return rc == ERROR_SUCCESS ? TRUE : Fail((DWORD)rc);
}

BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (!ValidHandle(hPrinter))
        return FALSE;
    if (Level != 1)
        return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded)
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<Form> forms = AllForms();
    const Form *form = FindForm(forms, pFormName);
    if (!form)
        return Fail(ERROR_INVALID_FORM_NAME);
    return plat::PackRecords<FORM_INFO_1W>(1, pForm, cbBuf, pcbNeeded,
                                           [&](plat::Pack &pk, DWORD, FORM_INFO_1W &r) { Fill(pk, *form, r); });
}

BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned)
{
    if (!ValidHandle(hPrinter))
        return FALSE;
    if (Level != 1)
        return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded || !pcReturned)
        return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    std::vector<Form> forms = AllForms();
    if (!plat::PackRecords<FORM_INFO_1W>((DWORD)forms.size(), pForm, cbBuf, pcbNeeded,
                                         [&](plat::Pack &pk, DWORD i, FORM_INFO_1W &r) { Fill(pk, forms[i], r); }))
        return FALSE;
    *pcReturned = (DWORD)forms.size();
    return TRUE;
}

}  // extern "C"
