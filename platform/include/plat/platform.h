// The stand-in's own interface (not Windows names): configuration, path mapping,
// module-image registration and hooks for tests.
#pragma once

#ifdef _WIN32
#include <windows.h>   // the spooler's Windows build (a test component) uses the real headers
#else
#include "../windef.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Configuration. A value comes from PlatSetConfig, else from the environment variable of
// the same name, else from the built-in default. Names:
//   WINPLAT_ACP           ANSI code page (default 932)
//   WINPLAT_WINDIR        Windows directory, Linux path (default <tmp>/winplat/Windows)
//   WINPLAT_SYSDIR        system directory, Linux path (default <WINDIR>/System32)
//   WINPLAT_TEMP          temp directory, Linux path (default $TMPDIR or /tmp)
//   WINPLAT_USER          user name (default $USER or "user")
//   WINPLAT_COMPUTER      computer name (default "PRINTHOST")
//   WINPLAT_OSVERSION     "major.minor.build" (default "10.0.19045")
//   WINPLAT_REGISTRY_FILE registry text file, Linux path: loaded at the first registry call (or
//                         by PlatRegistryLoad, with its lock) and written back as a kept file
//                         (plat/kept_file.h) at each flush after changes: RegFlushKey,
//                         RegCloseKey (unless PlatRegistryWriteOnSave), PlatRegistrySave,
//                         PlatRegistryReset and the process's end (default none: the registry
//                         starts empty)
//   WINPLAT_USER_SID      the current user's SID (default S-1-5-21-1004336348-1177238915-682003330-1001)
//   WINPLAT_SPOOL_DIR     directory of the jobs' spool files, Linux path (default <tmp>/winplat/spool)
//   WINPLAT_LCID          the user's locale, e.g. "0x0409" (default none: 0x0411 with code page 932,
//                         else 0x0409)
//   WINPLAT_ADAPTER_ADDRESS  the network adapter that Netbios reports, e.g. "00-11-22-33-44-55"
//                         (default none: no adapter)
//   WINPLAT_IMAGE_NAME    file name of the process's image as GetModuleFileNameW(NULL) reports it,
//                         e.g. "EXCEL.EXE", in the test program's directory (default none: the
//                         test program's own name)
// Returns NULL when the name is unknown. The pointer stays valid until the value changes.
const char *PlatGetConfig(const char *name);
// Sets (or with value NULL, clears) an override. FALSE for an unknown name.
BOOL PlatSetConfig(const char *name, const char *value);

// Path mapping: "Z:\a\b" and "\a\b" name the Linux path "/a/b"; '/' and '\' are both separators.
// Both return FALSE with ERROR_INSUFFICIENT_BUFFER or ERROR_BAD_PATHNAME / ERROR_INVALID_DRIVE.
BOOL PlatToLinuxPath(LPCWSTR winPath, char *linuxPath, DWORD cbLinuxPath);
BOOL PlatToWindowsPath(const char *linuxPath, LPWSTR winPath, DWORD cchWinPath);

// Every shared object built from a .def registers its image from a load-time constructor.
typedef BOOL(WINAPI *PLAT_DLLMAIN)(HINSTANCE, DWORD, LPVOID);
typedef struct PlatOrdinal {
    WORD ordinal;
    const char *name;
} PlatOrdinal;
typedef struct PlatImageInfo {
    const void *anchor;          // any address inside the image
    PLAT_DLLMAIN dllMain;        // NULL when the image has none
    const BYTE *resources;       // the compiled .res, or NULL
    DWORD resourcesSize;
    const PlatOrdinal *ordinals; // exports with a fixed ordinal
    DWORD ordinalCount;
} PlatImageInfo;
void PlatRegisterImage(const PlatImageInfo *info);

// Whether the library file at a Linux path holds every byte its headers describe, as the loader
// asks before it maps one: FALSE with ERROR_BAD_EXE_FORMAT for a cut or foreign file (with
// ERROR_FILE_NOT_FOUND when it cannot be opened).
BOOL PlatIsWholeImage(const char *path);

// The compiled resources of a loaded module (FALSE with ERROR_INVALID_HANDLE for a bad handle;
// size 0 when it has none).
BOOL PlatGetModuleResources(HMODULE module, const BYTE **data, DWORD *size);

// Test hook: called around every DllMain call the loader makes.
typedef void (*PLAT_DLLMAIN_OBSERVER)(LPCWSTR moduleFileName, DWORD reason, BOOL result);
void PlatSetDllMainObserver(PLAT_DLLMAIN_OBSERVER observer);

// Test hook: what a printer DC hands its driver. A document event is reported before the
// configuration library's DrvDocumentEvent runs (result 0), so the escapes it sends follow it; an
// escape is reported once the renderer's DrvEscape has answered, with that answer.
typedef struct PlatPrintCall {
    HDC hdc;
    BOOL isEscape;      // an ExtEscape that reached the renderer, else a document event
    int code;           // the escape code, or the DOCUMENTEVENT_* code
    int cbIn;
    const void *pvIn;
    int cbOut;
    const void *pvOut;  // as filled by the renderer
    int result;
} PlatPrintCall;
typedef void (*PLAT_PRINT_OBSERVER)(const PlatPrintCall *call);
void PlatSetPrintObserver(PLAT_PRINT_OBSERVER observer);

// What the configuration library said of a printer DC's last document after GDI's EndDoc had
// answered: the last error with which it failed DOCUMENTEVENT_ENDDOCPOST (ERROR_GEN_FAILURE when
// it set none), which EndDoc does not report, as on Windows; 0 when it did not fail, or for a DC
// with no document ended since its last StartDoc.
DWORD PlatGetEndDocPostError(HDC hdc);

#ifdef __cplusplus
}
#endif
