// What the settings checks refuse, for tests that try every key of a settings document: a value
// outside a row's domain, and the keys no value refuses with the reasons why.
#pragma once

#include <string.h>
#include <string>
#include "setting_checks.h"

// A value outside the row's domain as a settings document writes it (`text`: the key's value is a
// quoted text); empty when the row refuses nothing.
inline std::string ValueOutsideRow(const SettingCheck *row, bool text)
{
    switch (row ? row->kind : SCK_ANY) {
    case SCK_SWITCH: return "2";
    case SCK_CHOICE:
    case SCK_MODEL_LIST:
    case SCK_PAPER:
    case SCK_OUT_PAPER:
    case SCK_RESOLUTION: return "30000";   // an id no list or dialog has
    case SCK_RANGE: return std::to_string((long long)row->b + 1);
    case SCK_MODEL_RANGE:
    case SCK_DIALOG_RANGE: return "32767";
    case SCK_LENGTH: return "0";
    case SCK_COLOR: return "16777216";
    case SCK_TEXT:
    case SCK_NAME:
    case SCK_RULE:
    case SCK_EMAIL: return text ? "\"a\x01z\"" : "";
    case SCK_PAGE_LIST: return "\"5-2\"";
    default: return "";
    }
}

// The keys of the settings record no value refuses, and why: by a key's beginning and, for an
// array's rows, the part after its index.
struct ExemptKey {
    const char *key, *tail, *reason;
    bool documentOnly;   // exempt in a document only (never read from one); --set checks it
};
static const ExemptKey kExemptRecordKeys[] = {
    {"szSecretPrintPass", "", "a password: written empty, never read", true},
    {"szDepartmentPass", "", "a password: written empty, never read", true},
    {"szAuthUserPass", "", "a password: written empty, never read", true},
    {"szExpensePass", "", "a password: written empty, never read", true},
    {"szVZUserKey", "", "a key: written empty, never read", true},
    {"szVZSectionKey", "", "a key: written empty, never read", true},
    {"sizOutPaper.", "", "follows the paper while the output paper is the paper's own", true},
    // In a document the unit bytes and switches say which field the user set: the others follow it.
    {"sizPaper.", "", "follows the paper: the size of its entry", true},
    {"nBindingUp_Inch", "", "follows nBindingUp while byBindingUnit shows millimetres", true},
    {"nBindingDown", "", "follows the front side while bBindingSame is set", true},
    {"ImgShiftFronSide.", "_Inch", "follows its length while byImageShiftUnit shows millimetres", true},
    {"ImgShiftBackSide.", "_Inch", "follows its length while byImageShiftUnit shows millimetres", true},
    {"sizInUserDefPaperIN.", "", "follows its length while byUnitInUserDefPaper shows millimetres", true},
    {"sizOutUserDefPaperIN.", "", "follows its length while byUnitOutUserDefPaper shows millimetres", true},
    {"bPassthruOff", "", "nothing reads it", false},
    {"rcMargin.", "", "a listed paper's margins: the driver makes them from the paper", false},
    {"PTInfoAuto.nValue", "", "the tray's number: the driver writes it from the model's trays", false},
    {"PTInfoEach[", ".nValue", "the tray's number: the driver writes it from the model's trays", false},
    {"nBoxHoldType", "", "nothing reads it", false},
    {"bPrintOrder", "", "derived by the Layout page from its choices", false},
    {"byNupPages", "", "derived by the Layout page", false},
    {"byNupOrder", "", "derived by the Layout page", false},
    {"bNupBorder", "", "derived by the Layout page", false},
    {"byPosterPages", "", "derived by the Layout page", false},
    {"bPosterBorder", "", "derived by the Layout page", false},
    {"byBookletOrder", "", "derived by the Layout page", false},
    {"wBookletSheets", "", "derived by the Layout page", false},
    {"wBookletMargin", "", "no dialog limits it and nothing prints it", false},
    {"nFrontImgShiftGap", "", "no dialog sets it and nothing prints it", false},
    {"nFrontImgShiftOutOfs", "", "no dialog sets it and nothing prints it", false},
    {"nBackImgShiftGap", "", "no dialog sets it and nothing prints it", false},
    {"nBackImgShiftOutOfs", "", "no dialog sets it and nothing prints it", false},
    {"wWmkListPos", "", "fitted to the lists after an import", false},
    {"nFormListPos", "", "fitted to the form list after an import", false},
    {"nDateStampType", "", "no dialog sets it: the defaults'", false},
    {"dwHFE_StartNumber", "", "no dialog sets it: the defaults'", false},
    {"bHFE_Digit", "", "no dialog sets it: the defaults'", false},
    {"nPrintBlack", "", "no dialog offers it: the defaults'", false},
    {"ColorImage.nDestProfile", "", "a profile of the device, listed at run time", false},
    {"ColorChar.nDestProfile", "", "a profile of the device, listed at run time", false},
    {"ColorGraphics.nDestProfile", "", "a profile of the device, listed at run time", false},
    {"nSimProfileMode", "", "a profile of the device, listed at run time", false},
    {"nDestProfileMode", "", "a profile of the device, listed at run time", false},
    {"nCommonRGBColor", "", "a profile of the device, listed at run time", false},
    {"nImageRGBColor", "", "a profile of the device, listed at run time", false},
    {"nCharRGBColor", "", "a profile of the device, listed at run time", false},
    {"nGraphicsRGBColor", "", "a profile of the device, listed at run time", false},
    {"nCharDestColor", "", "a profile of the device, listed at run time", false},
    {"nImageDestColor", "", "a profile of the device, listed at run time", false},
    {"nGraphDestColor", "", "a profile of the device, listed at run time", false},
    {"nJpegCompressRatio", "", "copied from the defaults with the compression", false},
    {"nJpegSamplingRate", "", "copied from the defaults with the compression", false},
    {"bySubPrnFontIndex[", "", "the font library's numbers", false},
    {"SubFontEntryNum", "", "the font library's count", false},
    {"SubTTFontNameNumber[", "", "the font library's numbers", false},
    {"nLowDensity", "", "nothing reads it", false},
    {"WmkInfo.ptStrPOS.", "", "worked out when the watermark is drawn", false},
};

// The reason a record key ("nCopies", "PTInfoEach[2].nValue") is exempt, or null.
inline const char *ExemptRecordKey(const std::string &key, bool document)
{
    for (const ExemptKey &e : kExemptRecordKeys)
        if (key.compare(0, strlen(e.key), e.key) == 0 && (!e.tail[0] || key.find(e.tail) != std::string::npos) &&
            (document || !e.documentOnly))
            return e.reason;
    return nullptr;
}
