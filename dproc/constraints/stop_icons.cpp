// The information-icon table and the text routines of hints, tooltips and messages.
#include "stop_icons.h"

#include <string.h>
#include "ui_startup.h"

// Holds one writable row per information icon and the text joining shared by hints, tooltips and
// messages. The macros fill in only the control id and the balloon's image and mask, so every row
// starts hidden, with no tooltip window and no text. Lookups and the reset walk the table until
// control id 0, so the all-zero last row has to stay.
#define ROW_DOWN(id) {{0, 0, 0, 0}, id, BMP_BALLOON_DOWN, BMP_BALLOON_DOWN_MASK, 0, 0, NULL, {0}}
#define ROW_RIGHT(id) {{0, 0, 0, 0}, id, BMP_BALLOON_RIGHT, BMP_BALLOON_RIGHT_MASK, 0, 0, NULL, {0}}
#define ROW_UP(id) {{0, 0, 0, 0}, id, BMP_BALLOON_UP, BMP_BALLOON_UP_MASK, 0, 0, NULL, {0}}
#define ROW_DOWN2(id) {{0, 0, 0, 0}, id, BMP_BALLOON_DOWN2, BMP_BALLOON_DOWN2_MASK, 0, 0, NULL, {0}}

// By balloon: pointing down, right, up, and the second downward form.
StopIconEntry StopIconTable[STOP_ICON_ROWS + 1] = {
    ROW_DOWN(1115), ROW_DOWN(1110), ROW_DOWN(1108), ROW_DOWN(1111), ROW_DOWN(2242), ROW_DOWN(1140),
    ROW_DOWN(1195), ROW_DOWN(1196), ROW_DOWN(1112), ROW_DOWN(1125), ROW_DOWN(1113), ROW_DOWN(2211),
    ROW_DOWN(2212), ROW_DOWN(1407), ROW_DOWN(1608), ROW_DOWN(1399), ROW_DOWN(1425), ROW_DOWN(1891),
    ROW_DOWN(1217), ROW_DOWN(1151), ROW_DOWN(1152), ROW_DOWN(1153), ROW_DOWN(2277), ROW_DOWN(2278),
    ROW_DOWN(2214), ROW_DOWN(1154), ROW_DOWN(1155), ROW_DOWN(2216), ROW_DOWN(2215), ROW_DOWN(2219),
    ROW_DOWN(2220), ROW_DOWN(2280), ROW_DOWN(2221), ROW_DOWN(2281), ROW_DOWN(2282), ROW_DOWN(1120),
    ROW_DOWN(1643), ROW_DOWN(1117), ROW_DOWN(1119), ROW_DOWN(1297), ROW_DOWN(2213), ROW_DOWN(1167),
    ROW_DOWN(2257), ROW_DOWN(2259), ROW_DOWN(1168), ROW_DOWN(2343), ROW_DOWN(2349), ROW_DOWN(2351),
    ROW_DOWN(2354), ROW_DOWN(2346), ROW_DOWN(1636), ROW_DOWN(1503), ROW_DOWN(1402), ROW_DOWN(1403),
    ROW_DOWN(1505), ROW_DOWN(1508), ROW_DOWN(1400), ROW_DOWN(1401), ROW_DOWN(1510), ROW_DOWN(1512),
    ROW_DOWN(1515), ROW_DOWN(1518), ROW_DOWN(1521), ROW_DOWN(1464), ROW_DOWN(1881), ROW_DOWN(1548),
    ROW_DOWN(2197), ROW_DOWN(2198), ROW_DOWN(2199), ROW_DOWN(2203), ROW_DOWN(2204), ROW_DOWN(2205),
    ROW_DOWN(2206), ROW_DOWN(2210), ROW_DOWN(2209), ROW_DOWN(2223), ROW_DOWN(2224), ROW_DOWN(2230),
    ROW_DOWN(2520), ROW_DOWN(2316), ROW_DOWN(2502), ROW_DOWN(2513), ROW_DOWN(2514), ROW_DOWN(2515),
    ROW_DOWN(2504), ROW_DOWN(2522),
    ROW_RIGHT(2536), ROW_RIGHT(2537), ROW_RIGHT(2279), ROW_RIGHT(2217), ROW_RIGHT(2218), ROW_RIGHT(2222),
    ROW_RIGHT(1219), ROW_RIGHT(1927), ROW_RIGHT(2194), ROW_RIGHT(2192), ROW_RIGHT(2193), ROW_RIGHT(2191),
    ROW_RIGHT(2195), ROW_RIGHT(2196), ROW_RIGHT(2340), ROW_RIGHT(2200), ROW_RIGHT(2201), ROW_RIGHT(2202),
    ROW_RIGHT(2207), ROW_RIGHT(2208), ROW_RIGHT(2303), ROW_RIGHT(1995), ROW_RIGHT(2236), ROW_RIGHT(2260),
    ROW_RIGHT(2264), ROW_RIGHT(2262), ROW_RIGHT(2528), ROW_RIGHT(2271), ROW_RIGHT(2518), ROW_RIGHT(2519),
    ROW_RIGHT(2521), ROW_RIGHT(2503), ROW_RIGHT(2523), ROW_RIGHT(2532), ROW_RIGHT(2533), ROW_RIGHT(2534),
    ROW_RIGHT(2535),
    ROW_UP(1929),
    ROW_DOWN2(2226), ROW_DOWN2(2231), ROW_DOWN2(2232), ROW_DOWN2(2233),
    {},
};

void (*g_pfnRefreshStopIcons)(HWND dialog);

// Linear search that returns a pointer into the shared table, so what is written through it lasts
// until ResetStopIconTable.
StopIconEntry *FindStopIconRow(INT32 iconControlId)
{
    // 0 is the end marker and also stands for "no icon" in the item rows, so it never yields a
    // row.
    if (iconControlId == 0)
        return NULL;
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++)
        if (row->iconControlId == iconControlId)
            return row;
    return NULL;
}

BOOL IsStopIconOff(INT32 iconControlId)
{
    const StopIconEntry *row = FindStopIconRow(iconControlId);
    // The null test comes first because an unknown control has no row to read.
    return !row || !row->shown;
}

void ResetStopIconTable(void)
{
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++) {
        memset(&row->rect, 0, sizeof row->rect);
        row->shown = 0;
        row->flags = 0;
        // Only the handle is forgotten here; a window still alive would no longer be reachable
        // through its row.
        row->tooltip = NULL;
        // Ending the string at its first unit is enough; the other units keep their old content.
        row->text[0] = 0;
    }
}

void AppendHintLine(LPWSTR buffer, int capacity, LPCWSTR text)
{
    if (!buffer || capacity <= 0)
        return;
    // Bounds the length count below even when the buffer came in unterminated.
    buffer[capacity - 1] = 0;
    if (!text)
        text = L"";
    // With capacity 10 and "abcdef", used is 6: CR LF makes it 8, and one character of text still
    // fits.
    int used = lstrlenW(buffer);
    if (used == 0) {
        lstrcpynW(buffer, text, capacity);
        return;
    }
    // lstrcpynW's count includes the terminator: room left plus one.
    if (used < capacity - 1) {
        // With a single unit of room only the CR is stored; used then reaches capacity - 1 and the
        // text is skipped. An empty text still adds the line break.
        lstrcpynW(buffer + used, L"\r\n", capacity - used);
        used = lstrlenW(buffer);
    }
    if (used < capacity - 1)
        lstrcpynW(buffer + used, text, capacity - used);
}

