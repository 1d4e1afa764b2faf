// DrvDocumentEvent and its dispatcher: the DEVMODE check before a device context is made or
// reset, and per event the steps that hand the renderer what only this side can know.
#include "docevent/doc_event.h"

#include <winspool.h>
#include "devmode_check.h"
#include "devmode_convert.h"
#include "job_checks.h"
#include "message_table.h"
#include "pdd_reader.h"
#include "docevent/doc_event_steps.h"
#include "docevent/job_start.h"
#include "docevent/job_block.h"
#include "model_info.h"
#include "printer_queries.h"
#include "ui_binding.h"
#include "private_escapes.h"
#include "tq_export.h"

namespace {

#define DUPLEX_BOOKLET 3
#define NUP_2UP 1
#define NUP_6UP 3

PddFile* OpenDescription()
{
    WCHAR path[PDD_PATH_LEN];
    return PddCompanionPath(g_hModule, L"TQDRLAVD.ZPD", path) ? PddOpen(path) : NULL;
}

// The description the refusal messages are read from: read whole on the first refusal and kept
// while the library stays loaded, as the model and the input rules read from it at attach are (an
// application that prints one refused record after another reads the file once). Only a copy in
// memory is shared between threads: a file read through its handle moves the handle's position.
struct RefusalTexts {
    PddFile* file = OpenDescription();
    RefusalTexts()
    {
        if (file && !file->pBuffer) {
            PddClose(file);
            file = NULL;
        }
    }
    ~RefusalTexts() { PddClose(file); }
};

// Tells the user why the job was refused, in the words the driver's dialogs use for the field.
void TellRefusal(const JobValueRefusal* refusal)
{
    static const RefusalTexts kept;
    PddFile* file = kept.file ? kept.file : OpenDescription();
    WCHAR caption[MESSAGE_SLOT_UNITS], text[2 * MESSAGE_SLOT_UNITS];
    FormatJobRefusal(file, refusal, caption, ARRAYSIZE(caption), text, ARRAYSIZE(text));
    if (file != kept.file)
        PddClose(file);
    MessageBoxW(GetActiveWindow(), text, caption[0] ? caption : NULL, MB_OK | MB_ICONWARNING);
}

// A DEVMODE the driver can print with: of the right version, with copies when it names them (a
// member outside dmFields is not in use), and this driver's valid private part when it carries
// one, whose header numbers keep their input rules and whose typed values (a held job's ID,
// password and box, names and passwords) keep the dialogs' rules. A public DEVMODE without a
// private part passes: the renderer lays its named fields over the printer's settings. Without
// the user-interface library the driver version cannot be judged; the rest is, as the renderer
// judges it. A value the user typed or asked for that breaks its rule is named to the user.
BOOL IsPrintableDevMode(HANDLE hPrinter, const DEVMODEW* dm)
{
    // dmSize says how much of the public part the caller gave; nothing past it is read.
    if (dm->dmSize < offsetof(DEVMODEW, dmCopies) + sizeof dm->dmCopies)
        return FALSE;
    if (dm->dmSpecVersion != DM_SPECVERSION)
        return FALSE;
    JobValueRefusal refusal;
    if (!CheckJobCopies(dm, g_pModelInfo, &refusal)) {
        TellRefusal(&refusal);
        return FALSE;
    }
    if (!dm->dmDriverExtra)
        return TRUE;
    SIZE_T size = (SIZE_T)dm->dmSize + dm->dmDriverExtra;
    if (!(GetUiDriverVersion() ? IsValidUiDevMode(dm, size) : IsValidDriverDevMode(dm, size, DMCHECK_RENDERER)))
        return FALSE;
    // A number the job header would carry outside its rule refuses the job here, with a clear
    // failure, rather than reaching the printer as another number. The numbers are read from the
    // record just validated, at its place, as the renderer reads them: a search by header could
    // find another one further on, whose record runs past the DEVMODE.
    const OEMDEV* oem = &((const DRVDEVMODE*)dm)->oem;
    if (!CheckJobValues(hPrinter, oem, &refusal)) {
        TellRefusal(&refusal);
        return FALSE;
    }
    return OemJobNumbersInRange(oem);
}

// The answer before a device context is made (CREATEDCPRE) or reset (RESETDCPRE): -1 refuses
// the DEVMODE, 1 lets it pass; without a DEVMODE nothing is checked.
int ValidityAnswer(HANDLE hPrinter, int event, ULONG cbIn, PVOID pvIn)
{
    ULONG need = event == DOCUMENTEVENT_CREATEDCPRE ? sizeof(DOCEVENT_CREATEDCPRE) : sizeof(DEVMODEW*);
    if (!pvIn || cbIn < need)
        return DOCUMENTEVENT_SUCCESS;
    const DEVMODEW* dm = event == DOCUMENTEVENT_CREATEDCPRE ? ((DOCEVENT_CREATEDCPRE*)pvIn)->pdm
                                                            : *(const DEVMODEW* const*)pvIn;
    if (!dm)
        return DOCUMENTEVENT_SUCCESS;
    return IsPrintableDevMode(hPrinter, dm) ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_FAILURE;
}

// The job's typed values as the job start left them (the user's stored credentials laid over
// the job's, and what an authentication dialog changed): a held job that could not be released,
// or a value no dialog would take, cancels the job as a cancelled authentication does. FALSE
// when the job is refused.
BOOL JobValuesKeepTheirRules(HANDLE hPrinter, HDC hdc)
{
    BYTE* block = ReadJobBlock(hdc);
    if (!block)
        return TRUE;
    JobValueRefusal refusal;
    BOOL ok = CheckJobValues(hPrinter, JobBlockOemDev(block), &refusal);
    FreeJobBlock(block);
    if (!ok)
        TellRefusal(&refusal);
    return ok;
}

BOOL SendU32(HDC hdc, int code, DWORD value)
{
    return ExtEscape(hdc, code, sizeof value, (LPCSTR)&value, 0, NULL) > 0;
}

// A u32 answer of the renderer, pre-set to 0.
DWORD AskU32(HDC hdc, int code)
{
    DWORD answer = 0;
    ExtEscape(hdc, code, 0, NULL, sizeof answer, (LPSTR)&answer);
    return answer;
}

BOOL IsDriverBooklet(const OEMDEV* oem)
{
    return oem->nDuplex == DUPLEX_BOOKLET && g_pModelInfo && g_pModelInfo->BookletPrint;
}

// The first page of the job, or of the N-up run when pages are put on sheets by the driver.
BOOL IsFirstWatermarkPage(const OEMDEV* oem, const BYTE* block)
{
    if (oem->bNup || IsDriverBooklet(oem))
        return JobBlockU16(block, JOB_BLOCK_NUP_PAGE_COUNT) == 1;
    return JobBlockU32(block, JOB_BLOCK_SIDE_COUNT) == 0;
}

// The page the watermark is drawn on, in device pixels: the printable area, turned where the
// driver puts two or six pages on a sheet or makes a booklet.
void WatermarkPageSize(const OEMDEV* oem, const BYTE* block, LONG* width, LONG* height)
{
    *width = (LONG)JobBlockU32(block, JOB_BLOCK_PRINTABLE_CX);
    *height = (LONG)JobBlockU32(block, JOB_BLOCK_PRINTABLE_CY);
    if ((oem->bNup && (oem->nNup == NUP_2UP || oem->nNup == NUP_6UP)) || IsDriverBooklet(oem)) {
        LONG t = *width;
        *width = *height;
        *height = t;
    }
}

// The watermark drawn on the page between the renderer's brackets: 1, or -1 when the job block
// cannot be read or the renderer refuses a bracket.
int WatermarkBracket(HDC hdc)
{
    BYTE* block = ReadJobBlock(hdc);
    if (!block)
        return DOCUMENTEVENT_FAILURE;
    const OEMDEV* oem = JobBlockOemDev(block);
    int result = DOCUMENTEVENT_SUCCESS;
    if (oem->bWmk && !(oem->WmkInfo.bFstPg && !IsFirstWatermarkPage(oem, block))) {
        if (!SendU32(hdc, ESC_WATERMARK_DRAWING, 1)) {
            result = DOCUMENTEVENT_FAILURE;
        } else {
            LONG width, height;
            WatermarkPageSize(oem, block, &width, &height);
            // A drawing that failed half-way is closed once more before the regular close.
            if (!DrawPrinterWatermark(hdc, g_hModule, oem, width, height))
                SendU32(hdc, ESC_WATERMARK_DRAWING, 0);
            if (!SendU32(hdc, ESC_WATERMARK_DRAWING, 0))
                result = DOCUMENTEVENT_FAILURE;
        }
    }
    FreeJobBlock(block);
    return result;
}

// The job start, each step reading the job block anew; a user who cancels the authentication
// has the renderer discard the job, and the later steps still run. The device behind the port is
// looked up once for the steps that need its address.
int StartDocSteps(HANDLE hPrinter, HDC hdc)
{
    char jobId[DRIVER_JOB_ID_BYTES] = {};
    PortAddressMemo port = {};
    SendDriverJobId(hPrinter, hdc, jobId);
    NotifyPrintStart(hPrinter, jobId);
    SendJobDate(hPrinter, hdc);
    SendAuthCredentials(hPrinter, hdc);
    if (AcquireAndAuthenticate(hPrinter, hdc, &port) == 2 || !JobValuesKeepTheirRules(hPrinter, hdc))
        ExtEscape(hdc, ESC_DISCARD_OUTPUT, 0, NULL, 0, NULL);
    SendPrintDataPassphrase(hPrinter, hdc, &port);
    WriteJobOwnerValues(hPrinter, hdc, jobId);
    return SendInterSheetList(hPrinter, hdc);
}

// The renderer loses its inter-sheet list with a reset DC: it is sent again.
void StartPageSteps(HANDLE hPrinter, HDC hdc)
{
    if (!AskU32(hdc, ESC_HAS_INTER_SHEET_LIST))
        SendInterSheetList(hPrinter, hdc);
    BYTE* block = ReadJobBlock(hdc);
    if (block) {
        HandOverOverlayFormFile(hdc, block);
        FreeJobBlock(block);
    }
    TabSheetStep(hPrinter, hdc, DOCUMENTEVENT_STARTPAGE);
}

int EndPageSteps(HANDLE hPrinter, HDC hdc)
{
    if (WatermarkBracket(hdc) == DOCUMENTEVENT_FAILURE)
        return DOCUMENTEVENT_FAILURE;
    return TabSheetStep(hPrinter, hdc, DOCUMENTEVENT_ENDPAGE);
}

// A job whose authentication the user cancelled is taken off the queue; then the form file.
void StartDocPostSteps(HANDLE hPrinter, HDC hdc, PVOID pvIn)
{
    if (AskU32(hdc, ESC_QUERY_DISCARD) && pvIn)
        CancelSpoolJob(hPrinter, (DWORD) * (const LONG*)pvIn);
    BYTE* block = ReadJobBlock(hdc);
    if (!block)
        return;
    CreateOverlayFormFile(hPrinter, hdc, JobBlockOemDev(block));
    FreeJobBlock(block);
}

}  // namespace

BOOL CancelSpoolJob(HANDLE hPrinter, DWORD jobId)
{
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)ReadPrinterInfo(hPrinter, 2);
    if (!info)
        return FALSE;
    HANDLE own = NULL;
    BOOL done = info->pPrinterName && OpenPrinterW(info->pPrinterName, &own, NULL);
    if (done) {
        done = SetJobW(own, jobId, 0, NULL, JOB_CONTROL_CANCEL);
        DWORD err = GetLastError();
        ClosePrinter(own);
        SetLastError(err);
    }
    LocalFree(info);
    return done;
}

int DocEventDispatch(HANDLE hPrinter, HDC hdc, int event, PVOID pvIn)
{
    switch (event) {
    case DOCUMENTEVENT_STARTDOC:
        return StartDocSteps(hPrinter, hdc);
    case DOCUMENTEVENT_STARTPAGE:
        StartPageSteps(hPrinter, hdc);
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDPAGE:
        return EndPageSteps(hPrinter, hdc);
    case DOCUMENTEVENT_ENDDOC:
        TabSheetStep(hPrinter, hdc, DOCUMENTEVENT_ENDDOC);
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDDOCPOST:
        if (DWORD error = FinishOverlayFormFile(hPrinter, hdc)) {
            SetLastError(error);
            return DOCUMENTEVENT_FAILURE;
        }
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_DELETEDC:
        ExtEscape(hdc, ESC_FREE_INTER_SHEET_LIST, 0, NULL, 0, NULL);
        ForgetOverlayFormFile(hdc);
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOCPOST:
        StartDocPostSteps(hPrinter, hdc, pvIn);
        return DOCUMENTEVENT_SUCCESS;
    default:
        return DOCUMENTEVENT_SUCCESS;
    }
}

// DrvDocumentEvent: -1 refuses a DEVMODE before a device context is made or reset, and tells, with
// the reason as the last error, of a form that could not take its file's name after the job's end
// (GDI's EndDoc has answered by then); every other event, handled or not and whatever its steps
// did, answers 1.
extern "C" TQ_EXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn,
                                                 ULONG cbOut, PVOID pvOut)
{
    (void)cbOut;
    (void)pvOut;
    int event = iEsc & 0xFFFF;
    if ((event == DOCUMENTEVENT_CREATEDCPRE || event == DOCUMENTEVENT_RESETDCPRE) &&
        ValidityAnswer(hPrinter, event, cbIn, pvIn) == DOCUMENTEVENT_FAILURE)
        return DOCUMENTEVENT_FAILURE;
    int answer = DocEventDispatch(hPrinter, hdc, event, pvIn);
    return event == DOCUMENTEVENT_ENDDOCPOST ? answer : DOCUMENTEVENT_SUCCESS;
}
