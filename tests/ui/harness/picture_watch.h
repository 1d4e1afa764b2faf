// The pictures the driver's window code draws from the image library, watched through its imports
// (LoadBitmapW, BitBlt, StretchBlt, DrawIconEx, DeleteObject): each bitmap must be drawn whole (a
// strip one whole cell of it, a background tile cut only where its area ends) and inside the
// window or memory bitmap it is drawn on. A test reads the faults seen and where each picture went.
//     ui::WatchPictures();
//     ... open the dialog, let it paint ...
//     for (const std::string &f : ui::TakePictureFaults()) ADD_FAILURE() << f;
#pragma once

#include <windows.h>
#include <string>
#include <vector>

namespace ui {

struct DrawnPicture {
    UINT id;       // the library bitmap's id
    RECT at;       // where it was drawn, in its target's device coordinates
    HWND window;   // the window drawn on; NULL for a memory bitmap (a picture composed first)
    SIZE target;   // the size of that window's client area or of that memory bitmap
};

// A text the driver's window code drew with ExtTextOutW: where (its extent at its origin, in its
// target's device coordinates) and in which colour.
struct DrawnText {
    std::string text;
    RECT at;
    HWND window;
    SIZE target;
    COLORREF colour;
};

// Starts watching the driver's modules (loaded now or later); the watch lasts for the process.
void WatchPictures();
// The faults seen since the last call, one line each ("picture 198 cut: 17 x 16 of its 21 x 22
// drawn on window 2220"), forgotten then.
std::vector<std::string> TakePictureFaults();
// The library pictures drawn since the last call, in order, forgotten then.
std::vector<DrawnPicture> TakeDrawnPictures();
// The texts drawn since the last call, in order, forgotten then.
std::vector<DrawnText> TakeDrawnTexts();
// The pictures `which` picks that lie over a text of the colour, one line each. A picture drawn
// on a memory bitmap other than the text's (a picture composed larger and then drawn stretched
// into the text's target, `inset` pixels in from each side) is mapped into the text's target
// first.
std::vector<std::string> PicturesOverTexts(const std::vector<DrawnPicture> &pictures, const std::vector<DrawnText> &texts,
                                           bool (*which)(UINT id), COLORREF colour, int inset);

}  // namespace ui
