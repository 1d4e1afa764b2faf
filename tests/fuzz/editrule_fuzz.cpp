// Fuzz target: an edit-field rule section of any content in a description opened as the
// start-up opens it, the rules loaded, and the field's rule used as the dialogs and the settings
// import use it: characters filtered from a text, the text checked as an imported value, length
// cuts, the range label and the bounds of the range message. Checks besides the sanitizers: a
// filtered text has nothing left to filter, a check answers 0 or 1, texts end inside their
// buffers, and a good rule in the section behind the fuzzed one loads whatever that one holds.
//
// Input: byte 0 the field's row (bits 0-4), a good section behind (bit 5), reads from the disk
// instead of the whole-file buffer (bit 6, inputs of up to 1,024 bytes); byte 1 the rule's unit
// (low half) and the display unit (high half), each 0 to 5; byte 2 the caller's maximum length
// and the size of the bound texts' buffer; bytes 3-4 the length of the section body; the body;
// the rest a UTF-16 text.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "edit_rules.h"
#include "fuzz_support.h"
#include "pdd_reader.h"

namespace {

const DWORD kBodyAt = PDD_FIRST_SECTION + PDD_SECTION_BODY_AT;
const DWORD kTextMax = 2 * EDIT_TEXT_UNITS;   // beyond what a check reads

// The good rule of the section behind: class 102, 1 to 3 bytes, 0 to 999, no character sets.
std::vector<BYTE> GoodBody()
{
    std::vector<BYTE> body(EDIT_RULE_BODY_FIXED + 4 * 8 + EDIT_RULE_BODY_TAIL, 0);
    const INT32 fixed[] = {EDIT_CLASS_ANSI, 1, 3, 0, 999, 0};
    memcpy(&body[24], fixed, sizeof fixed);
    const INT32 tail[] = {EDIT_CHECK_NUMERIC, 610, 616, 617, 617, EDIT_CHECK_LENGTH, 610, 614, 615, 0};
    memcpy(&body[EDIT_RULE_BODY_FIXED + 4 * 8], tail, sizeof tail);
    return body;
}

void PutHeader(std::vector<BYTE> *file, DWORD at, const char *name, DWORD next)
{
    PddSection h = {};
    size_t cb = strlen(name);   // the name fills its field, without a NUL when it is that long
    memcpy(h.szName, name, cb < sizeof h.szName ? cb : sizeof h.szName);
    h.dwNextSection = next;
    memcpy(&(*file)[at], &h, sizeof h);
}

// A description of the fuzzed section and, when asked, a good one behind it.
std::vector<BYTE> Description(const EditRuleKey &row, const EditRuleKey *behind, const uint8_t *body, size_t cb)
{
    std::vector<BYTE> good = behind ? GoodBody() : std::vector<BYTE>();
    const DWORD second = kBodyAt + (DWORD)cb;
    std::vector<BYTE> file(second + (behind ? PDD_SECTION_BODY_AT + good.size() : 0), 0);
    PddFileHeader head = {1, (DWORD)file.size()};
    memcpy(&file[0], &head, sizeof head);
    PutHeader(&file, PDD_FIRST_SECTION, row.keyword, behind ? second : 0);
    if (cb)
        memcpy(&file[kBodyAt], body, cb);
    if (behind) {
        PutHeader(&file, second, behind->keyword, 0);
        memcpy(&file[second + PDD_SECTION_BODY_AT], good.data(), good.size());
    }
    return file;
}

// A text written into a buffer of `cch` units with a guard behind it: it ends inside.
void CheckBoundText(INT32 value, INT32 ruleUnit, INT32 displayUnit, EditBound bound, DWORD cch)
{
    WCHAR buffer[EDIT_BOUND_TEXT_UNITS + 8];
    for (WCHAR &c : buffer)
        c = 0x5A5A;
    FormatEditBoundText(value, ruleUnit, displayUnit, bound, buffer, cch);
    bool ended = false;
    for (DWORD i = 0; i < cch && !ended; i++)
        ended = buffer[i] == 0;
    for (DWORD i = cch; i < ARRAYSIZE(buffer); i++)
        if (buffer[i] != 0x5A5A)
            abort();
    if (!ended)
        abort();
}

EditRuleKey *Row(unsigned n) { return &EditRuleKeys[n % EDIT_RULE_KEYS]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char path[512];
    static WCHAR dosPath[MAX_PATH];
    if (!path[0])
        TqFuzzTempFile("editrule.zpd", path, sizeof path, dosPath, MAX_PATH);
    FuzzInput in = {data, size};
    const BYTE how = in.Byte(), units = in.Byte(), sizes = in.Byte();
    size_t bodyBytes = in.Byte();
    bodyBytes |= (size_t)in.Byte() << 8;
    const uint8_t *body = in.Take(bodyBytes, &bodyBytes);
    size_t textBytes = 0;
    const uint8_t *textIn = in.Take(kTextMax * sizeof(WCHAR), &textBytes);

    const EditRuleKey &row = *Row(how & 31);
    const EditRuleKey *behind = (how & 32) ? Row((how & 31) + 1) : NULL;
    std::vector<BYTE> bytes = Description(row, behind, body, bodyBytes);
    if (!TqFuzzWriteFile(path, bytes.data(), bytes.size()))
        return 0;
    PddFile *file = PddOpen(dosPath);
    if (!file)
        return 0;
    if ((how & 64) && size <= 1024 && file->pBuffer) {
        HeapFree(GetProcessHeap(), 0, file->pBuffer);
        file->pBuffer = NULL;
        file->dwSize = 0;
    }
    LoadEditRules(file);
    PddClose(file);

    if (behind) {
        const EditRule *good = FindEditRule(behind->editId);
        if (!good || good->nInputClass != EDIT_CLASS_ANSI || good->nMaxLength != 3 || good->nMaxValue != 999 ||
            good->charSets[EDIT_DIGITS].pChars || good->nLengthFormat != 615)
            abort();
    }
    const EditRule *rule = FindEditRule(row.editId);
    if (rule != row.rule)
        abort();

    std::vector<WCHAR> text(textBytes / sizeof(WCHAR) + 1, 0);
    if (textBytes >= sizeof(WCHAR))
        memcpy(text.data(), textIn, textBytes / sizeof(WCHAR) * sizeof(WCHAR));
    const int maxLength = sizes;
    int imported = CheckImportedValue(row.keyword, text.data(), maxLength);
    if (imported != 0 && imported != 1)
        abort();
    std::vector<WCHAR> filtered = text;
    DWORD removed = FilterEditChars(rule, filtered.data());
    if (rule && (FilterEditChars(rule, filtered.data()) != 0 || (DWORD)lstrlenW(filtered.data()) + removed !=
                                                                     (DWORD)lstrlenW(text.data())))
        abort();

    const INT32 ruleUnit = (units & 15) % 6, displayUnit = (units >> 4) % 6;
    INT32 minLength = 0, maxAllowed = 0;
    INT32 cls = EditLengthLimits(rule, maxLength, &minLength, &maxAllowed);
    std::vector<WCHAR> cut = text;
    if (cls == EDIT_CLASS_ANSI)
        CutEditAnsiBytes(cut.data(), maxAllowed < 0 ? 0 : (DWORD)maxAllowed);
    else
        CutEditChars(cut.data(), maxAllowed < 0 ? 0 : (DWORD)maxAllowed);
    if (rule) {
        IsInEditRange(text.data(), ruleUnit, displayUnit, rule->nMinValue, rule->nMaxValue);
        EditRangeLabel label;
        BuildEditRangeLabel(rule, ruleUnit, displayUnit, &label);
        if (lstrlenW(label.text) >= (int)ARRAYSIZE(label.text))
            abort();
        const DWORD cch = sizes % EDIT_BOUND_TEXT_UNITS + 1;
        CheckBoundText(rule->nMinValue, ruleUnit, displayUnit, EDIT_BOUND_MIN, cch);
        CheckBoundText(rule->nMaxValue, ruleUnit, displayUnit, EDIT_BOUND_MAX, EDIT_BOUND_TEXT_UNITS);
        CheckBoundText(rule->nReserved, ruleUnit, displayUnit, EDIT_BOUND_NEAREST, cch);
    }
    FreeEditRules();
    return 0;
}

namespace {

// A seed of the row's rule body, with the good section behind it or not, and a text.
bool PutRuleSeed(unsigned rowIndex, bool behind, const BYTE *body, DWORD cb, const WCHAR *text)
{
    std::vector<uint8_t> seed = {(uint8_t)(rowIndex | (behind ? 32 : 0)), (uint8_t)(EDIT_UNIT_TENTH_MM | (rowIndex % 5) << 4),
                                 (uint8_t)(8 + rowIndex * 3), (uint8_t)cb, (uint8_t)(cb >> 8)};
    seed.insert(seed.end(), body, body + cb);
    seed.insert(seed.end(), (const uint8_t *)text, (const uint8_t *)(text + lstrlenW(text)));
    char name[96];
    snprintf(name, sizeof name, "%.64s%s.rule", Row(rowIndex)->keyword, behind ? "-behind" : "");
    return TqFuzzPutSeed(name, seed.data(), seed.size());
}

}  // namespace

// The rule sections of the sample description (the edit rules' source and the option ranges
// that carry a field's rule), each with a text of letters, digits, signs and double-byte
// characters.
bool TqFuzzWriteSeeds()
{
    WCHAR zpd[MAX_PATH];
    TqFuzzDriverFile("TQDRLAVD.ZPD", zpd, MAX_PATH);
    PddFile *file = PddOpen(zpd);
    if (!file || !file->pBuffer)
        return false;
    static const WCHAR *const kTexts[] = {L"Ab12.-\\/:*\x30a2\x30a4", L"-500", L"12.5", L"\x5c71\x7530 \x592a\x90ce<>"};
    int rules = 0;
    bool ok = true;
    for (unsigned i = 0; i < EDIT_RULE_KEYS && ok; i++) {
        DWORD section = PddFindSection(file, Row(i)->keyword);
        if (!section)
            continue;
        PddSection header = {};
        PddReadSectionHeader(file, section, &header);
        DWORD end = header.dwNextSection > section && header.dwNextSection < file->dwSize ? header.dwNextSection
                                                                                          : file->dwSize;
        DWORD at = section + PDD_SECTION_BODY_AT;
        if (at > end)
            continue;
        rules++;
        ok = PutRuleSeed(i, i % 3 == 0, file->pBuffer + at, end - at, kTexts[i % ARRAYSIZE(kTexts)]);
    }
    PddClose(file);
    return ok && rules == EDIT_RULE_KEYS;
}
