// Expansion of PJL command templates: unquoting with escapes, placeholders through the
// variable resolver, "/OMIT", and a finished command that always fits the caller's buffer.
#include "pjl/pjl_template.h"

#include <string.h>

namespace {

const char kPlaceholder[] = "%s{";
const char kOmit[] = "/OMIT";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks the body of a template: writes at most cbDest bytes and returns how many, and sets
// *ppClose to the closing quote (null when the text ends first). The walk never steps over the
// text's terminator: a backslash at the very end is dropped.
DWORD WalkBody(LPCSTR pszText, LPSTR pDest, DWORD cbDest, LPCSTR *ppClose)
{
    LPCSTR p = pszText;
    if (*p == '"')
        p++;
    DWORD n = 0;
    *ppClose = nullptr;
    while (*p != '\0') {
        char c = *p;
        if (c == '"') {
            *ppClose = p;
            break;
        }
        if (c == '\\') {
            char e = p[1];
            if (e == '\0')
                break;
            int hi = -1, lo = -1;
            if (e == 'x' && (hi = HexDigit(p[2])) >= 0 && (lo = HexDigit(p[3])) >= 0) {
                c = (char)(hi * 16 + lo);
                p += 4;
            } else {
                // \x without two hex digits gives the 'x', like any other escaped character.
                c = e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                p += 2;
            }
        } else {
            p++;
        }
        if (n < cbDest)
            pDest[n++] = c;
    }
    return n;
}

// A value the template writes without quotes stands as one PJL word: a number (sign, digits,
// one decimal point) when it begins like one, else letters, digits, '_', '-' and '.'. A space,
// quote or other character would change what the line says.
BOOL IsPjlWord(LPCSTR value, DWORD cb)
{
    if (cb == 0)
        return TRUE;
    DWORD i = 0;
    BYTE first = (BYTE)value[0];
    if (first == '+' || first == '-' || (first >= '0' && first <= '9')) {
        if (first == '+' || first == '-')
            i++;
        BOOL digits = FALSE, point = FALSE;
        for (; i < cb; i++) {
            BYTE c = (BYTE)value[i];
            if (c >= '0' && c <= '9')
                digits = TRUE;
            else if (c == '.' && !point)
                point = TRUE;
            else
                return FALSE;
        }
        return digits;
    }
    for (; i < cb; i++) {
        BYTE c = (BYTE)value[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return FALSE;
    }
    return TRUE;
}

// Appends cb bytes and a terminator when both fit in what is left of the output.
BOOL Append(BYTE *pOut, DWORD cbOut, DWORD *pPos, const void *pData, DWORD cb)
{
    if (cb >= cbOut - *pPos)
        return FALSE;
    memcpy(pOut + *pPos, pData, cb);
    *pPos += cb;
    pOut[*pPos] = '\0';
    return TRUE;
}

// "/OMIT" counts when the first '/' behind the closing quote begins it.
BOOL IsOmitCommand(LPCSTR pszClose)
{
    if (pszClose == nullptr)
        return FALSE;
    LPCSTR pszSlash = strchr(pszClose + 1, '/');
    return pszSlash != nullptr && strncmp(pszSlash, kOmit, sizeof kOmit - 1) == 0;
}

// The template body and its placeholders, into the output; FALSE drops the command.
// *pfOmitted is set when an empty value dropped an omit-command.
BOOL ExpandBody(LPCSTR pszBody, BOOL fOmit, PjlVariableResolver pfnResolve, void *pContext, BYTE *pOut,
                DWORD cbOut, DWORD *pPos, BOOL *pfOmitted)
{
    LPCSTR text = pszBody;
    LPCSTR p = strchr(text, '%');
    // A '%' that does not begin a placeholder ends the scan: the rest is literal.
    while (p != nullptr && strncmp(p, kPlaceholder, sizeof kPlaceholder - 1) == 0) {
        if (!Append(pOut, cbOut, pPos, text, (DWORD)(p - text)))
            return FALSE;
        char value[PJL_VALUE_BUFFER_SIZE] = {};
        DWORD cbValue = 0, dwCipher = 0;
        if (pfnResolve == nullptr || !pfnResolve(pContext, p, value, sizeof value, &cbValue, &dwCipher) ||
            cbValue > sizeof value)
            return FALSE;
        // Emptiness is the value's length: an enciphered value may begin with a NUL byte.
        if (fOmit && cbValue == 0) {
            *pfOmitted = TRUE;
            return TRUE;
        }
        // A clear value outside quotes that is not one word is refused with its command (an
        // enciphered form goes whole where its template puts it: the device deciphers it).
        BOOL quoted = p > pszBody && p[-1] == '"';
        if (!quoted && dwCipher == 0 && !IsPjlWord(value, cbValue))
            return FALSE;
        if (!Append(pOut, cbOut, pPos, value, cbValue))
            return FALSE;
        LPCSTR pszBrace = strchr(p, '}');
        if (pszBrace == nullptr)
            return FALSE;
        text = pszBrace + 1;
        p = strchr(text, '%');
    }
    return Append(pOut, cbOut, pPos, text, (DWORD)strlen(text));
}

}  // namespace

DWORD UnquotePjlTemplate(LPCSTR pszText, LPSTR pDest, DWORD cbDest)
{
    if (pszText == nullptr || pDest == nullptr)
        return 0;
    LPCSTR pszClose;
    return WalkBody(pszText, pDest, cbDest, &pszClose);
}

LPCSTR FindPjlTemplateClose(LPCSTR pszText)
{
    LPCSTR pszClose = nullptr;
    if (pszText != nullptr)
        WalkBody(pszText, nullptr, 0, &pszClose);
    return pszClose;
}

BOOL ExpandPjlTemplate(LPCSTR pszText, PjlVariableResolver pfnResolve, void *pContext, BYTE *pOut,
                       DWORD cbOut, DWORD *pcbCommand)
{
    if (pcbCommand != nullptr)
        *pcbCommand = 0;
    if (pOut == nullptr || cbOut == 0 || pcbCommand == nullptr)
        return FALSE;
    pOut[0] = '\0';
    if (pszText == nullptr)
        return FALSE;
    if (*pszText == '\0')
        return TRUE;

    // The body keeps its terminator: it is searched as a string.
    char body[PJL_TEMPLATE_BUFFER_SIZE] = {};
    LPCSTR pszClose;
    WalkBody(pszText, body, sizeof body - 1, &pszClose);

    // The length is counted as the parts are appended, so that NUL bytes of an enciphered
    // value never shorten the command.
    DWORD pos = 0;
    BOOL fOmitted = FALSE;
    BOOL fExpanded = ExpandBody(body, IsOmitCommand(pszClose), pfnResolve, pContext, pOut, cbOut, &pos, &fOmitted);
    if (!fExpanded || fOmitted) {
        pOut[0] = '\0';
        return fExpanded;
    }
    *pcbCommand = pos;
    return TRUE;
}
