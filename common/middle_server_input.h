// The user's answers to the middle server's login form as the settings record keeps them (the
// MiddleServerInput area of OEMDEV): per form item its key, type and value texts, each value
// enciphered with the printer's stored-text cipher into a slot with its int16 stored length.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"

#define MS_INPUT_ITEMS 10
#define MS_DATE_PARTS 7        // year, month, day, hour, minute, offset hours, offset minutes

#pragma pack(push, 1)

typedef struct MiddleServerDateSlot {
    CHAR Text[17];
    BYTE Pad;
    BYTE Length[2];
} MiddleServerDateSlot;

typedef struct MiddleServerInputItem {
    CHAR Key[32];                     // the form item's key, plain
    BYTE Type;                        // the form item's type
    BYTE Pad33;
    union {
        struct {                      // types 1, 5, 9 and 10
            CHAR Text[401];
            BYTE Pad;
            BYTE Length[2];
        } Text;
        struct {                      // type 2 (decimal) and 3 ("1" or "0")
            CHAR Text[17];
            BYTE Pad;
            BYTE Length[2];
        } Short;
        struct {                      // type 4
            BYTE Kind;
            CHAR Year[17];
            BYTE YearLength[2];
            MiddleServerDateSlot Parts[MS_DATE_PARTS - 1];
        } Date;
        struct {                      // type 6: the chosen entry's key
            CHAR Key[33];
            BYTE Pad;
            BYTE Length[2];
        } Choice;
        BYTE Bytes[404];
    } Value;
} MiddleServerInputItem;

typedef struct MiddleServerInput {
    DWORD Stamp;                      // the middle-server stamp of the form the inputs belong to
    CHAR Name[32];                    // the form's name, at most 31 characters
    INT16 Count;                      // input items written
    MiddleServerInputItem Items[MS_INPUT_ITEMS];
    CHAR TrailingText[32];            // the form's trailing text (its first 32 bytes)
    BYTE Zero[2];
} MiddleServerInput;

#pragma pack(pop)

static_assert(sizeof(MiddleServerInputItem) == 438 && offsetof(MiddleServerInputItem, Value) == 34 &&
                  offsetof(MiddleServerInputItem, Value.Text.Length) == 436 &&
                  offsetof(MiddleServerInputItem, Value.Short.Length) == 52 &&
                  offsetof(MiddleServerInputItem, Value.Date.YearLength) == 52 &&
                  offsetof(MiddleServerInputItem, Value.Date.Parts[0]) == 54 &&
                  offsetof(MiddleServerInputItem, Value.Date.Parts[5].Length) == 172 &&
                  offsetof(MiddleServerInputItem, Value.Choice.Length) == 68,
              "MiddleServerInputItem layout");
static_assert(sizeof(MiddleServerInput) == sizeof(MiddleServerInputRec) && offsetof(MiddleServerInput, Count) == 36 &&
                  offsetof(MiddleServerInput, Items) == 38 && offsetof(MiddleServerInput, TrailingText) == 4418,
              "MiddleServerInput layout");
static_assert(offsetof(OEMDEV, MiddleServerInput) == 6012, "MiddleServerInput in the settings record");

inline MiddleServerInput *MiddleServerInputOf(OEMDEV *oem) { return (MiddleServerInput *)&oem->MiddleServerInput; }
