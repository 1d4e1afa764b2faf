// The pictures of the image library composed from a small drawing vocabulary (sheet, stack,
// arrow, staple, hole, fold line, tray, printer, person, lock, clock, box, stamp ...), one
// composition per meaning, drawn at the size of the table's row.
#pragma once

#include "canvas.h"
#include "image_table.h"

namespace resimg {

// Draws a Role::Picture row (strips cell by cell).
void DrawComposed(Canvas &c, const ImageSpec &s);
// Draws one image of a Role::Icon group at the canvas's size.
void DrawComposedIcon(Canvas &c, const ImageSpec &s);

}  // namespace resimg
