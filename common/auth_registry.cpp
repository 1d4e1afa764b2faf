// The user's stored credentials. Values come back from the registry as outside input: each is read
// only with its own type and within its field, so a damaged or foreign value is refused rather
// than spilling into the settings record.
#include "auth_registry.h"

#include <strsafe.h>
#include <string.h>

#include "crypto_wipe.h"
#include "printer_queries.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

// Moves a user's credentials between the settings record, the packed AuthCredentials block and
// three registry sub-keys. Saving goes from record to block to registry; loading fills a block,
// which CopyAuthCredentials can carry into a record. The helpers in the unnamed namespace check
// type and size for every value, and the Auth functions supply the value names and field sizes. A
// password is raw bytes with a separate length, so the two have to travel together.
const WCHAR kAuthentication[] = L"Authentication";
const WCHAR kAccountTrack[] = L"AccountTrack";
const WCHAR kSecurePrint[] = L"SecurePrint";

// The widest text field: the user name's 81 units, or the ANSI fields widened.
const DWORD kTextUnits = 81;

// Looks up the printer's names and builds the whole path on each call, which suits opening a
// single sub-key; AuthLoadRegCredentials opens three and goes through OpenPrinterUserKey instead.
BOOL OpenSubKey(HANDLE hPrinter, LPCWSTR subKey, HKEY *key)
{
    if (!key)
        return FALSE;
    *key = NULL;
    WCHAR path[USER_KEY_PATH_CHARS];
    // StringCchCatW reports a path that does not fit as a failure, so a shortened path is never
    // opened as if it were the right key.
    if (!BuildUserRegKeyPath(hPrinter, path) || FAILED(StringCchCatW(path, ARRAYSIZE(path), L"\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), subKey)))
        return FALSE;
    if (OpenUserRegKey(path, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) {
        *key = NULL;
        return FALSE;
    }
    return TRUE;
}

// The printer's per-user key, for a caller that opens several of its sub-keys: the user's root
// and the printer's names are looked up once. pathChars: the path's length, for the sub-keys'
// paths that must fit as OpenSubKey's do.
BOOL OpenPrinterUserKey(HANDLE hPrinter, HKEY *key, DWORD *pathChars)
{
    *key = NULL;
    WCHAR path[USER_KEY_PATH_CHARS];
    if (!BuildUserRegKeyPath(hPrinter, path) || OpenUserRegKey(path, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) {
        *key = NULL;
        return FALSE;
    }
    *pathChars = (DWORD)lstrlenW(path);
    return TRUE;
}

// Sub-key `subKey` of the printer's open per-user key, made when absent, as OpenSubKey makes it.
BOOL OpenSubKeyOf(HKEY printerKey, DWORD pathChars, LPCWSTR subKey, HKEY *key)
{
    *key = NULL;
    // Counts the backslash as 1 and leaves room for the terminator through >=, the same limit
    // OpenSubKey meets in its buffer. A 10-character path with "SecurePrint" gives 10 + 1 + 11 =
    // 22 and needs 23 units. Both routes therefore accept the same keys.
    if (!printerKey || pathChars + 1 + (DWORD)lstrlenW(subKey) >= USER_KEY_PATH_CHARS ||
        RegCreateKeyExW(printerKey, subKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, key, NULL) != ERROR_SUCCESS) {
        *key = NULL;
        return FALSE;
    }
    return TRUE;
}

// The value lands in a local first, so *value changes only once type and size have both been
// confirmed.
BOOL ReadDword(HKEY key, LPCWSTR name, DWORD *value)
{
    DWORD type = 0, data = 0, size = sizeof data;
    if (!key || RegQueryValueExW(key, name, NULL, &type, (LPBYTE)&data, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return FALSE;
    *value = data;
    return TRUE;
}

// A binary value of at most `field` bytes: the field cleared and filled, its length given.
BOOL ReadBinary(HKEY key, LPCWSTR name, CHAR *field, DWORD fieldSize, SHORT *length)
{
    if (!key || !field || !length)
        return FALSE;
    BYTE data[AUTH_USER_PASS_BYTES];
    DWORD type = 0, size = fieldSize;
    // The size test has to come first: the query may write fieldSize bytes into data, which holds
    // no more than the largest password field.
    BOOL ok = fieldSize <= sizeof data &&
              RegQueryValueExW(key, name, NULL, &type, data, &size) == ERROR_SUCCESS && type == REG_BINARY &&
              size <= fieldSize;
    if (ok) {
        // Clearing the whole field removes the tail of a longer earlier password: 16 bytes read
        // into an 81-byte field leave bytes 16 to 80 zero.
        memset(field, 0, fieldSize);
        memcpy(field, data, size);
        *length = (SHORT)size;
    }
    // Done on failure too, since the query may have filled data before a later check refused it.
    CryptoWipe(data, sizeof data);
    return ok;
}

// A REG_SZ text of at most units - 1 characters into text (units), terminated.
BOOL ReadText(HKEY key, LPCWSTR name, WCHAR *text, DWORD units)
{
    // A registry string need not be stored with a terminator, so the text is measured by its
    // returned size and not by a search for a zero.
    WCHAR data[kTextUnits + 1] = {};
    DWORD type = 0, size = units * sizeof(WCHAR);
    if (!key || units > kTextUnits ||
        RegQueryValueExW(key, name, NULL, &type, (LPBYTE)data, &size) != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    // Whole units only, then trailing zeros are dropped, so a text reads the same with or without
    // its stored terminator: "ab" kept as 6 bytes starts at 3 and ends at 2.
    DWORD n = size / sizeof(WCHAR);
    while (n > 0 && data[n - 1] == 0)
        n--;
    // With 9 units, 8 characters pass; 9 characters stored without a terminator fit the query but
    // are refused here.
    if (n >= units)
        return FALSE;
    // Zeroing all units supplies the terminator and lets callers copy the full array.
    memset(text, 0, units * sizeof(WCHAR));
    memcpy(text, data, n * sizeof(WCHAR));
    return TRUE;
}

// An ANSI field kept as REG_SZ: widened on writing and narrowed back on reading by the ANSI code
// page, as the registry's ANSI calls do. A text that does not fit its field is refused.
BOOL ReadAnsiText(HKEY key, LPCWSTR name, CHAR *field, DWORD fieldSize)
{
    // fieldSize serves as the unit count here, and ReadText refuses counts above kTextUnits, so
    // wide cannot be overrun.
    WCHAR wide[kTextUnits];
    if (!field || !ReadText(key, name, wide, fieldSize))
        return FALSE;
    // Twice the units, so that a text with two-byte characters can be converted and measured
    // before it is held against the field.
    CHAR narrow[kTextUnits * 2] = {};
    // The length of -1 makes n include the terminator; an empty text skips the conversion and
    // counts as that terminator alone. For a 9-byte field, 8 characters of which one takes two
    // bytes give 7 + 2 + 1 = 10 and are refused.
    int n = wide[0] ? WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL) : 1;
    if (n <= 0 || (DWORD)n > fieldSize)
        return FALSE;
    memset(field, 0, fieldSize);
    memcpy(field, narrow, (size_t)n);
    return TRUE;
}

BOOL WriteText(HKEY key, LPCWSTR name, LPCWSTR text)
{
    if (!key || !text)
        return FALSE;
    // The size is in bytes and includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)(lstrlenW(text) + 1) * sizeof(WCHAR)) ==
           ERROR_SUCCESS;
}

// An ANSI field (terminated within fieldSize bytes at the latest) widened and written.
BOOL WriteAnsiText(HKEY key, LPCWSTR name, LPCSTR text, DWORD fieldSize)
{
    if (!key || !text)
        return FALSE;
    CHAR narrow[kTextUnits] = {};
    // Copies at most one character fewer than the limit and terminates, so a 9-byte field with no
    // zero in it yields 8 characters and is not read past its end.
    lstrcpynA(narrow, text, (int)(fieldSize < sizeof narrow ? fieldSize : sizeof narrow));
    WCHAR wide[kTextUnits] = {};
    if (narrow[0] && MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, ARRAYSIZE(wide)) <= 0)
        return FALSE;
    return WriteText(key, name, wide);
}

// A stored password: exactly its stored length of bytes, held to the field (a negative length
// writes an empty value).
BOOL WriteBinary(HKEY key, LPCWSTR name, const CHAR *field, DWORD fieldSize, SHORT length)
{
    if (!key)
        return FALSE;
    // For a 73-byte field, a length of -1 stores 0 bytes, 16 stores 16 and 100 stores 73.
    DWORD size = length < 0 ? 0 : (DWORD)length > fieldSize ? fieldSize : (DWORD)length;
    return RegSetValueExW(key, name, 0, REG_BINARY, (const BYTE *)field, size) == ERROR_SUCCESS;
}

BOOL WriteDword(HKEY key, LPCWSTR name, DWORD value)
{
    return key && RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE *)&value, sizeof value) == ERROR_SUCCESS;
}

// The block holds lengths as WORD while WriteBinary takes them signed, so 0xFFFF becomes -1 and is
// stored as an empty value.
SHORT Length(WORD stored) { return (SHORT)stored; }

}  // namespace

// The block ends up holding the password fields, so whoever builds one should wipe it after use,
// as AuthSaveRegCredentials does. Lengths are copied as two raw bytes, which keeps their bit
// pattern whatever the signedness on either side.
void BuildAuthCredentials(AuthCredentials *block, const OEMDEV *oem)
{
    if (!block || !oem)
        return;
    memset(block, 0, sizeof *block);
    block->byUserType = oem->byUserType;
    memcpy(block->szUserName, oem->szAuthUserName, sizeof block->szUserName);
    memcpy(block->szUserPass, oem->szAuthUserPass, sizeof block->szUserPass);
    memcpy(&block->nUserPassLen, &oem->nAuthUserPassLen, sizeof(WORD));
    memcpy(block->szDepartmentName, oem->szDepartmentName, sizeof block->szDepartmentName);
    memcpy(block->szDepartmentPass, oem->szDepartmentPass, sizeof block->szDepartmentPass);
    memcpy(&block->nDepartmentPassLen, &oem->nDepartmentPassLen, sizeof(WORD));
    memcpy(&block->nServerSetting, &oem->nAuthServer, sizeof(WORD));
    memcpy(block->szSecretPrintID, oem->szSecretPrintID, sizeof block->szSecretPrintID);
    memcpy(block->szSecretPrintPass, oem->szSecretPrintPass, sizeof block->szSecretPrintPass);
    memcpy(&block->nSecretPrintPassLen, &oem->nSecretPrintPassLen, sizeof(WORD));
}

// Sizes are taken from the record here and from the block in BuildAuthCredentials, so each pair of
// fields must keep the same size or one direction would read beyond its source.
void CopyAuthCredentials(OEMDEV *oem, const AuthCredentials *block)
{
    if (!oem || !block)
        return;
    oem->byUserType = block->byUserType;
    memcpy(oem->szAuthUserName, block->szUserName, sizeof oem->szAuthUserName);
    memcpy(oem->szAuthUserPass, block->szUserPass, sizeof oem->szAuthUserPass);
    memcpy(&oem->nAuthUserPassLen, &block->nUserPassLen, sizeof(WORD));
    memcpy(oem->szDepartmentName, block->szDepartmentName, sizeof oem->szDepartmentName);
    memcpy(oem->szDepartmentPass, block->szDepartmentPass, sizeof oem->szDepartmentPass);
    memcpy(&oem->nDepartmentPassLen, &block->nDepartmentPassLen, sizeof(WORD));
    memcpy(&oem->nAuthServer, &block->nServerSetting, sizeof(WORD));
    memcpy(oem->szSecretPrintID, block->szSecretPrintID, sizeof oem->szSecretPrintID);
    memcpy(oem->szSecretPrintPass, block->szSecretPrintPass, sizeof oem->szSecretPrintPass);
    memcpy(&oem->nSecretPrintPassLen, &block->nSecretPrintPassLen, sizeof(WORD));
}

// Stops the build if a change to the record moves these fields. They are packed closely: the user
// password's length at 5918 takes 2 bytes, and the department name follows at 5920.
static_assert(offsetof(OEMDEV, byUserType) == 5673 && offsetof(OEMDEV, nAuthUserPassLen) == 5918 &&
                  offsetof(OEMDEV, szDepartmentName) == 5920 && offsetof(OEMDEV, nDepartmentPassLen) == 6002 &&
                  offsetof(OEMDEV, nAuthServer) == 1072 && offsetof(OEMDEV, szSecretPrintID) == 604 &&
                  offsetof(OEMDEV, nSecretPrintPassLen) == 694,
              "credential fields of the settings record");

// AuthLoadRegCredentials leaves absent values alone, so a caller that wants defaults for them
// calls this first.
void InitAuthCredentials(AuthCredentials *block)
{
    if (!block)
        return;
    memset(block, 0, sizeof *block);
    block->nServerSetting = 1;
}

BOOL BuildUserRegKeyPath(HANDLE hPrinter, LPWSTR path)
{
    if (!path)
        return FALSE;
    path[0] = 0;
    // An empty key name is refused as well, since the path would then end at the driver's level
    // instead of naming one printer.
    WCHAR printer[PRINTER_NAME_UNITS] = {}, driver[PRINTER_NAME_UNITS] = {}, keyName[PRINTER_KEY_NAME_CHARS];
    if (!GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer)) || !GetDriverNameText(hPrinter, driver) ||
        ResolvePrinterKeyName(printer, keyName) != ERROR_SUCCESS || !keyName[0])
        return FALSE;
    if (FAILED(StringCchPrintfW(path, USER_KEY_PATH_CHARS, L"Software\\%s\\%s\\%s", g_VendorWord, driver, keyName))) {
        // Leaves an empty string rather than the cut text a failed format can leave behind.
        path[0] = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL AuthOpenRegAuthenticationKey(HANDLE hPrinter, LPCWSTR, HKEY *key)
{
    return OpenSubKey(hPrinter, kAuthentication, key);
}

BOOL AuthOpenRegAccountTrackKey(HANDLE hPrinter, LPCWSTR, HKEY *key) { return OpenSubKey(hPrinter, kAccountTrack, key); }

BOOL AuthOpenRegSecurePrintKey(HANDLE hPrinter, LPCWSTR, HKEY *key) { return OpenSubKey(hPrinter, kSecurePrint, key); }

// Only the low byte is kept: a stored 0x102 gives 2.
BOOL AuthReadRegUserType(HKEY key, BYTE *userType)
{
    DWORD value;
    if (!userType || !ReadDword(key, L"UserType", &value))
        return FALSE;
    *userType = (BYTE)(value & 0xFF);
    return TRUE;
}

// The low 16 bits are taken as signed, so a stored 0xFFFF gives -1.
BOOL AuthReadRegUserServerSetting(HKEY key, SHORT *setting)
{
    DWORD value;
    if (!setting || !ReadDword(key, L"UserServerSetting", &value))
        return FALSE;
    *setting = (SHORT)(value & 0xFFFF);
    return TRUE;
}

// An array parameter is only a pointer, so the field size has to be passed on explicitly. The
// unnamed pointer is ignored.
BOOL AuthReadRegUserPass(HKEY key, CHAR pass[AUTH_USER_PASS_BYTES], void *, SHORT *length)
{
    return ReadBinary(key, L"UserPass", pass, AUTH_USER_PASS_BYTES, length);
}

BOOL AuthReadRegDepartmentPass(HKEY key, CHAR pass[AUTH_SHORT_PASS_BYTES], void *, SHORT *length)
{
    return ReadBinary(key, L"DepartmentPass", pass, AUTH_SHORT_PASS_BYTES, length);
}

BOOL AuthReadRegSecurePrintPass(HKEY key, CHAR pass[AUTH_SHORT_PASS_BYTES], void *, SHORT *length)
{
    return ReadBinary(key, L"Pass", pass, AUTH_SHORT_PASS_BYTES, length);
}

// The null test is made here because ReadText does not check its output pointer; ReadAnsiText
// checks its own.
BOOL AuthReadRegUserName(HKEY key, WCHAR name[81]) { return name && ReadText(key, L"UserName", name, 81); }

BOOL AuthReadRegDepartmentName(HKEY key, CHAR name[9]) { return ReadAnsiText(key, L"DepartmentName", name, 9); }

BOOL AuthReadRegSecurePrintID(HKEY key, CHAR id[17]) { return ReadAnsiText(key, L"ID", id, 17); }

BOOL AuthWriteRegUserName(HKEY key, LPCWSTR name)
{
    if (!name)
        return FALSE;
    // Cuts the name to 80 characters, the longest that AuthReadRegUserName accepts back.
    WCHAR held[81];
    lstrcpynW(held, name, ARRAYSIZE(held));
    return WriteText(key, L"UserName", held);
}

BOOL AuthWriteRegDepartmentName(HKEY key, LPCSTR name) { return WriteAnsiText(key, L"DepartmentName", name, 9); }

BOOL AuthWriteRegSecurePrintID(HKEY key, LPCSTR id) { return WriteAnsiText(key, L"ID", id, 17); }

BOOL AuthSaveRegUserCredentials(HANDLE hPrinter, LPCWSTR vendor, const AuthCredentials *block)
{
    HKEY key;
    if (!block || !AuthOpenRegAuthenticationKey(hPrinter, vendor, &key))
        return FALSE;
    WCHAR name[81];
    memcpy(name, block->szUserName, sizeof name);
    // Forces an end on a name that fills all 81 units, as the write measures the text by its
    // terminator.
    name[80] = 0;
    BOOL ok = WriteDword(key, L"UserType", block->byUserType);
    // &= still makes the call after an earlier failure, where && would skip it, so one failed
    // value does not keep the others from being stored.
    ok &= AuthWriteRegUserName(key, name);
    ok &= WriteBinary(key, L"UserPass", block->szUserPass, AUTH_USER_PASS_BYTES, Length(block->nUserPassLen));
    ok &= WriteDword(key, L"UserServerSetting", block->nServerSetting);
    RegCloseKey(key);
    return ok;
}

BOOL AuthSaveRegCredentials(HANDLE hPrinter, LPCWSTR vendor, const OEMDEV *oem)
{
    if (!oem)
        return FALSE;
    AuthCredentials *block = (AuthCredentials *)LocalAlloc(LPTR, sizeof(AuthCredentials));
    if (!block)
        return FALSE;
    BuildAuthCredentials(block, oem);
    BOOL ok = AuthSaveRegUserCredentials(hPrinter, vendor, block);
    HKEY key;
    if (AuthOpenRegAccountTrackKey(hPrinter, vendor, &key)) {
        ok &= AuthWriteRegDepartmentName(key, block->szDepartmentName);
        ok &= WriteBinary(key, L"DepartmentPass", block->szDepartmentPass, AUTH_SHORT_PASS_BYTES,
                          Length(block->nDepartmentPassLen));
        RegCloseKey(key);
    } else {
        // A sub-key that cannot be opened marks the save as failed, but the remaining one is still
        // tried.
        ok = FALSE;
    }
    if (AuthOpenRegSecurePrintKey(hPrinter, vendor, &key)) {
        ok &= AuthWriteRegSecurePrintID(key, block->szSecretPrintID);
        ok &= WriteBinary(key, L"Pass", block->szSecretPrintPass, AUTH_SHORT_PASS_BYTES,
                          Length(block->nSecretPrintPassLen));
        RegCloseKey(key);
    } else {
        ok = FALSE;
    }
    // Must come after the last write and before the free, or the password fields would stay behind
    // in released heap memory.
    CryptoWipe(block, sizeof *block);
    LocalFree(block);
    return ok;
}

// Gives no result: a caller cannot tell stored values from those already in the block.
void AuthLoadRegCredentials(HANDLE hPrinter, LPCWSTR vendor, AuthCredentials *block)
{
    if (!block)
        return;
    (void)vendor;
    HKEY printerKey, key;
    DWORD pathChars = 0;
    // With no printer key the block stays entirely as it was.
    if (!OpenPrinterUserKey(hPrinter, &printerKey, &pathChars))
        return;
    SHORT value;
    // Opening creates an absent sub-key, so loading can add empty keys to the registry.
    if (OpenSubKeyOf(printerKey, pathChars, kAuthentication, &key)) {
        AuthReadRegUserType(key, &block->byUserType);
        WCHAR name[81];
        // On success ReadText has set all 81 units, so the whole array can be copied. On failure
        // name may be uninitialised and is not used.
        if (AuthReadRegUserName(key, name))
            memcpy(block->szUserName, name, sizeof name);
        // The length changes only together with its password, so a refused value leaves the old
        // pair intact.
        if (AuthReadRegUserPass(key, block->szUserPass, NULL, &value))
            block->nUserPassLen = (WORD)value;
        if (AuthReadRegUserServerSetting(key, &value))
            block->nServerSetting = (WORD)value;
        RegCloseKey(key);
    }
    if (OpenSubKeyOf(printerKey, pathChars, kAccountTrack, &key)) {
        // The result can be ignored because a refused text leaves the field untouched.
        AuthReadRegDepartmentName(key, block->szDepartmentName);
        if (AuthReadRegDepartmentPass(key, block->szDepartmentPass, NULL, &value))
            block->nDepartmentPassLen = (WORD)value;
        RegCloseKey(key);
    }
    if (OpenSubKeyOf(printerKey, pathChars, kSecurePrint, &key)) {
        AuthReadRegSecurePrintID(key, block->szSecretPrintID);
        if (AuthReadRegSecurePrintPass(key, block->szSecretPrintPass, NULL, &value))
            block->nSecretPrintPassLen = (WORD)value;
        RegCloseKey(key);
    }
    RegCloseKey(printerKey);
}
