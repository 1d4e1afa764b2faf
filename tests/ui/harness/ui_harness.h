// The dialog harness of the Windows tests (run under Wine): opens dialogs and pages with their
// own procedures, drives them with messages, answers the modal windows they open from scripts
// keyed by template id, and saves pictures of windows as PNG.
//
// Modal windows are answered as a user would: the harness replaces the window functions in the
// import tables of the test program and of every module loaded through LoadModule (and of the
// modules those load), so it learns the template id of each modal dialog. The dialog then really
// runs; its script is called inside the dialog's own modal loop, once the dialog is up, and must
// close it (a button click, EndDialog). Message boxes, the open and save file dialogs and the colour
// dialog are answered by their script without showing; a test that pictures its message boxes has
// them shown and answered like a modal dialog (OnShownMessageBox), and a test of a file dialog's own
// additions (a hook, a child template) has the system's file dialog shown (OnShownFileDialog). A
// modal window without a script fails the current test with its template id and is cancelled: a
// test never hangs on one.
//
// A dialog test: a TEST_F on a class derived from ui::Fixture, in a source listed in a
// tq_add_ui_test() call of tests/ui/CMakeLists.txt (templates of the tests' own in res/uitest.rc).
//     HMODULE dlgs = ui::LoadModule(L"TQDRLAVS.DLL");           // from the driver directory
//     HWND page = ui::OpenDialog(dlgs, 1000, SomePageProc, param); // modeless, shown
//     ui::OnDialog(1010, [](HWND dlg) { ui::Click(dlg, IDOK); });  // a modal dialog it opens
//     ui::Click(page, 1234);
//     ui::SavePicture(page, "page-1000");                         // build/windows/pictures/
//     DestroyWindow(page);
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace ui {

// ---- text
std::string U8(LPCWSTR s, int cch = -1);
std::u16string W(const std::string &utf8);
inline LPCWSTR WP(const std::u16string &s) { return (LPCWSTR)s.c_str(); }

// ---- places
std::u16string DriverDir();                  // Z:\...\driver, the Windows build's driver directory
std::string PicturesDir();                 // Linux path of build/windows/pictures
// A module loaded by name from the driver directory (or a full path) with its imports answered by
// the harness; NULL with a test failure when it cannot be loaded.
HMODULE LoadModule(LPCWSTR nameOrPath);
// Answers the imports of a module loaded some other way.
void Intercept(HMODULE module);
// From now on the named import of the driver's modules (loaded or still to load, not the test
// program's own) is answered by `hook`, which calls the real function itself.
void AnswerDriverImport(const char *name, void *hook);
// Points the module's import of the named function at `hook`; the address it held before (null
// when the module does not import it, or imported it from the hook already).
void *RedirectImport(HMODULE module, const char *name, void *hook);

// ---- scripts, for the current test (Fixture clears them)
typedef std::function<void(HWND dlg)> DialogScript;
// Pseudo template ids of the windows that have no template of the caller's.
enum : DWORD { kPropertySheet = 0x10001, kMessageBox = 0x10002, kFileDialog = 0x10003 };
void OnDialog(DWORD templateId, DialogScript script);
// A message box: returns the button pressed (IDOK, IDYES ...). Text and caption are UTF-8.
void OnMessageBox(std::function<int(const std::string &text, const std::string &caption, UINT type)> script);
// Message boxes really shown (in place of OnMessageBox): the script gets each box once it is up,
// to picture it, and closes it with one of its buttons (ui::Click(box, IDOK)), whose id is then
// the caller's answer.
void OnShownMessageBox(DialogScript script);
// File and colour dialogs: fill the record as the user's choice and return TRUE, or FALSE to cancel.
void OnOpenFile(std::function<BOOL(OPENFILENAMEW *ofn)> script);
void OnSaveFile(std::function<BOOL(OPENFILENAMEW *ofn)> script);
void OnChooseColor(std::function<BOOL(CHOOSECOLORW *cc)> script);
// The system's open and save dialogs really shown (in place of OnOpenFile and OnSaveFile), with the
// caller's hook and child template: the script gets the dialog once it is up, and closes it as a
// user does (TypeFileName, then ui::Click(dlg, IDOK) or IDCANCEL); the caller gets the dialog's
// own answer. Any other window the dialog opens (an overwrite question) has no script.
void OnShownFileDialog(DialogScript script);
// Types a name (or a path) into a shown file dialog's file name field.
void TypeFileName(HWND fileDialog, const std::string &utf8);
void ClearScripts();
// The debugger output (OutputDebugStringA and W) written between StartDebugCapture and
// StopDebugCapture, one entry per call, in UTF-8.
void StartDebugCapture();
void StopDebugCapture();
std::vector<std::string> &DebugLines();

// The fixture of dialog tests: clears the scripts around each test and checks that no window of
// the test is left open.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// ---- opening and driving
// A modeless dialog from a template of `module` with its procedure, shown and painted.
HWND OpenDialog(HMODULE module, WORD templateId, DLGPROC proc, LPARAM param = 0, HWND owner = NULL);
// Dispatches the messages waiting for this thread's windows.
void Pump();
std::string WindowText(HWND hwnd);
std::string ItemText(HWND dlg, int id);
std::string BoxText(HWND box);   // the text of a shown message box (its static controls)
int TextWidth(HWND control);      // the control's text in its own font, in pixels
void SetItemText(HWND dlg, int id, const std::string &utf8);   // with EN_CHANGE, as typing does
void Click(HWND dlg, int id);                                  // BM_CLICK: the button's WM_COMMAND
void SelectCombo(HWND dlg, int id, int index);                 // with CBN_SELCHANGE
LRESULT Notify(HWND dlg, int id, UINT code);                   // WM_NOTIFY with a plain NMHDR

// The window rectangle of control `id` of `dialog` (null: of `window`) in the client coordinates
// of `window`; empty without the control.
RECT ControlRect(HWND window, int id, HWND dialog = NULL);

// The free space between consecutive rows of visible controls inside a group box, top to bottom
// (the frame's top edge to the first row, row to row, the last row to the frame's bottom edge;
// controls whose centre lies in the frame, rows of controls that overlap vertically): a row left
// hidden where it stood shows as one space larger than the others.
std::vector<int> GroupRowSpaces(HWND dialog, int groupId);
// No such space: every space is smaller than the smallest space between two rows plus the height
// of a row (10 dialog units). The spaces listed when one is not.
void ExpectNoHiddenRowGap(HWND dialog, int groupId);

// The same read from the picture: the heights of the runs of pixel rows inside `area` (client
// coordinates of `window`) that hold only the area's background (its most frequent colour), from
// the first row that holds anything else (`fromTop`: from the area's top, the band above the first
// row counting too) down to the area's bottom (a separator's top: the band before it counts). A row
// left hidden where it stood shows as one band higher than the others.
std::vector<int> BlankBands(HWND window, const RECT &area, bool fromTop = false);
// No band higher than the lowest band plus the height of a row (10 dialog units); the bands listed
// when one is.
void ExpectNoBlankRowBand(HWND window, const RECT &area, const char *what, bool fromTop = false);
// The height of the highest such band, where a row keeps its place; 0 when there is none (or fewer
// than two bands).
int HiddenRowBand(HWND window, const RECT &area);
// The first pixel row of `area` that holds anything but the area's background: where its first row
// of controls starts in the picture; -1 when the area is blank.
int FirstInkRow(HWND window, const RECT &area);

// What a report list view cuts, as its user reads it, one "Check!! ..." line each: a row shown in
// part (the height below its header is not whole rows), a column's title or a cell's text wider
// than its room (a title with the header's margins; a cell's label with the view's margins, or,
// in an owner-drawn view, the cell less 20 pixels for its mark and insets). A separator's line of
// dashes runs across its column and is not read. Empty: nothing cut.
std::vector<std::string> ListViewCuts(HWND list);

// A page shown in a tab control as the user sees it: the tab body's colour beside the page (in
// the display area, outside the page) and the page's own colour just inside its corner, where no
// control stands. Equal when the page takes the tab body's background.
std::pair<COLORREF, COLORREF> TabBodyAndPageColours(HWND dialog, HWND tab, HWND page);

// The pixels of the dialog face's colour that a block, a frame or a strip of the face puts around
// the owner-drawn pictures of `page` (the buttons and statics it draws itself, shown and not
// empty), read from the picture of `window` that holds it: the face pixels reached from a
// picture's edge through face pixels. The bitmaps' own greys inside them do not count. None when
// each picture stands on the page's own background (a tab body).
int FacePixelsInPictures(HWND window, HWND page);

// ---- pictures
// Saves the window (frame and children as drawn on screen) as PicturesDir()/name.png.
bool SavePicture(HWND hwnd, const char *name);
// The pixels inside `r` (client coordinates of the window) whose colour differs from the dialog
// face colour: what is drawn there.
int InkPixels(HWND hwnd, const RECT &r);
// The pixels of a window's client area as drawn on screen, to read what the user sees: a colour
// at a place, how many pixels of a colour lie in a rectangle, where they lie.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> px;   // top row first
    COLORREF At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height ? px[y * width + x] : CLR_INVALID; }
    // Pixels of exactly the colour inside `within` (client coordinates; null: all).
    int Count(COLORREF colour, const RECT *within = nullptr) const;
    // The smallest rectangle holding every pixel of the colour inside `within`; empty when none.
    RECT Bounds(COLORREF colour, const RECT *within = nullptr) const;
};
// Drawn anew first, or (`redraw` false) as the window's own painting left it: what a user sees
// after a change, when the window repaints only what the change invalidated.
Pixels ClientPixels(HWND hwnd, bool redraw = true);
// One picture of windows that lie over each other (a dialog, its open list and a tooltip): each
// one's pixels from its own window DC, joined in a window of their union (shown without
// activation, so an open list stays open), saved as SavePicture does.
void SaveComposite(std::initializer_list<HWND> windows, const char *name);

}  // namespace ui
