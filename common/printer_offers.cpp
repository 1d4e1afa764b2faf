// The printer's lists for the entry step (see printer_offers.h).
#include "printer_offers.h"

#include "model_info.h"
#include "printer_queries.h"
#include "private_devmode.h"
#include "setting_groups.h"
#include "watermark_store.h"

namespace {

// Whether a field of the record's chosen watermark is refused: the printer's entry at its list
// position then gives the value the dialogs would show (settings_entry.h).
bool ChosenWatermarkRefused(const OEMDEV *oem)
{
    SettingVerdict verdict;
    for (const SettingCheck *row = g_WmInfoChecks; row->key; row++)
        if (!CheckOemDevField(oem, row, 0, NULL, &verdict))
            return true;
    return false;
}

}  // namespace

PrinterOffers::PrinterOffers(HANDLE hPrinter, const OEMDEV *oem, const char *const *given, UINT givenCount,
                             const CustomPaperData *custom, const DeviceOption *option)
{
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE)
        return;
    if (!oem || IsUserOrCustomPaper(oem->nPaperSize) || IsUserOrCustomPaper(oem->nOutPaperSize)) {
        CustomPaperData ownCustom = {};
        DeviceOption ownOption = {};
        if (!custom) {
            LoadCustomPaperData(hPrinter, &ownCustom);
            custom = &ownCustom;
        }
        if (!option) {
            if (GetDeviceOptionBlock(hPrinter, &ownOption) != 0)
                memset(&ownOption, 0, sizeof ownOption);
            option = &ownOption;
        }
        WCHAR printer[PRINTER_NAME_UNITS] = {};
        GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
        BuildPaperSizeList(printer[0] ? printer : NULL, custom, option->UseServerForm, &papers);
        if (papers)
            BuildOutPaperSizeList(custom, papers, &outPapers);
        if (!outPapers) {
            LocalFree(papers);
            papers = NULL;
        }
    }
    if (!oem || WantsWatermarkEntry(oem, given, givenCount) || ChosenWatermarkRefused(oem))
        watermarkCount = WmLoadPrinterList(hPrinter, &watermarks);
}

PrinterOffers::~PrinterOffers()
{
    LocalFree(papers);
    LocalFree(outPapers);
    LocalFree(watermarks);
}

SettingCheckSources PrinterOffers::Sources() const
{
    return {g_pModelInfo, papers, outPapers, watermarks, watermarkCount};
}
