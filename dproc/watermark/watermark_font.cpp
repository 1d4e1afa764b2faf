// The watermark font check on the display's fonts.
#include "watermark_font.h"

#include <string.h>

namespace {

#define WM_FALLBACK_FACE L"Arial"

struct FaceSearch {
    LPCWSTR face;
    bool anyStyle;
    bool found;
    LOGFONTW font;
};

int CALLBACK MatchFace(const LOGFONTW *lf, const TEXTMETRICW *, DWORD type, LPARAM param)
{
    FaceSearch *s = (FaceSearch *)param;
    if (!(type & TRUETYPE_FONTTYPE) || lstrcmpW(lf->lfFaceName, s->face) != 0 || (!s->anyStyle && lf->lfItalic))
        return 1;
    s->font = *lf;
    s->found = true;
    return 0;
}

}  // namespace

BOOL FontFaceExists(HDC hdc, LPCWSTR face, LOGFONTW *found)
{
    if (!hdc || !face || !face[0])
        return FALSE;
    LOGFONTW query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    // Upright faces first; an italic-only face is taken when nothing upright has the name.
    FaceSearch search = {query.lfFaceName, false, false, {}};
    EnumFontFamiliesExW(hdc, &query, MatchFace, (LPARAM)&search, 0);
    if (!search.found) {
        search.anyStyle = true;
        EnumFontFamiliesExW(hdc, &query, MatchFace, (LPARAM)&search, 0);
    }
    if (!search.found)
        return FALSE;
    if (found) {
        *found = search.font;
        found->lfWidth = 0;
        found->lfWeight = 0;
        found->lfItalic = 0;
    }
    return TRUE;
}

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
