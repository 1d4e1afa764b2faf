// The overlay dialogs' rules on the sheet's form lists.
#include "overlay_forms.h"

#include <string.h>
#include <strsafe.h>
#include "printer_user_key.h"
#include "ui_utils.h"

namespace {

// Turns form lists, form file headers and the device's catalogue into display texts and list
// positions, and brings the lists up to date for the overlay dialogs. Fixed ANSI fields pass
// through FieldText, which stops at the field's end, and then through AnsiToWide. A device form is
// identified by its file name together with its location: merging marks or appends what the device
// reports, pruning drops reported entries that were not registered, and rebuilding makes the list
// anew from separate items.
#define USER_SIZE_PAPER 256
#define FORM_VALUE_UNITS 32
#define FORM_PATH_UNITS 520

// A fixed ANSI field of the device's answer or a list entry as a terminated text.
void FieldText(const char *field, size_t cb, char *out)
{
    size_t n = 0;
    while (n < cb && field[n])
        n++;
    memcpy(out, field, n);
    // A field without a terminator puts this zero at out[cb], so out needs cb + 1 bytes.
    out[n] = 0;
}

void AnsiToWide(const char *text, LPWSTR out, int cch)
{
    out[0] = 0;
    // A text that does not fit makes the conversion fail, and the result is then empty, not
    // shortened.
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, out, cch) <= 0)
        out[0] = 0;
    out[cch - 1] = 0;
}

// The name with extension after the last separator.
LPCWSTR FileNamePart(LPCWSTR path)
{
    LPCWSTR name = path;
    // "C:\forms\a.frm" gives "a.frm", and the colon also covers "C:a.frm". A path that ends in a
    // separator gives an empty name.
    for (LPCWSTR p = path; *p; p++)
        if (*p == L'\\' || *p == L'/' || *p == L':')
            name = p + 1;
    return name;
}

const OptionEntry *LocationRow(const OptionEntry *locations, INT32 id)
{
    // The search steps by the size of a long-text row, so the table passed in must consist of such
    // rows.
    return locations ? OptionListFindId(locations, sizeof(LongTextOptionEntry), id) : NULL;
}

void AppendLine(LPWSTR out, int cch, LPCWSTR label, LPCWSTR value, LPCWSTR end)
{
    // The parts are appended, so out must already hold a terminated text; what exceeds cch is cut
    // off.
    StringCchCatW(out, (size_t)cch, label);
    StringCchCatW(out, (size_t)cch, L"\t");
    StringCchCatW(out, (size_t)cch, value);
    StringCchCatW(out, (size_t)cch, end);
}

void PaperName(const OptionEntry *paperSizes, INT32 width, INT32 length, LPWSTR out, int cch)
{
    out[0] = 0;
    const PaperSizeEntry *user = NULL;
    for (DWORD i = 0; paperSizes; i++) {
        const PaperSizeEntry *e = (const PaperSizeEntry *)OptionListAt(paperSizes, sizeof(PaperSizeEntry), i);
        if (!e || !e->head.szKeyword[0])
            break;
        if (e->head.nId == USER_SIZE_PAPER) {
            // The user size is kept as the fallback and is not compared by its measures, so a
            // fixed size later in the table can still match.
            if (!user)
                user = e;
            continue;
        }
        // Both measures must agree exactly and in this order; a sheet with width and length
        // exchanged does not match.
        if (e->nWidth == width && e->nLength == length) {
            lstrcpynW(out, e->szName, cch < OPTION_NAME_LONG ? cch : OPTION_NAME_LONG);
            return;
        }
    }
    if (user)
        lstrcpynW(out, user->szName, cch < OPTION_NAME_LONG ? cch : OPTION_NAME_LONG);
}

}  // namespace

OvlFormFileEntry *OvlFormFileAt(const OvlFormFileList *list, INT32 index)
{
    if (!list || index < 0)
        return NULL;
    OvlFormFileEntry *e = list->pFirst;
    for (INT32 i = 0; e && i < index; i++)
        e = e->pNext;
    return e;
}

INT32 OvlFormFileIndex(const OvlFormFileList *list, const OvlFormFileEntry *entry)
{
    INT32 i = 0;
    for (OvlFormFileEntry *e = list ? list->pFirst : NULL; e; e = e->pNext, i++)
        if (e == entry)
            return i;
    return -1;
}

OvlDeviceFormEntry *OvlRegisteredFormAt(const OvlDeviceFormList *list, INT32 index)
{
    INT32 i = 0;
    for (OvlDeviceFormEntry *e = list && index >= 0 ? list->pFirst : NULL; e; e = e->pNext) {
        if (!e->bRegistered)
            continue;
        // Only registered entries are counted: in a list of registered, unregistered, registered,
        // index 1 gives the third entry.
        if (i++ == index)
            return e;
    }
    return NULL;
}

INT32 OvlRegisteredFormIndex(const OvlDeviceFormList *list, const OvlDeviceFormEntry *entry)
{
    INT32 i = 0;
    for (OvlDeviceFormEntry *e = list ? list->pFirst : NULL; e; e = e->pNext) {
        // An unregistered entry is passed over before the comparison, so asking for its position
        // gives -1 although it is in the list.
        if (!e->bRegistered)
            continue;
        if (e == entry)
            return i;
        i++;
    }
    return -1;
}

OvlFormFileEntry *OvlFindFormFile(const OvlFormFileList *list, LPCWSTR path)
{
    for (OvlFormFileEntry *e = list && path ? list->pFirst : NULL; e; e = e->pNext)
        if (e->pszPath && lstrcmpiW(e->pszPath, path) == 0)
            return e;
    return NULL;
}

void OvlHeaderFormName(const FormFileHeader *header, LPWSTR out, int cch)
{
    out[0] = 0;
    if (header->szFormName[0]) {
        char ansi[FORM_NAME_BYTES + 1];
        FieldText(header->szFormName, FORM_NAME_BYTES, ansi);
        AnsiToWide(ansi, out, cch);
        return;
    }
    WCHAR wide[FORM_NAME_BYTES + 1];
    memcpy(wide, header->szFormNameW, sizeof header->szFormNameW);
    // The copy gets a terminator of its own, because the header's field need not end in one.
    wide[FORM_NAME_BYTES] = 0;
    lstrcpynW(out, wide, cch);
}

void OvlFileItemText(const OvlFormFileEntry *entry, LPWSTR out, int cch)
{
    WCHAR form[FORM_NAME_BYTES + 1];
    OvlHeaderFormName(&entry->header, form, ARRAYSIZE(form));
    LPCWSTR name = entry->pszPath ? FileNamePart(entry->pszPath) : L"";
    if (form[0])
        StringCchPrintfW(out, (size_t)cch, L"%s (%s)", name, form);
    else
        StringCchCopyW(out, (size_t)cch, name);
}

void OvlLocationName(const OptionEntry *locations, INT32 id, LPWSTR out, int cch)
{
    const LongTextOptionEntry *row = (const LongTextOptionEntry *)LocationRow(locations, id);
    out[0] = 0;
    if (row)
        lstrcpynW(out, row->szName, cch < OPTION_NAME_LONG ? cch : OPTION_NAME_LONG);
}

void OvlDeviceItemText(const OvlDeviceFormEntry *entry, const OptionEntry *locations, LPWSTR out, int cch)
{
    char ansi[OVL_DEVICE_FORM_NAME_BYTES + 1];
    WCHAR name[OVL_DEVICE_NAME_BYTES], form[OVL_DEVICE_FORM_NAME_BYTES], place[OVL_LOCATION_UNITS];
    FieldText(entry->szFname, sizeof entry->szFname, ansi);
    AnsiToWide(ansi, name, ARRAYSIZE(name));
    FieldText(entry->szFormName, sizeof entry->szFormName, ansi);
    AnsiToWide(ansi, form, ARRAYSIZE(form));
    OvlLocationName(locations, entry->nLocation, place, ARRAYSIZE(place));
    if (form[0])
        StringCchPrintfW(out, (size_t)cch, L"%s (%s) %s", name, form, place);
    else
        StringCchPrintfW(out, (size_t)cch, L"%s %s", name, place);
}

BOOL OvlCheckChosenFormFile(OEMDEV *oem, const OvlFormFileList *list, LPCWSTR printerName, LPCWSTR driverName)
{
    BOOL valid = FALSE;
    HKEY key;
    // A position outside the list names no form, whatever the key still holds.
    if (OvlFormFileAt(list, oem->nFormListPos) &&
        OpenPrinterUserKey(g_VendorWord, printerName, driverName, NULL, FALSE, &key) == ERROR_SUCCESS) {
        WCHAR name[FORM_VALUE_UNITS], path[FORM_PATH_UNITS] = {};
        // The last unit is withheld from the query: registry text may come back without a
        // terminator, and the zero-filled buffer then still ends in one.
        DWORD cb = sizeof path - sizeof(WCHAR), type = 0;
        // Positions count from 0 and the value names from 1: position 0 reads "Form1".
        StringCchPrintfW(name, ARRAYSIZE(name), L"Form%d", oem->nFormListPos + 1);
        if (RegQueryValueExW(key, name, NULL, &type, (LPBYTE)path, &cb) == ERROR_SUCCESS && type == REG_SZ &&
            path[0]) {
            FormFileHeader header;
            valid = OvlReadFormHeader(path, &header) != 0;
        }
        RegCloseKey(key);
    }
    if (valid)
        return FALSE;
    // With no form to fall back on, the overlay itself goes off. The change is worked out before
    // the fields are overwritten.
    if (!list || !list->pFirst) {
        BOOL changed = oem->bOverlay != 0 || oem->nFormListPos != -1;
        oem->bOverlay = 0;
        oem->nFormListPos = -1;
        return changed;
    }
    // The overlay switch is left alone here. If position 0 was already chosen, the answer is FALSE
    // although its file did not pass the check.
    BOOL changed = oem->nFormListPos != 0;
    oem->nFormListPos = 0;
    return changed;
}

void OvlFormDetailsText(LPCWSTR path, const FormFileHeader *header, const OptionEntry *paperSizes,
                        const LPCWSTR labels[OVL_DETAIL_LABELS], LPWSTR out, int cch)
{
    static const LPCWSTR kOrientation[] = {L"", L"Portrait", L"Landscape"};
    static const LPCWSTR kColor[] = {L"", L"Grayscale", L"Color"};
    // AppendLine adds to what is there, so the text has to start empty.
    out[0] = 0;
    WCHAR form[FORM_NAME_BYTES + 1], folder[MAX_PATH * 2], paper[OPTION_NAME_LONG + 1], dpi[16];
    OvlHeaderFormName(header, form, ARRAYSIZE(form));
    OvlFormFolder(path, folder, ARRAYSIZE(folder));
    PaperName(paperSizes, header->nPaperWidth, header->nPaperLength, paper, ARRAYSIZE(paper));
    StringCchPrintfW(dpi, ARRAYSIZE(dpi), L"%u dpi", (unsigned)header->wResolution);
    AppendLine(out, cch, labels[0], form, L"\r\n");
    AppendLine(out, cch, labels[1], FileNamePart(path), L"\r\n");
    AppendLine(out, cch, labels[2], folder, L"\r\n\r\n");
    AppendLine(out, cch, labels[3], paper, L"\r\n");
    // The header's value is used as an index only below 3; a larger one shows an empty text.
    AppendLine(out, cch, labels[4], header->wOrientation < 3 ? kOrientation[header->wOrientation] : L"", L"\r\n");
    AppendLine(out, cch, labels[5], header->wColor < 3 ? kColor[header->wColor] : L"", L"\r\n");
    AppendLine(out, cch, labels[6], dpi, L"");
}

DWORD OvlMergeDeviceForms(OvlDeviceFormList *list, const DeviceOverlayInfo *answer, const OptionEntry *locations,
                          INT32 defaultLocation)
{
    if (!list || !answer || !answer->pEntries)
        return 0;
    const DeviceOverlayEntry *forms = (const DeviceOverlayEntry *)(UINT_PTR)answer->pEntries;
    for (DWORD i = 0; i < answer->dwCount; i++) {
        char file[sizeof forms[i].szFileName + 1], form[sizeof forms[i].szFormName + 1];
        char place[sizeof forms[i].szLocation + 1];
        FieldText(forms[i].szFileName, sizeof forms[i].szFileName, file);
        FieldText(forms[i].szFormName, sizeof forms[i].szFormName, form);
        FieldText(forms[i].szLocation, sizeof forms[i].szLocation, place);
        // Set back for each form, so that a location found for one form does not carry over to the
        // next.
        INT32 location = defaultLocation;
        for (DWORD r = 0; locations; r++) {
            const OptionEntry *row = OptionListAt(locations, sizeof(LongTextOptionEntry), r);
            if (!row || !row->szKeyword[0])
                break;
            if (strcmp(row->szKeyword, place) == 0) {
                location = row->nId;
                break;
            }
        }
        // The list keeps 40 bytes of a file name: a longer one is found by its cut.
        char cut[OVL_DEVICE_NAME_BYTES] = {};
        lstrcpynA(cut, file, sizeof cut);
        OvlDeviceFormEntry *e = OvlFindDeviceForm(list, cut, location);
        if (!e) {
            e = OvlAddDeviceForm(list, cut, NULL, location);
            // A form that cannot be added is passed over, but it still counts in the returned
            // number.
            if (!e)
                continue;
            // A new entry is known from the device alone, so it starts unregistered, and
            // OvlPruneUnregisteredForms can remove it. An entry found in the list keeps its
            // registration and form name.
            e->bRegistered = 0;
            lstrcpynA(e->szFormName, form, OVL_DEVICE_FORM_NAME_BYTES);
        }
        e->bOnDevice = 1;
    }
    return answer->dwCount;
}

void OvlPruneUnregisteredForms(OvlDeviceFormList *list)
{
    for (OvlDeviceFormEntry *e = list ? list->pFirst : NULL; e;) {
        // The successor is read first, because the entry may be gone after its removal.
        OvlDeviceFormEntry *next = e->pNext;
        if (e->bOnDevice && !e->bRegistered)
            OvlRemoveDeviceForm(list, e);
        e = next;
    }
}

BOOL OvlDeviceFormValid(const OvlDeviceFormEntry *edited, const OvlDeviceFormEntry *const *others, UINT count,
                        const OptionEntry *locations)
{
    // With nothing being edited there is nothing to object to.
    if (!edited)
        return TRUE;
    if (!edited->szFname[0])
        return FALSE;
    WCHAR place[OVL_LOCATION_UNITS], otherPlace[OVL_LOCATION_UNITS];
    OvlLocationName(locations, edited->nLocation, place, ARRAYSIZE(place));
    for (UINT i = 0; i < count; i++) {
        const OvlDeviceFormEntry *o = others[i];
        // The edited entry is recognised by its address, so a copy of it among the others would
        // count as a duplicate.
        if (!o || o == edited || lstrcmpiA(o->szFname, edited->szFname) != 0)
            continue;
        OvlLocationName(locations, o->nLocation, otherPlace, ARRAYSIZE(otherPlace));
        // The shown names are compared, not the ids: two ids with the same display name clash, and
        // so do two ids without a row, since both names are empty.
        if (lstrcmpiW(place, otherPlace) == 0)
            return FALSE;
    }
    return TRUE;
}

BOOL OvlRebuildDeviceForms(OvlDeviceFormList *list, const OvlDeviceFormEntry *const *items, UINT count)
{
    if (!list)
        return FALSE;
    // The list is emptied before the items are read, so the items must not be the list's own
    // entries.
    while (list->pFirst)
        OvlRemoveDeviceForm(list, list->pFirst);
    BOOL ok = TRUE;
    for (UINT i = 0; i < count; i++) {
        const OvlDeviceFormEntry *item = items[i];
        // Of two items with the same file name and location the first one stays, with its form
        // name and flags.
        if (OvlFindDeviceForm(list, item->szFname, item->nLocation))
            continue;
        OvlDeviceFormEntry *e = OvlAddDeviceForm(list, item->szFname, NULL, item->nLocation);
        if (!e) {
            ok = FALSE;
            // One failed entry does not stop the rest; the caller learns of it from the result.
            continue;
        }
        memcpy(e->szFormName, item->szFormName, sizeof e->szFormName);
        e->szFormName[sizeof e->szFormName - 1] = 0;
        e->bOnDevice = item->bOnDevice;
        e->bRegistered = item->bRegistered;
    }
    return ok;
}
