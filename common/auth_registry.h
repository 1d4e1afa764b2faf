// The user's stored credentials of a printer: the authentication, account-track and secure-print
// values kept under the printer's per-user key ("Software\<vendor>\<driver>\<printer>" with the
// sub-keys "Authentication", "AccountTrack" and "SecurePrint"), and the credentials block built
// from and copied into a settings record. Passwords are kept exactly as the settings record holds
// them: enciphered, with their stored length; nothing here enciphers or deciphers.
#pragma once

#include <windows.h>
#include "auth_credentials.h"
#include "devmode.h"

#define AUTH_USER_PASS_BYTES 81      // "UserPass": at most this many bytes
#define AUTH_SHORT_PASS_BYTES 73     // "DepartmentPass" and the secure-print "Pass"

// Clears the block and fills it from the settings record; nothing when either is null.
void BuildAuthCredentials(AuthCredentials *block, const OEMDEV *oem);
// Copies the block's credential fields into the settings record; nothing when either is null.
void CopyAuthCredentials(OEMDEV *oem, const AuthCredentials *block);
// The empty credentials a sheet starts from: everything zero, server setting 1.
void InitAuthCredentials(AuthCredentials *block);

// "Software\<vendor word>\<driver>\<printer key name>" into path (USER_KEY_PATH_CHARS units): the
// printer's key name as for every per-user list, so a connected printer's key nests under its
// server's name. 1, or 0 when a name cannot be read or an argument is null.
BOOL BuildUserRegKeyPath(HANDLE hPrinter, LPWSTR path);

// Open or create the sub-key with all access; 1 on success, else 0 with *key NULL. The vendor word
// argument is not read: the path takes the process's vendor word, as every per-user list does.
BOOL AuthOpenRegAuthenticationKey(HANDLE hPrinter, LPCWSTR vendor, HKEY *key);
BOOL AuthOpenRegAccountTrackKey(HANDLE hPrinter, LPCWSTR vendor, HKEY *key);
BOOL AuthOpenRegSecurePrintKey(HANDLE hPrinter, LPCWSTR vendor, HKEY *key);

// Readers of an open key: 1 on success; 0 (outputs untouched) when the value is missing, of
// another type, larger than its field, or an out-pointer is null.
BOOL AuthReadRegUserType(HKEY key, BYTE *userType);                  // "UserType", low byte
BOOL AuthReadRegUserServerSetting(HKEY key, SHORT *setting);         // "UserServerSetting", low word
BOOL AuthReadRegUserPass(HKEY key, CHAR pass[AUTH_USER_PASS_BYTES], void *reserved, SHORT *length);
BOOL AuthReadRegDepartmentPass(HKEY key, CHAR pass[AUTH_SHORT_PASS_BYTES], void *reserved, SHORT *length);
BOOL AuthReadRegSecurePrintPass(HKEY key, CHAR pass[AUTH_SHORT_PASS_BYTES], void *reserved, SHORT *length);
// Texts, terminated within their field (a stored text that leaves no room for the terminator is
// refused): the user name (81 units), the department name (9 ANSI bytes), the secure-print ID (17).
BOOL AuthReadRegUserName(HKEY key, WCHAR name[81]);
BOOL AuthReadRegDepartmentName(HKEY key, CHAR name[9]);
BOOL AuthReadRegSecurePrintID(HKEY key, CHAR id[17]);

// Writers of single texts, stored with their terminator; 1, or 0 for a null text or a failed write.
BOOL AuthWriteRegUserName(HKEY key, LPCWSTR name);
BOOL AuthWriteRegDepartmentName(HKEY key, LPCSTR name);
BOOL AuthWriteRegSecurePrintID(HKEY key, LPCSTR id);

// The four "Authentication" values of the block; 1 only when all four were written.
BOOL AuthSaveRegUserCredentials(HANDLE hPrinter, LPCWSTR vendor, const AuthCredentials *block);
// Stores the settings record's credentials in the three sub-keys, in the order Authentication,
// AccountTrack, SecurePrint. Every write is tried; 1 only when all succeeded (a sub-key that
// cannot be opened counts as failed).
BOOL AuthSaveRegCredentials(HANDLE hPrinter, LPCWSTR vendor, const OEMDEV *oem);
// Reads whatever the three sub-keys hold into the block; a missing key or value, or one that is
// refused, leaves its field as it was.
void AuthLoadRegCredentials(HANDLE hPrinter, LPCWSTR vendor, AuthCredentials *block);
