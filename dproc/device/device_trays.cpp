// The media loaded in the device's input trays into the tray entries of the sheet's DeviceOption:
// each answer matched, without regard to case, to the model's media-type lists.
#include "device_acquire.h"

#include <string.h>
#include "device_answers.h"
#include "device_calls.h"
#include "media_type_lists.h"
#include "model_info.h"
#include "option_list.h"
#include "tray_media.h"

namespace {

#define UNKNOWN_ID -1
#define UNKNOWN_HOLES_ID 255

// The fields of a tray answer, in the record's order: list | where the id goes | the "unknown"
// entry's id | the media-type dialog types (Dlg_MediaType) that show the field (0: all).
enum TrayField { FIELD_SIZE, FIELD_DIR, FIELD_TYPE, FIELD_WEIGHT, FIELD_COLOUR, FIELD_HOLES };
const struct {
    size_t list;                  // in MediaTypeLists
    size_t field;                 // in TrayPaperRecord
    INT32 unknownId;
    DWORD onlyType, notType;
} kTrayFields[TRAY_ANSWER_COUNT] = {
    {offsetof(MediaTypeLists, sizes), offsetof(TrayPaperRecord, PaperSize), UNKNOWN_ID, 0, 0},
    {offsetof(MediaTypeLists, orientations), offsetof(TrayPaperRecord, PaperDir), UNKNOWN_ID, 0, 0},
    {offsetof(MediaTypeLists, types), offsetof(TrayPaperRecord, PaperType), UNKNOWN_ID, 0, 0},
    {offsetof(MediaTypeLists, weights), offsetof(TrayPaperRecord, PaperWeight), UNKNOWN_ID, 1, 0},
    {offsetof(MediaTypeLists, colours), offsetof(TrayPaperRecord, PaperColor), UNKNOWN_ID, 0, 3},
    {offsetof(MediaTypeLists, holes), offsetof(TrayPaperRecord, PaperPrePunched), UNKNOWN_HOLES_ID, 0, 3},
};

const NamedOptionEntry *ListOf(const MediaTypeLists *lists, int f)
{
    return *(NamedOptionEntry *const *)((const BYTE *)lists + kTrayFields[f].list);
}

INT32 FieldValue(const TrayPaperRecord &tray, int f)
{
    const BYTE *at = (const BYTE *)&tray + kTrayFields[f].field;
    if (f == FIELD_HOLES)
        return *at;
    SHORT v;
    memcpy(&v, at, sizeof v);
    return v;
}

void SetFieldValue(TrayPaperRecord &tray, int f, INT32 value)
{
    BYTE *at = (BYTE *)&tray + kTrayFields[f].field;
    if (f == FIELD_HOLES) {
        *at = (BYTE)value;
        return;
    }
    SHORT v = (SHORT)value;
    memcpy(at, &v, sizeof v);
}

// The keyword that stands for an empty answer: the list's last "unknown" entry, else its last
// entry with the field's built-in default for the tray; null when neither exists.
LPCSTR EmptyAnswerKeyword(const NamedOptionEntry *list, int f, DWORD tray)
{
    LPCSTR unknown = nullptr, fallback = nullptr;
    INT32 builtIn = FieldValue(g_DefaultDeviceOption.trays[tray < TRAY_RECORD_COUNT ? tray : 0], f);
    for (const NamedOptionEntry *e = list; e->head.szKeyword[0]; e++) {
        if (e->head.nId == kTrayFields[f].unknownId)
            unknown = e->head.szKeyword;
        if (e->head.nId == builtIn)
            fallback = e->head.szKeyword;
    }
    return unknown ? unknown : fallback;
}

// The answer's id into the field: the first entry whose keyword equals it without regard to case;
// none leaves the field.
void StoreAnswer(TrayPaperRecord &tray, DWORD t, int f, const char *field)
{
    const NamedOptionEntry *list = ListOf(g_pMediaTypeLists, f);
    if (!list)
        return;
    char answer[DEVICE_KEYWORD_BYTES];
    ReadDeviceAnswer(field, answer);
    LPCSTR keyword = answer[0] ? answer : EmptyAnswerKeyword(list, f, t);
    if (!keyword)
        return;
    for (const NamedOptionEntry *e = list; e->head.szKeyword[0]; e++)
        if (lstrcmpiA(e->head.szKeyword, keyword) == 0) {
            SetFieldValue(tray, f, e->head.nId);
            return;
        }
}

BOOL FieldShown(int f, DWORD mediaType)
{
    return (!kTrayFields[f].onlyType || kTrayFields[f].onlyType == mediaType) && kTrayFields[f].notType != mediaType;
}

}  // namespace

void AcquireTrayStatus(HWND, PageContext *context, LPCSTR address)
{
    DeviceOption *option = GetDevOptionPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (!option || !work || !g_pMediaTypeLists)
        return;
    const InTrayEntry *trays[TRAY_RECORD_COUNT];
    DWORD k = ListModelInTrays(trays);
    if (k == 0)
        return;
    TrayStatusRecord *records = (TrayStatusRecord *)LocalAlloc(LPTR, k * sizeof(TrayStatusRecord));
    if (!records)
        return;
    for (DWORD t = 0; t < k; t++)
        lstrcpynA(records[t].szTray, trays[t]->head.szKeyword, DEVICE_KEYWORD_BYTES);
    BOOL usb = work->UsbConnection != 0;
    if ((usb || address) && DevLibInputTrayStatus(usb, GetPrinterHandle(context), work->UsbStatusHandle, address, k, records)) {
        DWORD mediaType = g_pModelInfo->Dlg_MediaType;
        for (DWORD t = 0; t < k; t++) {
            TrayPaperRecord &tray = option->trays[t];
            memset(tray.szTrayKeyword, 0, sizeof tray.szTrayKeyword);
            lstrcpynA(tray.szTrayKeyword, trays[t]->head.szKeyword, sizeof tray.szTrayKeyword);
            tray.nTrayId = trays[t]->head.nId;
            for (int f = 0; f < TRAY_ANSWER_COUNT; f++)
                if (FieldShown(f, mediaType))
                    StoreAnswer(tray, t, f, records[t].szAnswer[f]);
        }
    }
    LocalFree(records);
}
