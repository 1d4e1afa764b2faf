// Job header rules of the colour entries: the colour adjustment, and the colour-custom entries,
// chosen from the settings under custom colour and from the job's colour row otherwise.
#include "pjl/pjl_header_rules.h"

#include <string.h>

namespace {

/* ---------------------------------------------------------------------------------------------
 * Colour adjustment and the colour-custom entries
 * ------------------------------------------------------------------------------------------- */

void RuleColAdjLevel(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Any nonzero match setting splits these entries: "ColAdj_Contrast" writes
    // "ColAdj_ContrastText", then "ColAdj_ContrastPhoto". With 0 the one option bears the entry's
    // own name.
    if (h.oem->ColorAdjustMFP.nMatchSettings != 0) {
        PjlOptSuffix(h, e, "Text");
        PjlOptSuffix(h, e, "Photo");
    } else {
        PjlOpt(h, e, e->szName);
    }
}

// Unlike the level entries, the balance entries split into text and photo at match setting 1
// alone; every other value, nonzero ones included, takes the single option.
void RuleColAdjBalance(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (h.oem->ColorAdjustMFP.nMatchSettings == 1) {
        PjlOptSuffix(h, e, "Text");
        PjlOptSuffix(h, e, "Photo");
    } else {
        PjlOpt(h, e, e->szName);
    }
}

// An option name from a value-indexed list with a suffix ("" or "1"/"2").
void OptIndexed(PjlHeaderState &h, const PjlCommandEntry *e, const char *const *names, DWORD count, INT32 value,
                LPCSTR fallback, LPCSTR suffix)
{
    // The append is not bounded, so a listed name and its suffix together must stay within 63
    // characters.
    char name[64];
    // A value below 1, past the list's end or at a null slot takes the fallback; testing the sign
    // first keeps a negative value from wrapping in the DWORD compare. From the match types, value
    // 2 with suffix "1" gives "CM_TypePhoto1", and value 4 gives "CM_TypeAuto1".
    lstrcpynA(name, value >= 1 && (DWORD)value < count && names[value] ? names[value] : fallback, sizeof name);
    lstrcatA(name, suffix);
    PjlOpt(h, e, name);
}

// All (match 0), or text then photo (match 1) of one adjustment byte; *photoOnly leaves the text out.
void OptAdjust(PjlHeaderState &h, const PjlCommandEntry *e, const char *const *names, DWORD count, LPCSTR fallback,
               INT32 all, INT32 text, INT32 photo, BOOL photoOnly)
{
    // A match setting other than 0 or 1 writes nothing for these entries. With 1, a text type of 1
    // and a photo type of 2 write "CM_TypeVivid1" and then "CM_TypePhoto2".
    BYTE match = h.oem->ColorAdjustMFP.nMatchSettings;
    if (match == 0) {
        OptIndexed(h, e, names, count, all, fallback, "");
    } else if (match == 1) {
        if (!photoOnly)
            OptIndexed(h, e, names, count, text, fallback, "1");
        OptIndexed(h, e, names, count, photo, fallback, "2");
    }
}

void RuleColAdjMatchType(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The position in the list is the stored setting, so the order must not change. Slot 0 is null
    // because 0 means the fallback, here "CM_TypeAuto".
    static const char *const kTypes[] = {nullptr, "CM_TypeVivid", "CM_TypePhoto", "CM_TypeColor"};
    const auto &a = h.oem->ColorAdjustMFP;
    OptAdjust(h, e, kTypes, ARRAYSIZE(kTypes), "CM_TypeAuto", a.All.Match.nType, a.EachText.Match.nType,
              a.EachPhoto.Match.nType, FALSE);
}

void RuleColAdjPureBlack(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {nullptr, "OT_PureBlack_OFF", "OT_PureBlack_ON"};
    const auto &a = h.oem->ColorAdjustMFP;
    OptAdjust(h, e, kModes, ARRAYSIZE(kModes), "OT_Auto", a.All.Others.nPureBlack, a.EachText.Others.nPureBlack,
              a.EachPhoto.Others.nPureBlack, FALSE);
}

void RuleColAdjScreen(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kScreens[] = {nullptr, "OT_ScreenGrad", "OT_ScreenReso", "OT_ScreenHiRes"};
    const auto &a = h.oem->ColorAdjustMFP;
    OptAdjust(h, e, kScreens, ARRAYSIZE(kScreens), "OT_ScreenAuto", a.All.Others.nScreen, a.EachText.Others.nScreen,
              a.EachPhoto.Others.nScreen, FALSE);
}

void RuleColAdjSmoothing(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {nullptr, "OT_Smooth_OFF", "OT_SmoothDark", "OT_SmoothMedium", "OT_SmoothLight"};
    const auto &a = h.oem->ColorAdjustMFP;
    // The 0 only fills the text argument, which photoOnly keeps from being read. Under match
    // setting 1 a photo smoothing of 2 therefore writes "OT_SmoothDark2" and no option ending in
    // "1".
    OptAdjust(h, e, kModes, ARRAYSIZE(kModes), "OT_SmoothAuto", a.All.Others.nSmoothing, 0,
              a.EachPhoto.Others.nSmoothing, TRUE);
}

void RuleColAdjMatchBalance(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Only 1 and 3 have options of their own; any other value, 0 included, counts as text. Nothing
    // is written unless text and photo are set apart (match setting 1).
    INT8 v = h.oem->ColorAdjustMFP.EachEtc.nMatchBalance;
    if (h.oem->ColorAdjustMFP.nMatchSettings == 1)
        PjlOpt(h, e, v == 1 ? "Each_MB_Auto" : v == 3 ? "Each_MB_Photo" : "Each_MB_Text");
}

void RuleColAdjScreenSmooth(PjlHeaderState &h, const PjlCommandEntry *e)
{
    INT8 v = h.oem->ColorAdjustMFP.EachEtc.nScreenSmooth;
    if (h.oem->ColorAdjustMFP.nMatchSettings == 1)
        PjlOpt(h, e, v == 1 ? "Each_SS_Auto" : v == 3 ? "Each_SS_Photo" : "Each_SS_Text");
}

// The image, text or graphics part (0, 1, 2) an entry name begins with.
int ColorPart(LPCSTR name) { return name[0] == 'I' ? 0 : name[0] == 'T' ? 1 : 2; }

// Every image, text and graphics rule below branches on this test, directly or through
// CustomOrRow, so a change here moves all of them between the job's own settings and the colour
// row.
BOOL IsCustomColor(const PjlHeaderState &h) { return h.oem->nColorMatch == 8; }

// Custom colour: the entry's prefix with a suffix; any other matching: the colour row.
void CustomOrRow(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR suffix)
{
    // The result is not looked at: without a colour row no setting stands in for it. RuleEdge is
    // the one rule that supplies a substitute.
    if (!IsCustomColor(h))
        PjlOptColorRow(h, e);
    else
        PjlOptPrefixSuffix(h, e, suffix);
}

void RuleRgbProfile(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The order image, text, graphics must match the numbers ColorPart returns. "Text_RGBProf"
    // reads nCharRGBColor and, when that is nonzero under custom colour, writes "Text_sRGB".
    const SHORT values[] = {h.oem->nImageRGBColor, h.oem->nCharRGBColor, h.oem->nGraphicsRGBColor};
    CustomOrRow(h, e, values[ColorPart(e->szName)] ? "_sRGB" : "_DeviceRGB");
}

// The colour-custom record of the entry's part: {nColorChg, nScreen, nMkBlack, nDestProfile}.
const BYTE *ColorCustom(const PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Each pointer is to a record's first byte and the callers index on from there, so the members
    // must stay consecutive bytes in the order given above; moving one would make the rules read
    // another setting.
    const BYTE *parts[] = {&h.oem->ColorImage.nColorChg, &h.oem->ColorChar.nColorChg, &h.oem->ColorGraphics.nColorChg};
    return parts[ColorPart(e->szName)];
}

void RuleRgbColorMatch(PjlHeaderState &h, const PjlCommandEntry *e)
{
    CustomOrRow(h, e, ColorCustom(h, e)[0] ? "_Photographic" : "_Vivid");
}

void RuleRgbGray(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Byte 2 is nMkBlack. Under custom colour "Img_RGBGray" writes "Img_4Color" for 0, "Img_BandG"
    // for 1 and "Img_BlackOnly" for anything else.
    BYTE v = ColorCustom(h, e)[2];
    CustomOrRow(h, e, v == 0 ? "_4Color" : v == 1 ? "_BandG" : "_BlackOnly");
}

void RuleHalftone(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Byte 1 is nScreen; every value above 1 counts as smooth.
    BYTE v = ColorCustom(h, e)[1];
    CustomOrRow(h, e, v == 0 ? "_UltraDetail" : v == 1 ? "_Detail" : "_Smooth");
}

void RuleGraphics(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // This entry's name has no '_' to cut a prefix at, so CustomOrRow does not serve and the
    // option names are given whole.
    if (!IsCustomColor(h))
        PjlOptColorRow(h, e);
    else
        PjlOpt(h, e, h.oem->nColorGraphics ? "Graph_MatchImage" : "Graph_MatchText");
}

void RuleEdge(PjlHeaderState &h, const PjlCommandEntry *e)
{
    int part = ColorPart(e->szName);
    // The order of the tests matters: custom colour never consults the row, and PjlOptColorRow
    // both writes the row's option and reports whether there was a row. With neither, toner saving
    // turns "Text_Edge" into "Text_EdgeON", while "Img_Edge" stays "Img_EdgeOFF".
    if (IsCustomColor(h)) {
        const BYTE values[] = {h.oem->byImageEdge, h.oem->byTextEdge, h.oem->byGraphEdge};
        PjlOptPrefixSuffix(h, e, values[part] ? "_EdgeON" : "_EdgeOFF");
    } else if (!PjlOptColorRow(h, e)) {
        // Without a colour row: text and graphics edges follow toner saving.
        PjlOptPrefixSuffix(h, e, part != 0 && h.oem->bTonerSave ? "_EdgeON" : "_EdgeOFF");
    }
}

// entry | rule
const PjlHeaderRuleRow kRules[] = {
    {"ColAdj_Brightness", RuleColAdjLevel},
    {"ColAdj_Contrast", RuleColAdjLevel},
    {"ColAdj_Saturation", RuleColAdjLevel},
    {"ColAdj_Cyan", RuleColAdjBalance},
    {"ColAdj_Magenta", RuleColAdjBalance},
    {"ColAdj_Yellow", RuleColAdjBalance},
    {"ColAdj_Black", RuleColAdjBalance},
    {"ColAdj_ColorMatchType", RuleColAdjMatchType},
    {"ColAdj_PureBlack", RuleColAdjPureBlack},
    {"ColAdj_Screen", RuleColAdjScreen},
    {"ColAdj_Smoothing", RuleColAdjSmoothing},
    {"ColAdj_MatchBalance", RuleColAdjMatchBalance},
    {"ColAdj_ScreenSmooth", RuleColAdjScreenSmooth},
    {"Img_RGBProf", RuleRgbProfile},
    {"Text_RGBProf", RuleRgbProfile},
    {"Graph_RGBProf", RuleRgbProfile},
    {"Img_RGBColorMatch", RuleRgbColorMatch},
    {"Text_RGBColorMatch", RuleRgbColorMatch},
    {"Graph_RGBColorMatch", RuleRgbColorMatch},
    {"Img_RGBGray", RuleRgbGray},
    {"Text_RGBGray", RuleRgbGray},
    {"Graph_RGBGray", RuleRgbGray},
    {"Img_Halftone", RuleHalftone},
    {"Text_Halftone", RuleHalftone},
    {"Graph_Halftone", RuleHalftone},
    {"Graphics", RuleGraphics},
    {"Img_Edge", RuleEdge},
    {"Text_Edge", RuleEdge},
    {"Graph_Edge", RuleEdge},
};

}  // namespace

PjlHeaderRule FindColorRule(LPCSTR entry)
{
    // Built on the first call and kept for later headers. The index is keyed by string views,
    // which stay valid because the entry names are literals. An entry outside this table, such as
    // "DateStamp", gives null.
    static const PjlHeaderRuleIndex rules(kRules, ARRAYSIZE(kRules));
    return rules.Find(entry);
}
