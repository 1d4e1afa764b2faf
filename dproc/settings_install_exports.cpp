// The settings-installation exports for installation and administration programs, also reached
// through the renderer's application escapes. Names and paths come in the ANSI code page.
// Without the printer description (missing or damaged) the driver has no settings of the printer
// to write, nor a model to check a document against: each answers "no settings", writes and
// stores nothing, and leaves the reason as the last error.
#include <windows.h>
#include "model_tables.h"
#include "settings_install.h"
#include "tq_export.h"

namespace {

// At most 259 characters; a text that does not convert gives an empty one.
struct WideArg {
    WCHAR text[MAX_PATH] = {};
    explicit WideArg(LPCSTR ansi)
    {
        if (ansi && MultiByteToWideChar(CP_ACP, 0, ansi, -1, text, ARRAYSIZE(text)) <= 0)
            text[0] = 0;
        text[ARRAYSIZE(text) - 1] = 0;
    }
};

}  // namespace

extern "C" TQ_EXPORT int WINAPI SPRINST_SettingExport(LPCSTR printerName, LPCSTR filePath)
{
    if (!ModelDescriptionLoaded())
        return SPRINST_RESULT_NO_SETTINGS;
    return SettingsInstallExport(WideArg(printerName).text, WideArg(filePath).text);
}

extern "C" TQ_EXPORT int WINAPI SPRINST_SettingImport(LPCSTR printerName, LPCSTR filePath)
{
    if (!ModelDescriptionLoaded())
        return SPRINST_RESULT_NO_SETTINGS;
    return SettingsInstallImport(WideArg(printerName).text, WideArg(filePath).text);
}

extern "C" TQ_EXPORT int WINAPI SPRINST_PersonalInfoImport(LPCSTR printerName, LPCSTR filePath)
{
    if (!ModelDescriptionLoaded())
        return SPRINST_RESULT_NO_SETTINGS;
    return SettingsInstallPersonalInfo(WideArg(printerName).text, WideArg(filePath).text);
}

extern "C" TQ_EXPORT int WINAPI SPRINST_DefaultSetting(LPCSTR printerName, LPCSTR filePath)
{
    if (!ModelDescriptionLoaded())
        return SPRINST_RESULT_NO_SETTINGS;
    return SettingsInstallDefaults(WideArg(printerName).text, WideArg(filePath).text);
}

extern "C" TQ_EXPORT LPCSTR WINAPI SPRINST_GetErrorMsg(int code)
{
    return SettingsInstallErrorText(code);
}
