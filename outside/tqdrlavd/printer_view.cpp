// What the device library draws: the printer view (body, input trays, finisher, output and
// inserter trays of the settings), the page logo and the version tab's logo; and the library's
// start, which reads a scenario file beside it when there is one.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "devmode.h"
#include "device_library.h"
#include "sim_device.h"
#include "tq_export.h"

#define DEVLIB extern "C" TQ_EXPORT

namespace {

const COLORREF kBody = RGB(200, 200, 200), kScanner = RGB(150, 150, 150), kTray = RGB(235, 235, 235),
               kChosen = RGB(40, 110, 220), kFinisher = RGB(180, 180, 190), kEdge = RGB(60, 60, 60);

// A rectangle of the view in hundredths of the drawing rectangle.
struct Box {
    int left, top, right, bottom;
};

void Fill(HDC hdc, const RECT &area, const Box &b, COLORREF colour)
{
    int w = area.right - area.left, h = area.bottom - area.top;
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, kEdge);
    HGDIOBJ oldBrush = SelectObject(hdc, brush), oldPen = SelectObject(hdc, pen);
    Rectangle(hdc, area.left + w * b.left / 100, area.top + h * b.top / 100, area.left + w * b.right / 100,
              area.top + h * b.bottom / 100);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// The fitted input trays: those the installed options name (a keyword in the tray table).
int FittedTrays(const DeviceOption *option, const char *chosen, int *chosenAt)
{
    int n = 0;
    *chosenAt = -1;
    for (int i = 0; option && i < TRAY_RECORD_COUNT; i++) {
        const char *keyword = option->trays[i].szTrayKeyword;
        if (!keyword[0])
            continue;
        if (chosen[0] && strncmp(keyword, chosen, DEVICE_KEYWORD_BYTES) == 0)
            *chosenAt = n;
        n++;
    }
    return n;
}

}  // namespace

DEVLIB void WINAPI DrawPrinterView(HDC hdc, const RECT *rect, const PrinterViewRequest *request)
{
    if (!hdc || !rect || !request || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    char chosen[DEVICE_KEYWORD_BYTES + 1] = {};
    if (request->mode == 1)
        memcpy(chosen, request->szInputTray, DEVICE_KEYWORD_BYTES);
    const DeviceOption *option = (const DeviceOption *)(UINT_PTR)request->pDeviceOption;
    char line[96];
    snprintf(line, sizeof line, "DrawPrinterView %u \"%s\"", request->mode, chosen);
    SimLog(line);

    Fill(hdc, *rect, {15, 10, 65, 22}, kScanner);
    Fill(hdc, *rect, {15, 22, 65, 85}, kBody);
    // The body's own output tray.
    Fill(hdc, *rect, {20, 30, 60, 34}, request->bOutTray[0] ? kChosen : kTray);
    // Input trays as drawers, at most four drawn in the body.
    int chosenAt = -1, trays = FittedTrays(option, chosen, &chosenAt);
    int drawers = trays < 4 ? trays : 4;
    for (int i = 0; i < drawers; i++) {
        int top = 45 + i * 40 / (drawers ? drawers : 1);
        Fill(hdc, *rect, {18, top + 1, 62, top + 40 / drawers - 1}, i == chosenAt ? kChosen : kTray);
    }
    // The finisher with its output trays when the settings send paper to one of them.
    bool finisher = false;
    for (int i = 1; i < 12; i++)
        finisher = finisher || request->bOutTray[i];
    finisher = finisher || request->bCenterStaple || request->bFoldMode3 || request->bFoldMode5 || request->bTrim ||
               request->bInserterTray1 || request->bInserterTray2;
    if (!finisher)
        return;
    Fill(hdc, *rect, {65, 25, 88, 85}, kFinisher);
    for (int i = 1; i < 12; i++)
        if (request->bOutTray[i]) {
            int top = 27 + (i - 1) * 4;
            Fill(hdc, *rect, {88, top, 97, top + 3}, kChosen);
        }
    if (request->bInserterTray1)
        Fill(hdc, *rect, {66, 15, 77, 24}, kChosen);
    if (request->bInserterTray2)
        Fill(hdc, *rect, {77, 15, 88, 24}, kChosen);
    const DWORD marks[] = {request->bCenterStaple, request->bFoldMode3, request->bFoldMode5, request->bTrim};
    for (int i = 0; i < 4; i++)
        if (marks[i])
            Fill(hdc, *rect, {67 + i * 5, 78, 71 + i * 5, 82}, kChosen);
}

// The page logo: a band along the bottom of the page's client area, when the device has one.
DEVLIB void WINAPI DrawLogoImage(HDC hdc, HWND window, const RECT *rect, WORD kind)
{
    (void)window;
    char line[48];
    snprintf(line, sizeof line, "DrawLogoImage %u", kind);
    SimLog(line);
    if (!hdc || !rect || !SimState().logo || rect->bottom - rect->top < 8)
        return;
    RECT band = {rect->right - 64, rect->bottom - 6, rect->right - 4, rect->bottom - 2};
    Fill(hdc, band, {0, 0, 100, 100}, kChosen);
}

// The version tab's logo, centred on x and y.
DEVLIB void WINAPI DrawLogoVersionTab(HDC hdc, HWND window, INT x, INT y)
{
    (void)window;
    SimLog("DrawLogoVersionTab");
    if (!hdc || !SimState().logo)
        return;
    RECT logo = {x - 30, y - 6, x + 30, y + 6};
    Fill(hdc, logo, {0, 0, 100, 100}, kChosen);
}

// A scenario file beside the library sets the device at load, for runs in another process.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
    if (n < 12 || n >= MAX_PATH)
        return TRUE;
    lstrcpynW(path + n - 12, L"TQDRLAVD.SIM", 13);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return TRUE;
    static char text[65536];
    DWORD read = 0;
    if (ReadFile(file, text, sizeof text - 1, &read, nullptr)) {
        text[read] = 0;
        DWORD bad = 0;
        if (!SimParseScenario(text, &bad)) {
            char line[64];
            snprintf(line, sizeof line, "scenario file: line %lu not understood", (unsigned long)bad);
            SimLog(line);
        }
    }
    CloseHandle(file);
    return TRUE;
}
