// The paper list a document can use, by index: the model's papers, the printer's custom papers
// and, when the device record allows it, the spooler's forms. Every lookup reads the custom
// papers and the forms again through the record's printer handle.
#pragma once

#include <windows.h>
#include "devmode.h"

// Number of entries of the list.
INT GetPaperCount(const OEMDEV *oem, const PrivateDevMode *priv);
// The paper code at an index; nPaperSize of the record for an index outside the list.
INT GetPaperCodeByIndex(const OEMDEV *oem, const PrivateDevMode *priv, INT index);
// The index of a paper code, or -1.
INT GetPaperIndexByCode(const OEMDEV *oem, const PrivateDevMode *priv, INT code);
// At most n - 1 characters of the paper's name and a NUL; the buffer is left as it is (FALSE)
// for an index outside the list.
BOOL GetPaperNameByIndex(const OEMDEV *oem, const PrivateDevMode *priv, INT index, LPWSTR buffer, INT n);
// Width and length in 0.1 mm; FALSE (the point unchanged) for an index outside the list.
BOOL GetPaperSizeByIndex(const OEMDEV *oem, const PrivateDevMode *priv, INT index, POINT *size);
