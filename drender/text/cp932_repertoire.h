// Whether a UTF-16 unit lies in the code-page 932 repertoire of the printer's Japanese fonts,
// the check made before a text run is printed with a Japanese device font.
#pragma once

#include <windows.h>

// 1 when the unit is in the repertoire, 0 when not. Stateless; allocates nothing.
int IsCp932Char(WCHAR unit);
// The same answer for units below U+8000; IsCp932Char's helper, answering 1 from U+8000 up.
int IsCp932CharLow(WCHAR unit);
