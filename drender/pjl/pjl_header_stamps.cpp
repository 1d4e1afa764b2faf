// Job header rules of the stamp, header and footer, copy-protection and user-authentication
// entries, with the device input controls of an interim authentication server.
#include "pjl/pjl_header_rules.h"

#include <string.h>

#include "model_info.h"
#include "device/renderer_model.h"

namespace {

/* ---------------------------------------------------------------------------------------------
 * Stamps, header and footer, copy protection
 * ------------------------------------------------------------------------------------------- */

BOOL StampAllowed(const PjlHeaderState &h)
{
    const ModelInfo *m = g_pModelInfo;
    // HeaderFooterNumber_Num is enough by itself, while HeaderFooterNumber_HF counts only when the
    // job also has its header and footer on. Without a model nothing is allowed, and the date
    // stamp and numbering rules then write their "None" option.
    return m && ((m->HeaderFooterNumber_HF && h.oem->bHeadFooter) || m->HeaderFooterNumber_Num);
}

// The main switch alone does not count: with bCopyProtect set but all five contents clear,
// RuleCopyProtect still writes "CopyProtectOFF".
BOOL CopyProtectActive(const OEMDEV *o)
{
    return o->bCopyProtect && (o->bStamp || o->bTimeDate || o->bSerialNo || o->bDistributionNumber || o->bJobNumber);
}

void RuleDateStamp(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Command version 1 only; for other versions the date is written by the "DPE_DateTime"
    // entries, whose rules in turn write nothing for version 1.
    if (!h.v1)
        return;
    if (StampAllowed(h) && h.oem->bDateStamp)
        PjlOpt(h, e, h.oem->nDateStampMode == 2 ? "DateStampFrntCvr" : "DateStampAllPages");
    else
        PjlOpt(h, e, "DateStampNone");
}

void RuleNumbering(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        return;
    // The tests run from strongest to weakest: a disallowed or unset numbering gives
    // "NumberingNone", a nonzero type gives the watermark number, and the page mode is read only
    // when neither applies.
    if (!StampAllowed(h) || !h.oem->bNumbering)
        PjlOpt(h, e, "NumberingNone");
    else if (h.oem->nNumberingType)
        PjlOpt(h, e, "WatermarkNumber");
    else
        PjlOpt(h, e, h.oem->nNumberingMode == 1 ? "NumberingFrntCvr" : "NumberingAllPages");
}

void RulePageStamp(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // An active page stamp is written for both versions. When it is off, version 1 writes nothing
    // and the others write "PageStampNone".
    BYTE mode = h.oem->nPageStampMode;
    if (h.oem->bHeadFooter && h.oem->bPageStamp)
        PjlOpt(h, e, mode == 1 ? "PageStampNoFrntCvr" : mode == 2 ? "PageStampNoCvr" : "PageStampAllPages");
    else if (!h.v1)
        PjlOpt(h, e, "PageStampNone");
}

void RuleDpeDateTime(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        PjlOpt(h, e, h.oem->DateTimePageNo.bDateTime ? "DPE_DateTimeON" : "DPE_DateTimeOFF");
}

// Gate of the date and time detail entries: when the stamp is off, "DPE_DateTimeOFF" is all that
// is written and the date, time, page, position and colour entries stay out.
BOOL DateTimeShown(const PjlHeaderState &h) { return !h.v1 && h.oem->DateTimePageNo.bDateTime; }
BOOL PageNumberShown(const PjlHeaderState &h) { return !h.v1 && h.oem->DateTimePageNo.bPageNo; }

// Serves both "DPE_DateTimeDate" and "DPE_DateTimeTime", since each has an option with its own
// name.
void RuleDpeOwnName(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        PjlOpt(h, e, e->szName);
}

void RuleDpePagetoPrint(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        PjlOpt(h, e, h.oem->DateTimePageNo.nDT_PagetoPrint == 2 ? "DPE_DateTime1stPageOnly" : "DPE_DateTimeAllPages");
}

// "<prefix><position>" and "<prefix><colour>" of the date/time and page-number stamps.
void OptWithPrefix(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR prefix, LPCSTR suffix)
{
    // The append is not bounded; the longest name built here, "DPE_DateTimeBottomRight", takes 23
    // characters of the 63.
    char name[64];
    lstrcpynA(name, prefix, sizeof name);
    lstrcatA(name, suffix);
    PjlOpt(h, e, name);
}

LPCSTR PositionName(INT32 v)
{
    static const char *const kPositions[] = {"TopLeft", "TopLeft", "Top", "TopRight", "Left", "Center", "Right",
                                             "BottomLeft", "Bottom", "BottomRight"};
    // Slots 0 and 1 are the same, so 0, 1 and values out of range all give "TopLeft", while 5
    // gives "Center". The upper limit must follow the list when a position is added.
    return v >= 2 && v <= 9 ? kPositions[v] : kPositions[0];
}

LPCSTR ColorName(INT32 v)
{
    static const char *const kColors[] = {"Black", "Black", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};
    // Works like PositionName: 3 gives "Green", and 0, 1 or anything above 7 gives "Black".
    return v >= 2 && v <= 7 ? kColors[v] : kColors[0];
}

void RuleDpeDatePosition(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        OptWithPrefix(h, e, "DPE_DateTime", PositionName(h.oem->DateTimePageNo.nDT_Position));
}

void RuleDpeDateColor(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        OptWithPrefix(h, e, "DPE_DateTime", ColorName(h.oem->DateTimePageNo.nDT_Color));
}

void RuleDpePageNumber(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The "on" options are not tied to the command version, only "DPE_PageNumberOFF" is. The
    // position and colour entries, which go through PageNumberShown, stay out for version 1.
    const auto &d = h.oem->DateTimePageNo;
    if (d.bPageNo) {
        // nPN_PrintCover counts only when the cover check is set: then 2 means the back cover
        // option, and every other value the option for both.
        if (d.bPN_PrintCoverCK)
            PjlOpt(h, e, d.nPN_PrintCover == 2 ? "DPE_PageNumPrintBCover" : "DPE_PageNumPrintFBCover");
        else
            PjlOpt(h, e, "DPE_PageNumPrintNotCover");
    } else if (!h.v1) {
        PjlOpt(h, e, "DPE_PageNumberOFF");
    }
}

void RuleDpePageNumPosition(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (PageNumberShown(h))
        OptWithPrefix(h, e, "DPE_PageNum", PositionName(h.oem->DateTimePageNo.nPN_PrintNumPos));
}

void RuleDpePageNumColor(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (PageNumberShown(h))
        OptWithPrefix(h, e, "DPE_PageNum", ColorName(h.oem->DateTimePageNo.nPN_PrintNumColor));
}

// Gate of the "HFE_" entries. With the header and footer off, "HeaderFooterOFF" is written and
// none of them follows.
BOOL HeaderFooterShown(const PjlHeaderState &h) { return !h.v1 && h.oem->bHeadFooter; }

void RuleHeaderFooter(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        PjlOpt(h, e, h.oem->bHeadFooter ? "HeaderFooterON" : "HeaderFooterOFF");
}

void RuleHfeSelect(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (HeaderFooterShown(h))
        PjlOpt(h, e, "HFE_SelectDevSetting");
}

void RuleHfeDistNum(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!HeaderFooterShown(h))
        return;
    // Character 4 is where "HFE_HeadDistNum" and "HFE_FootDistNum" differ, 'H' against 'F', so a
    // new entry sharing this rule needs the same name shape.
    BOOL print = e->szName[4] == 'H' ? h.oem->bHFE_PrintHeader : h.oem->bHFE_PrintFooter;
    // The suffix goes on the full entry name: a printed header with bHFE_Digit set gives
    // "HFE_HeadDistNumNumOnly", and one that is not printed "HFE_HeadDistNumOFF".
    PjlOptSuffix(h, e, !print ? "OFF" : h.oem->bHFE_Digit ? "NumOnly" : "Fixed");
}

void RuleHfeStartNum(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Same letter test as in RuleHfeDistNum, but a part that is not printed gets no start number
    // at all instead of an "OFF" option.
    BOOL print = e->szName[4] == 'H' ? h.oem->bHFE_PrintHeader : h.oem->bHFE_PrintFooter;
    if (HeaderFooterShown(h) && print)
        PjlOpt(h, e, e->szName);
}

void RuleHfePagetoPrint(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (HeaderFooterShown(h))
        PjlOpt(h, e, h.oem->nHFE_PagetoPrint == 1 ? "HFE_PagetoPrintFirstPage" : "HFE_PagetoPrintAllPages");
}

void RuleHfeTextColor(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (HeaderFooterShown(h))
        OptWithPrefix(h, e, "HFE_TextColor", ColorName(h.oem->nHFE_TextColor));
}

void RuleCopyProtect(PjlHeaderState &h, const PjlCommandEntry *e)
{
    PjlOpt(h, e, CopyProtectActive(h.oem) ? "CopyProtectON" : "CopyProtectOFF");
}

void RuleCpeCompositeMethod(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!h.v1 && CopyProtectActive(h.oem))
        PjlOpt(h, e, h.oem->bCompositeMethod ? "CPE_CopyProtect" : "CPE_Stamp");
}

void RuleCpPattern(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Version 1 gets this option whether or not copy protection is active; the other versions only
    // when it is.
    if (CopyProtectActive(h.oem) || h.v1)
        PjlOpt(h, e, "CP_PatternON");
}

void RuleCpPatternIndex(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Narrower than CopyProtectActive: outside version 1 the index needs bStamp itself, so a job
    // that protects with just the date or serial number has no index.
    if ((h.oem->bCopyProtect && h.oem->bStamp) || h.v1)
        PjlOpt(h, e, "CP_PatternIndex");
}

void RuleCpDateTime(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Version 1 states the "OFF" form explicitly, while other versions leave the entry out.
    // RuleCpStampText does the same.
    if (h.oem->bCopyProtect && h.oem->bTimeDate)
        PjlOpt(h, e, "CP_DateTimeON");
    else if (h.v1)
        PjlOpt(h, e, "CP_DateTimeOFF");
}

void RuleCpStampText(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (CopyProtectActive(h.oem))
        PjlOpt(h, e, "CP_StampTextON");
    else if (h.v1)
        PjlOpt(h, e, "CP_StampTextOFF");
}

void RuleStartNumber(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Needs the distribution number in particular, not just any copy-protection content.
    if (!h.v1 && h.oem->bCopyProtect && h.oem->bDistributionNumber)
        PjlOpt(h, e, h.oem->bDigit ? "StartNumberRequireDigit" : "StartNumber8DigitFix");
}

void RuleCpeCpPattern(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (h.v1 || !CopyProtectActive(h.oem) || !h.oem->bCompositeMethod)
        return;
    BYTE p = h.oem->nBackPattern;
    char name[32];
    // Patterns 2 to 8 keep their number and everything else becomes 1, so 0 and 9 both give
    // "CPE_CP_Pattern1". Forcing one digit also keeps the name well inside the buffer.
    wsprintfA(name, "CPE_CP_Pattern%u", (unsigned)(p >= 2 && p <= 8 ? p : 1));
    PjlOpt(h, e, name);
}

/* ---------------------------------------------------------------------------------------------
 * User authentication and the device input controls
 * ------------------------------------------------------------------------------------------- */

enum AuthKind { AUTH_OTHER, AUTH_DIS, AUTH_INTERSV, AUTH_ENGIN, AUTH_GENERALSV };

AuthKind DeviceAuthKind(const PjlHeaderState &h)
{
    static const struct {
        const char *value;
        AuthKind kind;
    } kKinds[] = {{"DevUserAuthentic_Dis", AUTH_DIS},
                  {"DevUserAuthentic_InterSV", AUTH_INTERSV},
                  {"DevUserAuthentic_Engin", AUTH_ENGIN},
                  {"DevUserAuthentic_GeneralSV", AUTH_GENERALSV}};
    for (const auto &k : kKinds)
        if (IsDevOptionValue(&h.ctx.pdev->dmBlock.priv.devOption, "DevUserAuthentication", k.value))
            return k.kind;
    // A device value outside the list is not treated as disabled: RuleUserAuthentication still
    // writes the user options for it, just without a server type for a recipient.
    return AUTH_OTHER;
}

// Options of one device input control, by its type and (date and time) form.
void WriteInputControl(PjlHeaderState &h, const PjlCommandEntry *e, const BYTE *control)
{
    static const char *const kDate[] = {"Interim_Year", "Interim_Month", "Interim_Day"};
    static const char *const kTime[] = {"Interim_Hour", "Interim_Minute"};
    BYTE type = control[INPUT_CONTROL_TYPE_AT], form = control[INPUT_CONTROL_FORM_AT];
    // Every control writes its id and type first. A type without a branch below, or type 4 with a
    // form outside 1 to 4, gets nothing more.
    PjlOpt(h, e, "Interim_ControlID");
    PjlOpt(h, e, "Interim_ControlType");
    if (type == 1 || type == 9 || type == 10)
        PjlOpt(h, e, "Interim_String");
    else if (type == 2)
        PjlOpt(h, e, "Interim_Numeric");
    else if (type == 3)
        PjlOpt(h, e, "Interim_Toggle");
    else if (type == 6)
        PjlOpt(h, e, "Interim_Select");
    else if (type == 4 && form >= 1 && form <= 4) {
        // The form picks the parts of a type 4 control: 1 writes date and time, 2 the date only, 3
        // the time only, and 4 date, time and time zone.
        if (form != 3)
            for (const char *o : kDate)
                PjlOpt(h, e, o);
        if (form != 2)
            for (const char *o : kTime)
                PjlOpt(h, e, o);
        if (form == 4) {
            PjlOpt(h, e, "Interim_TimeZoneHour");
            PjlOpt(h, e, "Interim_TimeZoneMinute");
        }
    }
}

void WriteInputControls(PjlHeaderState &h, const PjlCommandEntry *e)
{
    PjlOpt(h, e, "Interim_SelectType_Flex");
    PjlOpt(h, e, "Interim_ControlCount");
    // The control area is read as raw bytes through the INPUT_CONTROL offsets, so its layout and
    // those constants must change together.
    const BYTE *area = (const BYTE *)&h.oem->MiddleServerInput;
    DWORD count = InputControlCount(area);
    for (DWORD i = 0; i < count; i++) {
        const BYTE *control = area + INPUT_CONTROLS_AT + i * INPUT_CONTROL_SIZE;
        if (control[INPUT_CONTROL_TYPE_AT] == 5)
            continue;
        // Must be set before the options are written, because PjlOpt gets no control, only this
        // state. The index is the position in the area, not a running number: with three controls
        // and the second of type 5, the values are 0 and 2.
        h.ctx.dwInputControl = i;
        WriteInputControl(h, e, control);
    }
    PjlOpt(h, e, "Interim_ScreenID");
}

void RuleUserAuthentication(PjlHeaderState &h, const PjlCommandEntry *e)
{
    AuthKind kind = DeviceAuthKind(h);
    BOOL interimOn = g_pModelInfo && g_pModelInfo->InterimAuthenticSetting;
    // An interim server counts as disabled authentication when there is no model or its
    // InterimAuthenticSetting is off, so past this point AUTH_INTERSV implies that the setting is
    // on.
    if (kind == AUTH_DIS || (kind == AUTH_INTERSV && !interimOn)) {
        BYTE method = h.oem->nOutputMethod;
        // For output methods 3, 9 and 10 even the "OFF" option is left out, so the entry writes
        // nothing.
        if (method != 3 && method != 9 && method != 10)
            PjlOpt(h, e, "UserAuthenticationOFF");
        return;
    }
    // Every user type but 1 is public, and a public user has no server type whatever the device's
    // authentication kind.
    if (h.oem->byUserType != 1) {
        PjlOpt(h, e, "PublicUser");
        PjlOpt(h, e, "UserAuthSVType_None");
        return;
    }
    PjlOpt(h, e, "RecipientUser");
    // With an interim server the device input controls written below take the place of the user
    // name and password.
    if (kind != AUTH_INTERSV) {
        PjlOpt(h, e, "RecipientUserName");
        PjlOpt(h, e, "RecipientPassword");
    }
    if (kind == AUTH_ENGIN) {
        PjlOpt(h, e, "UserAuthSVType_None");
    } else if (kind == AUTH_GENERALSV) {
        PjlOpt(h, e, "UserAuthSVType_Numb");
        PjlOpt(h, e, "ServerSetting");
    } else if (kind == AUTH_INTERSV) {
        WriteInputControls(h, e);
    }
}

// entry | rule
const PjlHeaderRuleRow kRules[] = {
    {"DateStamp", RuleDateStamp},
    {"Numbering", RuleNumbering},
    {"PageStamp", RulePageStamp},
    {"DPE_DateTime", RuleDpeDateTime},
    {"DPE_DateTimeDate", RuleDpeOwnName},
    {"DPE_DateTimeTime", RuleDpeOwnName},
    {"DPE_DateTimePagetoPrint", RuleDpePagetoPrint},
    {"DPE_DateTimePosition", RuleDpeDatePosition},
    {"DPE_DateTimeColor", RuleDpeDateColor},
    {"DPE_PageNumber", RuleDpePageNumber},
    {"DPE_PageNumPosition", RuleDpePageNumPosition},
    {"DPE_PageNumColor", RuleDpePageNumColor},
    {"HeaderFooter", RuleHeaderFooter},
    {"HFE_SelectDevSetting", RuleHfeSelect},
    {"HFE_HeadDistNum", RuleHfeDistNum},
    {"HFE_FootDistNum", RuleHfeDistNum},
    {"HFE_HeadStartNum", RuleHfeStartNum},
    {"HFE_FootStartNum", RuleHfeStartNum},
    {"HFE_PagetoPrint", RuleHfePagetoPrint},
    {"HFE_TextColor", RuleHfeTextColor},
    {"CopyProtect", RuleCopyProtect},
    {"CPE_CompositeMethod", RuleCpeCompositeMethod},
    {"CP_Pattern", RuleCpPattern},
    {"CP_PatternIndex", RuleCpPatternIndex},
    {"CP_DateTime", RuleCpDateTime},
    {"CP_StampText", RuleCpStampText},
    {"StartNumber", RuleStartNumber},
    {"CPE_CP_Pattern", RuleCpeCpPattern},
    {"UserAuthentication", RuleUserAuthentication},
};

}  // namespace

PjlHeaderRule FindStampRule(LPCSTR entry)
{
    // Same arrangement as in FindColorRule: one index, built at the first lookup, with null for an
    // entry that belongs to another rule table.
    static const PjlHeaderRuleIndex rules(kRules, ARRAYSIZE(kRules));
    return rules.Find(entry);
}
