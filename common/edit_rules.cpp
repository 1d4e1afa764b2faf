// Loading the edit-field rules from their sections of the description data, and their lookup.
#include "edit_rules.h"

#include <string.h>

EditRuleKey EditRuleKeys[EDIT_RULE_KEYS + 1] = {
    // keyword              edit control
    {"Paper_Name", 1553, NULL},          {"UserPaper_Width", 1555, NULL},
    {"UserPaper_Length", 1559, NULL},    {"Copies", 1011, NULL},
    {"SecurePrintId", 1424, NULL},       {"SecPassword", 2027, NULL},
    {"BoxFileName", 1421, NULL},         {"BoxNum", 1419, NULL},
    {"BindShift_Front", 1362, NULL},     {"BindShift_Back", 1365, NULL},
    {"ImgShiftPrn_FrontH", 1258, NULL},  {"ImgShiftPrn_FrontV", 1269, NULL},
    {"ImgShiftPrn_BackH", 1265, NULL},   {"ImgShiftPrn_BackV", 1363, NULL},
    {"RecipientUserName", 1874, NULL},   {"RecipientPassword", 2028, NULL},
    {"DepartmentName", 1870, NULL},      {"DepartmentPassword", 2029, NULL},
    {"PerPageEditListName", 1626, NULL}, {"PerPageNumber", 1614, NULL},
    {"PerPageCaption", 1146, NULL},      {"WM_String", 1678, NULL},
    {"SaveEasy_Name", 1901, NULL},       {"SaveEasy_Comment", 1906, NULL},
    {"DestPrinterName", 1857, NULL},     {"EncryptionKey_op", 2188, NULL},
    {"Prof_FileName", 1543, NULL},       {"Prof_ProfName", 1545, NULL},
    {"OvlForm_FileName", 1572, NULL},    {"OvlForm_FormName", 1574, NULL},
    {"PBSpinWidth", 2319, NULL},         {"TABImageShiftValue", 2325, NULL},
    {"", 0, NULL},
};

static void FreeRule(EditRule *rule)
{
    if (!rule)
        return;
    for (EditCharSet &set : rule->charSets)
        if (set.pChars)
            LocalFree(set.pChars);
    LocalFree(rule);
}

// Where a section's data ends: its successor's header when that lies behind it, else the end
// of the file.
static DWORD SectionEnd(PddFile *file, DWORD section)
{
    DWORD end = section + PddBoundCount(file, section, 0xFFFFFFFFu - section, 1);
    PddSection header = {};
    if (PddRead(file, &header, sizeof header, section) == (int)sizeof header && header.dwNextSection > section &&
        header.dwNextSection < end)
        end = header.dwNextSection;
    return end;
}

// Reads what of [at, at + size) lies before `end`; the rest of the buffer is left as it is.
static void ReadInsideSection(PddFile *file, void *buffer, DWORD size, DWORD at, DWORD end)
{
    if (at < end)
        PddRead(file, buffer, end - at < size ? end - at : size, at);
}

// The rule of the section at `section`, or null when it is damaged or memory runs out. Parts
// missing from a short section read as zeros: nothing behind the section is taken for the rule.
static EditRule *ReadRule(PddFile *file, DWORD section)
{
    const DWORD end = SectionEnd(file, section);
    DWORD at = section + PDD_SECTION_BODY_AT;
    EditRule *rule = (EditRule *)LocalAlloc(LPTR, sizeof(EditRule));
    if (!rule || at > end)
        return FreeRule(rule), nullptr;
    BYTE fixed[EDIT_RULE_BODY_FIXED] = {};
    ReadInsideSection(file, fixed, sizeof fixed, at, end);
    memcpy(rule, fixed, sizeof fixed);
    at += sizeof fixed;
    for (EditCharSet &set : rule->charSets) {
        DWORD head[2] = {};
        // The characters must lie inside the section: a length from a damaged file would
        // otherwise ask for any amount of memory.
        if (at > end || end - at < sizeof head)
            return FreeRule(rule), nullptr;
        PddRead(file, head, sizeof head, at);
        at += sizeof head;
        if (head[1] > end - at)
            return FreeRule(rule), nullptr;
        set.nMode = (INT32)head[0];
        if (head[1]) {
            set.pChars = (BYTE *)LocalAlloc(LPTR, head[1]);
            if (!set.pChars || PddRead(file, set.pChars, head[1], at) != (int)head[1])
                return FreeRule(rule), nullptr;
            set.cbChars = head[1];
            at += head[1];
        }
    }
    INT32 tail[EDIT_RULE_BODY_TAIL / 4] = {};
    ReadInsideSection(file, tail, sizeof tail, at, end);
    memcpy(&rule->nCheckMode, tail, sizeof tail);
    return rule;
}

void LoadEditRules(PddFile *file)
{
    FreeEditRules();
    for (EditRuleKey *row = EditRuleKeys; row->editId; row++) {
        DWORD section = file ? PddFindSection(file, row->keyword) : 0;
        if (section)
            row->rule = ReadRule(file, section);
    }
}

void FreeEditRules(void)
{
    for (EditRuleKey *row = EditRuleKeys; row->editId; row++) {
        FreeRule(row->rule);
        row->rule = NULL;
    }
}

const EditRule *FindEditRule(INT32 editId)
{
    for (const EditRuleKey *row = EditRuleKeys; row->editId; row++)
        if (row->editId == editId)
            return row->rule;
    return NULL;
}
