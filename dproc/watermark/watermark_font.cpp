// The watermark font check on the display's fonts.
#include "watermark_font.h"

#include <string.h>
#include "watermark_store.h"

#define WM_FALLBACK_FACE L"Arial"

void WmCheckFontFace(WMInfo *record)
{
    if (!record)
        return;
    WCHAR face[ARRAYSIZE(record->szFontName) + 1] = {};
    memcpy(face, record->szFontName, sizeof record->szFontName);
    HDC display = CreateCompatibleDC(NULL);   // a memory context of the display: its fonts
    BOOL ok = display && FontFaceExists(display, face, NULL);
    if (display)
        DeleteDC(display);
    if (ok)
        return;
    // Records of a stored list lie at odd addresses: the face is copied in as bytes.
    WCHAR fallback[ARRAYSIZE(record->szFontName)] = {};
    lstrcpynW(fallback, WM_FALLBACK_FACE, ARRAYSIZE(fallback));
    memcpy(record->szFontName, fallback, sizeof fallback);
}
