// Dialogs opened from the template library, adapted to the running Windows version: the font of
// the Windows 9x family's default GUI font there, no context-help button on classic templates
// from NT 6 on.
#include "dialog_ui.h"

#include <string.h>
#include "dialog_routines.h"
#include "model_info.h"
#include "ui_startup.h"

// Opens modal dialogs from resource templates, changing a private copy of the template first where
// the platform calls for it. MyDialogBox picks the path: off the NT platform the copy gets the
// default GUI font, from NT 6 on it goes through StripContextHelp, and otherwise, or when no copy
// can be made, the resource is used as it stands. The font path works on raw template bytes, so
// offsets and DWORD alignment have to be kept by hand. Copies are LocalAlloc memory, freed after
// the dialog closes.
#define CLASSIC_HEADER_BYTES 18
#define EX_HEADER_BYTES 26
// In an extended template the style follows the version and signature words, the help id and the
// extended style: 2 + 2 + 4 + 4 = 12.
#define EX_STYLE_AT 12
#define FACE_UNITS 33

namespace {

struct GuiFont {
    WORD points, weight;
    BYTE italic, charset;
    WCHAR face[FACE_UNITS];
};

BOOL DefaultGuiFont(GuiFont *font)
{
    LOGFONTW logFont = {};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont))
        return FALSE;
    HDC screen = GetDC(NULL);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(NULL, screen);
    // The sign only tells character height from cell height, so it is dropped. Height 11 at 96 dpi
    // gives 165 twips, and 165 / 20 is 8 points.
    int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    // Twips are 1/20 point: the point size of a display font of that height.
    font->points = (WORD)(MulDiv(height, 1440, dpi ? dpi : 96) / 20);
    font->weight = (WORD)logFont.lfWeight;
    font->italic = logFont.lfItalic;
    font->charset = logFont.lfCharSet;
    memset(font->face, 0, sizeof font->face);
    lstrcpynW(font->face, logFont.lfFaceName, FACE_UNITS);
    return TRUE;
}

// Past a menu, class or title field (0, 0xFFFF and an ordinal, or a terminated text); null when
// it runs past the end of the template.
const BYTE *SkipField(const BYTE *at, const BYTE *end)
{
    // Two bytes must be left before the first word can be read; every later step is checked
    // against end the same way.
    if (at + 2 > end)
        return NULL;
    WORD first;
    memcpy(&first, at, 2);
    if (first == 0)
        return at + 2;
    if (first == 0xFFFF)
        return at + 4 <= end ? at + 4 : NULL;
    for (; at + 2 <= end; at += 2) {
        WORD unit;
        memcpy(&unit, at, 2);
        if (!unit)
            return at + 2;
    }
    return NULL;
}

// Items start on DWORD boundaries counted from the template's start: 86 becomes 88, and 88 stays.
DWORD AlignedOffset(DWORD offset) { return (offset + 3) & ~3u; }

// Replaces the font block of a template copied into buffer (n bytes of template, capacity
// bytes of room); nothing when the template has no font or is not well formed.
void ReplaceFont(BYTE *buffer, DWORD n, DWORD capacity, const GuiFont &font)
{
    const BYTE *start = buffer, *end = buffer + n;
    if (n < 4)
        return;
    WORD version[2];
    memcpy(version, buffer, 4);
    // An extended template has 0xFFFF as its second word; in a classic one these bytes are the
    // high half of the style.
    bool extended = version[1] == 0xFFFF;
    if (n < (extended ? EX_HEADER_BYTES : CLASSIC_HEADER_BYTES))
        return;
    DWORD style;
    memcpy(&style, buffer + (extended ? EX_STYLE_AT : 0), 4);
    if (!(style & DS_SETFONT) && !(extended && (style & DS_FIXEDSYS)))
        return;
    const BYTE *at = start + (extended ? EX_HEADER_BYTES : CLASSIC_HEADER_BYTES);
    // Menu, class and title stand between the header and the font block.
    for (int field = 0; field < 3 && at; field++)
        at = at <= end ? SkipField(at, end) : NULL;
    // A classic font block holds the point size alone; an extended one adds weight, italic and
    // charset before the face name.
    DWORD fontBlock = extended ? 6 : 2;
    if (!at || at + fontBlock > end)
        return;
    const BYTE *oldFace = at + fontBlock;
    const BYTE *afterFace = SkipField(oldFace, end);
    if (!afterFace)
        return;
    // With the face at 60, "MS Shell Dlg" takes 26 bytes and its items start at 88; "Tahoma" takes
    // 14, so they move to 76.
    DWORD oldItems = AlignedOffset((DWORD)(afterFace - start));
    DWORD faceAt = (DWORD)(oldFace - start);
    DWORD faceBytes = (DWORD)(lstrlenW(font.face) + 1) * sizeof(WCHAR);
    DWORD newItems = AlignedOffset(faceAt + faceBytes);
    // A template that ends right after its face name can have an aligned offset past n; nothing is
    // left to move then.
    DWORD rest = oldItems < n ? n - oldItems : 0;
    if (newItems + rest > capacity)
        return;
    // The items move first: the new face may be longer than the old one.
    memmove(buffer + newItems, start + oldItems, rest);
    BYTE *fontAt = buffer + (at - start);
    memcpy(fontAt, &font.points, 2);
    if (extended) {
        memcpy(fontAt + 2, &font.weight, 2);
        fontAt[4] = font.italic;
        fontAt[5] = font.charset;
    }
    // Clears the padding between the new name and the items too, so no bytes of the old name stay
    // there.
    memset(buffer + faceAt, 0, newItems - faceAt);
    memcpy(buffer + faceAt, font.face, faceBytes);
}

// The template's resource bytes, locked; null when missing.
const BYTE *FindTemplate(HINSTANCE instance, UINT id, DWORD *size)
{
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), (LPCWSTR)RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : NULL;
    *size = resource ? SizeofResource(instance, resource) : 0;
    return loaded && *size ? (const BYTE *)LockResource(loaded) : NULL;
}

}  // namespace

// Called twice: with a null buffer it returns the size to allocate, then it fills the buffer.
// Twice the template's size leaves room for a longer face name. A buffer that is too small is left
// untouched and gets the same size as answer; 0 means there is no template.
DWORD CopyDlgTemplateFixFont(HINSTANCE instance, UINT id, BYTE *buffer, DWORD capacity)
{
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), (LPCWSTR)RT_DIALOG);
    if (!resource)
        return 0;
    DWORD n = SizeofResource(instance, resource);
    if (!buffer || capacity < 2 * n)
        return 2 * n;
    DWORD size = 0;
    const BYTE *bytes = FindTemplate(instance, id, &size);
    if (!bytes)
        return 0;
    memcpy(buffer, bytes, n);
    GuiFont font;
    if (DefaultGuiFont(&font))
        ReplaceFont(buffer, n, capacity, font);
    return 2 * n;
}

// Resource memory is not for writing, so the style is changed in a copy. The caller frees it with
// LocalFree; null means the template or the memory was not to be had.
BYTE *CopyDlgTemplateForNT6(HINSTANCE instance, UINT id)
{
    DWORD n = 0;
    const BYTE *bytes = FindTemplate(instance, id, &n);
    BYTE *copy = bytes ? (BYTE *)LocalAlloc(LPTR, 2 * (SIZE_T)n) : NULL;
    if (!copy)
        return NULL;
    memcpy(copy, bytes, n);
    StripContextHelp(copy, n);
    return copy;
}

void StripContextHelp(BYTE *bytes, DWORD n)
{
    WORD version[2] = {};
    if (n < 4)
        return;
    memcpy(version, bytes, 4);
    // Extended templates keep their style. In a classic one the style is the first DWORD, so it
    // can be changed in place without moving anything.
    if (version[1] == 0xFFFF)
        return;
    DWORD style;
    memcpy(&style, bytes, 4);
    style &= ~(DWORD)DS_CONTEXTHELP;
    memcpy(bytes, &style, 4);
}

extern "C" TQ_EXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE instance, HWND owner, UINT id, DLGPROC proc, LPARAM param)
{
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    BYTE *copy = NULL;
    if (GetVersionExW(&version) && version.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        DWORD size = CopyDlgTemplateFixFont(instance, id, NULL, 0);
        copy = size ? (BYTE *)LocalAlloc(LPTR, size) : NULL;
        if (copy && !CopyDlgTemplateFixFont(instance, id, copy, size)) {
            LocalFree(copy);
            copy = NULL;
        }
    } else if (IsNT6OrLater()) {
        copy = CopyDlgTemplateForNT6(instance, id);
    }
    // Both calls are modal and return after the dialog has closed, so the copy outlives every use
    // of it.
    INT_PTR result = copy ? DialogBoxIndirectParamW(instance, (LPCDLGTEMPLATEW)copy, owner, proc, param)
                          : DialogBoxParamW(instance, MAKEINTRESOURCEW(id), owner, proc, param);
    if (copy)
        LocalFree(copy);
    return result;
}

// Types without a case of their own, 0 and 2 among them, get 125; OpenColorSettingDialog passes 0
// when there is no model information.
UINT ColorSettingTemplateId(DWORD dialogType)
{
    switch (dialogType) {
    case 1:
    case 3:
        return 123;
    case 4:
        return 2506;
    case 5:
        return 2508;
    case 6:
        return 2530;
    default:
        return 125;
    }
}

INT_PTR OpenColorSettingDialog(HWND owner, PageContext *context, DLGPROC proc)
{
    DWORD type = g_pModelInfo ? g_pModelInfo->Dlg_ColorSetting : 0;
    return MyDialogBox(g_hDlgResInst, owner, ColorSettingTemplateId(type), proc, (LPARAM)context);
}

extern "C" TQ_EXPORT INT_PTR WINAPI FaxCoverSheet_PopupDialog(void) { return -1; }
