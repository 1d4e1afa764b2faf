// The variables of the PJL templates: where each value comes from (the job's settings, the device
// state, the model) and how it is formatted, one row of the table each.
#include "pjl/pjl_variables.h"

#include <stdio.h>
#include <string.h>

#include "cipher.h"
#include "crypto_wipe.h"
#include "model_info.h"
#include "option_list.h"
#include "pjl/owner_registry.h"
#include "paper_geometry.h"
#include "device/paper_queries.h"
#include "pclxl/pclxl_encode.h"
#include "job/per_page.h"
#include "pjl/pjl_template.h"
#include "device/renderer_model.h"
#include "settings_queries.h"
#include "tray_keywords.h"

namespace {

/* ---------------------------------------------------------------------------------------------
 * Value sources
 * ------------------------------------------------------------------------------------------- */

struct Job {
    // Lives for one ProducePjlVariable call and owns nothing. ctx carries the device state, the
    // per-page list and the input control index, and its pdev must not be null, since
    // ResolvePjlVariable tests it before it comes here.
    const PjlResolveContext *ctx;
    // The job's settings inside the same pdev; the offsets in the variable table count from here.
    const OEMDEV *oem;
    const PjlPlaceholder *ph;
};

// Width and sign of a settings field. VarRow keeps it in its size byte, and ProduceValue casts it
// back for ReadNumber.
enum Width : BYTE { W_I8, W_U8, W_I16, W_U16, W_I32 };

// Reads a number straight from its byte offset in the settings. The width has to match the
// declared field: too wide a one would pull in the bytes of the next field, and the wrong sign
// would turn an I8 of -1 into 255.
INT32 ReadNumber(const OEMDEV *oem, WORD offset, Width width)
{
    const BYTE *p = (const BYTE *)oem + offset;
    switch (width) {
    case W_I8: return (INT8)p[0];
    case W_U8: return p[0];
    // memcpy, here and below, reads the bytes without asking that the offset be aligned for the
    // type.
    case W_I16: { SHORT v; memcpy(&v, p, 2); return v; }
    case W_U16: { WORD v; memcpy(&v, p, 2); return v; }
    default: { INT32 v; memcpy(&v, p, 4); return v; }
    }
}

// Writes plain decimal digits with an optional minus, the form that IsDecimalNumber in the
// resolver recognizes. A clear number too long for its placeholder therefore fails instead of
// being cut: 12345 in a place of 4 drops the command rather than sending 1234.
void PutNumber(LPSTR out, DWORD cb, INT32 value) { snprintf(out, cb, "%d", value); }

// An ANSI text field, up to its terminator or the end of the field.
void CopyAnsiField(const OEMDEV *oem, WORD offset, WORD size, LPSTR out, DWORD cb)
{
    // The field may be filled to its last byte with no terminator, so the search for the end stops
    // at size.
    DWORD n = (DWORD)strnlen((LPCSTR)oem + offset, size);
    if (n >= cb)
        n = cb - 1;
    // n is at most cb - 1 here, which leaves room for the terminator; cb must be at least 1.
    memcpy(out, (LPCSTR)oem + offset, n);
    out[n] = 0;
}

// A UTF-16 text field converted as the charset asks; FALSE when it is empty.
BOOL ConvertWideField(const Job &job, const WCHAR *field, DWORD chars, LPSTR out, DWORD cb)
{
    // A zeroed local copy gives the conversion a terminated text even when the field itself has no
    // terminator. At most PJL_VALUE_BUFFER_SIZE - 1 characters are taken, so a longer field loses
    // its end.
    WCHAR text[PJL_VALUE_BUFFER_SIZE] = {};
    memcpy(text, field, (chars < PJL_VALUE_BUFFER_SIZE ? chars : PJL_VALUE_BUFFER_SIZE - 1) * sizeof(WCHAR));
    text[chars < PJL_VALUE_BUFFER_SIZE ? chars : PJL_VALUE_BUFFER_SIZE - 1] = 0;
    // The caller returns this FALSE as its own result, and it drops the whole PJL command, not
    // just the value.
    if (!text[0])
        return FALSE;
    // The result is already in the character set that the placeholder asks for. A row whose
    // formatter comes through here needs RF_CONVERTED, or the resolver would take UTF-8 bytes for
    // ANSI text and convert them a second time.
    if (job.ph->fUtf8)
        WideToUtf8(text, -1, out, cb);
    else
        WideToMultiByteAlloc(text, -1, out, cb, GetACP());
    // Keeps out terminated even if the conversion filled it to the last byte.
    out[cb - 1] = 0;
    return TRUE;
}

// A password field deciphered into out; the clear text never outlives the call's buffers. A
// stored password that does not decipher (another machine's key, a damaged record) leaves the
// value empty and tells the job it cannot carry what the user gave.
void DecipherField(const Job &job, WORD offset, WORD size, WORD lengthOffset, LPSTR out, DWORD cb)
{
    // Works on a copy, so the stored field stays enciphered. size must not exceed these 128 bytes,
    // because the memcpy below does not test it; a longer password field needs a larger buffer.
    char clear[128] = {};
    memcpy(clear, (const BYTE *)job.oem + offset, size);
    SHORT length = (SHORT)ReadNumber(job.oem, lengthOffset, W_I16);
    // The stored length is checked against the field before the cipher sees it; the short circuit
    // keeps a zero, negative or oversized length away from DecipherPassword.
    const BOOL deciphered = length > 0 && length <= (SHORT)size &&
                            DecipherPassword(job.ctx->pdev->handles.hPrinter, clear, length, size) > 0;
    if (!deciphered) {
        // After a failure the buffer still holds stored or half-deciphered bytes, which must not
        // go out as if they were the password.
        memset(clear, 0, sizeof clear);
        // Length 0 means that no password was stored: the value is simply empty and nothing is
        // reported. Another length that ends here belongs to a password that was given but cannot
        // be sent, and that sets the job's flag when the context has one.
        if (length != 0 && job.ctx->pdwNotCarried)
            *job.ctx->pdwNotCarried = 1;
    }
    // The field may be full, so the terminator goes right behind it, or into the last byte when
    // the field is as large as the buffer.
    clear[size < sizeof clear ? size : sizeof clear - 1] = 0;
    lstrcpynA(out, clear, (int)cb);
    CryptoWipe(clear, sizeof clear);
}

// The value text of the option with an id in a model list; null when not listed.
LPCSTR ListText(const OptionEntry *list, INT32 id)
{
    // The lookup gives a common entry header; which structure really follows it is told by dwSize
    // alone.
    const OptionEntry *e = OptionListFindOwnId(list, id);
    if (!e)
        return nullptr;
    // Three entry types are read through TextOptionEntry, which holds only while their szText lies
    // at the same offset. A new entry type needs its own case here; until then its text counts as
    // not listed.
    switch (e->dwSize) {
    case sizeof(TextOptionEntry):
    case sizeof(InTrayEntry):
    case sizeof(FinishingEntry):
        return ((const TextOptionEntry *)e)->szText;
    case sizeof(LongTextOptionEntry):
        return ((const LongTextOptionEntry *)e)->szText;
    default:
        return nullptr;
    }
}

// For callers that must put something in the place, such as "" or "NOSET", when the model does not
// list the id.
LPCSTR ListTextOr(const OptionEntry *list, INT32 id, LPCSTR fallback)
{
    LPCSTR text = ListText(list, id);
    return text ? text : fallback;
}

// May be null, so the formatters here test it before they read a list or a limit from it.
const ModelInfo *Model() { return g_pModelInfo; }

/* ---------------------------------------------------------------------------------------------
 * Formatters
 * ------------------------------------------------------------------------------------------- */

typedef BOOL (*Formatter)(const Job &job, LPSTR out, DWORD cb);

// Asks for the owner's name by job id. While dwJobId is 0 the id kept in the job state stands in
// for it. The name comes back in the character set requested, hence RF_CONVERTED on its row.
BOOL FmtUserName(const Job &job, LPSTR out, DWORD cb)
{
    PDEV *pdev = job.ctx->pdev;
    DWORD jobId = pdev->dwJobId ? pdev->dwJobId : pdev->job.dwKeptJobId;
    return GetJobOwnerName(pdev->handles.hPrinter, out, cb, job.ph->fUtf8 ? PJL_TEXT_UTF8 : PJL_TEXT_ANSI, jobId);
}

// Copies a fixed array that may have no terminator. lstrcpynA counts the terminator in its limit,
// so a date of 10 characters is copied with limit 11 and no byte behind the tenth is read; cb
// takes over when it is smaller.
BOOL FmtDateStamp(const Job &job, LPSTR out, DWORD cb)
{
    const char *date = job.ctx->pdev->job.szDateText;
    DWORD n = (DWORD)strnlen(date, sizeof job.ctx->pdev->job.szDateText);
    lstrcpynA(out, date, (int)(n + 1 < cb ? n + 1 : cb));
    return TRUE;
}

// Fails, and so drops its command, when the document has no name.
BOOL FmtJobName(const Job &job, LPSTR out, DWORD cb)
{
    return ConvertWideField(job, job.ctx->pdev->szDocName, PDEV_NAME_CHARS, out, cb);
}

BOOL FmtHostName(const Job &job, LPSTR out, DWORD cb)
{
    return GetHostNameText(job.ctx->pdev, cb, out, job.ph->fUtf8 ? PJL_TEXT_UTF8 : PJL_TEXT_ANSI);
}

// The same bounded copy as in FmtDateStamp, for an array that may be full.
BOOL FmtDriverJobId(const Job &job, LPSTR out, DWORD cb)
{
    const char *id = job.ctx->pdev->job.szJobIdentifier;
    DWORD n = (DWORD)strnlen(id, sizeof job.ctx->pdev->job.szJobIdentifier);
    lstrcpynA(out, id, (int)(n + 1 < cb ? n + 1 : cb));
    return TRUE;
}

// An empty box file name fails the variable instead of sending an empty value.
BOOL FmtBoxFileName(const Job &job, LPSTR out, DWORD cb)
{
    return ConvertWideField(job, job.oem->szBoxFileName, ARRAYSIZE(job.oem->szBoxFileName), out, cb);
}

BOOL FmtRecipientUserName(const Job &job, LPSTR out, DWORD cb)
{
    return ConvertWideField(job, job.oem->szAuthUserName, ARRAYSIZE(job.oem->szAuthUserName), out, cb);
}

// Builds a formatter from a password field and the field that holds its stored length. It returns
// TRUE even when nothing could be deciphered: the command then goes on with an empty value, and
// the loss is told only through pdwNotCarried. The field must fit DecipherField's 128-byte buffer.
#define PASSWORD_FORMATTER(fn, field, lengthField)                                                                 \
    BOOL fn(const Job &job, LPSTR out, DWORD cb)                                                                   \
    {                                                                                                              \
        DecipherField(job, offsetof(OEMDEV, field), sizeof(job.oem->field), offsetof(OEMDEV, lengthField), out, cb); \
        return TRUE;                                                                                               \
    }
PASSWORD_FORMATTER(FmtSecPassword, szSecretPrintPass, nSecretPrintPassLen)
PASSWORD_FORMATTER(FmtRecipientPassword, szAuthUserPass, nAuthUserPassLen)
PASSWORD_FORMATTER(FmtDepartmentPassword, szDepartmentPass, nDepartmentPassLen)
PASSWORD_FORMATTER(FmtExpensePassword, szExpensePass, nExpensePassLen)

// The tray media lookup: type, weight, colour and pre-punch of a tray; FALSE when the tray is
// neither the automatic tray nor one of the records.
BOOL TrayMedia(const OEMDEV *oem, INT32 tray, INT32 media[4])
{
    // 0x7FFF stands for the job's default source and is replaced before the comparison, since the
    // records are searched by real tray ids.
    if (tray == 0x7FFF)
        tray = oem->nDefaultSource;
    const PTInfo *info = nullptr;
    // The automatic tray has its own record and is tried first; the ten others are searched only
    // when it does not match, and the first one with the id wins.
    if (tray == AutoTrayId())
        info = &oem->PTInfoAuto;
    for (int i = 0; !info && i < 10; i++)
        if (oem->PTInfoEach[i].nValue == tray)
            info = &oem->PTInfoEach[i];
    // The zeros matter: CoverMedia ignores the return value and goes on to use the array, so it
    // must be filled in this case too.
    if (!info) {
        media[0] = media[1] = media[2] = media[3] = 0;
        return FALSE;
    }
    // Callers index this order: 0 type, 1 weight, 2 colour, 3 pre-punch.
    media[0] = info->nPaperType2;
    media[1] = info->nPaperWeight;
    media[2] = info->nPaperColor;
    media[3] = info->nPaperPrePunched;
    return TRUE;
}

BOOL FmtInTray(const Job &job, LPSTR out, DWORD cb)
{
    const ModelInfo *m = Model();
    // A tray that the model does not list gives an empty value, not a failure, so the command
    // stays unless its template says "/OMIT".
    lstrcpynA(out, ListTextOr(m ? m->InTrayList : nullptr, job.oem->nDefaultSource, ""), (int)cb);
    return TRUE;
}

// MediaType, MediaWeight, MediaColor of the current tray (index 0, 1, 2).
BOOL MediaOfCurrentTray(const Job &job, int which, LPSTR out, DWORD cb)
{
    const ModelInfo *m = Model();
    INT32 media[4];
    INT32 id;
    // A model with detailed media takes all three values from the tray's record, and a tray
    // without a record fails. Other models have one job-wide media type, so weight and colour fail
    // there and their commands are dropped.
    if (m && m->MediaTypeDetail) {
        if (!TrayMedia(job.oem, job.oem->nDefaultSource, media))
            return FALSE;
        id = media[which];
    } else {
        if (which != 0)
            return FALSE;
        id = job.oem->nMediaType;
    }
    // Indexed by which, so the order has to match the first three slots that TrayMedia fills.
    const OptionEntry *lists[3] = {m ? m->MediaTypeList : nullptr, m ? m->MediaWeightList : nullptr,
                                   m ? m->MediaColorList : nullptr};
    lstrcpynA(out, ListTextOr(lists[which], id, ""), (int)cb);
    return TRUE;
}
BOOL FmtMediaType(const Job &job, LPSTR out, DWORD cb) { return MediaOfCurrentTray(job, 0, out, cb); }
BOOL FmtMediaWeight(const Job &job, LPSTR out, DWORD cb) { return MediaOfCurrentTray(job, 1, out, cb); }
BOOL FmtMediaColor(const Job &job, LPSTR out, DWORD cb) { return MediaOfCurrentTray(job, 2, out, cb); }

// The value text of an option of a list the model must have; FALSE without the list.
BOOL ListValue(const OptionEntry *list, INT32 id, LPSTR out, DWORD cb)
{
    // Unlike an unlisted id, which gives an empty text, a missing list means failure and drops the
    // command.
    if (!list)
        return FALSE;
    lstrcpynA(out, ListTextOr(list, id, ""), (int)cb);
    return TRUE;
}

BOOL FmtOutputTray(const Job &job, LPSTR out, DWORD cb)
{
    return ListValue(Model() ? Model()->OutputTrayList : nullptr, job.oem->nOutBin, out, cb);
}

BOOL FmtPaperArrangement(const Job &job, LPSTR out, DWORD cb)
{
    return ListValue(Model() ? Model()->PaperArrangementList : nullptr, job.oem->bPaperArrangement, out, cb);
}

BOOL FmtDuplex(const Job &job, LPSTR out, DWORD cb)
{
    BYTE duplex = job.oem->nDuplex;
    // 1 is off. 3 counts as duplex only on a model with feature flag 0, and is off elsewhere.
    // Other values, 0 among them, give ON.
    BOOL off = duplex == 1 || (duplex == 3 && !GetModelFeatureFlag(0));
    lstrcpynA(out, off ? "OFF" : "ON", (int)cb);
    return TRUE;
}

// Shared by the job's own staple setting and the per-page one, so that both name a mode alike. A
// mode outside 3 to 7 gives OFF.
LPCSTR StapleModeText(INT32 mode)
{
    return mode == 3 ? "LEFT1POINT" : mode == 4 ? "RIGHT1POINT" : (mode >= 5 && mode <= 7) ? "ANY2POINT" : "OFF";
}

BOOL FmtStaple(const Job &job, LPSTR out, DWORD cb)
{
    const OEMDEV *o = job.oem;
    // Stapling is looked at before centre stapling: with both set the staple mode decides, and
    // "CENTER" is sent only when bStaple is off.
    LPCSTR text = o->bStaple ? StapleModeText(o->nStapleMode) : o->bCenterStapleFold ? "CENTER" : "OFF";
    lstrcpynA(out, text, (int)cb);
    return TRUE;
}

BOOL FmtHolePunch(const Job &job, LPSTR out, DWORD cb)
{
    const OEMDEV *o = job.oem;
    static const char *const kHoles[] = {"OFF", "2", "3", "4"};
    // The range test guards the array index. nPunchNum is an index and not a number of holes: 1
    // gives "2", 3 gives "4", and anything outside 1 to 3 gives "OFF".
    lstrcpynA(out, o->bPunch && o->nPunchNum >= 1 && o->nPunchNum <= 3 ? kHoles[o->nPunchNum] : "OFF", (int)cb);
    return TRUE;
}

BOOL FmtNumberingColor(const Job &job, LPSTR out, DWORD cb)
{
    BYTE c = job.oem->nNumberingColor;
    lstrcpynA(out, c == 1 ? "RED" : c == 2 ? "BLUE" : "BLACK", (int)cb);
    return TRUE;
}

LPCSTR DateCode(INT32 form)
{
    static const char *const kDates[] = {"DATE1", "DATE2", "DATE3", "DATE4", "DATE5"};
    // The form counts from 0 while the keywords count from 1, so form 1 gives "DATE2" and form 4
    // "DATE5". Form 0 and values out of range give "DATE1".
    return form >= 1 && form <= 4 ? kDates[form] : kDates[0];
}
// There is no fallback to a time here: a form other than 1 and 2 gives "OFF", which the Time2 and
// DPE formatters use by passing 0 for a time that is not wanted.
LPCSTR TimeCode(INT32 form) { return form == 1 ? "TIME1" : form == 2 ? "TIME2" : "OFF"; }

// The text when the stamp is on; the variable fails while it is off.
BOOL PutWhen(BOOL on, LPCSTR text, LPSTR out, DWORD cb)
{
    // FALSE goes up through ResolvePjlVariable and drops the whole command; an empty text with
    // TRUE would leave the command standing with nothing in the place.
    if (!on)
        return FALSE;
    lstrcpynA(out, text, (int)cb);
    return TRUE;
}

BOOL FmtDpeDate(const Job &j, LPSTR o, DWORD c)
{
    return PutWhen(j.oem->DateTimePageNo.bDateTime, DateCode(j.oem->DPE_DateTime.wDateFormat), o, c);
}
BOOL FmtDpeTime(const Job &j, LPSTR o, DWORD c)
{
    const auto &t = j.oem->DPE_DateTime;
    // The switch is the date and time stamp as a whole; bTimeFormat then says whether a time goes
    // with the date. Without it the form becomes 0 and the command says "OFF" instead of
    // disappearing.
    return PutWhen(j.oem->DateTimePageNo.bDateTime, TimeCode(t.bTimeFormat ? t.wTimeFormat : 0), o, c);
}
BOOL FmtCpDate(const Job &j, LPSTR o, DWORD c) { return PutWhen(j.oem->bTimeDate, DateCode(j.oem->nDateFormat), o, c); }
// CP_Date and CP_Date2 hang on the same bTimeDate switch but read their form from different
// fields, as CP_Time and CP_Time2 do below.
BOOL FmtCpDate2(const Job &j, LPSTR o, DWORD c)
{
    return PutWhen(j.oem->bTimeDate, DateCode(j.oem->CP_DateTime.wDateFormat), o, c);
}
BOOL FmtCpTime(const Job &j, LPSTR o, DWORD c) { return PutWhen(j.oem->bTimeDate, TimeCode(j.oem->nTimeFormat), o, c); }
BOOL FmtCpTime2(const Job &j, LPSTR o, DWORD c)
{
    const auto &t = j.oem->CP_DateTime;
    return PutWhen(j.oem->bTimeDate, TimeCode(t.bTimeFormat ? t.wTimeFormat : 0), o, c);
}

BOOL FmtPbMode(const Job &job, LPSTR out, DWORD cb)
{
    BYTE mode = job.oem->nPBCoverMode;
    // Mode 2 to 4 gives "1IN1" to "3IN1", one less than the mode; other values give a blank cover.
    lstrcpynA(out, mode == 2 ? "1IN1" : mode == 3 ? "2IN1" : mode == 4 ? "3IN1" : "BLANK", (int)cb);
    return TRUE;
}

BOOL FmtPbDuplex(const Job &job, LPSTR out, DWORD cb)
{
    lstrcpynA(out, job.oem->bPBCoverDuplex ? "ON" : "OFF", (int)cb);
    return TRUE;
}

BOOL FmtPbTrim(const Job &job, LPSTR out, DWORD cb)
{
    lstrcpynA(out, job.oem->bPBCoverTrimming ? "ON" : "OFF", (int)cb);
    return TRUE;
}

// Builds tray, type, weight and colour as one text with commas. Such a text is not a single PJL
// word, so its template must have a double quote right before the placeholder, or ExpandBody
// refuses the command.
BOOL FmtPbTray(const Job &job, LPSTR out, DWORD cb)
{
    const ModelInfo *m = Model();
    INT32 t = job.oem->nPBCoverTray;
    char tray[16];
    // These defaults stay for the trays of the last two branches, for a missing model and for ids
    // that the model does not list.
    LPCSTR media[3] = {"NOSET", "NOSET", "NOSET"};
    if (t >= 1 && t <= 8) {
        snprintf(tray, sizeof tray, "TRAY%d", t);
        // The record is taken by position, tray 1 being PTInfoEach[0]; TrayMedia, in contrast,
        // searches the same array by nValue.
        const PTInfo &info = job.oem->PTInfoEach[t - 1];
        if (m) {
            media[0] = ListTextOr(m->MediaTypeList, info.nPaperType2, "NOSET");
            media[1] = ListTextOr(m->MediaWeightList, info.nPaperWeight, "NOSET");
            media[2] = ListTextOr(m->MediaColorList, info.nPaperColor, "NOSET");
        }
    } else if (t >= 9 && t <= 13) {
        // 9 to 13 become PITRAY1 to PITRAY5: t of 10 gives "PITRAY2,NOSET,NOSET,NOSET".
        snprintf(tray, sizeof tray, "PITRAY%d", t - 8);
    } else {
        snprintf(tray, sizeof tray, "PBTRAY");
    }
    snprintf(out, cb, "%s,%s,%s,%s", tray, media[0], media[1], media[2]);
    return TRUE;
}

// Cover tray media: the tray of the front or back cover, 0x7FFF meaning the body's tray.
BOOL CoverMedia(const Job &job, BOOL back, int which, LPSTR out, DWORD cb)
{
    const ModelInfo *m = Model();
    INT32 tray = back ? job.oem->nBackCoverTray : job.oem->nFrontCoverTray;
    INT32 media[4];
    // The result is not needed: for an unknown tray the media are zeros, which then give "OFF" for
    // pre-punch or go through the list lookup like other ids.
    TrayMedia(job.oem, tray, media);
    // Has to leave before the lookup below, whose lists array has no fourth element.
    if (which == 3) {
        lstrcpynA(out, media[3] ? "ON" : "OFF", (int)cb);
        return TRUE;
    }
    // The type comes from GetTrayMediaType instead of the tray record. It is given the cover's
    // tray as stored, 0x7FFF included.
    if (which == 0)
        media[0] = GetTrayMediaType(tray, job.oem);
    const OptionEntry *lists[3] = {m ? m->MediaTypeList : nullptr, m ? m->MediaWeightList : nullptr,
                                   m ? m->MediaColorList : nullptr};
    lstrcpynA(out, ListTextOr(lists[which], media[which], "NOSET"), (int)cb);
    return TRUE;
}
BOOL FmtFcType(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, FALSE, 0, o, c); }
BOOL FmtFcWeight(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, FALSE, 1, o, c); }
BOOL FmtFcColor(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, FALSE, 2, o, c); }
BOOL FmtFcPunched(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, FALSE, 3, o, c); }
BOOL FmtBcType(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, TRUE, 0, o, c); }
BOOL FmtBcWeight(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, TRUE, 1, o, c); }
BOOL FmtBcColor(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, TRUE, 2, o, c); }
BOOL FmtBcPunched(const Job &j, LPSTR o, DWORD c) { return CoverMedia(j, TRUE, 3, o, c); }

// The value text of a tray keyword table row; FALSE when no row has the tray.
BOOL TrayRowText(INT32 tray, LPSTR out, DWORD cb)
{
    // The table ends at the row with an empty keyword, so that row must stay last. The first row
    // with the tray id wins.
    for (int i = 0; TrayKeywordTable[i].szKeyword[0]; i++) {
        if (TrayKeywordTable[i].nTrayId == tray) {
            lstrcpynA(out, TrayKeywordTable[i].szText, (int)cb);
            return TRUE;
        }
    }
    return FALSE;
}
BOOL FmtFrontCoverTray(const Job &job, LPSTR out, DWORD cb)
{
    // 0x7FFF means that the cover takes the body's tray. It is replaced first, since the table is
    // searched by tray id.
    INT32 t = job.oem->nFrontCoverTray;
    return TrayRowText(t == 0x7FFF ? job.oem->nDefaultSource : t, out, cb);
}
BOOL FmtBackCoverTray(const Job &job, LPSTR out, DWORD cb)
{
    INT32 t = job.oem->nBackCoverTray;
    return TrayRowText(t == 0x7FFF ? job.oem->nDefaultSource : t, out, cb);
}
BOOL FmtOhpTray(const Job &job, LPSTR out, DWORD cb) { return TrayRowText(job.oem->nOHPTray, out, cb); }

// The settings keep the amount and its direction apart; the two become one signed number. A
// direction byte of 0 turns the sign: nX of 5 gives -5 with byHShift 0 and 5 with any other byte.
BOOL FmtImgShift(const Job &, const ImageShiftSide &side, BOOL vertical, LPSTR out, DWORD cb)
{
    INT32 v = vertical ? side.nY : side.nX;
    if ((vertical ? side.byVShift : side.byHShift) == 0)
        v = -v;
    PutNumber(out, cb, v);
    return TRUE;
}
BOOL FmtImgFrontH(const Job &j, LPSTR o, DWORD c) { return FmtImgShift(j, j.oem->ImgShiftFronSide, FALSE, o, c); }
BOOL FmtImgFrontV(const Job &j, LPSTR o, DWORD c) { return FmtImgShift(j, j.oem->ImgShiftFronSide, TRUE, o, c); }
BOOL FmtImgBackH(const Job &j, LPSTR o, DWORD c) { return FmtImgShift(j, j.oem->ImgShiftBackSide, FALSE, o, c); }
BOOL FmtImgBackV(const Job &j, LPSTR o, DWORD c) { return FmtImgShift(j, j.oem->ImgShiftBackSide, TRUE, o, c); }

BOOL FmtPpsIndex(const Job &job, LPSTR out, DWORD cb)
{
    // The digits behind the eight letters of "PPSIndex" say where the counting starts. "PPSIndex3"
    // at list index 4 gives 7; a start of 0 counts as 1, so the first entry then gives 1.
    DWORD k = ParseDecimal(job.ph->szName + 8);
    if (k == 0)
        k = 1;
    PutNumber(out, cb, (SHORT)(job.ctx->dwExpansionIndex + k));
    return TRUE;
}

BOOL FmtCustomPaper(const Job &job, BOOL length, BOOL inch, LPSTR out, DWORD cb)
{
    INT32 width = 0, len = 0, margins[4];
    const ModelInfo *m = Model();
    // Without a known paper size both measures become 0, and the limits below then raise them to
    // the model's minimum.
    if (!GetOutPaperSizeMargins(job.oem, &width, &len, margins))
        width = len = 0;
    INT32 v = length ? len : width;
    INT32 lo = m ? (length ? m->UserPaperLengthMin : m->UserPaperWidthMin) : 0;
    INT32 hi = m ? (length ? m->UserPaperLengthMax : m->UserPaperWidthMax) : 0x7FFF;
    if (inch) {
        // Multiplies by 1000/254 and rounds to the nearest whole number: 254 gives 1000, and 2100
        // gives 8268. The product is formed in 64 bits, as it would leave INT32 from about 2.1
        // million on. The limits are converted the same way, so they are compared in the same
        // unit.
        v = (INT32)(((LONGLONG)v * 1000 + 127) / 254);
        lo = (INT32)(((LONGLONG)lo * 1000 + 127) / 254);
        hi = (INT32)(((LONGLONG)hi * 1000 + 127) / 254);
    }
    if (v < lo)
        v = lo;
    // A maximum of 0 or less counts as no upper limit; otherwise it would push the size down to
    // it.
    if (hi > 0 && v > hi)
        v = hi;
    snprintf(out, cb, "%u", (unsigned)v);
    return TRUE;
}
BOOL FmtCustomWM(const Job &j, LPSTR o, DWORD c) { return FmtCustomPaper(j, FALSE, FALSE, o, c); }
BOOL FmtCustomHM(const Job &j, LPSTR o, DWORD c) { return FmtCustomPaper(j, TRUE, FALSE, o, c); }
BOOL FmtCustomWI(const Job &j, LPSTR o, DWORD c) { return FmtCustomPaper(j, FALSE, TRUE, o, c); }
BOOL FmtCustomHI(const Job &j, LPSTR o, DWORD c) { return FmtCustomPaper(j, TRUE, TRUE, o, c); }

BOOL FmtOutPaperSize(const Job &job, LPSTR out, DWORD cb)
{
    LPCSTR keyword = nullptr;
    // A size without a keyword cannot be named to the device, so the command is dropped.
    if (!GetOutPaperInfo(job.oem, &keyword, nullptr, nullptr, nullptr) || !keyword)
        return FALSE;
    if (job.oem->bBasicsCheck == 1) {
        // "WIDE" at the start is replaced by "WFB", and other keywords get "FB" in front: WIDEA4
        // would become WFBA4, and A4 would become FBA4.
        if (strncmp(keyword, "WIDE", 4) == 0)
            snprintf(out, cb, "WFB%s", keyword + 4);
        else
            snprintf(out, cb, "FB%s", keyword);
    } else {
        lstrcpynA(out, keyword, (int)cb);
    }
    return TRUE;
}



/* Copy protection ------------------------------------------------------------------------- */

BOOL CpPattern(const Job &job, BOOL second, LPSTR out, DWORD cb)
{
    const OEMDEV *o = job.oem;
    // The value always has eight parts. The entries are filled from the front without gaps and the
    // rest stays "OFF". At most six can be used (stamp, date, time, serial number, numbering, job
    // id), so n stays inside the array; count again before adding a kind.
    const char *slots[8] = {"OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF"};
    int n = 0;
    // The stamp is placed first because CP_PatIdx gives its index in the first of its eight
    // places. A stamp that is on but comes out as "OFF" still uses up that slot.
    if (o->bStamp)
        slots[n++] = o->nStampType == 1 ? "ARBITRARY" : o->bCopyProtect ? "FIXED" : "OFF";
    if (o->bTimeDate) {
        slots[n++] = "DATE";
        // The two variables read the time switch from different fields. With stamp off, date, time
        // and serial number on, the result is DATE,TIME,SERIALNUMBER and five times OFF.
        if (second ? o->CP_DateTime.bTimeFormat != 0 : o->nTimeFormat != 0)
            slots[n++] = "TIME";
    }
    if (o->bSerialNo)
        slots[n++] = "SERIALNUMBER";
    // Numbering and job id exist only in the second form of the variable.
    if (second && o->bDistributionNumber)
        slots[n++] = "NUMBERING";
    if (second && o->bJobNumber)
        slots[n++] = "JOBID";
    snprintf(out, cb, "%s,%s,%s,%s,%s,%s,%s,%s", slots[0], slots[1], slots[2], slots[3], slots[4], slots[5], slots[6],
             slots[7]);
    return TRUE;
}
BOOL FmtCpPattern(const Job &j, LPSTR o, DWORD c) { return CpPattern(j, FALSE, o, c); }
BOOL FmtCpPattern2(const Job &j, LPSTR o, DWORD c) { return CpPattern(j, TRUE, o, c); }

BOOL FmtCpPatIdx(const Job &job, LPSTR out, DWORD cb)
{
    const OEMDEV *o = job.oem;
    // Needs both copy protection and the stamp; otherwise the index is 0. Type 1 takes the index
    // of a recorded stamp, other types that of a fixed one.
    INT32 index = o->bCopyProtect && o->bStamp ? (o->nStampType == 1 ? o->nRecordStamp : o->nFixedStamp) : 0;
    snprintf(out, cb, "%d,0,0,0,0,0,0,0", index);
    return TRUE;
}

BOOL PutText(LPCSTR text, LPSTR out, DWORD cb)
{
    lstrcpynA(out, text, (int)cb);
    return TRUE;
}

BOOL FmtCpPatSize(const Job &job, LPSTR out, DWORD cb)
{
    BYTE v = job.oem->nPatternSize;
    return PutText(v == 1 ? "NORMAL" : v == 3 ? "LARGE" : "SMALL", out, cb);
}

BOOL FmtCpEffect(const Job &job, LPSTR out, DWORD cb) { return PutText(job.oem->nPattern == 1 ? "EFFECT2" : "EFFECT1", out, cb); }

BOOL FmtCpComposition(const Job &job, LPSTR out, DWORD cb)
{
    // bCompositeMethod chooses between two stored sets of values, here and for colour, density and
    // contrast. These formatters must all follow the same switch, or the command would mix the two
    // sets.
    const OEMDEV *o = job.oem;
    BYTE placement = o->bCompositeMethod ? o->nCPE_CP_Placement : o->nCPE_SS_Placement;
    return PutText(placement == 1 ? "COMPOSITION2" : "COMPOSITION1", out, cb);
}

BOOL FmtCpColor(const Job &job, LPSTR out, DWORD cb)
{
    const OEMDEV *o = job.oem;
    SHORT color = o->bCompositeMethod ? o->nCPE_CP_Color : o->nCPE_SS_Color;
    return PutText(color == 6 ? "MAGENTA" : color == 7 ? "CYAN" : "BLACK", out, cb);
}

BOOL FmtCpDensity(const Job &job, LPSTR out, DWORD cb)
{
    const OEMDEV *o = job.oem;
    SHORT density = o->bCompositeMethod ? o->nCPE_CP_Density : o->nCPE_SS_Density;
    return PutText(density == -1 ? "DENSITYL1" : density == 1 ? "DENSITYD1" : "DENSITYN", out, cb);
}

BOOL FmtCpContrast(const Job &job, LPSTR out, DWORD cb)
{
    // Contrast is read only with the composite method; without it 0 is used, which gives
    // "CONTRASTN".
    SHORT c = job.oem->bCompositeMethod ? job.oem->nCPE_CP_Contrast : 0;
    return PutText(c == -2 ? "CONTRASTM2" : c == -1 ? "CONTRASTM1" : c == 1 ? "CONTRASTP1" : c == 2 ? "CONTRASTP2"
                                                                                         : "CONTRASTN",
                   out, cb);
}

BOOL FmtCpAngle(const Job &job, LPSTR out, DWORD cb)
{
    SHORT a = job.oem->nAngle;
    // The stored number is a choice and not degrees: 0 gives 45, 2 gives 315, and anything else
    // gives 0.
    return PutText(a == 0 ? "45" : a == 2 ? "315" : "0", out, cb);
}

/* Chapter pages ---------------------------------------------------------------------------- */

// The chapter pages, renumbered for the tab sheets that the expansion list inserts.
BOOL FmtChapter(const Job &job, LPSTR out, DWORD cb)
{
    // One byte more than the field, so that a completely filled field can still be terminated
    // without losing its last character.
    char pages[sizeof job.oem->szChapterPage + 1] = {};
    CopyAnsiField(job.oem, offsetof(OEMDEV, szChapterPage), sizeof job.oem->szChapterPage, pages, sizeof pages);
    const InterSheetListRec *list = job.ctx->pExpansionList;
    // With no list there are no inserted sheets to count, and the pages go out as the user gave
    // them.
    if (!list || !list->pEntries) {
        lstrcpynA(out, pages, (int)cb);
        return TRUE;
    }
    RenumberPageList(list->pEntries, list->ISPerPageNum, pages, out, cb);
    return TRUE;
}

/* Per-page items --------------------------------------------------------------------------- */

LPCSTR BindingSide(const OEMDEV *o)
{
    INT32 b = o->nBinding;
    // 14 is the automatic position. It is resolved from paper size and orientation first, because
    // the result has to pass through the same mapping as a fixed side.
    if (b == 14)
        b = GetPrintedAutoBindingPosition(ResolveOutPaperSize(o->nPaperSize, o->nOutPaperSize), o->nOrientation, o);
    // Values not named here give "LEFT", also when the automatic position returns one of them.
    return (b == 1 || b == 5 || b == 16) ? "RIGHT" : (b == 2 || b == 6 || b == 17) ? "TOP" : "LEFT";
}

// A per-page staple value: 255 the job's own setting, 1 the job's mode, 261 to 266 fixed ones.
LPCSTR PerPageStaple(const OEMDEV *o, INT32 staple)
{
    // For the job's own setting the centre staple is looked at first, so with both switches on
    // this gives "CENTER".
    if (staple == 255)
        return o->bCenterStapleFold ? "CENTER" : o->bStaple ? StapleModeText(o->nStapleMode) : "OFF";
    // 1 asks for a staple on this page itself, so the job's mode is used whether or not bStaple is
    // on.
    if (staple == 1)
        return StapleModeText(o->nStapleMode);
    return staple == 261 ? "LEFT1POINT" : staple == 262 ? "RIGHT1POINT" : (staple >= 263 && staple <= 265) ? "ANY2POINT"
           : staple == 266 ? "CENTER" : "OFF";
}

LPCSTR PerPagePunch(const OEMDEV *o, INT32 punch)
{
    const ModelInfo *m = Model();
    if (!m || !m->PPS_HolePunch)
        return "OFF";
    // 255 takes the job's punch number only while punching is on, 1 takes it in either case, and
    // other values become -1, which gives "OFF". With punch 255, bPunch on and nPunchNum 8 the
    // result is "3".
    INT32 v = punch == 255 ? (o->bPunch ? o->nPunchNum : 0) : punch == 1 ? o->nPunchNum : -1;
    return (v >= 4 && v <= 6) ? "2" : (v >= 7 && v <= 9) ? "3" : (v >= 10 && v <= 12) ? "4" : "OFF";
}

// The inserter trays (rows PITray1 and PITray2 of the tray table) carry no media of their own.
BOOL IsInserterTray(INT32 tray)
{
    for (int i = 0; TrayKeywordTable[i].szKeyword[0]; i++)
        if (TrayKeywordTable[i].nTrayId == tray && (strcmp(TrayKeywordTable[i].szKeyword, "PITray1") == 0 ||
                                                    strcmp(TrayKeywordTable[i].szKeyword, "PITray2") == 0))
            return TRUE;
    return FALSE;
}

// Builds the thirteen comma-separated parts that describe one per-page entry. The parts go by
// position, so each one that cannot be found keeps a default such as "NOSET", "OFF" or "NONE". The
// commas call for a quoted placeholder in the template.
BOOL FmtPpsParam(const Job &job, LPSTR out, DWORD cb)
{
    const InterSheetListRec *list = job.ctx->pExpansionList;
    DWORD index = job.ctx->dwExpansionIndex;
    // The index comes from the context and is checked before the entry is touched; a wrong one
    // drops the command.
    if (!list || !list->pEntries || index >= list->ISPerPageNum)
        return FALSE;
    const PerPageEntry &e = list->pEntries[index];
    const OEMDEV *o = job.oem;
    const ModelInfo *m = Model();
    // The print value and page text as the per-page commands prepared them, when they did.
    const PerPageState *prepared = job.ctx->pdev ? &job.ctx->pdev->perPage : nullptr;
    // Prepared values are used only if they were made for this very list. With another list the
    // same index would describe a different entry.
    BOOL havePrepared = prepared && prepared->pList == list && prepared->ppTexts && prepared->pPrintValues;
    INT32 print = havePrepared ? prepared->pPrintValues[index] : e.nPrintType;
    // Print value 2 is two-sided in itself, 3 follows the job and is "OFF" only when nDuplex is 1,
    // and the others are one-sided.
    LPCSTR sides = print == 2 ? "ON" : print == 3 ? (o->nDuplex == 1 ? "OFF" : "ON") : "OFF";
    // As elsewhere, 0x7FFF stands for the job's default source and must be replaced before the
    // tray table and the media records are searched.
    INT32 tray = e.nPaperSource == 0x7FFF ? o->nDefaultSource : e.nPaperSource;
    char trayText[TRAY_TEXT_LEN + 1] = {};
    // The result is not needed: trayText starts zeroed, so a tray without a row leaves its part
    // empty.
    TrayRowText(tray, trayText, sizeof trayText);
    INT32 media[4];
    LPCSTR type = "NOSET", weight = "NOSET", color = "NOSET", punched = "OFF";
    // media is filled by TrayMedia inside this condition and may be read only within the block;
    // for an inserter tray the call is skipped and the array stays unset.
    if (!IsInserterTray(tray) && TrayMedia(o, tray, media) && m) {
        type = ListTextOr(m->MediaTypeList, media[0], "NOSET");
        weight = ListTextOr(m->MediaWeightList, media[1], "NOSET");
        color = ListTextOr(m->MediaColorList, media[2], "NOSET");
        punched = media[3] ? "ON" : "OFF";
    }
    char tab[8] = "NONE";
    INT32 tabs = list->TabPaper.nNumberOfTab;
    // One tab gives "TAB" without a number, 2 to 15 give "TAB2" to "TAB15", and any other count
    // leaves "NONE" even for an entry that uses tab paper.
    if (e.fgUseTabPaper && tabs == 1)
        lstrcpynA(tab, "TAB", sizeof tab);
    else if (e.fgUseTabPaper && tabs >= 2 && tabs <= 15)
        snprintf(tab, sizeof tab, "TAB%d", tabs);
    char pages[PER_PAGE_TEXT_SIZE] = {};
    if (havePrepared)
        lstrcpynA(pages, prepared->ppTexts[index], sizeof pages);
    else
        WideToMultiByteAlloc(e.szPageNumber, -1, pages, sizeof pages, GetACP());
    pages[sizeof pages - 1] = 0;
    // Print value 1 to 3 prints the page and the rest give a blank sheet. The order of the
    // arguments is the order of the parts in the command, and a text longer than cb is cut at its
    // end, which is the page text.
    snprintf(out, cb, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", print >= 1 && print <= 3 ? "PRINT" : "BLANK",
             BindingSide(o), sides, trayText, type, weight, color, punched, tab, PerPageStaple(o, e.nStaple),
             PerPagePunch(o, e.nHolePunch), e.fgStapleEnd == 1 ? "END" : "CONT", pages);
    return TRUE;
}

// The per-page values that the per-page commands format themselves, from the entry being
// expanded.
BOOL FmtPpsParam2(const Job &job, LPSTR out, DWORD cb)
{
    // Only the device state is handed over, not the context's list or index, so the entry must
    // already be current there. fApi is FALSE at this point, since ProduceValue has compared it
    // with a row that has no RF_API.
    return FormatPpsParam2(job.ctx->pdev, job.ph->fApi, job.ph->fUtf8, job.ph->dwCipher, out, cb);
}

// Takes the entry from the device state in the same way as PPSParam2, and delivers the final
// character set.
BOOL FmtPpsMediaPrePrinted(const Job &job, LPSTR out, DWORD cb)
{
    return FormatPpsMediaPrePrinted(job.ctx->pdev, job.ph->fApi, job.ph->fUtf8, job.ph->dwCipher, out, cb);
}

/* Device input controls -------------------------------------------------------------------- */

const BYTE *CurrentControl(const Job &job)
{
    const BYTE *area = (const BYTE *)&job.oem->MiddleServerInput;
    // An index past the last record falls back to record 0, so the pointer stays inside the area.
    // Record 2 begins at 38 + 2 * 438 = 914, and the tenth ends at 4418, where the screen
    // identifier begins.
    DWORD i = job.ctx->dwInputControl < INPUT_CONTROL_MAX ? job.ctx->dwInputControl : 0;
    return area + INPUT_CONTROLS_AT + i * INPUT_CONTROL_SIZE;
}

// A value of the current control deciphered into out.
void ControlValue(const Job &job, DWORD at, DWORD size, DWORD lengthAt, LPSTR out, DWORD cb)
{
    const BYTE *control = CurrentControl(job);
    // As large as a whole record, so size must stay below that for the terminator at clear[size]
    // to fit; the largest value used is the string's 401 bytes.
    char clear[INPUT_CONTROL_SIZE] = {};
    memcpy(clear, control + at, size);
    SHORT length;
    memcpy(&length, control + lengthAt, sizeof length);
    // A length of zero, below zero or beyond the field gives an empty value; the stored bytes are
    // erased instead of being sent as text.
    if (length > 0 && (DWORD)length <= size)
        DecipherStoredText(job.ctx->pdev->handles.hPrinter, clear, length, (INT32)size);
    else
        memset(clear, 0, sizeof clear);
    clear[size] = 0;
    lstrcpynA(out, clear, (int)cb);
    CryptoWipe(clear, sizeof clear);
}

// A signed decimal text: blanks, a sign, digits.
INT32 ParseSigned(LPCSTR text)
{
    // Stops at the first character that is no digit: "  -12x" gives -12, and a text without digits
    // gives 0.
    while (*text == ' ')
        text++;
    BOOL negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    INT32 v = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        v = v * 10 + (*text - '0');
    return negative ? -v : v;
}

BOOL FmtInpControlCount(const Job &job, LPSTR out, DWORD cb)
{
    const BYTE *area = (const BYTE *)&job.oem->MiddleServerInput;
    DWORD count = InputControlCount(area), sent = 0;
    // Controls of type 5 are left out of the count. FmtInpControlType has no text for that type
    // and fails, so a command holding its type is not sent either. Change the two together.
    for (DWORD i = 0; i < count; i++)
        if (area[INPUT_CONTROLS_AT + i * INPUT_CONTROL_SIZE + INPUT_CONTROL_TYPE_AT] != 5)
            sent++;
    PutNumber(out, cb, (INT32)sent);
    return TRUE;
}

BOOL FmtInpControlNumber(const Job &job, LPSTR out, DWORD cb)
{
    // The index counts from 0, the number sent from 1.
    PutNumber(out, cb, (INT32)job.ctx->dwInputControl + 1);
    return TRUE;
}

BOOL FmtInpControlId(const Job &job, LPSTR out, DWORD cb)
{
    // The identifier may fill its 32 bytes and is followed directly by the type byte, so it is
    // copied to where a terminator fits.
    char id[INPUT_CONTROL_ID_SIZE + 1] = {};
    memcpy(id, CurrentControl(job), INPUT_CONTROL_ID_SIZE);
    lstrcpynA(out, id, (int)cb);
    return TRUE;
}

BOOL FmtInpControlType(const Job &job, LPSTR out, DWORD cb)
{
    static const char *const kDateForms[] = {nullptr, "DATEANDTIME1", "DATEANDTIME2", "DATEANDTIME3", "DATEANDTIME4"};
    const BYTE *control = CurrentControl(job);
    // The form byte has a meaning only for type 4. In a string, numeric or toggle record the same
    // offset 34 is the first byte of the value, which is why the form is tested only together with
    // type 4.
    BYTE type = control[INPUT_CONTROL_TYPE_AT], form = control[INPUT_CONTROL_FORM_AT];
    LPCSTR text = (type == 1 || type == 9 || type == 10) ? "STRING" : type == 2 ? "NUMERIC" : type == 3 ? "TOGGLE"
                  : type == 6 ? "STATICSELECT" : (type == 4 && form >= 1 && form <= 4) ? kDateForms[form] : nullptr;
    // A type without a text, or a date form outside 1 to 4, fails and drops the command.
    return text ? PutText(text, out, cb) : FALSE;
}

BOOL FmtInpString(const Job &job, LPSTR out, DWORD cb)
{
    // The value takes bytes 34 to 434 of the record and its length the last two, 436 and 437,
    // which fills the 438 bytes of INPUT_CONTROL_SIZE.
    ControlValue(job, 34, 401, 436, out, cb);
    return TRUE;
}

BOOL FmtInpNumeric(const Job &job, LPSTR out, DWORD cb)
{
    char text[32];
    ControlValue(job, 34, 17, 52, text, sizeof text);
    // The text is read as a number and written anew, so only a sign and digits can reach the line:
    // "+007" goes out as 7.
    PutNumber(out, cb, ParseSigned(text));
    CryptoWipe(text, sizeof text);
    return TRUE;
}

BOOL FmtInpToggle(const Job &job, LPSTR out, DWORD cb)
{
    char text[32];
    ControlValue(job, 34, 17, 52, text, sizeof text);
    // A number other than 0 gives "true"; an empty or undecipherable-length value has no digits
    // and follows what ParseDecimal makes of an empty text.
    PutText(ParseDecimal(text) ? "true" : "false", out, cb);
    CryptoWipe(text, sizeof text);
    return TRUE;
}

// A date or time part: the deciphered number with two (or four) digits.
BOOL DatePart(const Job &job, DWORD at, DWORD lengthAt, int digits, LPSTR out, DWORD cb)
{
    char text[32];
    ControlValue(job, at, 17, lengthAt, text, sizeof text);
    // Pads with zeros to the fixed width: minute 7 becomes "07". A number with more digits is not
    // shortened here.
    snprintf(out, cb, digits == 4 ? "%04u" : "%02u", (unsigned)ParseDecimal(text));
    return TRUE;
}
// A date record holds one 17-byte value after another, each followed by its own length. The year
// begins at 35, behind the form byte at 34; the month takes 54 to 70 with its length at 72.
BOOL FmtInpYear(const Job &j, LPSTR o, DWORD c) { return DatePart(j, 35, 52, 4, o, c); }
BOOL FmtInpMonth(const Job &j, LPSTR o, DWORD c) { return DatePart(j, 54, 72, 2, o, c); }
BOOL FmtInpDay(const Job &j, LPSTR o, DWORD c) { return DatePart(j, 74, 92, 2, o, c); }
BOOL FmtInpHour(const Job &j, LPSTR o, DWORD c) { return DatePart(j, 94, 112, 2, o, c); }
BOOL FmtInpMinute(const Job &j, LPSTR o, DWORD c) { return DatePart(j, 114, 132, 2, o, c); }

// The time zone's hour text decides the sign of both time-zone parts.
BOOL FmtInpTzHour(const Job &job, LPSTR out, DWORD cb)
{
    char text[32];
    ControlValue(job, 134, 17, 152, text, sizeof text);
    // The sign is stepped over and put back below, so that the padding applies to the digits
    // alone: "-5" gives "-05".
    DWORD hours = ParseDecimal(text[0] == '-' ? text + 1 : text);
    // Zero hours are written without a sign, so "-0" gives "00" and not "-00".
    snprintf(out, cb, text[0] == '-' && hours ? "-%02u" : "%02u", (unsigned)hours);
    return TRUE;
}

BOOL FmtInpTzMinute(const Job &job, LPSTR out, DWORD cb)
{
    char hour[32], minute[32];
    ControlValue(job, 134, 17, 152, hour, sizeof hour);
    ControlValue(job, 154, 17, 172, minute, sizeof minute);
    DWORD minutes = ParseDecimal(minute);
    // The minutes are stored without regard to the sign and take it from the hour text. Hour "-3"
    // with minute "30" gives "-30". Hour "-0" with "30" gives "00" and "-30", so the direction is
    // still told when the hours are zero.
    snprintf(out, cb, hour[0] == '-' && minutes ? "-%02u" : "%02u", (unsigned)minutes);
    return TRUE;
}

BOOL FmtInpSelection(const Job &job, LPSTR out, DWORD cb)
{
    // Value in bytes 34 to 66, length at 68.
    ControlValue(job, 34, 33, 68, out, cb);
    return TRUE;
}

BOOL FmtInterimScreenId(const Job &job, LPSTR out, DWORD cb)
{
    // The identifier may fill all 34 bytes; the extra zeroed byte ends it.
    char id[INPUT_SCREEN_ID_SIZE + 1] = {};
    memcpy(id, (const BYTE *)&job.oem->MiddleServerInput + INPUT_SCREEN_ID_AT, INPUT_SCREEN_ID_SIZE);
    return PutText(id, out, cb);
}

BOOL FmtBinding(const Job &job, LPSTR out, DWORD cb) { return PutText(BindingSide(job.oem), out, cb); }

BOOL FmtPublicUser(const Job &, LPSTR out, DWORD cb) { lstrcpynA(out, "Public", (int)cb); return TRUE; }
BOOL FmtDateStampType(const Job &, LPSTR out, DWORD cb) { lstrcpynA(out, "TYPE1", (int)cb); return TRUE; }
// For names that are known but have no value. Such a row drops its command, while a name missing
// from the table only gives an empty value.
BOOL FmtFail(const Job &, LPSTR, DWORD) { return FALSE; }

/* ---------------------------------------------------------------------------------------------
 * The variable table
 * ------------------------------------------------------------------------------------------- */

enum RowKind : BYTE { RK_NUMBER, RK_TEXT, RK_FORMAT };
// RF_CONVERTED tells the resolver to skip its own conversion from ANSI to UTF-8. It belongs on
// rows whose formatter looks at fUtf8 itself, and on values that must go out as stored.
enum RowFlags : BYTE {
    RF_API = 0x01,        // needs the "API" marker
    RF_CONVERTED = 0x02,  // the formatter gives the final character set
};
// Conditions under which a row is empty whatever its marker.
enum RowEmpty : BYTE { RE_NEVER, RE_ALWAYS, RE_MATCH_NOT_0, RE_MATCH_NOT_1, RE_NO_PB, RE_NO_TIS };

// One variable: how its value is made, and when it is empty. A number or text row needs only an
// offset and a size; a format row needs only its function.
struct VarRow {
    const char *name;
    RowKind kind;
    BYTE flags;
    RowEmpty empty;
    WORD offset;          // RK_NUMBER, RK_TEXT: the OEMDEV field
    // A byte, so a text field of more than 255 bytes does not fit a row and needs a formatter, as
    // Chapter has one for its own work.
    BYTE size;            // RK_NUMBER: Width; RK_TEXT: field bytes
    // Null in number and text rows; ProduceValue calls it only for the remaining kind.
    Formatter fn;         // RK_FORMAT
};

// The cast to WORD would silently cut an offset above 65535, so fields named in these rows must
// lie in the first 64 KB of OEMDEV. The width is given by hand and has to match the field's type.
#define NUM(name, field, w) {name, RK_NUMBER, 0, RE_NEVER, (WORD)offsetof(OEMDEV, field), w, nullptr}
#define NUMC(name, field, w, e) {name, RK_NUMBER, 0, e, (WORD)offsetof(OEMDEV, field), w, nullptr}
// Takes the size from the field itself, so a row follows when the array's length changes.
#define TXT(name, field) {name, RK_TEXT, 0, RE_NEVER, (WORD)offsetof(OEMDEV, field), sizeof(((OEMDEV *)0)->field), nullptr}
#define FMT(name, fn) {name, RK_FORMAT, 0, RE_NEVER, 0, 0, fn}
#define FMTF(name, fn, f, e) {name, RK_FORMAT, f, e, 0, 0, fn}
// Keeps the colour rows short; offsetof accepts the nested member that it expands to.
#define CA ColorAdjustMFP

// name | kind | flags | empty when | field | width or size | formatter
const VarRow kVariables[] = {
    FMTF("UserName", FmtUserName, RF_API | RF_CONVERTED, RE_NEVER),
    FMTF("DateStamp", FmtDateStamp, RF_API, RE_NEVER),
    FMTF("JobName", FmtJobName, RF_API | RF_CONVERTED, RE_NEVER),
    FMT("JobNameCustom", FmtFail),
    FMTF("HostName", FmtHostName, RF_CONVERTED, RE_NEVER),
    TXT("EmailAddress", szEmailAddress),
    TXT("AccessNumber", szAccessNumber),
    NUM("Copies", nCopies, W_U16),
    TXT("SecurePrintId", szSecretPrintID),
    FMT("SecPassword", FmtSecPassword),
    TXT("BoxNum", szBoxNumber),
    FMTF("BoxFileName", FmtBoxFileName, RF_CONVERTED, RE_NEVER),
    FMT("DriverJobId", FmtDriverJobId),
    FMTF("RecipientUserName", FmtRecipientUserName, RF_CONVERTED, RE_NEVER),
    FMT("RecipientPassword", FmtRecipientPassword),
    FMT("PublicUser", FmtPublicUser),
    TXT("DepartmentName", szDepartmentName),
    FMT("DepartmentPassword", FmtDepartmentPassword),
    NUM("ServerSetting", nAuthServer, W_I16),
    TXT("TreeDomainName", szTreeDomainName),
    TXT("ExpenseCode", szExpenseCode),
    FMT("ExpenseCodePassword", FmtExpensePassword),
    // Colour adjustment, as signed numbers.
    NUM("ColAdj_Brightness", CA.All.Match.nBrightness, W_I8),
    NUM("ColAdj_BrightnessText", CA.EachText.Match.nBrightness, W_I8),
    NUM("ColAdj_BrightnessPhoto", CA.EachPhoto.Match.nBrightness, W_I8),
    NUM("ColAdj_Contrast", CA.All.Match.nContrast, W_I8),
    NUM("ColAdj_ContrastText", CA.EachText.Match.nContrast, W_I8),
    NUM("ColAdj_ContrastPhoto", CA.EachPhoto.Match.nContrast, W_I8),
    NUM("ColAdj_Saturation", CA.All.Match.nSaturation, W_I8),
    NUM("ColAdj_SaturationText", CA.EachText.Match.nSaturation, W_I8),
    NUM("ColAdj_SaturationPhoto", CA.EachPhoto.Match.nSaturation, W_I8),
    NUMC("ColAdj_Cyan", CA.All.Balance.nCyan, W_I8, RE_MATCH_NOT_0),
    NUMC("ColAdj_Magenta", CA.All.Balance.nMagenta, W_I8, RE_MATCH_NOT_0),
    NUMC("ColAdj_Yellow", CA.All.Balance.nYellow, W_I8, RE_MATCH_NOT_0),
    NUMC("ColAdj_Black", CA.All.Balance.nBlack, W_I8, RE_MATCH_NOT_0),
    NUMC("ColAdj_CyanText", CA.EachText.Balance.nCyan, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_MagentaText", CA.EachText.Balance.nMagenta, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_YellowText", CA.EachText.Balance.nYellow, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_BlackText", CA.EachText.Balance.nBlack, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_CyanPhoto", CA.EachPhoto.Balance.nCyan, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_MagentaPhoto", CA.EachPhoto.Balance.nMagenta, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_YellowPhoto", CA.EachPhoto.Balance.nYellow, W_I8, RE_MATCH_NOT_1),
    NUMC("ColAdj_BlackPhoto", CA.EachPhoto.Balance.nBlack, W_I8, RE_MATCH_NOT_1),
    // Paper, media and trays.
    FMT("OutPaperSize", FmtOutPaperSize),
    FMT("CustomPaperWidthM", FmtCustomWM),
    FMT("CustomPaperHeightM", FmtCustomHM),
    FMT("CustomPaperWidthI", FmtCustomWI),
    FMT("CustomPaperHeightI", FmtCustomHI),
    FMT("InTray", FmtInTray),
    FMT("MediaType", FmtMediaType),
    FMT("MediaWeight", FmtMediaWeight),
    FMT("MediaColor", FmtMediaColor),
    FMT("OutputTray", FmtOutputTray),
    FMT("PaperArrangement", FmtPaperArrangement),
    FMT("FCTrayMediaType", FmtFcType),
    FMT("FCTrayMediaWeight", FmtFcWeight),
    FMT("FCTrayMediaColor", FmtFcColor),
    FMT("FCTrayMediaPrePunched", FmtFcPunched),
    FMT("BCTrayMediaType", FmtBcType),
    FMT("BCTrayMediaWeight", FmtBcWeight),
    FMT("BCTrayMediaColor", FmtBcColor),
    FMT("BCTrayMediaPrePunched", FmtBcPunched),
    FMT("FrontCoverTray", FmtFrontCoverTray),
    FMT("BackCoverTray", FmtBackCoverTray),
    FMT("OHPOpTray", FmtOhpTray),
    // Finishing.
    FMT("Duplex", FmtDuplex),
    FMT("Staple", FmtStaple),
    FMT("HolePunch", FmtHolePunch),
    FMT("Binding", FmtBinding),
    NUM("DivideFinish", nPageLoopNum, W_I16),
    FMT("ImgShiftMFP_FrontH", FmtImgFrontH),
    FMT("ImgShiftMFP_FrontV", FmtImgFrontV),
    NUM("ImgShiftMFP_FrontI", ImgShiftFronSide.nInterval, W_I16),
    NUM("ImgShiftMFP_FrontO", ImgShiftFronSide.nOffset, W_I16),
    FMT("ImgShiftMFP_BackH", FmtImgBackH),
    FMT("ImgShiftMFP_BackV", FmtImgBackV),
    NUM("ImgShiftMFP_BackI", ImgShiftBackSide.nInterval, W_I16),
    NUM("ImgShiftMFP_BackO", ImgShiftBackSide.nOffset, W_I16),
    FMTF("PBMode", FmtPbMode, 0, RE_NO_PB),
    FMTF("PBTray", FmtPbTray, 0, RE_NO_PB),
    FMTF("PBDuplex", FmtPbDuplex, 0, RE_NO_PB),
    FMTF("PBTrim", FmtPbTrim, 0, RE_NO_PB),
    NUMC("PBSpin", nPBSpinWidth, W_I16, RE_NO_PB),
    NUMC("TISInfo", nTabImageShift, W_I16, RE_NO_TIS),
    // Stamps, numbering, header and footer.
    FMT("DateStampType", FmtDateStampType),
    FMT("DPE_DateTimeDate", FmtDpeDate),
    FMT("DPE_DateTimeTime", FmtDpeTime),
    NUM("PageStampStartPage", nPageStampStartPage, W_I16),
    NUM("PageStampStartNumber", nPageStampStartNum, W_I16),
    NUM("DPE_PageNumStartPage", DateTimePageNo.nPN_StartPage, W_I32),
    NUM("DPE_PageNumStartNum", DateTimePageNo.nPN_StartNum, W_I32),
    NUM("NumberingDensity", nNumberingDensity, W_U8),
    FMT("NumberingColor", FmtNumberingColor),
    NUM("NumberingStartNumber", nNumberingStartNum, W_I16),
    NUM("StartNumber", dwStartNumber, W_I32),
    NUM("HFE_SelectDevSetting", nHFE_DevSetting, W_I16),
    NUM("HFE_HeadStartNum", dwHFE_StartNumber, W_I32),
    NUM("HFE_FootStartNum", dwHFE_StartNumber, W_I32),
    // Copy protection dates and times.
    FMT("CP_Date", FmtCpDate),
    FMT("CP_Date2", FmtCpDate2),
    FMT("CP_Time", FmtCpTime),
    FMT("CP_Time2", FmtCpTime2),
    FMT("CP_Pattern", FmtCpPattern),
    FMT("CP_Pattern2", FmtCpPattern2),
    FMT("CP_PatIdx", FmtCpPatIdx),
    FMT("CP_PatSize", FmtCpPatSize),
    FMT("CP_Effect", FmtCpEffect),
    FMT("CP_Composition", FmtCpComposition),
    FMT("CP_Color", FmtCpColor),
    FMT("CP_Density", FmtCpDensity),
    FMT("CP_Contrast", FmtCpContrast),
    FMT("CP_Angle", FmtCpAngle),
    FMT("Chapter", FmtChapter),
    FMT("PPSParam", FmtPpsParam),
    FMTF("PPSParam2", FmtPpsParam2, RF_CONVERTED, RE_NEVER),
    FMTF("PPSMediaPrePrinted", FmtPpsMediaPrePrinted, RF_CONVERTED, RE_NEVER),
    // Device input controls: values go out as stored, only identifier and type are converted.
    FMT("InpControlCount", FmtInpControlCount),
    FMT("InpControlNumber", FmtInpControlNumber),
    FMT("InpControlID", FmtInpControlId),
    FMT("InpControlType", FmtInpControlType),
    FMTF("InpStringValue", FmtInpString, RF_CONVERTED, RE_NEVER),
    FMTF("InpNumericValue", FmtInpNumeric, RF_CONVERTED, RE_NEVER),
    FMTF("InpToggleValue", FmtInpToggle, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeYear", FmtInpYear, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeMonth", FmtInpMonth, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeDay", FmtInpDay, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeHour", FmtInpHour, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeMinute", FmtInpMinute, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeTZHour", FmtInpTzHour, RF_CONVERTED, RE_NEVER),
    FMTF("InpDateTimeTZMinute", FmtInpTzMinute, RF_CONVERTED, RE_NEVER),
    FMTF("InpSelectionID", FmtInpSelection, RF_CONVERTED, RE_NEVER),
    FMTF("InterimScreenID", FmtInterimScreenId, RF_CONVERTED, RE_NEVER),
    // Per-page items.
    FMTF("PPSInsertPage", FmtFail, 0, RE_ALWAYS),
};

// Names are compared exactly, including upper and lower case, and the first match wins.
const VarRow *FindVariable(LPCSTR name)
{
    // These names carry a number, as in "PPSIndex2", so only the first eight letters are compared.
    // A table row whose name begins with "PPSIndex" would never be reached.
    if (strncmp(name, "PPSIndex", 8) == 0) {
        static const VarRow kPpsIndex = FMT("PPSIndex", FmtPpsIndex);
        return &kPpsIndex;
    }
    for (const VarRow &row : kVariables)
        if (strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

BOOL IsEmptyBeforeMarker(const VarRow &row, const OEMDEV *oem)
{
    // Runs before the marker test, so a row that is empty here gives an empty value even if its
    // marker is wrong. The colour balance of the whole page counts only with nMatchSettings 0, the
    // separate ones for text and photo only with 1.
    switch (row.empty) {
    case RE_ALWAYS: return TRUE;
    case RE_MATCH_NOT_0: return oem->ColorAdjustMFP.nMatchSettings != 0;
    case RE_MATCH_NOT_1: return oem->ColorAdjustMFP.nMatchSettings != 1;
    case RE_NO_PB: return oem->bPerfectBinding == 0;
    case RE_NO_TIS: return oem->bTabImageShift == 0;
    default: return FALSE;
    }
}

// The row's value into out (cb bytes): in the final character set when *converted is set, else
// in the ANSI code page. FALSE when the variable fails.
BOOL ProduceValue(const Job &job, const VarRow &row, LPSTR out, DWORD cb, BOOL *converted)
{
    *converted = (row.flags & RF_CONVERTED) != 0;
    // Nothing is written to out, which is an empty value only because the caller has zeroed the
    // buffer.
    if (IsEmptyBeforeMarker(row, job.oem))
        return TRUE;
    // The marker has to agree both ways: an API row without it fails, and so does a plain row with
    // it. The comparison works because AsciiPrefixNoCase returns exactly TRUE or FALSE.
    if (job.ph->fApi != ((row.flags & RF_API) != 0))
        return FALSE;
    switch (row.kind) {
    case RK_NUMBER:
        // For a number row the size byte holds the Width.
        PutNumber(out, cb, ReadNumber(job.oem, row.offset, (Width)row.size));
        return TRUE;
    case RK_TEXT:
        CopyAnsiField(job.oem, row.offset, row.size, out, cb);
        return TRUE;
    default:
        return row.fn(job, out, cb);
    }
}

}  // namespace

// Entry point for ResolvePjlVariable: looks up the name, then lets its row produce the value. out
// has to be zeroed by the caller, and ctx and its pdev must not be null. What lands in out may be
// a clear password, so the caller must wipe it after use.
BOOL ProducePjlVariable(const PjlResolveContext *ctx, const PjlPlaceholder *ph, LPSTR out, DWORD cb, BOOL *found,
                        BOOL *converted)
{
    *found = FALSE;
    *converted = FALSE;
    const VarRow *row = FindVariable(ph->szName);
    // An unknown name is not a failure: found stays FALSE, and the resolver then gives an empty
    // value, which leaves the command standing unless it has "/OMIT".
    if (!row)
        return TRUE;
    *found = TRUE;
    Job job = {ctx, &ctx->pdev->dmBlock.dm.oem, ph};
    return ProduceValue(job, *row, out, cb, converted);
}

// The helpers sit in the unnamed namespace; these four forward to them for code elsewhere. A
// change to a helper's mapping reaches PPSParam and the outside callers together.
LPCSTR PjlBindingSideText(const OEMDEV *oem) { return BindingSide(oem); }
LPCSTR PjlPerPageStapleText(const OEMDEV *oem, INT32 staple) { return PerPageStaple(oem, staple); }
LPCSTR PjlPerPagePunchText(const OEMDEV *oem, INT32 punch) { return PerPagePunch(oem, punch); }
BOOL PjlTrayText(INT32 tray, LPSTR out, DWORD cb) { return TrayRowText(tray, out, cb); }
