// The quality view of the Quality page: the sample picture of the colour-matching setting in
// colour or grey, and the indicator of the chosen two-colour combination.
#include "preview.h"

#include "dialog_ui.h"
#include "preview_logic.h"
#include "ui_startup.h"

namespace {

// A picture of the image library read as its DIB resource; checked against the resource's size.
bool LoadResourceDib(UINT id, ResourceDib *dib)
{
    // Each step can fail on its own and ends in FALSE with nothing allocated here, so callers need
    // no clean-up. Memory from LoadResource belongs to the module and is not freed.
    HINSTANCE module = GetImgResInst();
    if (!module)
        return false;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), (LPCWSTR)RT_BITMAP);
    if (!found)
        return false;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void *data = loaded ? LockResource(loaded) : NULL;
    return data && ReadResourceDib(data, size, dib);
}

// The DIB stretched 1:1 at (x, y) through a background palette of its own colours.
void DrawDibWithPalette(HDC hdc, const ResourceDib &dib, int x, int y, DWORD rop, HPALETTE palette)
{
    // TRUE selects the palette as a background one, so drawing does not take over the system
    // colours. The former palette is remembered because the caller deletes its own, which must be
    // out of the context by then.
    HPALETTE previous = palette ? SelectPalette(hdc, palette, TRUE) : NULL;
    if (palette)
        RealizePalette(hdc);
    SetStretchBltMode(hdc, COLORONCOLOR);
    // A negative DIB height means the rows are stored top-down. The stretch needs the plain row
    // count: -80 and 80 both give 80.
    LONG h = dib.height < 0 ? -dib.height : dib.height;
    StretchDIBits(hdc, x, y, dib.width, h, 0, 0, dib.width, h, dib.bits, dib.info, DIB_RGB_COLORS, rop);
    if (previous) {
        SelectPalette(hdc, previous, TRUE);
        RealizePalette(hdc);
    }
}

}  // namespace

// On success the palette of the image is returned and belongs to the caller, who must delete it
// after the last copy to the screen. With a null argument or an unloadable picture, nothing is
// drawn and the result is NULL.
HPALETTE DrawQualityPicture(HDC hdc, const OEMDEV *settings, int xCentre, int yCentre)
{
    if (!hdc || !settings)
        return NULL;
    UINT imageId, maskId;
    GetQualityPictureIds(settings->nColorMode, settings->nColorMatch, &imageId, &maskId);
    ResourceDib image, mask;
    // Both halves are loaded before either is drawn, so a missing image never leaves a bare mask
    // behind.
    if (!LoadResourceDib(imageId, &image) || !LoadResourceDib(maskId, &mask))
        return NULL;
    LONG h = image.height < 0 ? -image.height : image.height;
    // Mask and image share this corner, worked out from the image alone. A width of 120 centred on
    // 100 starts at 40.
    int x = xCentre - image.width / 2, y = yCentre - h / 2;

    HPALETTE maskPalette = CreateDibPalette(mask.info);
    // The mask is ANDed first, then the image XORed. Where the mask is black, FF AND 00 gives 00,
    // and XOR 5A gives 5A, the image's colour. Where the mask is white and the image black, the
    // ground stays.
    DrawDibWithPalette(hdc, mask, x, y, SRCAND, maskPalette);
    if (maskPalette)
        DeleteObject(maskPalette);
    HPALETTE imagePalette = CreateDibPalette(image.info);
    DrawDibWithPalette(hdc, image, x, y, SRCINVERT, imagePalette);
    return imagePalette;
}

void DrawTwoColorIndicator(HDC hdc, const RECT *prc, const OEMDEV *settings)
{
    UINT imageId, maskId;
    if (!hdc || !prc || !GetTwoColorIndicatorIds(settings, &imageId, &maskId))
        return;
    ResourceDib reference;
    if (!LoadResourceDib(GetIndicatorReferenceImageId(settings->nColorMatch), &reference))
        return;
    // The reference picture is loaded for its height only, which places the indicator; it is not
    // drawn here.
    LONG h = reference.height < 0 ? -reference.height : reference.height;
    POINT at = GetTwoColorIndicatorOrigin(prc, h, settings->nColorMatch);
    DrawMaskedPair(hdc, imageId, maskId, at.x, at.y, 0, 0);
}

void DrawQualityView(HDC hdc, const RECT *prcItem, PageContext *context)
{
    const OEMDEV *settings = GetOEMDevPtr(context);
    if (!hdc || !prcItem || !settings)
        return;
    int w = prcItem->right - prcItem->left, h = prcItem->bottom - prcItem->top;
    if (w <= 0 || h <= 0)
        return;
    HDC memory = CreateCompatibleDC(hdc), scratch = CreateCompatibleDC(hdc);
    HBITMAP picture = CreateCompatibleBitmap(hdc, w, h), blank = CreateCompatibleBitmap(hdc, w, h);
    // Any of the four may have failed, so those that exist are released one by one before giving
    // up.
    if (!memory || !scratch || !picture || !blank) {
        if (memory)
            DeleteDC(memory);
        if (scratch)
            DeleteDC(scratch);
        if (picture)
            DeleteObject(picture);
        if (blank)
            DeleteObject(blank);
        return;
    }
    HGDIOBJ oldPicture = SelectObject(memory, picture);
    // A white ground, painted in the second context and copied over.
    HGDIOBJ oldBlank = SelectObject(scratch, blank);
    HGDIOBJ oldBrush = SelectObject(scratch, GetStockObject(WHITE_BRUSH));
    PatBlt(scratch, prcItem->left, prcItem->top, w, h, PATCOPY);
    BitBlt(memory, 0, 0, w, h, scratch, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old objects go back
    // first.
    SelectObject(scratch, oldBrush);
    SelectObject(scratch, oldBlank);
    DeleteObject(blank);
    DeleteDC(scratch);

    DrawSunkenFrame(memory, prcItem);
    HPALETTE palette = DrawQualityPicture(memory, settings, prcItem->left + w / 2, prcItem->top + h / 2);
    DrawTwoColorIndicator(memory, prcItem, settings);
    // The frame is drawn again so that its lines lie over the picture and the indicator.
    DrawSunkenFrame(memory, prcItem);

    HPALETTE previous = NULL;
    if (palette) {
        // The palette is realized in the target before the copy, so that a palette display shows
        // the picture in its own colours. It is selected out again before it is deleted below.
        previous = SelectPalette(hdc, palette, FALSE);
        if (previous)
            RealizePalette(hdc);
    }
    BitBlt(hdc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPicture);
    DeleteObject(picture);
    DeleteDC(memory);
    if (previous) {
        SelectPalette(hdc, previous, TRUE);
        RealizePalette(hdc);
    }
    if (palette)
        DeleteObject(palette);
}
