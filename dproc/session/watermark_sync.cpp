// The chosen watermark of a settings record against the sheet's watermark lists and order.
#include "watermark_sync.h"

#include <string.h>
#include "watermark_font.h"
#include "watermark_store.h"

namespace {

// Equal as far as the lists tell records apart: everything but the three flags.
bool SameWatermark(const WMInfo &a, const WMInfo &b)
{
    // The key is compared up to its terminator but the text fields over their full size, so both
    // records must have gone through ClearTails. Otherwise leftovers behind equal texts would make
    // them differ.
    return strncmp(a.szKey, b.szKey, sizeof a.szKey) == 0 &&
           memcmp(a.szWmkTitle, b.szWmkTitle, sizeof a.szWmkTitle) == 0 &&
           memcmp(a.szWmkStr, b.szWmkStr, sizeof a.szWmkStr) == 0 &&
           memcmp(a.szFontName, b.szFontName, sizeof a.szFontName) == 0 && a.nStyle == b.nStyle &&
           a.wSize == b.wSize && a.crColor == b.crColor && a.nAngle == b.nAngle &&
           a.ptWmkPos.x == b.ptWmkPos.x && a.ptWmkPos.y == b.ptWmkPos.y && a.ptStrPOS.x == b.ptStrPOS.x &&
           a.ptStrPOS.y == b.ptStrPOS.y && a.wFrame == b.wFrame;
}

// A text field compared whole: the unused rest of each field cleared first.
void ClearTails(WMInfo *w)
{
    // Ends the key first, so that strlen below stays inside the field.
    w->szKey[sizeof w->szKey - 1] = 0;
    for (size_t i = strlen(w->szKey); i < sizeof w->szKey; i++)
        w->szKey[i] = 0;
    WCHAR *fields[] = {w->szWmkTitle, w->szWmkStr, w->szFontName};
    const int sizes[] = {ARRAYSIZE(w->szWmkTitle), ARRAYSIZE(w->szWmkStr), ARRAYSIZE(w->szFontName)};
    for (int f = 0; f < 3; f++) {
        int n = 0;
        // Stops one short of the field's size, so the last unit is cleared even when no terminator
        // is found. With "ABC" n is 3, and everything from index 3 on becomes zero.
        while (n < sizes[f] - 1 && fields[f][n])
            n++;
        for (int i = n; i < sizes[f]; i++)
            fields[f][i] = 0;
    }
}

const WMInfo *ListOf(const SheetWorkArea *ws, const WMOrder &entry, DWORD *count)
{
    *count = entry.bPublic ? ws->cPublicWm : ws->cUserWm;
    return entry.bPublic ? ws->pPublicWm : ws->pUserWm;
}

}  // namespace

void WmSyncOEMDevCopy(PageContext *context, OEMDEV *settings)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws || !settings)
        return;
    const WMOrder *order = ws->pWmOrder;
    DWORD entries = order ? ws->cWmOrder : 0;
    // With the watermark switched off no match is sought, and the chosen position alone decides.
    if (settings->bWmk && entries) {
        WMInfo checked = settings->WmkInfo;
        WmCheckFontFace(&checked);
        // checked is what goes back into the settings; copy has its tails cleared and serves only
        // for comparing.
        WMInfo copy = checked;
        ClearTails(&copy);
        for (DWORD i = 0; i < entries; i++) {
            DWORD count = 0;
            const WMInfo *list = ListOf(ws, order[i], &count);
            for (DWORD r = 0; list && r < count; r++) {
                // Only records this order entry stands for are compared, so the position found
                // belongs to the record.
                if (!WmOrderEntryMatches(&order[i], &list[r]))
                    continue;
                WMInfo record = list[r];
                // Both sides get the same font check; done on one side only, a changed font name
                // would hide a match.
                WmCheckFontFace(&record);
                ClearTails(&record);
                if (SameWatermark(copy, record)) {
                    // The first match in display order wins when several records are equal.
                    settings->wWmkListPos = (WORD)i;
                    settings->WmkInfo = checked;
                    return;
                }
            }
        }
    }
    // With 5 entries a position of 7 falls back to 0. With no entries pos is 0 as well, and the
    // next test leaves the settings unchanged.
    DWORD pos = settings->wWmkListPos < entries ? settings->wWmkListPos : 0;
    if (pos >= entries)
        return;
    DWORD count = 0;
    const WMInfo *list = ListOf(ws, order[pos], &count);
    // If no record fits the entry, both the position and the copy stay as they were.
    for (DWORD r = 0; list && r < count; r++) {
        if (WmOrderEntryMatches(&order[pos], &list[r])) {
            settings->wWmkListPos = (WORD)pos;
            settings->WmkInfo = list[r];
            WmCheckFontFace(&settings->WmkInfo);
            return;
        }
    }
}
