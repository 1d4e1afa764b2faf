// The user's lists of overlay forms for a printer: form files recorded by the driver (paths in
// the user's key), forms kept on the device (name, form name, number), and the folder last
// used for form files.
#pragma once

#include <windows.h>
#include "form_header.h"

struct OvlFormFileEntry
{
    LPWSTR pszPath;
    FormFileHeader header;      // behind a version-1 header: zeros
    OvlFormFileEntry* pPrev;
    OvlFormFileEntry* pNext;
};

struct OvlFormFileList
{
    HKEY hKey;                  // open until the list is freed
    OvlFormFileEntry* pFirst;
    OvlFormFileEntry* pLast;
};

#define OVL_DEVICE_NAME_BYTES 41
#define OVL_DEVICE_FORM_NAME_BYTES 64

struct OvlDeviceFormEntry
{
    char szFname[OVL_DEVICE_NAME_BYTES];
    char szFormName[OVL_DEVICE_FORM_NAME_BYTES];
    DWORD bOnDevice;            // the device reported the form while the management dialog is open
    DWORD bRegistered;          // only registered entries are saved
    OvlDeviceFormEntry* pPrev;
    OvlDeviceFormEntry* pNext;
    INT32 nLocation;            // an "OvlForm_Location" id
};

struct OvlDeviceFormList
{
    HKEY hKey;
    OvlDeviceFormEntry* pFirst;
    OvlDeviceFormEntry* pLast;
};

// The folder of a form file's path: everything before its last separator ("" for a bare name).
void OvlFormFolder(LPCWSTR pszPath, LPWSTR pszFolder, int cch);

// The header of a form file: 1 when the file is a valid form file.
DWORD OvlReadFormHeader(LPCWSTR pszPath, FormFileHeader* pHeader);

// The form files listed for a printer whose files are still valid form files; null when the
// key cannot be had or memory runs out.
OvlFormFileList* OvlLoadFormFileList(LPCWSTR printerName, LPCWSTR driverName);
DWORD OvlSaveFormFileList(OvlFormFileList* pList);
void OvlFreeFormFileList(OvlFormFileList* pList);
// A new entry at the end for a valid form file, else null.
OvlFormFileEntry* OvlAddFormFile(LPCWSTR pszPath, OvlFormFileList* pList);
DWORD OvlRemoveFormFile(OvlFormFileList* pList, OvlFormFileEntry* pEntry);
// Registers a form file in the list of an open key: a path already listed (without regard to
// case) keeps its number and "FormCount" is written back unchanged; otherwise the path becomes
// "Form<count + 1>" and "FormCount" grows. A missing "FormCount" counts as 0. 1, or 0 when a
// write fails.
DWORD OvlRegisterFormFile(HKEY key, LPCWSTR pszPath);

OvlDeviceFormList* OvlLoadDeviceFormList(LPCWSTR printerName, LPCWSTR driverName);
DWORD OvlSaveDeviceFormList(OvlDeviceFormList* pList);
void OvlFreeDeviceFormList(OvlDeviceFormList* pList);
// A new registered entry, or null when an equal one (name without regard to case, location) exists.
OvlDeviceFormEntry* OvlAddDeviceForm(OvlDeviceFormList* pList, const char* pszName, const char* pszFormName,
                                     INT32 nLocation);
OvlDeviceFormEntry* OvlFindDeviceForm(OvlDeviceFormList* pList, const char* pszName, INT32 nLocation);
DWORD OvlRemoveDeviceForm(OvlDeviceFormList* pList, OvlDeviceFormEntry* pEntry);

// The folder last used for form files (MAX_PATH characters), else the root of the Windows
// directory's drive.
void GetFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPWSTR pszDir);
DWORD SetFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR pszDir);
