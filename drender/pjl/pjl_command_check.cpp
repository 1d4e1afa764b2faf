// The whole-file check of the command data file. The container's sections, counts and indexes
// are measured by the data-file reader; this file follows what the command tables, the version
// line and the value encryption read from them: command records, option chains, texts and their
// stated lengths, and the PJL that the header and trailer texts write.
#include "pjl/pjl_command_check.h"

#include <string.h>
#include <vector>

#include "entered_text.h"
#include "pjl/pjl_command_data.h"
#include "pjl/pjl_template.h"

namespace {

const char kUel[] = "\x1B%-12345X";
const DWORD kUelLen = sizeof kUel - 1;
const DWORD kKeyValueRecord = 64;   // {char key[32]; char value[32]}
const DWORD kKeyValueHead = 12;     // {count; not read; first record}

// The sections whose texts are PJL commands (the job header's and the trailer's), and the one
// whose texts are BeginPage values.
const char *const kCommandSections[2] = {"PJL_StartCommand", "PJL_EndCommand"};
const char kBeginPage[] = "BeginPage";

DWORD GetU32(const BYTE *p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

BOOL ReadWhole(PddFile *file, DWORD offset, DWORD size, BYTE *dest)
{
    return offset != 0 && PddRead(file, dest, size, offset) == (int)size;
}

bool IsNameChar(BYTE c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '+';
}

// Entry and option names are keywords: ASCII word characters up to the terminator (a name that
// fills its 32-byte field has none).
BOOL IsKeyword(const BYTE *name)
{
    DWORD n = 0;
    while (n < 32 && name[n] && IsNameChar(name[n]))
        n++;
    return n > 0 && (n == 32 || name[n] == '\0');
}

bool IsLetter(BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The len characters at p are the upper-case word w, in any case.
bool IsWord(const char *p, DWORD len, const char *w)
{
    if (strlen(w) != len)
        return false;
    for (DWORD i = 0; i < len; i++)
        if ((p[i] & ~0x20) != w[i])
            return false;
    return true;
}

// The command words of PJL that a job may carry.
bool IsPjlCommandWord(const char *p, DWORD len)
{
    static const char *const kWords[] = {
        "COMMENT", "DEFAULT", "DINQUIRE", "ECHO", "ENTER", "EOJ",   "INFO",  "INITIALIZE", "INQUIRE",
        "JOB",     "OPMSG",   "RDYMSG",   "RESET", "SET",  "STMSG", "USTATUS", "USTATUSOFF",
    };
    for (const char *w : kWords)
        if (IsWord(p, len, w))
            return true;
    return false;
}

// No control character and no DEL: what a PJL line may hold between "@PJL" and its end.
BOOL IsLineText(const char *p, DWORD len)
{
    for (DWORD i = 0; i < len; i++)
        if (IsControlByte((BYTE)p[i]))
            return FALSE;
    return TRUE;
}

// One line without its line end: [UEL] "@PJL" [" " WORD [form]].
BOOL IsPjlLine(const char *p, DWORD len)
{
    if (len >= kUelLen && memcmp(p, kUel, kUelLen) == 0) {
        p += kUelLen;
        len -= kUelLen;
    }
    if (len < 4 || memcmp(p, "@PJL", 4) != 0)
        return FALSE;
    p += 4;
    len -= 4;
    if (len == 0)
        return TRUE;
    if (*p != ' ')
        return FALSE;
    DWORD w = 1;
    while (w < len && IsLetter((BYTE)p[w]))
        w++;
    if (!IsPjlCommandWord(p + 1, w - 1) || !IsLineText(p + w, len - w))
        return FALSE;
    bool set = IsWord(p + 1, w - 1, "SET") || IsWord(p + 1, w - 1, "DEFAULT");
    bool enter = IsWord(p + 1, w - 1, "ENTER");
    if (!set && !enter)
        return w == len || p[w] == ' ';
    // SET and DEFAULT: a space, a variable name, '=' and the value; ENTER: LANGUAGE=name.
    if (w == len || p[w] != ' ')
        return FALSE;
    DWORD n = ++w;
    while (n < len && IsNameChar((BYTE)p[n]))
        n++;
    if (n == w || (enter && !IsWord(p + w, n - w, "LANGUAGE")))
        return FALSE;
    while (n < len && p[n] == ' ')
        n++;
    if (n == len || p[n] != '=')
        return FALSE;
    if (!enter)
        return TRUE;
    DWORD v = ++n;
    while (n < len && IsNameChar((BYTE)p[n]))
        n++;
    return n > v && n == len;
}

// The raw option text: printable ASCII (line ends and escape characters are written escaped).
BOOL IsTemplateLanguage(const char *text)
{
    for (const char *c = text; *c; c++)
        if ((BYTE)*c < 0x20 || (BYTE)*c > 0x7E)
            return FALSE;
    return TRUE;
}

// One option text, read whole: its stated length (terminator included) holds it exactly.
BOOL ReadText(PddFile *file, DWORD offset, DWORD length, std::vector<char> *text)
{
    text->assign(1, '\0');
    // No text at all (length and offset 0) is an empty text.
    if (length == 0)
        return offset == 0;
    if (!PddSpanInFile(file, offset, 1, length))
        return FALSE;
    text->assign(length, '\0');
    return PddRead(file, text->data(), length, offset) == (int)length && (*text)[length - 1] == '\0' &&
           strlen(text->data()) == length - 1;
}

// A chain of `count` records from `first`, each link but the last leading on, the last 0.
// `each` is asked about every record's bytes.
template <typename Each>
BOOL ChainWhole(PddFile *file, DWORD first, DWORD count, DWORD size, DWORD nextAt, Each each)
{
    // More records than fit in the file: the chain must run in a circle somewhere.
    if (count != 0 && PddBoundCount(file, 0, count, size) != count)
        return FALSE;
    std::vector<BYTE> record(size);
    DWORD at = first;
    for (DWORD i = 0; i < count; i++) {
        if (!ReadWhole(file, at, size, record.data()) || !each(record.data()))
            return FALSE;
        at = GetU32(record.data() + nextAt);
        if ((at == 0) != (i + 1 == count))
            return FALSE;
    }
    return count != 0 || first == 0;
}

// A command section: each indexed command record, its option chain and texts; `commands`: the
// texts are PJL command templates.
BOOL CommandSectionWhole(PddFile *file, bool commands, DWORD count, DWORD index)
{
    if (count > PJL_COMMAND_INDEX_MAX)
        return FALSE;
    for (DWORD i = 0; i < count; i++) {
        BYTE offset[4], record[PJL_COMMAND_RECORD_SIZE];
        if (!ReadWhole(file, index + 4 * i, sizeof offset, offset) ||
            !ReadWhole(file, GetU32(offset), sizeof record, record) || !IsKeyword(record))
            return FALSE;
        std::vector<char> text;
        BOOL whole = ChainWhole(file, GetU32(record + 36), GetU32(record + 32), PJL_OPTION_HEADER_SIZE, 40,
                                [&](const BYTE *option) {
                                    return IsKeyword(option) &&
                                           ReadText(file, GetU32(option + 36), GetU32(option + 32), &text) &&
                                           IsTemplateLanguage(text.data()) &&
                                           (!commands || PjlTemplateReadsAsCommands(text.data()));
                                });
        if (!whole)
            return FALSE;
    }
    return TRUE;
}

// The version line's text records, as the user-interface library walks them.
BOOL VersionSectionWhole(PddFile *file, DWORD section, DWORD count)
{
    BYTE header[PDD_SHORT_HEADER_SIZE];
    if (!ReadWhole(file, section, sizeof header, header))
        return FALSE;
    return ChainWhole(file, GetU32(header + 32), count, sizeof(PddTextRecord), offsetof(PddTextRecord, dwNext),
                      [&](const BYTE *r) {
                          DWORD key = GetU32(r), value = GetU32(r + 4), display = GetU32(r + 8);
                          return (!key || PddAnsiTextInFile(file, key)) && (!value || PddAnsiTextInFile(file, value)) &&
                                 (!display || PddWideTextInFile(file, display));
                      });
}

// Key-value rows behind the table head that the first index entry names.
BOOL KeyValueSectionWhole(PddFile *file, DWORD count, DWORD index)
{
    if (count == 0)
        return TRUE;
    BYTE at[4], head[kKeyValueHead];
    if (!ReadWhole(file, index, sizeof at, at) || !ReadWhole(file, GetU32(at), sizeof head, head))
        return FALSE;
    INT32 rows = (INT32)GetU32(head);
    return rows >= 0 && PddSpanInFile(file, GetU32(head + 8), (DWORD)rows, kKeyValueRecord);
}

BOOL SectionWhole(PddFile *file, DWORD section, LPCSTR name, DWORD count, DWORD index, void *context)
{
    // Section names are keywords too; a name the reader looks for and does not find hides the
    // section, which the pairing of header and trailer below notices for those two.
    if (!IsKeyword((const BYTE *)name))
        return FALSE;
    bool commands = false;
    for (int k = 0; k < 2; k++)
        if (PddKeyEqual(name, kCommandSections[k]))
            commands = ((bool *)context)[k] = true;
    if (commands || PddKeyEqual(name, kBeginPage))
        return CommandSectionWhole(file, commands, count, index);
    if (PddKeyEqual(name, "Version"))
        return VersionSectionWhole(file, section, count);
    if (PddKeyEqual(name, "PJL_Encryption"))
        return KeyValueSectionWhole(file, count, index);
    return TRUE;
}

}  // namespace

BOOL PjlTemplateReadsAsCommands(LPCSTR pszText)
{
    if (pszText == nullptr)
        return FALSE;
    if (*pszText == '\0')
        return TRUE;
    // A quoted body is closed, and only "/OMIT" may follow it.
    LPCSTR pszClose = FindPjlTemplateClose(pszText);
    if (pszClose == nullptr ? *pszText == '"' : pszClose[1] != '\0' && strcmp(pszClose + 1, "/OMIT") != 0)
        return FALSE;
    std::vector<char> body(strlen(pszText) + 1);
    DWORD cb = UnquotePjlTemplate(pszText, body.data(), (DWORD)body.size());
    // Each line ends with a line feed (its CR before it optional); behind the last nothing,
    // or the universal exit that hands the printer back.
    const char *p = body.data(), *end = p + cb;
    while (const char *lf = (const char *)memchr(p, '\n', (size_t)(end - p))) {
        DWORD len = (DWORD)(lf - p);
        if (len > 0 && p[len - 1] == '\r')
            len--;
        if (!IsPjlLine(p, len))
            return FALSE;
        p = lf + 1;
    }
    DWORD rest = (DWORD)(end - p);
    return rest == 0 || (rest == kUelLen && memcmp(p, kUel, kUelLen) == 0);
}

BOOL PjlCommandDataWhole(PddFile *file)
{
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every job is framed by the header and the trailer: a file without either would give a job
    // without PJL job control, or half of it.
    bool found[2] = {false, false};
    if (!PddSectionsInFile(file, TRUE, SectionWhole, found) || !found[0] || !found[1]) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return TRUE;
}
