// PJL command templates: an option text of the command tables, quoted, with escapes and
// placeholders, expanded into one finished command in the caller's buffer.
#pragma once

#include <windows.h>

#define PJL_TEMPLATE_BUFFER_SIZE 512   // the unquoted body: at most 511 bytes and a NUL
#define PJL_VALUE_BUFFER_SIZE 512      // one placeholder's value
#define PJL_COMMAND_BUFFER_SIZE 1024   // one finished command: at most 1,023 bytes and a NUL

// Resolves the placeholder at the start of pszText (a '%'): its value into pValue (cbValue
// bytes, zeroed by the caller), the number of value bytes to write in *pcbValue (an enciphered
// value may hold NUL bytes) and the cipher kind in *pdwCipher. FALSE when the placeholder
// fails, which suppresses its whole command. pContext is passed through (the device state).
typedef BOOL (*PjlVariableResolver)(void *pContext, LPCSTR pszText, LPSTR pValue, DWORD cbValue,
                                    DWORD *pcbValue, DWORD *pdwCipher);

// Copies the body of a template into pDest: skips one leading double quote, stops at a NUL,
// at an unescaped double quote or when cbDest bytes are written, and resolves the escapes
// \" \\ \n \r \xHH (and \c for any other c). Writes no terminator; returns the bytes written.
DWORD UnquotePjlTemplate(LPCSTR pszText, LPSTR pDest, DWORD cbDest);
// The closing double quote of a template's body, or null when the text ends first.
LPCSTR FindPjlTemplateClose(LPCSTR pszText);

// Expands one option text into pOut (cbOut bytes; PJL_COMMAND_BUFFER_SIZE for a whole command)
// and sets *pcbCommand to the bytes to send, 0 when there is nothing to send. The command is
// NUL-terminated in pOut; nothing is ever written at or past pOut + cbOut.
// TRUE: the command is complete (or the text is empty, or "/OMIT" dropped it for an empty
// value). FALSE, with *pcbCommand 0: a null text, a failing placeholder, a placeholder without
// its closing brace, or a command that does not fit pOut; no part of it is to be sent.
BOOL ExpandPjlTemplate(LPCSTR pszText, PjlVariableResolver pfnResolve, void *pContext, BYTE *pOut,
                       DWORD cbOut, DWORD *pcbCommand);
