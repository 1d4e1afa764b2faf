// The list of option tooltips the constraint check builds for the combo tips.
#include "value_tips.h"

// Keeps at most one node per control and option pair in a global linked list. Adding searches
// first and reuses a match, so the text a caller gets back may already be filled; freeing leaves
// the list empty and ready for reuse.
ValueTipNode *g_pValueTips;

ValueTipNode *FindValueTip(INT32 controlId, INT32 optionId)
{
    for (ValueTipNode *node = g_pValueTips; node; node = node->next)
        if (node->controlId == controlId && node->optionId == optionId)
            return node;
    return NULL;
}

ValueTipNode *AddValueTip(INT32 controlId, INT32 optionId)
{
    ValueTipNode *node = FindValueTip(controlId, optionId);
    if (node)
        return node;
    node = (ValueTipNode *)LocalAlloc(LPTR, sizeof(ValueTipNode));
    if (!node)
        return NULL;
    node->controlId = controlId;
    node->optionId = optionId;
    // LPTR zeroed the buffer, so a new tip reads as an empty string.
    node->text = node->buffer;
    node->next = g_pValueTips;
    g_pValueTips = node;
    return node;
}

void FreeValueTips(void)
{
    while (g_pValueTips) {
        ValueTipNode *next = g_pValueTips->next;
        LocalFree(g_pValueTips);
        g_pValueTips = next;
    }
}
