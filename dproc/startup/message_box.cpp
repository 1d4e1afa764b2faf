// Message boxes of the user-interface library, composed from the MessageStr table.
#include "message_box.h"

#include <string.h>
#include "message_table.h"
#include "ui_startup.h"

#define MESSAGE_OUT_UNITS 1024   // the most wsprintfW writes

// The pair and its replacement are both two units long, so the text keeps its length and can be
// rewritten in place. A null text ends the loop at once.
static void ReplaceNewlineEscapes(LPWSTR text, WCHAR first, WCHAR second)
{
    for (int i = 0; text && text[i]; i++)
        if (text[i] == L'\\' && text[i + 1] == L'n') {
            text[i] = first;
            // Stepping i here keeps the unit just written from being scanned again as the start of
            // another pair.
            text[++i] = second;
        }
}

void ConvertNewlineEscapes(LPWSTR text)
{
    ReplaceNewlineEscapes(text, L' ', L'\n');
}

void ConvertHintEscapes(LPWSTR text)
{
    ReplaceNewlineEscapes(text, L'\r', L'\n');
}

void GetMessageTableText(MessageTableId table, int slot, LPWSTR buffer, DWORD count)
{
    if (!buffer || count == 0)
        return;
    // Clearing comes before the slot and table checks, so each failure below leaves an empty text
    // in the buffer.
    memset(buffer, 0, count * sizeof(WCHAR));
    HGLOBAL block = (table >= 0 && table < MSGTBL_COUNT) ? g_hMessageTables[table] : NULL;
    if (slot < 0 || slot >= MESSAGE_SLOTS || !block)
        return;
    LPCWSTR texts = (LPCWSTR)GlobalLock(block);
    if (!texts)
        return;
    // The limit is the smaller of the buffer and the slot. With slots of 290 units, slot 2 starts
    // at unit 580 and a buffer of 1000 still takes at most 289 characters, never running on into
    // slot 3.
    lstrcpynW(buffer, texts + (size_t)slot * MESSAGE_SLOT_UNITS,
              (int)(count < MESSAGE_SLOT_UNITS ? count : MESSAGE_SLOT_UNITS));
    GlobalUnlock(block);
}

void GetMessageStrText(int slot, LPWSTR buffer, DWORD count)
{
    GetMessageTableText(MSGTBL_MESSAGE, slot, buffer, count);
    ConvertNewlineEscapes(buffer);
}

int ShowMessageStrBox(HWND owner, DWORD captionAt, DWORD textAt)
{
    HGLOBAL block = g_hMessageTables[MSGTBL_MESSAGE];
    const DWORD units = MESSAGE_SLOTS * MESSAGE_SLOT_UNITS;
    if (!block || captionAt >= units || textAt >= units)
        return 0;
    LPCWSTR table = (LPCWSTR)GlobalLock(block);
    if (!table)
        return 0;
    // Copies: a position need not be a slot's start, and nothing may run past the table.
    WCHAR caption[MESSAGE_SLOT_UNITS] = {}, text[MESSAGE_SLOT_UNITS] = {};
    // Close to the table's end the limit shrinks to what is left: at units - 10 at most 9
    // characters are copied, plus the terminator.
    lstrcpynW(caption, table + captionAt, (int)(units - captionAt < MESSAGE_SLOT_UNITS ? units - captionAt : MESSAGE_SLOT_UNITS));
    lstrcpynW(text, table + textAt, (int)(units - textAt < MESSAGE_SLOT_UNITS ? units - textAt : MESSAGE_SLOT_UNITS));
    // The copies are complete, so the block need not stay locked while the box waits for the user.
    GlobalUnlock(block);
    if (!caption[0] || !text[0])
        return 0;
    MessageBoxW(owner, text, caption, MB_ICONWARNING);
    return 1;
}

BOOL MessageFormatFits(LPCWSTR format, BOOL strings) { return MessageFormatFitsCount(format, strings, 2); }

// Walks each conversion as flags, width, precision, an optional l and the type. With most = 2,
// "%-5d of %u" passes and a third conversion fails; "%*d" fails because '*' is taken for the type.
BOOL MessageFormatFitsCount(LPCWSTR format, BOOL strings, int most)
{
    int conversions = 0;
    for (LPCWSTR p = format; p && *p; p++) {
        if (*p != L'%')
            continue;
        p++;
        if (*p == L'%')
            continue;
        while (*p == L'-' || *p == L'#' || *p == L'0' || *p == L' ' || *p == L'+')
            p++;
        while (*p >= L'0' && *p <= L'9')
            p++;
        if (*p == L'.') {
            p++;
            while (*p >= L'0' && *p <= L'9')
                p++;
        }
        bool wideMark = *p == L'l';
        if (wideMark)
            p++;
        // A '%' at the very end leaves p on the terminator, which is no valid type, so the
        // function returns before the loop could step past the string. For numbers "%ld" is
        // refused too.
        bool fits = strings ? *p == L's' : !wideMark && (*p == L'd' || *p == L'i' || *p == L'u' || *p == L'x' || *p == L'X');
        if (!fits || ++conversions > most)
            return FALSE;
    }
    return TRUE;
}

// The caption and the format of a box in two buffers of 290 characters, and room for the
// message; null when memory runs out.
struct MessageParts {
    LPWSTR caption, format, message;
};

// On FALSE some buffers may already be allocated; the caller must hand the parts to Abandon, which
// frees them.
static BOOL TakeParts(MessageParts *parts, int captionSlot, int textSlot, int extraSlot)
{
    parts->caption = (LPWSTR)LocalAlloc(LPTR, MESSAGE_SLOT_UNITS * sizeof(WCHAR));
    parts->format = (LPWSTR)LocalAlloc(LPTR, MESSAGE_SLOT_UNITS * sizeof(WCHAR));
    // wsprintfW takes no buffer size, so the room must cover the most it can write, plus one unit.
    parts->message = (LPWSTR)LocalAlloc(LPTR, (MESSAGE_OUT_UNITS + 1) * sizeof(WCHAR));
    if (!parts->caption || !parts->format || !parts->message)
        return FALSE;
    GetMessageStrText(captionSlot, parts->caption, MESSAGE_SLOT_UNITS);
    GetMessageStrText(textSlot, parts->format, MESSAGE_SLOT_UNITS);
    if (extraSlot > 0) {
        WCHAR extra[MESSAGE_SLOT_UNITS];
        GetMessageStrText(extraSlot, extra, MESSAGE_SLOT_UNITS);
        // The format holds at most 289 characters, so at least one unit remains for the terminator
        // and an overlong extra text is cut.
        int used = lstrlenW(parts->format);
        lstrcpynW(parts->format + used, extra, MESSAGE_SLOT_UNITS - used);
    }
    return TRUE;
}

static int ShowParts(MessageParts *parts, HWND owner, UINT type)
{
    int result = MessageBoxW(owner, parts->message, parts->caption, type);
    LocalFree(parts->caption);
    LocalFree(parts->format);
    LocalFree(parts->message);
    return result;
}

// Callers zero the parts before TakeParts, so a buffer that was not obtained is NULL, which
// LocalFree accepts.
static int Abandon(MessageParts *parts)
{
    LocalFree(parts->caption);
    LocalFree(parts->format);
    LocalFree(parts->message);
    return IDCANCEL;
}

int ShowMessageStrBoxNum(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type, INT32 number1, INT32 number2)
{
    MessageParts parts = {};
    if (!TakeParts(&parts, captionSlot, textSlot, extraSlot))
        return Abandon(&parts);
    // The format comes from the table, so it is checked before wsprintfW reads arguments by it. A
    // text with fewer than two conversions leaves the surplus argument unused.
    if (MessageFormatFits(parts.format, FALSE))
        wsprintfW(parts.message, parts.format, number1, number2);
    else
        lstrcpynW(parts.message, parts.format, MESSAGE_SLOT_UNITS);
    return ShowParts(&parts, owner, type);
}

int ShowMessageStrBoxStr(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type, LPCWSTR string1,
                         LPCWSTR string2)
{
    MessageParts parts = {};
    if (!TakeParts(&parts, captionSlot, textSlot, extraSlot))
        return Abandon(&parts);
    // Null strings are replaced by empty ones, so each "%s" has a string to read.
    if (MessageFormatFits(parts.format, TRUE))
        wsprintfW(parts.message, parts.format, string1 ? string1 : L"", string2 ? string2 : L"");
    else
        lstrcpynW(parts.message, parts.format, MESSAGE_SLOT_UNITS);
    return ShowParts(&parts, owner, type);
}
