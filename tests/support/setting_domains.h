// What the settings checks refuse, for tests that try every key of a settings document and every
// field of the settings record: a value outside a row's domain, and the keys no value refuses with
// the reasons why.
#pragma once

#include <string.h>
#include <string>
#include "oemdev_table.h"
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
    case SCK_TRAY: return "999";           // no tray of the model
    case SCK_RANGE: return std::to_string((long long)row->b + 1);
    case SCK_MODEL_RANGE:
    case SCK_DIALOG_RANGE: return "32767";
    case SCK_LENGTH: return "0";
    case SCK_COLOR: return "16777216";
    case SCK_HELD: {
        // Another value than the template's, the one the driver gives the field.
        const OemDevField *field = nullptr;
        UINT offset;
        return OemDevFindField(row->key, &field, &offset) && field->templ == 0 ? "1" : "0";
    }
    case SCK_TEXT:
    case SCK_NAME:
    case SCK_RULE:
    case SCK_EMAIL: return text ? "\"a\x01z\"" : "";
    case SCK_PAGE_LIST: return "\"5-2\"";
    case SCK_TRAY_KEY:
    case SCK_WM_KEY: return text ? "\"InTray99\"" : "";   // no tray's keyword nor a built-in watermark's key
    default: return "";
    }
}

// The keys of the settings record no value refuses at an entry, and why: a whole key, or a key's
// beginning up to a "." or "[" and, for an array's rows, the part after its index.
struct ExemptKey {
    const char *key, *tail, *reason;
    bool documentOnly;   // exempt in a document only (there it follows another key); --set checks it
};
static const ExemptKey kExemptRecordKeys[] = {
    // The job's typed values and the passwords: held where the job starts, with what a held job
    // needs, the passwords deciphered with the printer's key (job_checks.h); a document writes the
    // passwords empty and never reads them.
    {"szSecretPrintID", "", "a job value: held to its input rule where the job starts", false},
    {"szSecretPrintPass", "", "a password, enciphered: deciphered and held to its rule where the job starts", false},
    {"szBoxFileName", "", "a job value: held to its input rule where the job starts", false},
    {"szBoxNumber", "", "a job value: held to its input rule where the job starts", false},
    {"nAuthServer", "", "a job value: held to the server list where the job starts, never sent to another", false},
    {"szTreeDomainName", "", "a job value: held to its input rule where the job starts", false},
    {"szExpenseCode", "", "a job value: held to its input rule where the job starts", false},
    {"szExpensePass", "", "a password, enciphered: deciphered and held to its rule where the job starts", false},
    {"szAuthUserName", "", "a job value: held to its input rule where the job starts", false},
    {"szAuthUserPass", "", "a password, enciphered: deciphered and held to its rule where the job starts", false},
    {"szDepartmentName", "", "a job value: held to its input rule where the job starts", false},
    {"szDepartmentPass", "", "a password, enciphered: deciphered and held to its rule where the job starts", false},
    {"szAccessNumber", "", "a job value: held to its input rule where the job starts", false},
    {"szVZUserKey", "", "a key: written empty, never read", true},
    {"szVZSectionKey", "", "a key: written empty, never read", true},
    {"hPrinter", "", "the caller's printer handle, kept by a DEVMODE service: no setting", false},
    {"WmkInfo", "", "the chosen watermark's record: its fields are the WmkInfo.* keys", false},
    {"MiddleServerInput", "", "the middle-server dialog's inputs: a record its own reader holds", false},
    // In a document the unit bytes and switches say which field the user set: the others follow it.
    {"sizOutPaper.", "", "follows the paper while the output paper is the paper's own", true},
    {"sizPaper.", "", "follows the paper: the size of its entry", true},
    {"nBindingUp_Inch", "", "follows nBindingUp while byBindingUnit shows millimetres", true},
    {"nBindingDown", "", "follows the front side while bBindingSame is set", true},
    {"nBindingDown_Inch", "", "follows the front side while bBindingSame is set", true},
    {"ImgShiftFronSide.", "_Inch", "follows its length while byImageShiftUnit shows millimetres", true},
    {"ImgShiftBackSide.", "_Inch", "follows its length while byImageShiftUnit shows millimetres", true},
    {"sizInUserDefPaperIN.", "", "follows its length while byUnitInUserDefPaper shows millimetres", true},
    {"sizOutUserDefPaperIN.", "", "follows its length while byUnitOutUserDefPaper shows millimetres", true},
    // Read by nothing: no print, export or dialog takes its value.
    {"bPassthruOff", "", "nothing reads it", false},
    {"nBoxHoldType", "", "nothing reads it", false},
    {"nLowDensity", "", "nothing reads it", false},
    {"wBookletMargin", "", "no dialog limits it and nothing prints it", false},
    {"nFrontImgShiftGap", "", "no dialog sets it and nothing prints it", false},
    {"nFrontImgShiftOutOfs", "", "no dialog sets it and nothing prints it", false},
    {"nBackImgShiftGap", "", "no dialog sets it and nothing prints it", false},
    {"nBackImgShiftOutOfs", "", "no dialog sets it and nothing prints it", false},
    {"bPrintOrder", "", "nothing reads it: the Layout page derives it from its choices", false},
    {"byNupOrder", "", "nothing reads it: the Layout page derives it from its choices", false},
    {"wBookletSheets", "", "nothing reads it: the Layout page derives it from its choices", false},
    // Derived from the fields they follow.
    {"rcMargin.", "", "a listed paper's margins: the entry makes them from the paper", false},
    {"byNupPages", "", "derived by the Layout page from its N-up choice", false},
    {"bNupBorder", "", "derived by the Layout page from its border choice", false},
    {"byPosterPages", "", "derived by the Layout page from its poster choice", false},
    {"bPosterBorder", "", "derived by the Layout page from its poster margin choice", false},
    {"byBookletOrder", "", "derived by the Layout page from its booklet choice", false},
    {"wWmkListPos", "", "fitted to the watermark lists after an import", false},
    {"nFormListPos", "", "fitted to the form list after an import", false},
    {"WmkInfo.ptStrPOS.", "", "worked out when the watermark is drawn", false},
    // The device's and the font library's own numbers.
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
    {"bySubPrnFontIndex[", "", "the font library's numbers", false},
    {"SubFontEntryNum", "", "the font library's count", false},
    {"SubTTFontNameNumber[", "", "the font library's numbers", false},
};

// The reason a record key ("nCopies", "PTInfoEach[2].nValue") is exempt, or null.
inline const char *ExemptRecordKey(const std::string &key, bool document)
{
    for (const ExemptKey &e : kExemptRecordKeys) {
        size_t n = strlen(e.key);
        bool prefix = e.key[n - 1] == '.' || e.key[n - 1] == '[';
        if ((prefix ? key.compare(0, n, e.key) == 0 : key == e.key) &&
            (!e.tail[0] || key.find(e.tail) != std::string::npos) && (document || !e.documentOnly))
            return e.reason;
    }
    return nullptr;
}
