// What enters as text, read and shown one way everywhere: a whole number as a settings document
// holds one (the print command's options read theirs the same way), the characters no edit field
// takes and no message writes as they are, and a refused key as every message tells it.
#pragma once

#include <windows.h>

// A control character: below U+0020, DEL and U+0080 to U+009F. No edit field takes one, and a
// message shows one as \xNN: written as it is, it would break a line or act on a terminal.
inline BOOL IsControlCharacter(WCHAR c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A control character's byte in an ANSI, UTF-8 or PJL text, where only the ASCII ones stand for
// themselves (a byte from 0x80 is part of a character of the code page).
inline BOOL IsControlByte(BYTE b)
{
    return b < 0x80 && IsControlCharacter(b);
}

// The text as a message shows it, each control character written as \xNN ("\x1B"), into `out`
// of `cch` characters (cut before a character that does not fit, always terminated).
void ShowControlCharacters(LPCWSTR text, LPWSTR out, size_t cch);

enum WholeNumberFault : BYTE {
    WN_NONE,
    WN_NOT_NUMBER,   // anything but blanks, a sign and decimal digits
    WN_TOO_WIDE,     // more than any field holds: beyond 4294967295 either way
};
#define WHOLE_NUMBER_WIDEST 0xFFFFFFFFLL

// A whole decimal number as a settings document holds one: blanks (spaces and tabs) around it,
// an optional sign and decimal digits, nothing else ("010" is 10; "0x10", "1e3" and "5 5" are no
// numbers). WN_TOO_WIDE leaves in *value the widest number past the text's sign
// (+-WHOLE_NUMBER_WIDEST + 1), which every range refuses.
WholeNumberFault ReadWholeNumber(LPCWSTR text, INT64 *value);

// A refused key as every message tells it: "nCopies=0: outside the range 1 to 9999". The value is
// repeated only when it reads as a number (ReadWholeNumber, of at most 20 characters); a text
// never is, since it may be long, a password or a key: "szChapterPage: not a page list ...".
// `key` is written as given (a caller shows its control characters); `value` may be null.
void FormatKeyRefusal(LPCSTR key, LPCWSTR value, LPCSTR why, LPSTR out, DWORD cb);
