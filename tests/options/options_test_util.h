// Helpers of the option tests: guards for the process-wide state, and the sample model's
// sources read with the compiler's own parser.
#pragma once

#include <stdint.h>
#include <map>
#include <string>
#include <vector>
#include "device_option_defs.h"
#include "model_build.h"
#include "option_list.h"
#include "pdd_test_util.h"
#include "tray_keywords.h"
#include "zpdc.h"


// Restore the process-wide records a test changes.
struct TrayTableGuard {
    TrayKeywordRow saved[TRAY_KEYWORD_ROWS + 1];
    TrayTableGuard();
    ~TrayTableGuard();
};

// A model whose lists are freed with it; the tray table it read texts into is restored.
struct ListModel {
    TrayTableGuard trays;
    ModelInfo model = {};
    ~ListModel() { FreeOptionLists(&model); }
};
struct ProcessModelGuard {
    ModelInfo *saved;
    explicit ProcessModelGuard(ModelInfo *model) : saved(g_pModelInfo) { g_pModelInfo = model; }
    ~ProcessModelGuard() { g_pModelInfo = saved; }
};

// A compiled source text that includes the shapes of data/option_records.zps; "" on failure.
std::string CompileOptions(const std::string &body);

// One record of the sample sources: its field values by byte offset in the record.
struct SourceRecord {
    std::map<uint32_t, zpdc::Value> fields;
    std::string Text(uint32_t at) const;       // UTF-8; "" for none
    int64_t Number(uint32_t at) const;
};
// The records of a section of data/TQDRLAVD.zps in list order (empty when it has none).
std::vector<SourceRecord> SampleRecords(const char *section);
// The keyword of a section's default record, "" when it has none.
std::string SampleDefaultKey(const char *section);
// The range {minimum, maximum, default} of a section; false when it has none.
bool SampleRange(const char *section, int32_t out[3]);

// UTF-16 text of a fixed field as UTF-8.
std::string Name(const WCHAR *text);
