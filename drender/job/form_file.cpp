// Overlay form files in the renderer: the handed-over file checked, the body written at the end
// of a form-creation job, and the chosen form loaded, defined and run on the selected pages.
#include "job/form_file.h"

#include <string.h>
#include <strsafe.h>
#include <winspool.h>
#include "job/capture_buffer.h"
#include "pjl/owner_registry.h"
#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_page.h"
#include "pclxl/pclxl_session.h"
#include "device/renderer_model.h"
#include "job/sheet_layout.h"
#include "ui_utils.h"

// Size of the scratch block that both body copies allocate and read into. LoadFormFileBody also
// takes a piece shorter than this as the end of the file, so allocation, read size and that test
// must keep the same value.
#define FORM_COPY_PIECE 65536u
// Capacity that BuildUserKeyPath assumes for its output, so a caller's array must be at least this
// long.
#define FORM_KEY_PATH_CHARS 520

BOOL IsFormFileHandle(HANDLE h)
{
    // Pipes and consoles are turned away here because they have no file position that could be
    // moved and put back.
    if (h == NULL || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK)
        return FALSE;
    LARGE_INTEGER zero = {}, position = {};
    // A move by zero reports the current position; the second call then goes to the start, where
    // the header lies.
    if (!SetFilePointerEx(h, zero, &position, FILE_CURRENT) || !SetFilePointerEx(h, zero, NULL, FILE_BEGIN))
        return FALSE;
    FormFileHeader header;
    WORD size = ReadFormHeaderHere(h, &header);
    // Put back before the verdict, because WriteFormFileBody writes from wherever the handle
    // stands.
    SetFilePointerEx(h, position, NULL, FILE_BEGIN);
    // A body written before the header's end would damage it.
    return size && position.QuadPart >= size;
}

DWORD WriteFormFileBody(PDEV* pdev, const PageRecord* pFirstPage)
{
    HANDLE h = pdev->job.hFormFile;
    if (h == INVALID_HANDLE_VALUE || h == NULL)
        return 0;
    // Forgotten before any step that can fail, so a second call finds no handle and cannot close
    // this one twice.
    pdev->job.hFormFile = INVALID_HANDLE_VALUE;
    if (!pFirstPage || !pFirstPage->pBuffer || pFirstPage->cbLength == 0) {
        CloseHandle(h);
        return 0;
    }
    BYTE* piece = (BYTE*)GlobalAlloc(GMEM_FIXED, FORM_COPY_PIECE);
    DWORD answer = piece ? 1 : 0;
    DWORD done = 0;
    // A recording of 150000 bytes goes out as pieces of 65536, 65536 and 18928 bytes.
    while (answer && done < pFirstPage->cbLength) {
        DWORD want = pFirstPage->cbLength - done, got = 0;
        if (want > FORM_COPY_PIECE)
            want = FORM_COPY_PIECE;
        if (!CaptureRead(pFirstPage->pBuffer, pFirstPage->dwOffset + done, piece, want, &got) || got != want) {
            answer = 0;
            break;
        }
        // WriteFile may take fewer bytes than offered, so the rest is offered again; a write of
        // zero bytes counts as failure, or the loop would not end. The break leaves this inner
        // loop, and the outer one stops on answer.
        for (DWORD written = 0; written < got;) {
            DWORD n = 0;
            if (!WriteFile(h, piece + written, got - written, &n, NULL) || n == 0) {
                answer = 0;
                break;
            }
            written += n;
        }
        done += got;
    }
    // Saved before the cleanup calls, which can change the last error; EndJobOutput reads it
    // afterwards as the form's error.
    DWORD error = answer ? ERROR_SUCCESS : GetLastError();
    if (piece)
        GlobalFree(piece);
    CloseHandle(h);
    SetLastError(error);
    return answer;
}

DWORD LoadFormFileBody(LPCWSTR pszPath, WORD headerSize, CaptureBuffer* pBuffer)
{
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER at;
    at.QuadPart = headerSize;
    BYTE* piece = NULL;
    DWORD answer = 0;
    if (SetFilePointerEx(h, at, NULL, FILE_BEGIN) && (piece = (BYTE*)GlobalAlloc(GMEM_FIXED, FORM_COPY_PIECE))) {
        DWORD offset = 0, got = 0;
        for (;;) {
            if (!ReadFileFully(h, piece, FORM_COPY_PIECE, &got))
                break;
            // CaptureWrite answers 0 for zero bytes, so an empty last piece must skip it. That
            // piece occurs when the body is an exact multiple of 65536 bytes.
            if (got && !CaptureWrite(pBuffer, offset, piece, got))
                break;
            offset += got;
            if (got < FORM_COPY_PIECE) {
                answer = 1;
                break;
            }
        }
        GlobalFree(piece);
    }
    CloseHandle(h);
    return answer;
}

DWORD GetDriverNameOfPrinter(LPCWSTR printerName, LPWSTR pszDriver)
{
    memset(pszDriver, 0, MAX_PATH * sizeof(WCHAR));
    HANDLE hPrinter = NULL;
    if (!OpenPrinterW((LPWSTR)printerName, &hPrinter, NULL))
        return 0;
    DWORD cb = 0;
    // Asks for the size alone: without a buffer the call fails by design and leaves the needed
    // byte count in cb.
    GetPrinterDriverW(hPrinter, NULL, 1, NULL, 0, &cb);
    BYTE* info = cb ? (BYTE*)GlobalAlloc(GPTR, cb) : NULL;
    DWORD answer = 0;
    if (info && GetPrinterDriverW(hPrinter, NULL, 1, info, cb, &cb) && ((DRIVER_INFO_1W*)info)->pName) {
        // pName points into the info block, so the text is copied out before the block is freed.
        lstrcpynW(pszDriver, ((DRIVER_INFO_1W*)info)->pName, MAX_PATH);
        answer = 1;
    }
    if (info)
        GlobalFree(info);
    ClosePrinter(hPrinter);
    return answer;
}

void BuildUserKeyPath(LPCWSTR printerText, LPWSTR pszPath)
{
    WCHAR driver[MAX_PATH];
    // The result is not checked: on failure driver is an empty text and the path is built with an
    // empty driver part.
    GetDriverNameOfPrinter(printerText, driver);
    while (*printerText == L'\\')
        printerText++;
    pszPath[0] = 0;
    StringCchPrintfW(pszPath, FORM_KEY_PATH_CHARS, L"Software\\%s\\%s\\%s", g_VendorWord, driver, printerText);
}

DWORD LoadOverlayForm(PDEV* pdev, CaptureBuffer* pBuffer)
{
    LPCWSTR name = pdev->szPrinterName;
    while (*name == L'\\')
        name++;
    // A printer of another computer keeps its two leading backslashes.
    WCHAR text[MAX_PATH] = {};
    DWORD prefix = 0;
    // For "\\srv\lab" name is "srv\lab", whose inner backslash marks a remote printer: text starts
    // with two backslashes and the rest is written from index 2. A plain "lab" keeps prefix 0.
    for (LPCWSTR p = name; *p; p++)
        if (*p == L'\\') {
            StringCchCopyW(text, MAX_PATH, L"\\\\");
            prefix = 2;
            break;
        }
    if (GetJobPrinterKeyName(name, pdev->handles.hPrinter, pdev->dwJobId, text + prefix, MAX_PATH - prefix) !=
        ERROR_SUCCESS)
        lstrcpynW(text + prefix, name, MAX_PATH - prefix);
    WCHAR keyPath[FORM_KEY_PATH_CHARS];
    BuildUserKeyPath(text, keyPath);
    HKEY key;
    if (OpenJobOwnerKey(FALSE, keyPath, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    WCHAR valueName[32], path[FORM_KEY_PATH_CHARS / 2 + 1] = {};
    // Value names count from one while the list position counts from zero: position 0 reads
    // "Form1", yet its stream is named "O0".
    StringCchPrintfW(valueName, ARRAYSIZE(valueName), L"Form%d", pdev->dmBlock.dm.oem.nFormListPos + 1);
    // One character is held back. The array is zeroed, so the path stays terminated even if the
    // registry text was stored without its terminator.
    DWORD cb = sizeof path - sizeof(WCHAR), type = 0;
    LONG rc = RegQueryValueExW(key, valueName, NULL, &type, (LPBYTE)path, &cb);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return 0;
    FormFileHeader header;
    if (!ReadFormFileHeader(path, &header))
        return 0;
    // Emptied first, since the body is written from offset 0 and a longer earlier content would
    // leave its end behind.
    ResetCaptureBuffer(pBuffer, TRUE);
    return LoadFormFileBody(path, FormHeaderSize(&header), pBuffer);
}

DWORD DefineOverlayForm(PDEV* pdev, BYTE* pScratch)
{
    CaptureBuffer* buffer = CreateCaptureBuffer(pdev->dwJobId, CAPTURE_MEMORY);
    if (!buffer)
        return 0;
    DWORD answer = 0;
    if (LoadOverlayForm(pdev, buffer)) {
        PageRecord rec;
        InitPageRecord(&rec, 0, buffer, NULL);
        char name[16];
        // EmitOverlay builds the same name from the same position; the two formats must stay
        // alike.
        StringCchPrintfA(name, ARRAYSIZE(name), "O%d", pdev->dmBlock.dm.oem.nFormListPos);
        answer = DefineStreamFromRecord(pdev, &rec, name, pScratch);
        if (answer)
            pdev->job.dwOverlayDefined = 1;
    }
    FreeCaptureBuffer(buffer);
    return answer;
}

BOOL IsOverlayPage(PDEV* pdev)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    SHORT listPos = oem.nFormListPos;
    if (oem.bOverlay != 1 || listPos == -1 || oem.bCreateForm == 1)
        return FALSE;
    // With nDuplex 1, side counts 0, 2 and 4 become pages 1, 2 and 3; otherwise counts 0, 1 and 2
    // do.
    LONGLONG page = pdev->job.page.dwSideCount;
    if (oem.nDuplex == 1)
        page /= 2;
    page += 1;
    // A cover the driver makes is a printed side that is not a page of the document.
    if (IsDriverFrontCover(pdev) && oem.nFrontCoverMode == 1) {
        // The cover takes one page number with nDuplex 1 and two otherwise, so there side count 2
        // gives 3 - 2 = page 1, while the cover's own sides fall to zero or below and get no
        // overlay.
        page -= 1;
        if (oem.nDuplex != 1)
            page -= 1;
    }
    if (page <= 0)
        return FALSE;
    switch (oem.nOverlay) {
    case 2:
        return TRUE;
    case 3:
        return page == 1;
    case 4:
        return page % 2 == 0;
    case 5:
        return page % 2 == 1;
    }
    return FALSE;
}

void EmitOverlay(PDEV* pdev)
{
    if (!pdev->job.dwOverlayDefined)
        return;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    XlSink* sink = &pdev->sink;
    // Origin, scale and clip set below last until the matching pop, so later drawing on the page
    // is unaffected.
    XlPushGS(sink);
    // Origin and scale must start from the page's default matrix, not from what the page's drawing
    // left behind.
    XlSetPageDefaultCTM(sink);
    if (oem.nFormLaying == 1)
        XlWriteOperator(sink, xloSetClipToPage);
    WORD count = pdev->job.wSheetPageCount;
    // The count includes the current page while cells are numbered from zero; a count of 0 stays
    // at cell 0 instead of wrapping round to a huge index.
    CalcPageOrigin(pdev, count ? count - 1u : 0u);
    XlSetPageOrigin(sink, &pdev->job.page);
    if (oem.nBindingMode == 1) {
        INT32 scale = CalcBindingShrinkScale(pdev);
        XlSetPageScale(sink, scale, scale);
    }
    char name[16];
    StringCchPrintfA(name, ARRAYSIZE(name), "O%d", (int)oem.nFormListPos);
    XlExecStream(sink, name);
    XlPopGS(sink);
}
