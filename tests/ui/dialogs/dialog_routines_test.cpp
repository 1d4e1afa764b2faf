// The window routines of the user-interface library under Wine: item backgrounds by state,
// owner-drawn items with system icons and strip images (pictured), showing and enabling,
// numeric edits, help through HTML Help, template copies for NT 6, and dialogs opened through
// the library's MyDialogBox export (pictured).
#include <stdio.h>
#include <string>
#include <vector>
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "harness/ui_harness.h"
#include "device_option_defs.h"
#include "ui_startup.h"

namespace {

// Runs the item-drawing, control, help, palette and template routines against real windows and
// bitmaps, then checks pixels, control state, returned values or a log file. Most dialogs come
// from a template assembled in memory, whose procedure calls the drawing routines when Windows
// asks for a row. Several routines read module-wide pointers or a remembered index, so a test sets
// these before the call and puts them back afterwards. The last two tests work on dialog resource
// 123 of a template library, first as bytes and then as a modal dialog that a registered handler
// closes.
class DialogRoutines : public ui::Fixture {};

// A dialog template built in memory: a caption, an owner-drawn list box and an edit.
#define LIST_ID 301
#define EDIT_ID 302
// Lays out a classic DLGTEMPLATE word by word: style, extended style, item count, rectangle, menu,
// class, title, font, then the items. Windows reads it by position, so a word added or dropped
// shifts everything behind it. The parameter lets a test give the list box the control ID that the
// routine under test looks up.
std::vector<WORD> ListTemplate(WORD listId = LIST_ID)
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
    auto text = [&](const wchar_t *s) { for (; *s; s++) t.push_back((WORD)*s); t.push_back(0); };
    // Each item must begin on a DWORD boundary, counted from the start of the template. Here the
    // header ends after 43 words, so one zero word is added and the list box starts at word 44; it
    // ends at 57, which puts the edit at 58.
    auto align = [&] { if (t.size() % 2) t.push_back(0); };
    // DS_SETFONT obliges the template to carry a point size and a face name straight after the
    // title.
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME);
    dword(0);
    // The item count must match the number of control blocks that follow.
    t.push_back(2);
    t.push_back(0), t.push_back(0), t.push_back(200), t.push_back(110);
    // Two zero words: no menu, and the standard dialog class.
    t.push_back(0), t.push_back(0);
    text(L"Owner-drawn items");
    t.push_back(9);
    text(L"MS UI Gothic");
    align();
    // With LBS_HASSTRINGS the list box keeps its own copy of each string, so LB_GETTEXT can return
    // it while drawing. The variable style makes Windows ask for each row's height separately.
    dword(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
    dword(0);
    t.push_back(7), t.push_back(7), t.push_back(186), t.push_back(76), t.push_back(listId);
    // 0xFFFF announces a predefined class given by number: 0x0083 is a list box, and 0x0081 below
    // is an edit.
    t.push_back(0xFFFF), t.push_back(0x0083);
    // An empty title and a zero length of creation data.
    t.push_back(0), t.push_back(0);
    align();
    dword(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
    dword(0);
    t.push_back(7), t.push_back(88), t.push_back(100), t.push_back(14), t.push_back(EDIT_ID);
    t.push_back(0xFFFF), t.push_back(0x0081);
    t.push_back(0), t.push_back(0);
    return t;
}

// Fills the list at initialisation, answers the height question for each row, and draws each row
// with a different library routine, so that one picture shows them all.
INT_PTR CALLBACK ItemsProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        HWND list = GetDlgItem(dlg, LIST_ID);
        for (const wchar_t *s : {L"情報アイコンの項目", L"チェック欄の項目", L"ヒントの項目", L"選択された項目"})
            SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)s);
        SendMessageW(list, LB_SETCURSEL, 3, 0);
        return TRUE;
    }
    if (msg == WM_MEASUREITEM) {
        // The bulb's row holds a 32 x 32 cell; the others a small icon's height.
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lp;
        measure->itemHeight = measure->itemID == 2 ? 36 : 18;
        return TRUE;
    }
    if (msg != WM_DRAWITEM)
        return FALSE;
    const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lp;
    // Windows sends item -1 when an empty list box has the focus; there is no text to fetch then.
    if (item->itemID == (UINT)-1)
        return TRUE;
    // LB_GETTEXT takes no buffer size, so the strings added above must stay under 64 characters.
    WCHAR text[64] = {};
    SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, (LPARAM)text);
    // The background goes first because it covers the row; icon, text and focus rectangle are laid
    // over it.
    FillItemBackground(item);
    switch (item->itemID) {
    case 0:
        DrawIconTextItem(item, (UINT_PTR)IDI_INFORMATION, text);
        break;
    case 1:
        DrawStripImageItem(item, 10034, 10035, 2, text, 15, 15);
        break;
    case 2:
        DrawStripImage32Item(item, 410, 411, 0, text, 0, 0);
        break;
    default:
        DrawIconTextItem2(item, (UINT_PTR)IDI_WARNING, text);
        break;
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
    return TRUE;
}

// Keeps the image module's handle in the global for the length of a scope, so a test that leaves
// early through an ASSERT still resets it.
struct ImageLibrary {
    ImageLibrary() { g_hImgResInst = ui::LoadModule(L"TQDRLAVR.DLL"); }
    ~ImageLibrary() { g_hImgResInst = NULL; }
};

// Fills an 8 x 8 memory bitmap once per case and reads a pixel near its centre. Disabling changes
// the colour for combo boxes only: a list box keeps the highlight or window colour.
TEST_F(DialogRoutines, ItemBackgroundByState)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the new memory DC, which still holds a monochrome
    // bitmap and would yield one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const struct {
        UINT type, state;
        int colour;
    } cases[] = {
        {ODT_COMBOBOX, ODS_SELECTED, COLOR_HIGHLIGHT},
        {ODT_COMBOBOX, ODS_SELECTED | ODS_DISABLED, COLOR_INACTIVECAPTION},
        {ODT_LISTBOX, ODS_SELECTED | ODS_DISABLED, COLOR_HIGHLIGHT},
        {ODT_COMBOBOX, 0, COLOR_WINDOW},
        {ODT_COMBOBOX, ODS_DISABLED, COLOR_3DFACE},
        {ODT_LISTBOX, ODS_DISABLED, COLOR_WINDOW},
    };
    for (const auto &k : cases) {
        DRAWITEMSTRUCT item = {};
        item.CtlType = k.type;
        item.itemState = k.state;
        item.hDC = dc;
        SetRect(&item.rcItem, 0, 0, 8, 8);
        FillItemBackground(&item);
        // The bitmap may not be able to hold the exact system colour, so the expected value is
        // rounded the way GDI rounds it.
        COLORREF want = GetNearestColor(dc, GetSysColor(k.colour));
        EXPECT_EQ(want, GetPixel(dc, 4, 4)) << k.type << " " << k.state;
    }
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(dc, old);
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    // The width is in the low 32 bits and the height in the high 32 bits, so 8 x 8 gives
    // 0x0000000800000008.
    EXPECT_EQ((ULONGLONG)8 | ((ULONGLONG)8 << 32), GetBitmapSize(bitmap));
    EXPECT_EQ(0u, GetBitmapSize(NULL));
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
}

TEST_F(DialogRoutines, OwnerDrawnItemsAndControls)
{
    // Must outlive the painting below, as the rows are drawn only when the dialog handles its
    // paint messages.
    ImageLibrary images;
    ASSERT_NE(nullptr, g_hImgResInst);
    std::vector<WORD> t = ListTemplate();
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)t.data(), NULL, ItemsProc, 0);
    ASSERT_NE(nullptr, dlg);
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    ui::Pump();
    // Every row drew something beside its text's start: the icons and strip cells.
    HWND list = GetDlgItem(dlg, LIST_ID);
    // Measures the leftmost 18 pixels of the first three rows; the selected fourth row is left
    // out.
    for (int row = 0; row < 3; row++) {
        RECT r;
        SendMessageW(list, LB_GETITEMRECT, row, (LPARAM)&r);
        // Item rectangles are relative to the list box. Passing a count of 2 converts the RECT as
        // its two corner points.
        MapWindowPoints(list, dlg, (POINT *)&r, 2);
        r.right = r.left + 18;
        EXPECT_GT(ui::InkPixels(dlg, r), 20) << row;
    }
    EXPECT_TRUE(ui::SavePicture(dlg, "a2-owner-drawn-items"));

    // Showing and enabling.
    HWND edit = GetDlgItem(dlg, EDIT_ID);
    EXPECT_FALSE(ShowDlgItem(dlg, 999, TRUE));
    EXPECT_TRUE(ShowDlgItem(dlg, EDIT_ID, FALSE));
    EXPECT_FALSE(IsWindowVisible(edit));
    // Hiding through ShowDlgItem also disables the control, so it cannot keep taking input out of
    // sight.
    EXPECT_FALSE(IsWindowEnabled(edit));
    EnableIfVisible(edit, TRUE);   // hidden: stays hidden and disabled
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_FALSE(IsWindowEnabled(edit));
    ShowAndEnableWindow(edit, TRUE);
    // Leaves the edit visible but disabled, the state in which EnableIfVisible has to act.
    EnableWindow(edit, FALSE);
    EnableIfVisible(edit, TRUE);
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_TRUE(IsWindowEnabled(edit));
    SetDlgFocus(dlg, EDIT_ID);
    EXPECT_EQ(edit, GetFocus());

    // A numeric edit keeps what stands before the first character it may not hold.
    const struct {
        const wchar_t *text;
        BOOL minus, point;
        const char *kept;
        DWORD caret;
    } edits[] = {{L"12a3", FALSE, FALSE, "12", 2}, {L"-1.5", TRUE, TRUE, "-1.5", 4}, {L"-1.5", FALSE, TRUE, "", 0},
                 {L"7.25x", TRUE, FALSE, "7", 1}};
    for (const auto &k : edits) {
        WCHAR text[16];
        // The filter shortens the caller's buffer in place, so it needs a writable copy.
        lstrcpynW(text, k.text, 16);
        SetWindowTextW(edit, L"before");
        int length = FilterNumericEdit(dlg, EDIT_ID, text, k.minus, k.point);
        EXPECT_EQ(k.kept, ui::U8(text));
        EXPECT_EQ((int)strlen(k.kept), length);
        // The control's text and caret are checked only when something was cut; the caret must
        // then stand, with nothing selected, behind the last kept character.
        if (lstrcmpW(text, k.text)) {
            EXPECT_EQ(k.kept, ui::ItemText(dlg, EDIT_ID));
            DWORD start = 0, end = 0;
            SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            EXPECT_EQ(k.caret, start);
            EXPECT_EQ(k.caret, end);
        }
    }
    DestroyWindow(dlg);

    HIMAGELIST checks = CreateCheckImageList();
    ASSERT_NE(nullptr, checks);
    EXPECT_EQ(3, ImageList_GetImageCount(checks));
    ImageList_Destroy(checks);
}

TEST_F(DialogRoutines, HelpOpensTheChmTopicOnF1Only)
{
    std::string log = ui::PicturesDir() + "/a2-htmlhelp.log";
    // The count below would include lines of an earlier run if the old log stayed.
    remove(log.c_str());
    WCHAR logW[MAX_PATH];
    // Wine maps drive Z: to the Unix root by default, so the prefix and the turned slashes make a
    // Windows path to the same file.
    MultiByteToWideChar(CP_UTF8, 0, ("Z:" + log).c_str(), -1, logW, MAX_PATH);
    for (WCHAR *p = logW; *p; p++)
        if (*p == L'/')
            *p = L'\\';
    SetEnvironmentVariableW(L"TQ_HTMLHELP_LOG", logW);
    g_hModule = GetModuleHandleW(NULL);
    ShowDriverHelp(NULL, 1, 2210);     // F1 (HELP_CONTEXT)
    ShowDriverHelp(NULL, 10, 2211);    // context menu: nothing
    ShowDriverHelp(NULL, 12, 2212);    // WM_HELP: nothing
    ShowDriverHelp(NULL, 15, 2213);    // HH_HELP_CONTEXT as it is
    SetEnvironmentVariableW(L"TQ_HTMLHELP_LOG", NULL);
    g_hModule = NULL;
    FILE *f = fopen(log.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    std::vector<std::string> lines;
    char line[1024];
    while (fgets(line, sizeof line, f))
        lines.push_back(line);
    fclose(f);
    // Four calls leave two lines. Command 1 arrives as 15, the HTML Help command for a context
    // number, and 15 passes unchanged.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].find("15 2210 "));
    EXPECT_NE(std::string::npos, lines[0].find("\\TQDRLAV_.CHM\n"));
    EXPECT_EQ(0u, lines[1].find("15 2213 "));
}

// Palettes take the bitmap's colour table, and no colour past it; the shell refuses a missing
// file; a window's page context is the fallback until it keeps one.
TEST_F(DialogRoutines, PalettesShellAndPageContext)
{
    // Same layout as a BITMAPINFO, but with room for a full table of 256 colours.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    // RGBQUAD stores blue, green, red, so entry 2 has blue 2, green 253 and red 1. The channels
    // differ there, which exposes a swapped pair.
    for (int i = 0; i < 256; i++)
        info.colours[i] = {(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
    // A used count of 0 stands for the full table of 2 to the power of the bit depth; 8 bits with
    // 3 used gives 3 entries. At 24 bits a palette is still returned, with no entries.
    const struct {
        WORD bits;
        DWORD used;
        UINT entries;
    } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 3, 3}, {24, 0, 0}};
    for (const auto &k : cases) {
        info.header.biSize = sizeof info.header;
        info.header.biBitCount = k.bits;
        info.header.biClrUsed = k.used;
        HPALETTE palette = CreateDibPalette((const BITMAPINFO *)&info);
        ASSERT_NE(nullptr, palette) << k.bits;
        PALETTEENTRY entries[256] = {};
        EXPECT_EQ(k.entries, GetPaletteEntries(palette, 0, 256, entries)) << k.bits << " " << k.used;
        // Comparing the last entry also catches a table copied one colour short.
        if (k.entries) {
            EXPECT_EQ(info.colours[k.entries - 1].rgbRed, entries[k.entries - 1].peRed);
            EXPECT_EQ(info.colours[k.entries - 1].rgbGreen, entries[k.entries - 1].peGreen);
            EXPECT_EQ(info.colours[k.entries - 1].rgbBlue, entries[k.entries - 1].peBlue);
        }
        DeleteObject(palette);
    }
    EXPECT_FALSE(ShellOpenFile(NULL, L"Z:\\no\\such\\folder\\missing.pdf"));

    std::vector<WORD> t = ListTemplate();
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)t.data(), NULL, ItemsProc, 0);
    ASSERT_NE(nullptr, dlg);
    // ItemsProc stores nothing in DWLP_USER, so the dialog has no context of its own yet.
    PageContext *fallback = GetPageContext(dlg);
    EXPECT_TRUE(IsFallbackPageContext(fallback));
    EXPECT_EQ(nullptr, GetOEMDevPtr(fallback));
    EXPECT_EQ(nullptr, GetPrinterHandle(fallback));
    PageContext kept = {};
    SetWindowLongPtrW(dlg, DWLP_USER, (LONG_PTR)&kept);
    EXPECT_EQ(&kept, GetPageContext(dlg));
    DestroyWindow(dlg);
}

// Accepts initialisation and leaves all else to the dialog manager; the rows of these lists are
// never drawn or read as pictures.
INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// The device option list's selection names an authentication option by its definition's keyword;
// the custom paper list answers the remembered selection's item data.
TEST_F(DialogRoutines, ListQueries)
{
    DeviceOptionDef defs[3] = {};
    lstrcpynA(defs[0].szKeyword, "OpHDD", sizeof defs[0].szKeyword);
    defs[0].nId = 0;
    lstrcpynA(defs[1].szKeyword, "devaccounttrack", sizeof defs[1].szKeyword);
    defs[1].nId = 1;
    std::vector<WORD> t = ListTemplate(1078);
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)t.data(), NULL, PlainProc, 0);
    ASSERT_NE(nullptr, dlg);
    HWND list = GetDlgItem(dlg, 1078);
    for (int i = 0; i < 2; i++) {
        SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)L"option");
        // Item data, nId and array position are equal here, so the test does not tell which of
        // them the lookup uses.
        SendMessageW(list, LB_SETITEMDATA, i, i);
    }
    EXPECT_FALSE(IsAuthOptionSelected(dlg));   // nothing selected
    g_pDevOptionDefs = defs;
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(IsAuthOptionSelected(dlg));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    EXPECT_FALSE(IsAuthOptionSelected(dlg));
    // The definitions are a local array, so the global must not keep pointing to them.
    g_pDevOptionDefs = NULL;
    EXPECT_EQ(nullptr, GetSelCustomPaper(dlg));   // no custom paper list
    DestroyWindow(dlg);

    t = ListTemplate(1547);
    dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)t.data(), NULL, PlainProc, 0);
    ASSERT_NE(nullptr, dlg);
    static int papers[2];
    for (int i = 0; i < 2; i++) {
        SendDlgItemMessageW(dlg, 1547, LB_ADDSTRING, 0, (LPARAM)L"paper");
        SendDlgItemMessageW(dlg, 1547, LB_SETITEMDATA, i, (LPARAM)&papers[i]);
    }
    // This index is separate from the list box's own selection: no LB_SETCURSEL is sent in this
    // part. -1 means none, and it is restored at the end for later callers.
    SetSelCustomPaperIndex(-1);
    EXPECT_EQ(nullptr, GetSelCustomPaper(dlg));
    SetSelCustomPaperIndex(1);
    EXPECT_EQ(&papers[1], GetSelCustomPaper(dlg));
    SetSelCustomPaperIndex(-1);
    DestroyWindow(dlg);
}

// Template bytes: classic templates lose the context-help button from NT 6 on, extended ones keep
// it; a copy needs twice the resource and is made only into that much room.
TEST_F(DialogRoutines, TemplateCopies)
{
    HMODULE dlgs = ui::LoadModule(L"TQDRLAVS.DLL");
    ASSERT_NE(nullptr, dlgs);
    HRSRC resource = FindResourceW(dlgs, MAKEINTRESOURCEW(123), (LPCWSTR)RT_DIALOG);
    ASSERT_NE(nullptr, resource);
    DWORD n = SizeofResource(dlgs, resource);
    const BYTE *stored = (const BYTE *)LockResource(LoadResource(dlgs, resource));
    DWORD storedStyle = 0;
    // In a classic template the style is the first DWORD.
    memcpy(&storedStyle, stored, 4);

    // The resource's copy, then the button's bit in a classic and in an extended template.
    BYTE *copy = CopyDlgTemplateForNT6(dlgs, 123);
    ASSERT_NE(nullptr, copy);
    DWORD copiedStyle = 0;
    memcpy(&copiedStyle, copy, 4);
    EXPECT_EQ(storedStyle & ~(DWORD)DS_CONTEXTHELP, copiedStyle);
    EXPECT_EQ(0, memcmp(copy + 4, stored + 4, n - 4));
    // The copy belongs to the caller and is released with LocalFree.
    LocalFree(copy);
    const struct {
        bool extended;
        DWORD kept;
    } layouts[] = {{false, 0}, {true, DS_CONTEXTHELP}};
    for (const auto &k : layouts) {
        std::vector<BYTE> bytes(stored, stored + n);
        DWORD at = 0;
        if (k.extended) {
            // An extended header starts with version 1 and signature 0xFFFF. The 8 inserted bytes
            // push the old style to offset 8, now read as exStyle, and the old exStyle to 12,
            // where the style belongs and is written below.
            WORD head[2] = {1, 0xFFFF};
            bytes.insert(bytes.begin(), 8, 0);   // helpID and exStyle of the extended header
            memcpy(bytes.data(), head, 4);
            at = 12;
        }
        // Forces the bit on, so the result does not depend on what the resource holds.
        DWORD style = storedStyle | DS_CONTEXTHELP;
        memcpy(bytes.data() + at, &style, 4);
        StripContextHelp(bytes.data(), (DWORD)bytes.size());
        memcpy(&style, bytes.data() + at, 4);
        EXPECT_EQ(k.kept, style & DS_CONTEXTHELP) << k.extended;
        EXPECT_EQ(storedStyle & ~(DWORD)DS_CONTEXTHELP, style & ~(DWORD)DS_CONTEXTHELP);
    }

    // Without a buffer the call only reports the room needed.
    DWORD need = CopyDlgTemplateFixFont(dlgs, 123, NULL, 0);
    EXPECT_EQ(2 * n, need);
    // One byte short: the needed size is still returned, and the 0xEE filling shows whether
    // anything was written.
    std::vector<BYTE> small(need - 1, 0xEE);
    EXPECT_EQ(need, CopyDlgTemplateFixFont(dlgs, 123, small.data(), need - 1));
    EXPECT_EQ(0xEE, small[0]);   // nothing copied
    std::vector<BYTE> exact(need, 0);
    EXPECT_EQ(need, CopyDlgTemplateFixFont(dlgs, 123, exact.data(), need));
    EXPECT_EQ(0, memcmp(exact.data(), stored, 18));   // the header is kept
    // The font block names the default GUI font; the items follow it unchanged.
    auto skip = [](const BYTE *at) {
        // Menu, class and title are each either 0xFFFF plus an ordinal, 4 bytes in all, or a
        // zero-terminated string; a lone zero word is an empty string and takes 2 bytes.
        WORD first;
        memcpy(&first, at, 2);
        if (first == 0xFFFF)
            return at + 4;
        while (memcpy(&first, at, 2), at += 2, first) {
        }
        return at;
    };
    auto itemsAt = [&](const BYTE *base, std::string *face) {
        // The fixed header takes 18 bytes; menu, class and title follow, then 2 bytes of point
        // size before the face name.
        const BYTE *at = skip(skip(skip(base + 18))) + 2;
        const BYTE *name = at;
        at = skip(at);
        std::vector<WCHAR> units((at - name) / 2);
        memcpy(units.data(), name, at - name);
        *face = ui::U8(units.data());
        // Items start at the next multiple of 4 from the template's start: a name ending at offset
        // 70 puts them at 72.
        return (DWORD)(((at - base) + 3) & ~3);
    };
    // Without this style there is no font block, and the walk above would read item data as a face
    // name.
    ASSERT_TRUE(storedStyle & DS_SETFONT);
    std::string oldFace, newFace;
    DWORD oldItems = itemsAt(stored, &oldFace), newItems = itemsAt(exact.data(), &newFace);
    LOGFONTW gui = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    EXPECT_EQ(ui::U8(gui.lfFaceName), newFace);
    // A face name of another length moves the items, so each side is compared from its own offset.
    EXPECT_EQ(0, memcmp(exact.data() + newItems, stored + oldItems, n - oldItems));
    EXPECT_EQ(0u, CopyDlgTemplateFixFont(dlgs, 65000, NULL, 0));

    // Types 1 and 3 share a template; the numbers 0, 2 and 7 get 125.
    const struct {
        DWORD type;
        UINT id;
    } colour[] = {{1, 123}, {3, 123}, {4, 2506}, {5, 2508}, {6, 2530}, {0, 125}, {2, 125}, {7, 125}};
    for (const auto &k : colour)
        EXPECT_EQ(k.id, ColorSettingTemplateId(k.type)) << k.type;
}

// Keeps the creation parameter where the test's handler can read it back from the window.
INT_PTR CALLBACK KeepParamProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogRoutines, MyDialogBoxThroughTheLibrary)
{
    HMODULE library = ui::LoadModule(L"TQDRLAVU.DLL");
    HMODULE dlgs = ui::LoadModule(L"TQDRLAVS.DLL");
    ASSERT_NE(nullptr, library);
    ASSERT_NE(nullptr, dlgs);
    typedef INT_PTR(WINAPI * MyDialogBoxProc)(HINSTANCE, HWND, UINT, DLGPROC, LPARAM);
    typedef INT_PTR(WINAPI * FaxProc)(void);
    MyDialogBoxProc open = (MyDialogBoxProc)(void *)GetProcAddress(library, "MyDialogBox");
    FaxProc fax = (FaxProc)(void *)GetProcAddress(library, "FaxCoverSheet_PopupDialog");
    ASSERT_NE(nullptr, open);
    ASSERT_NE(nullptr, fax);
    EXPECT_EQ(-1, fax());

    LPARAM seen = 0;
    LONG_PTR exStyle = 0;
    // Registered before the call because the modal dialog does not return until EndDialog. Its 42
    // becomes the result of the call, and the parameter 7 is read back from the window.
    ui::OnDialog(123, [&](HWND dlg) {
        seen = GetWindowLongPtrW(dlg, DWLP_USER);
        exStyle = GetWindowLongPtrW(dlg, GWL_EXSTYLE);
        ui::SavePicture(dlg, "a2-mydialogbox-123");
        EndDialog(dlg, 42);
    });
    EXPECT_EQ(42, open(dlgs, NULL, 123, KeepParamProc, 7));
    EXPECT_EQ(7, seen);
    // DS_CONTEXTHELP in a template would give the window this extended style, so its absence shows
    // that the dialog was opened without the help button.
    EXPECT_EQ(0, exStyle & WS_EX_CONTEXTHELP);
}

}  // namespace
