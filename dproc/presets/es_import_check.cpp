// Preset file import checks and the texts of the preset dialogs' messages.
#include "es_import_check.h"

#include "message_box.h"

BOOL EsResolveImportPath(LPCWSTR path, LPWSTR out)
{
    out[0] = 0;
    // Anything of MAX_PATH characters or more is refused before lookup, because out is filled with
    // at most MAX_PATH - 1 characters and would otherwise hold a cut path.
    if (!path || !path[0] || lstrlenW(path) >= MAX_PATH)
        return FALSE;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            lstrcpynW(out, path, MAX_PATH);
            return TRUE;
        }
    }
    int len = lstrlenW(path);
    // A path of 255 characters still fits (255 + 1 + 3 = 259) and one of 256 does not. The
    // extended path is not looked up, so TRUE does not promise that the file exists.
    if (len + 1 + lstrlenW(ES_FILE_EXTENSION) > MAX_PATH - 1)
        return FALSE;
    lstrcpynW(out, path, MAX_PATH);
    lstrcatW(out, L".");
    lstrcatW(out, ES_FILE_EXTENSION);
    return TRUE;
}

static void Refuse(EsImportVerdict *v, int slot, LPCWSTR arg1, LPCWSTR arg2)
{
    v->nSlot = slot;
    lstrcpynW(v->szArg1, arg1 ? arg1 : L"", ARRAYSIZE(v->szArg1));
    lstrcpynW(v->szArg2, arg2 ? arg2 : L"", ARRAYSIZE(v->szArg2));
}

void EsCheckImportHeader(const EsPresetHeader *doc, LPCWSTR driverName, LPCWSTR language, LPCWSTR driverVersion,
                         EsImportVerdict *verdict)
{
    // Clearing first makes slot 0, accepted, the result when none of the tests below fires. The
    // first failing test decides, and the version question comes last, so it is asked only of a
    // document that passed all the others.
    ZeroMemory(verdict, sizeof *verdict);
    if (doc->dwVersion != ES_PRESET_VERSION || !language || lstrcmpiW(doc->szLanguage, language) != 0)
        Refuse(verdict, ES_MSG_NOT_USABLE, NULL, NULL);
    else if (!driverName || lstrcmpW(doc->szModel, driverName) != 0)
        Refuse(verdict, ES_MSG_OTHER_MODEL, doc->szModel, driverName);
    else if (lstrcmpW(doc->szSystem, ES_SYSTEM_NAME) != 0)
        Refuse(verdict, ES_MSG_OTHER_SYSTEM, doc->szSystem, ES_SYSTEM_NAME);
    else if (!driverVersion || lstrcmpW(doc->szDriverVersion, driverVersion) != 0) {
        Refuse(verdict, ES_MSG_OTHER_VERSION, doc->szDriverVersion, driverVersion);
        verdict->bQuestion = TRUE;
    }
}

// Number of string conversions of a format, or -1 when it holds any other conversion.
static int StringConversions(LPCWSTR format)
{
    int n = 0;
    for (LPCWSTR p = format; *p; p++) {
        if (*p != L'%')
            continue;
        // Both percent signs are passed together, so "%%s" counts as plain text and not as a
        // conversion.
        if (p[1] == L'%') {
            p++;
            continue;
        }
        if (p[1] == L's')
            p += 1;
        else if (p[1] == L'l' && p[2] == L's')
            p += 2;
        else
            return -1;
        n++;
    }
    return n;
}

// Appends text to out while room is left; returns the new length.
static DWORD Append(LPWSTR out, DWORD used, DWORD cch, LPCWSTR text, int len)
{
    // One unit stays reserved for the terminator, so text that does not fit is cut and out still
    // ends.
    for (int i = 0; i < len && used + 1 < cch; i++)
        out[used++] = text[i];
    out[used] = 0;
    return used;
}

BOOL EsFillMessageFormat(LPCWSTR format, int strings, LPCWSTR arg1, LPCWSTR arg2, LPWSTR out, DWORD cch)
{
    if (!out || !cch)
        return FALSE;
    out[0] = 0;
    if (!format)
        return FALSE;
    // The count is settled before anything is filled, so the loop below meets only %s, %ls and %%.
    // With strings at most 2, next stays inside args.
    if (StringConversions(format) != strings) {
        lstrcpynW(out, format, (int)cch);
        return FALSE;
    }
    LPCWSTR args[2] = {arg1 ? arg1 : L"", arg2 ? arg2 : L""};
    DWORD used = 0;
    int next = 0;
    for (LPCWSTR p = format; *p; p++) {
        if (*p != L'%') {
            used = Append(out, used, cch, p, 1);
            continue;
        }
        if (p[1] == L'%') {
            used = Append(out, used, cch, p, 1);
            p++;
            continue;
        }
        // This leaves p on the final s, which the loop's own step then passes: two units on for
        // %ls, one for %s.
        p += p[1] == L'l' ? 2 : 1;
        used = Append(out, used, cch, args[next], lstrlenW(args[next]));
        next++;
    }
    return TRUE;
}

void EsMessageText(int slot, int extraSlot, int strings, LPCWSTR arg1, LPCWSTR arg2, LPWSTR out)
{
    // Room for two texts: the second starts at 289 at the latest and may take 290 units, 579 of
    // the 580.
    WCHAR format[2 * ES_MESSAGE_UNITS] = {};
    GetMessageStrText(slot, format, ES_MESSAGE_UNITS);
    if (extraSlot > 0) {
        int used = lstrlenW(format);
        GetMessageStrText(extraSlot, format + used, ES_MESSAGE_UNITS);
    }
    EsFillMessageFormat(format, strings, arg1, arg2, out, ES_MESSAGE_UNITS);
}

EsSharingChoice EsSaveSharingChoice(BOOL admin, const EsPresetList *list)
{
    EsSharingChoice c = {FALSE, FALSE};
    if (!admin)
        return c;
    // With shared presets free and personal ones full the box is ticked but locked. With the
    // shared ones full both members stay FALSE, whatever the personal count.
    if (!list || (EsCountPresets(list, ES_SCOPE_SHARED) < ES_SHARED_MAX &&
                  EsCountPresets(list, ES_SCOPE_PERSONAL) < ES_PERSONAL_MAX)) {
        c.bTicked = c.bEnabled = TRUE;
    } else if (EsCountPresets(list, ES_SCOPE_SHARED) < ES_SHARED_MAX) {
        c.bTicked = TRUE;
    }
    return c;
}
