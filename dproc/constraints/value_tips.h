// Tooltip texts that the constraint check attaches to single options of a combo box (why an
// option is unavailable): a list the check rebuilds on each run and the combo tips read.
#pragma once

#include <windows.h>

#define VALUE_TIP_UNITS 4097

// One (combo control, option) pair with its text; newest first. One allocation of 8,218 bytes.
#pragma pack(push, 1)
typedef struct ValueTipNode {
    INT32 controlId;
    INT32 optionId;
    LPWSTR text;                       // points at buffer
    struct ValueTipNode *next;
    WCHAR buffer[VALUE_TIP_UNITS];
} ValueTipNode;
#pragma pack(pop)
static_assert(sizeof(void *) != 8 || sizeof(ValueTipNode) == 8218, "ValueTipNode layout");

extern ValueTipNode *g_pValueTips;

// The first node of the pair, or null.
ValueTipNode *FindValueTip(INT32 controlId, INT32 optionId);
// The node of the pair, created empty at the head of the list when there is none; null when
// memory runs out.
ValueTipNode *AddValueTip(INT32 controlId, INT32 optionId);
void FreeValueTips(void);
