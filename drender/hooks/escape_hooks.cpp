// DrvEscape: the standard escapes, the private escapes of the configuration library (job block,
// job texts, flags, lists, credentials, settings records, the form file) and the application
// escapes that run the settings installation of TQDRLAVU.
#include "hooks/escape_hooks.h"

#include <string.h>
#include "crypto_wipe.h"
#include "devmode_check.h"
#include "job/form_file.h"
#include "hooks/hooks.h"
#include "inter_sheet_list.h"
#include "job/job_state.h"
#include "job/page_records.h"
#include "job/per_page.h"
#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_page.h"
#include "pdd_reader.h"
#include "device/devmode_intake.h"
#include "device/pdev.h"
#include "device/renderer_model.h"

using namespace hookutil;

// Sends each DrvEscape call one of three ways: to the standard escapes, to a function of
// TQDRLAVU.DLL, or to PrivateEscape, which reads or changes the device state. Input is used only
// when it is long enough, and values are mostly kept in pdev->job, where the page and document
// hooks find them. An answer of 0 means refused or unknown, 1 accepted. The inter-sheet list is
// one block owned by the device state; freeing it here also clears the pointer, so a repeated call
// does no harm.
void FreeHeldInterSheetList(PDEV* pdev)
{
    if (pdev->job.pInterSheetList)
        GlobalFree(pdev->job.pInterSheetList);
    pdev->job.pInterSheetList = NULL;
}

namespace {

#ifndef QUERYESCSUPPORT
#define QUERYESCSUPPORT 8
#endif
#ifndef SETCOPYCOUNT
#define SETCOPYCOUNT 17
#endif

// Takes the printer name first and the file path second, the reverse of their order in the
// escape's input.
typedef int(WINAPI* PFN_SettingsInstall)(LPCSTR printerName, LPCSTR filePath);
typedef LPCSTR(WINAPI* PFN_GetErrorMsg)(int code);

// The order must follow the escape codes from ESC_SETTING_EXPORT on, since the code's distance
// from it is the index here. A new code needs its name at the matching place.
const char* const kInstallerExports[] = {"SPRINST_SettingExport", "SPRINST_SettingImport",
                                         "SPRINST_PersonalInfoImport", "SPRINST_DefaultSetting",
                                         "SPRINST_GetErrorMsg"};

// Also guards the index into kInstallerExports, so the range must not grow beyond the names listed
// there.
bool IsInstallerCode(ULONG code) { return code >= ESC_SETTING_EXPORT && code <= ESC_GET_ERROR_MSG; }

// Copied bytewise, because a caller's buffer need not be aligned for a DWORD.
DWORD ReadU32(const void* pv)
{
    DWORD v;
    memcpy(&v, pv, sizeof v);
    return v;
}

// The input when it holds at least cb bytes, else null.
const BYTE* InputOf(ULONG cjIn, const void* pvIn, ULONG cb) { return pvIn && cjIn >= cb ? (const BYTE*)pvIn : NULL; }

// A text of the settings-installation input: present and terminated inside its own area.
bool TerminatedWithin(const BYTE* pb, size_t cb) { return memchr(pb, 0, cb) != NULL; }

// Input too short for a code leaves 0, which is neither of the standard escapes.
ULONG QueryEscSupport(ULONG cjIn, const void* pvIn)
{
    WORD queried = 0;
    if (pvIn && cjIn >= sizeof queried)
        memcpy(&queried, pvIn, sizeof queried);
    if (queried == QUERYESCSUPPORT || queried == SETCOPYCOUNT)
        return 1;
    // Support depends on the library really exporting the function, so it is loaded just to answer
    // this.
    if (IsInstallerCode(queried))
        return CallSettingsInstaller(QUERYESCSUPPORT, queried, 0, NULL, 0, NULL);
    return 0;
}

// Both buffers are optional: the input sets the count, and the output receives the count in force
// afterwards. Without input the call is a plain query, and the answer is 1 in either case.
ULONG SetCopyCount(PDEV* pdev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut)
{
    if (const BYTE* in = InputOf(cjIn, pvIn, sizeof(DWORD)))
        pdev->device.dwCopies = ReadU32(in);
    if (pvOut && cjOut >= sizeof(DWORD))
        memcpy(pvOut, &pdev->device.dwCopies, sizeof(DWORD));
    return 1;
}

// A flag or value of four bytes into a device-state field.
ULONG StoreU32(DWORD* pField, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(DWORD));
    if (!in)
        return 0;
    *pField = ReadU32(in);
    return 1;
}

// A text of fixed size, its last byte always the terminator.
ULONG StoreText(char* pField, ULONG cbField, ULONG cjIn, const void* pvIn)
{
    // The sender must supply the whole field, even for a short text; fewer bytes are refused and
    // the old text stays.
    const BYTE* in = InputOf(cjIn, pvIn, cbField);
    if (!in)
        return 0;
    memcpy(pField, in, cbField);
    pField[cbField - 1] = 0;
    return 1;
}

// The input is two SHORTs, x in bytes 0 and 1, y in bytes 2 and 3. They are kept in the page state
// and also written to the output at once.
ULONG SetPageOrigin(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, 2 * sizeof(SHORT));
    if (!in)
        return 0;
    memcpy(&pdev->job.page.sOriginX, in, sizeof(SHORT));
    memcpy(&pdev->job.page.sOriginY, in + sizeof(SHORT), sizeof(SHORT));
    XlSetPageOrigin(&pdev->sink, &pdev->job.page);
    return 1;
}

// The list is kept as one block, head and entries; the entry pointer is set to the copy's
// own entries (the sender's pointer means nothing here).
ULONG StoreInterSheetList(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(InterSheetListRec));
    if (!in)
        return 0;
    DWORD count = ReadU32(in + offsetof(InterSheetListRec, ISPerPageNum));
    // Reckoned in 64 bits so that a huge count cannot wrap to a small size. With entries of 16
    // bytes, for example, a count of 0x10000000 would come to 0 in 32 bits and pass the length
    // test.
    ULONGLONG cbList = sizeof(InterSheetListRec) + (ULONGLONG)count * sizeof(PerPageEntry);
    if (cbList > cjIn)
        return 0;
    // The held list goes only after the new one has passed its length test. If the allocation then
    // fails, no list is held at all.
    FreeHeldInterSheetList(pdev);
    BYTE* copy = (BYTE*)GlobalAlloc(GPTR, (SIZE_T)cbList);
    if (!copy)
        return 0;
    memcpy(copy, in, (size_t)cbList);
    InterSheetListRec* rec = (InterSheetListRec*)copy;
    PerPageEntry* entries = (PerPageEntry*)(copy + sizeof(InterSheetListRec));
    memcpy(&rec->pEntries, &entries, sizeof entries);
    // The device state owns the block from here on; DrvResetPDEV hands it to the new state, and
    // FreeHeldInterSheetList frees it.
    pdev->job.pInterSheetList = copy;
    return 1;
}

// The input is a page index of four bytes followed by one byte for the mark. With 3 pages
// recorded, index 2 marks the third record, while index 3 sets the mark for the current page,
// whose settings BeginPageSequence takes up.
ULONG SetTabMark(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(DWORD) + 1);
    if (!in)
        return 0;
    DWORD index = ReadU32(in);
    JobPageState& job = pdev->job;
    if (job.pPageRecords && index < job.cPageRecords)
        job.pPageRecords[index].settings.bTabMark = in[sizeof(DWORD)];
    else
        job.currentPage.bTabMark = in[sizeof(DWORD)];
    return 1;
}

ULONG StoreCredentials(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(AuthCredentials));
    if (!in)
        return 0;
    AuthCredentials auth;
    memcpy(&auth, in, sizeof auth);
    CopyAuthCredentials(&pdev->dmBlock.dm.oem, &auth);
    // The local copy is wiped once the settings record has its values, so that the credentials do
    // not stay behind on the stack.
    CryptoWipe(&auth, sizeof auth);
    pdev->job.bCredentialsGiven = 1;
    return 1;
}

// A settings record from the configuration library replaces the job's only when it is one of
// this driver's and its header numbers keep their rules; its checksum is renewed so that the record stays valid wherever it goes next.
ULONG ReplaceOemDev(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(OEMDEV));
    if (!in)
        return 0;
    const OEMDEV* src = (const OEMDEV*)in;
    DWORD size = ReadU32(&src->dwSize), devSize = ReadU32(&src->dwDevSize);
    DWORD signature = ReadU32(&src->dwSignature), version = ReadU32(&src->dwVersion);
    // The arrays are filled with zeros to their full size, so the comparison below covers the
    // bytes after the terminator too: a right tag followed by stray bytes is refused.
    char typeTag[sizeof src->szTypeTag] = OEMDEV_TYPE_TAG, pdlName[sizeof src->szPdlName] = OEMDEV_PDL_NAME;
    if (size != OEMDEV_SIZE || devSize != OEMDEV_SIZE || signature != OEMDEV_SIGNATURE ||
        version != OEMDEV_VERSION || memcmp(src->szTypeTag, typeTag, sizeof typeTag) != 0 ||
        memcmp(src->szPdlName, pdlName, sizeof pdlName) != 0 || !OemJobNumbersInRange(src)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // The library hands back the job's own record when nothing of the user's changed it: nothing
    // new enters then, and the record the renderer holds was checked when it came in.
    OEMDEV* oem = &pdev->dmBlock.dm.oem;
    // Only the bytes before the checksum are compared, so a record that differs in its checksum
    // alone counts as unchanged.
    if (memcmp(oem, in, offsetof(OEMDEV, dwCheckSum)) != 0) {
        memcpy(oem, in, sizeof(OEMDEV));
        // Both work on the record now held, so they come after the copy, and before the checksum
        // because they may change values it covers.
        KeepListedResolution(oem);
        KeepOfferedValues(oem, pdev->handles.hPrinter);
    }
    UpdateOEMDevChecksum(oem);
    return 1;
}

// The device record's option list is read by its count: a count beyond the list is refused.
ULONG ReplaceDeviceOption(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(DeviceOption));
    if (!in)
        return 0;
    if (ReadU32(in + offsetof(DeviceOption, OptionCount)) > DEVICE_OPTION_MAX) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    memcpy(&pdev->dmBlock.priv.devOption, in, sizeof(DeviceOption));
    return 1;
}

ULONG TakeFormFile(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(ULONGLONG));
    if (!in)
        return 0;
    // The handle travels as 64 bits, so that senders of either pointer size use the same input of
    // 8 bytes.
    ULONGLONG value;
    memcpy(&value, in, sizeof value);
    HANDLE h = (HANDLE)(ULONG_PTR)value;
    // A refused handle stays with its sender, and a form file accepted earlier remains in place.
    if (!IsFormFileHandle(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The renderer owns the handle until the job's end: one handed over before is given back.
    if (pdev->job.hFormFile != INVALID_HANDLE_VALUE && pdev->job.hFormFile != NULL && pdev->job.hFormFile != h)
        CloseHandle(pdev->job.hFormFile);
    // From here WriteFormFileBody or DrvEndDoc closes it. The same handle sent twice is not closed
    // above, as it is still the one in use.
    pdev->job.hFormFile = h;
    return 1;
}

// The configuration library could not make the form file: the job's end fails with its reason.
ULONG TakeFormFailure(PDEV* pdev, ULONG cjIn, const void* pvIn)
{
    const BYTE* in = InputOf(cjIn, pvIn, sizeof(DWORD));
    if (!in)
        return 0;
    // A reason of 0 would look like no failure to DrvEndDoc, so it is replaced by
    // ERROR_WRITE_FAULT.
    pdev->job.dwFormError = ReadU32(in) ? ReadU32(in) : ERROR_WRITE_FAULT;
    return 1;
}

// The record is copied byte for byte, so the reader must share this PDEV layout, and the pointers
// in it are addresses of the renderer's process.
ULONG ReadPdev(PDEV* pdev, ULONG cjOut, void* pvOut)
{
    if (!pvOut || cjOut < sizeof(PDEV))
        return 0;
    memcpy(pvOut, pdev, sizeof(PDEV));
    return 1;
}

ULONG WriteU32(DWORD value, ULONG cjOut, void* pvOut)
{
    if (!pvOut || cjOut < sizeof(DWORD))
        return 0;
    memcpy(pvOut, &value, sizeof value);
    return 1;
}

// Cases that store or return data pass on the helper's answer, 0 for a buffer too small or a value
// refused. Cases that only start an action answer 1 without reporting how it went.
ULONG PrivateEscape(PDEV* pdev, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut)
{
    JobPageState& job = pdev->job;
    switch (iEsc) {
    case ESC_READ_PDEV:
        return ReadPdev(pdev, cjOut, pvOut);
    case ESC_WATERMARK_DRAWING:
        return StoreU32(&job.dwWatermarkDrawing, cjIn, pvIn);
    case ESC_CLIP_OFF:
        return StoreU32(&job.dwClipOff, cjIn, pvIn);
    case ESC_LAST_TAB:
        return StoreU32(&job.dwLastTab, cjIn, pvIn);
    case ESC_PAGE_ORIGIN:
        return SetPageOrigin(pdev, cjIn, pvIn);
    case ESC_INTER_SHEET_LIST:
        return StoreInterSheetList(pdev, cjIn, pvIn);
    case ESC_TAB_IMAGE_WANTED:
        return StoreU32(&job.dwTabImageWanted, cjIn, pvIn);
    case ESC_TAB_IMAGE_READY:
        return StoreU32(&job.dwTabImageReady, cjIn, pvIn);
    case ESC_TAB_MARK:
        return SetTabMark(pdev, cjIn, pvIn);
    case ESC_FREE_INTER_SHEET_LIST:
        // Answers 1 even when no list was held, so a sender need not ask first.
        FreeHeldInterSheetList(pdev);
        return 1;
    case ESC_AUTH_CREDENTIALS:
        return StoreCredentials(pdev, cjIn, pvIn);
    case ESC_HAS_INTER_SHEET_LIST:
        return WriteU32(job.pInterSheetList ? 1 : 0, cjOut, pvOut);
    case ESC_PAGE_DEFAULT_CTM:
        XlSetPageDefaultCTM(&pdev->sink);
        return 1;
    case ESC_CLIP_TO_PAGE:
        XlWriteOperator(&pdev->sink, xloSetClipToPage);
        return 1;
    case ESC_TAB_RECORD_START:
        BeginTabRecording(pdev);
        return 1;
    case ESC_TAB_RECORD_END:
        EndTabRecording(pdev);
        return 1;
    case ESC_TAB_SHEET:
        PrintTabSheet(pdev);
        return 1;
    case ESC_JOB_IDENTIFIER:
        if (!StoreText(job.szJobIdentifier, sizeof job.szJobIdentifier, cjIn, pvIn))
            return 0;
        // Set only after the text was stored, so that the flag never stands for a refused
        // identifier.
        job.bJobIdentifierGiven = 1;
        return 1;
    // These codes are accepted without any effect; without the cases their senders would get the 0
    // of an unknown escape.
    case 0x30008:
    case 0x30009:
    case 0x3000A:
    case 0x3000F:
    case 0x30010:
        return 1;
    case ESC_CLEAR_PAGE_DRAWN:
        pdev->dwPageDrawn = 0;
        return 1;
    case ESC_RESET_GSTATE_CACHE:
        ResetGraphicsStateCache(pdev);
        return 1;
    case ESC_REMOVE_FONTS:
        RemoveDownloadedFonts(pdev);
        return 1;
    case ESC_APPEND_TO_LAST_PAGE:
        AppendToLastPage(pdev);
        return 1;
    case ESC_DATE_TEXT:
        return StoreText(job.szDateText, sizeof job.szDateText, cjIn, pvIn);
    case ESC_FORM_FILE:
        return TakeFormFile(pdev, cjIn, pvIn);
    case ESC_FORM_FILE_FAILED:
        return TakeFormFailure(pdev, cjIn, pvIn);
    case ESC_DISCARD_OUTPUT:
        // No escape here sets this back to 0; ESC_QUERY_DISCARD reads it.
        job.dwDiscardOutput = 1;
        return 1;
    case ESC_QUERY_DISCARD:
        return WriteU32(job.dwDiscardOutput, cjOut, pvOut);
    case ESC_REPLACE_OEMDEV:
        return ReplaceOemDev(pdev, cjIn, pvIn);
    case ESC_REPLACE_DEVICE_OPTION:
        return ReplaceDeviceOption(pdev, cjIn, pvIn);
    }
    return 0;
}

}  // namespace

// With QUERYESCSUPPORT in iEsc, queried is only looked up and nothing is run; otherwise both carry
// the same code and the function is called. The answer is 0 when the library, the function or a
// fitting buffer is lacking.
ULONG CallSettingsInstaller(ULONG iEsc, ULONG queried, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut)
{
    if (!IsInstallerCode(queried))
        return 0;
    WCHAR path[PDD_PATH_LEN];
    HMODULE lib = NULL;
    // The library is loaded by the full path built from our own module's place, not by its bare
    // name.
    if (!PddCompanionPath(g_hModule, L"TQDRLAVU.DLL", path) || (lib = LoadLibraryW(path)) == NULL)
        return 0;
    // ESC_SETTING_EXPORT gives index 0, the code after it index 1. A name the library lacks gives
    // null, which the branches below answer with 0.
    FARPROC fn = GetProcAddress(lib, kInstallerExports[queried - ESC_SETTING_EXPORT]);
    ULONG answer = 0;
    if (iEsc == QUERYESCSUPPORT) {
        answer = fn != NULL;
    } else if (fn && queried == ESC_GET_ERROR_MSG) {
        const BYTE* in = InputOf(cjIn, pvIn, sizeof(DWORD));
        if (in && pvOut && cjOut >= 1) {
            LPCSTR text = ((PFN_GetErrorMsg)(void*)fn)((int)ReadU32(in));
            // The cleared buffer supplies the terminator: with room for 16 bytes at most 15 are
            // copied. The copy must happen before FreeLibrary, as the text may lie inside the
            // library.
            memset(pvOut, 0, cjOut);
            if (text)
                memcpy(pvOut, text, strnlen(text, cjOut - 1));
            answer = 1;
        }
    } else if (fn) {
        const BYTE* in = InputOf(cjIn, pvIn, SETTINGS_INSTALL_INPUT_SIZE);
        // The input holds two texts, the file path from its start and the printer name from
        // SETTINGS_INSTALL_NAME_OFFSET. Each must end inside its own area, or the called function
        // would read on into the next one or past the input.
        if (in && pvOut && cjOut >= sizeof(INT32) && TerminatedWithin(in, SETTINGS_INSTALL_NAME_OFFSET) &&
            TerminatedWithin(in + SETTINGS_INSTALL_NAME_OFFSET, SETTINGS_INSTALL_INPUT_SIZE - SETTINGS_INSTALL_NAME_OFFSET)) {
            INT32 result = ((PFN_SettingsInstall)(void*)fn)((LPCSTR)in + SETTINGS_INSTALL_NAME_OFFSET, (LPCSTR)in);
            memcpy(pvOut, &result, sizeof result);
            // Says only that the function ran; whether it succeeded stands in the result just
            // copied to the output.
            answer = 1;
        }
    }
    // Every way past a successful load ends here, so each load is matched by one release.
    FreeLibrary(lib);
    return answer;
}

namespace drvhook {

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut)
{
    // Checked before the codes are told apart, so even a support query on a foreign surface gets
    // the Invalid answer.
    PDEV* pdev = PdevOf(pso);
    if (!pdev)
        return Invalid<ULONG>(0);
    switch (iEsc) {
    case QUERYESCSUPPORT:
        return QueryEscSupport(cjIn, pvIn);
    case SETCOPYCOUNT:
        return SetCopyCount(pdev, cjIn, pvIn, cjOut, pvOut);
    }
    // Tested before the private codes, so a code inside the installer's range would not reach
    // PrivateEscape. The code is passed twice to ask for the call itself, not for its support.
    if (IsInstallerCode(iEsc))
        return CallSettingsInstaller(iEsc, iEsc, cjIn, pvIn, cjOut, pvOut);
    return PrivateEscape(pdev, iEsc, cjIn, pvIn, cjOut, pvOut);
}

}  // namespace drvhook
