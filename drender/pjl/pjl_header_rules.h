// The state of one PJL job header while its entries' options are chosen, and the option helpers
// and rule lookups that the rule files share.
#pragma once

#include <windows.h>
#include <string_view>
#include <unordered_map>
#include "pjl/pjl_job_header.h"

struct PjlHeaderState
{
    PjlResolveContext ctx;
    const OEMDEV *oem;
    const PjlCommandOption *colorRow;   // options of the job's "ColorSettingCommand" row, or null
    BOOL v1;                            // the model's PJL command version is 1
};

// Chooses and writes the options of one start-table entry.
typedef void (*PjlHeaderRule)(PjlHeaderState &h, const PjlCommandEntry *e);

struct PjlHeaderRuleRow
{
    const char *entry;
    PjlHeaderRule fn;
};

// Expands the entry's option with that name (nothing when the entry has none).
void PjlOpt(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR option);
// The option named by the entry's name with a suffix, or by its part before the first '_'.
void PjlOptSuffix(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR suffix);
void PjlOptPrefixSuffix(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR suffix);
// The option the job's colour row names for this entry; FALSE without a colour row.
BOOL PjlOptColorRow(PjlHeaderState &h, const PjlCommandEntry *e);

// A rule table's rows indexed by entry name, once: every job header looks up each entry of the
// command table among the rules.
class PjlHeaderRuleIndex
{
public:
    PjlHeaderRuleIndex(const PjlHeaderRuleRow *rows, size_t count);
    // The rule of the first row named exactly `entry`, or null.
    PjlHeaderRule Find(LPCSTR entry) const;

private:
    std::unordered_map<std::string_view, PjlHeaderRule> byName_;
};
// The rule of an entry among the colour entries, and among the stamp, copy-protection and
// authentication entries; null when the entry is not one of them.
PjlHeaderRule FindColorRule(LPCSTR entry);
PjlHeaderRule FindStampRule(LPCSTR entry);
