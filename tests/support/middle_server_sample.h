// A middle-server form that fills the whole cache: ten items, one of each cached type, every
// text at its field's limit and every choice list full. The fuzz target's valid cache and the
// cache benchmark are made from it.
#pragma once

#include <string.h>

#include "middle_server_cache.h"

template <size_t F>
inline void FillSampleText(CHAR (&field)[F], char c)
{
    memset(field, c, F - 1);
    field[F - 1] = 0;
}

inline void FillSampleMiddleServerSetting(MiddleServerSetting *s)
{
    const BYTE types[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 8};
    FillSampleText(s->Name, 'n');
    s->ItemCount = 10;
    for (int i = 0; i < 10; i++) {
        MiddleServerItem &it = s->Items[i];
        it.Type = types[i];
        FillSampleText(it.Label, 'l');
        FillSampleText(it.Description, 'd');
        FillSampleText(it.Key, 'k');
        FillSampleText(it.ShortText, 's');
        FillSampleText(it.DefaultText, 't');
        it.NumberDefault = -12345;
        FillSampleText(it.YesNoFirst, 'y');
        FillSampleText(it.YesNoSecond, 'n');
        it.DateYear = 2026;
        for (auto &part : it.DateParts)
            FillSampleText(part, '1');
        FillSampleText(it.Note, 'o');
        FillSampleText(it.ChoiceDefaultKey, 'c');
        it.Choices.Count = MS_CHOICES_MAX;
        it.MultiCount = MS_CHOICES_MAX;
        it.MultiChoices.Count = MS_CHOICES_MAX;
        for (int k = 0; k < MS_CHOICES_MAX; k++) {
            FillSampleText(it.Choices.Entries[k].Key, 'a');
            FillSampleText(it.Choices.Entries[k].Text, 'b');
            FillSampleText(it.MultiNames[k], 'm');
            FillSampleText(it.MultiChoices.Entries[k].Key, 'e');
            FillSampleText(it.MultiChoices.Entries[k].Text, 'f');
        }
        FillSampleText(it.TextBlockA.DefaultText, 'x');
        FillSampleText(it.TextBlockB.ShortText, 'z');
    }
    FillSampleText(s->TrailingText, 'r');
}
