// The texts a user types for the job's authentication and its held release: each with the
// keyword of the input rule the description may give it and the length its dialog allows where
// that rule gives none. The dialogs limit their edits by this table; the job's checks and the
// settings installer hold what enters without a dialog to the same lengths.
#pragma once

#include <windows.h>

enum TypedText : int {
    TT_USER_NAME,        // the user authentication dialog
    TT_USER_PASS,
    TT_DEPT_NAME,
    TT_DEPT_PASS,
    TT_TREE_DOMAIN,      // the authentication server dialog
    TT_EXPENSE_CODE,
    TT_EXPENSE_PASS,
    TT_SECURE_ID,        // the held job's dialog
    TT_SECURE_PASS,
    TT_BOX_FILE,
    TT_BOX_NUMBER,
    TT_ACCESS_NUMBER,    // the Initialize page
    TT_EMAIL,            // the e-mail notification dialog (ANSI bytes)
    TT_COUNT
};

struct TypedTextRow {
    const char *rule;   // the input rule's keyword
    int limit;          // characters (bytes for an ANSI field) the dialog takes without a rule
};

inline constexpr TypedTextRow g_TypedTexts[] = {
    {"RecipientUserName", 80},   {"RecipientPassword", 64},   {"DepartmentName", 8},
    {"DepartmentPassword", 8},   {"TreeDomainName", 80},      {"ExpenseCode", 8},
    {"ExpenseCodePassword", 8},  {"SecurePrintId", 16},       {"SecPassword", 16},
    {"BoxFileName", 30},         {"BoxNum", 16},              {"AccessNumber", 4},
    {"EmailAddress", 128},
};

static_assert(sizeof g_TypedTexts / sizeof *g_TypedTexts == TT_COUNT, "a row for each typed text");

constexpr const char *TypedTextRule(TypedText text) { return g_TypedTexts[text].rule; }
constexpr int TypedTextLimit(TypedText text) { return g_TypedTexts[text].limit; }

// A dialog's edit control and the text it takes.
struct TypedEdit {
    int id;
    TypedText text;
};

// The length the edit `id` of a dialog's list takes where its input rule gives none; 0 for an
// edit not listed.
template <size_t N>
int TypedEditLimit(const TypedEdit (&edits)[N], int id)
{
    for (const TypedEdit &edit : edits)
        if (edit.id == id)
            return TypedTextLimit(edit.text);
    return 0;
}

// The Initialize page's access number: four digits from 0002 to 9999.
#define ACCESS_NUMBER_MIN 2
#define ACCESS_NUMBER_MAX 9999

enum AccessNumberFault : BYTE { ANF_NONE, ANF_CHARACTERS, ANF_LENGTH, ANF_RANGE };

// What is wrong with a typed access number (a character other than a digit first, then its
// length, then its value); ANF_NONE for a number the page takes and for an empty text.
AccessNumberFault CheckAccessNumber(LPCWSTR text);
AccessNumberFault CheckAccessNumberA(LPCSTR text);
