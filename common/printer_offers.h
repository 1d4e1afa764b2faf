// What a printer offers that a settings record entering is checked against beside the model: the
// papers its Basics page lists and its watermarks. The one gathering of them for every entry (a
// settings document's import, a preset, a factory preset, the print command's fields, the
// renderer's intake).
#pragma once

#include <windows.h>
#include "devmode.h"
#include "paper_extent.h"
#include "paper_size_list.h"
#include "setting_checks.h"

struct PrinterOffers {
    // The papers the Basics page lists (the model's, the custom papers, and the server's forms
    // where the device record uses them), ended by a zeroed entry; null when not read.
    PaperListEntry *papers = NULL, *outPapers = NULL;
    // The printer's watermarks in the order of wWmkListPos.
    WMInfo *watermarks = NULL;
    DWORD watermarkCount = 0;

    // The lists of the printer `hPrinter` (null or invalid: none). `oem` null: both read; else only
    // what that record asks for: the papers for a custom paper or a form, the watermarks for a
    // watermark started from its list entry (`given` names the record's keys set one by one, as
    // for KeepSettingGroups) or one with a field its row refuses. The papers follow `custom` and
    // `option` where given (an import that stores its own), else the printer's own custom papers
    // and device record.
    explicit PrinterOffers(HANDLE hPrinter, const OEMDEV *oem = NULL, const char *const *given = NULL,
                           UINT givenCount = 0, const CustomPaperData *custom = NULL,
                           const DeviceOption *option = NULL);
    ~PrinterOffers();
    PrinterOffers(const PrinterOffers &) = delete;
    PrinterOffers &operator=(const PrinterOffers &) = delete;

    // The checks' sources: the process's model and these lists.
    SettingCheckSources Sources() const;
};
