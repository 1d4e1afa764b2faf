// Texts of the MessageStr table and the message boxes composed from them.
#pragma once

#include <windows.h>
#include "message_table.h"

// Each backslash-n pair of a stored text becomes a blank and a line feed (tooltips and message
// boxes) or CR LF (the hint area's edit field), in place.
void ConvertNewlineEscapes(LPWSTR text);
void ConvertHintEscapes(LPWSTR text);
// At most count - 1 characters of slot `slot` of a message table as stored (buffer cleared
// first); empty for a slot outside the table or a table that is missing.
void GetMessageTableText(MessageTableId table, int slot, LPWSTR buffer, DWORD count);

// At most count - 1 characters of MessageStr slot `slot` (buffer cleared first), each
// backslash-n pair turned into a blank and a line feed. Nothing for a null buffer or count 0;
// an empty text for a slot beyond the table or without a table.
void GetMessageStrText(int slot, LPWSTR buffer, DWORD count);

// A warning box with the text of unit position `textAt` and the caption of `captionAt` of the
// MessageStr table (slot x 290); 0, showing nothing, when either is empty.
int ShowMessageStrBox(HWND owner, DWORD captionAt, DWORD textAt);

// A box whose caption is the caption slot's text and whose message is the text slot's text (the
// extra slot's text appended when extraSlot > 0) filled with two numbers or two strings. A text
// whose conversions do not fit its two arguments is shown as it stands. The MessageBoxW result;
// IDCANCEL when memory runs out.
int ShowMessageStrBoxNum(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type, INT32 number1,
                         INT32 number2);
int ShowMessageStrBoxStr(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type, LPCWSTR string1,
                         LPCWSTR string2);

// TRUE when every conversion of `format` takes one of the two arguments of that kind: at most
// two, each a number conversion (d, i, u, x, X) or, for strings, a wide string (s, ls), with
// flags, a width and a precision but no '*'; "%%" is a plain percent sign.
BOOL MessageFormatFits(LPCWSTR format, BOOL strings);
// The same for at most `most` arguments.
BOOL MessageFormatFitsCount(LPCWSTR format, BOOL strings, int most);
