// The ICM Setting dialog on the setting dialog frame: two radio groups over two OEMDEV bytes.
#include "icm_dlg.h"

#include <stddef.h>
#include <initializer_list>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "setting_dialog.h"
#include "ui_utils.h"

namespace {

#define IDC_METHOD_GROUP 1381
#define IDC_METHOD_HOST 1355
#define IDC_METHOD_PRINTER 1356
#define IDC_METHOD_CALIBRATED 1357
#define IDC_INTENT_GROUP 1382
#define IDC_INTENT_PICTURES 1358
#define IDC_INTENT_GRAPHICS 1359
#define IDC_INTENT_PROOF 1360
#define IDC_INTENT_MATCH 1361
#define IDC_ICM_ICON 1464

#define HELP_TOPIC_ICM 6520

const DWORD kHelpTable[] = {
    IDC_ICM_ICON, 6525, IDC_METHOD_GROUP, 6525, IDC_METHOD_HOST, 6530, IDC_METHOD_PRINTER, 6535,
    IDC_METHOD_CALIBRATED, 6540, IDC_INTENT_GROUP, 6545, IDC_INTENT_PICTURES, 6550, IDC_INTENT_GRAPHICS, 6555,
    IDC_INTENT_PROOF, 6560, IDC_INTENT_MATCH, 6565, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};

const INT32 kReadOnly[] = {
    IDC_METHOD_GROUP, IDC_METHOD_HOST, IDC_METHOD_PRINTER, IDC_METHOD_CALIBRATED, IDC_INTENT_GROUP,
    IDC_INTENT_PICTURES, IDC_INTENT_GRAPHICS, IDC_INTENT_PROOF, IDC_INTENT_MATCH, IDC_SETTING_DEFAULT, 0,
};

// Stop/info icon and tooltips; no combo boxes.
SettingDialogKind s_Kind = {IDD_ICM_SETTING, IDD_ICM_SETTING, DispStr_Dlg_ICM, kHelpTable, HELP_TOPIC_ICM,
                            kReadOnly, NULL, TRUE, FALSE, NULL};

// A radio and the value it stands for; `shownFor` is a second value that also checks it.
struct Radio {
    int id;
    BYTE value;
    BYTE shownFor;
};

// A group over one byte of OEMDEV, its radios in the order they are read.
struct RadioGroup {
    size_t offset;
    Radio radios[4];
    int count;
};

// "None" has no radio of its own: the host system's stands for it, and OK stores the host system.
const RadioGroup kMethod = {offsetof(OEMDEV, ColorICM.nMethod),
                            {{IDC_METHOD_HOST, DMICMMETHOD_SYSTEM, DMICMMETHOD_NONE},
                             {IDC_METHOD_PRINTER, DMICMMETHOD_DRIVER, DMICMMETHOD_DRIVER},
                             {IDC_METHOD_CALIBRATED, DMICMMETHOD_DEVICE, DMICMMETHOD_DEVICE}},
                            3};
const RadioGroup kIntent = {offsetof(OEMDEV, ColorICM.nIntent),
                            {{IDC_INTENT_PICTURES, DMICM_CONTRAST, DMICM_CONTRAST},
                             {IDC_INTENT_GRAPHICS, DMICM_SATURATE, DMICM_SATURATE},
                             {IDC_INTENT_PROOF, DMICM_COLORIMETRIC, DMICM_COLORIMETRIC},
                             {IDC_INTENT_MATCH, DMICM_ABS_COLORIMETRIC, DMICM_ABS_COLORIMETRIC}},
                            4};

BYTE *Field(HWND dialog, const RadioGroup &group)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? (BYTE *)oem + group.offset : NULL;
}

// Checks the one radio that stands for the field's value; a value no radio stands for leaves the
// group as it is.
void ShowGroup(HWND dialog, const RadioGroup &group)
{
    const BYTE *field = Field(dialog, group);
    if (!field)
        return;
    int chosen = -1;
    for (int i = 0; i < group.count && chosen < 0; i++)
        if (*field == group.radios[i].value || *field == group.radios[i].shownFor)
            chosen = i;
    if (chosen < 0)
        return;
    for (int i = 0; i < group.count; i++)
        CheckDlgButton(dialog, group.radios[i].id, i == chosen ? BST_CHECKED : BST_UNCHECKED);
}

// The value of the first checked radio; FALSE when none is checked.
BOOL ReadGroup(HWND dialog, const RadioGroup &group, BYTE *value)
{
    for (int i = 0; i < group.count; i++)
        if (IsDlgButtonChecked(dialog, group.radios[i].id) == BST_CHECKED) {
            *value = group.radios[i].value;
            return TRUE;
        }
    return FALSE;
}

const RadioGroup *GroupOf(WPARAM id)
{
    for (const RadioGroup *group : {&kMethod, &kIntent})
        for (int i = 0; i < group->count; i++)
            if (id == (WPARAM)group->radios[i].id)
                return group;
    return NULL;
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    SettingDialogSnapshot(dialog);
    ShowGroup(dialog, kMethod);
    ShowGroup(dialog, kIntent);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    // NT 6 and later leave colour matching to the host system.
    if (IsNT6OrLater()) {
        EnableWindow(GetDlgItem(dialog, IDC_METHOD_PRINTER), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_METHOD_CALIBRATED), FALSE);
    }
}

void OnOk(HWND dialog)
{
    for (const RadioGroup *group : {&kMethod, &kIntent}) {
        BYTE *field = Field(dialog, *group);
        BYTE value;
        if (field && ReadGroup(dialog, *group, &value))
            *field = value;
    }
    EndDialog(dialog, IDOK);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (oem && defaults) {
        oem->ColorICM.nMethod = defaults->ColorICM.nMethod;
        oem->ColorICM.nIntent = defaults->ColorICM.nIntent;
    }
    SettingDialogEndDefault(&s_Kind, dialog);
    ShowGroup(dialog, kMethod);
    ShowGroup(dialog, kIntent);
}

// A radio clicked: the group's value checked, put back when refused, the group shown again.
void OnRadio(HWND dialog, WORD id, const RadioGroup &group)
{
    BYTE *field = Field(dialog, group);
    BYTE value;
    if (field && ReadGroup(dialog, group, &value))
        SettingDialogApplyChange(&s_Kind, dialog, id, field, &value, sizeof value);
    ShowGroup(dialog, group);
}

}  // namespace

INT_PTR CALLBACK Dlg_ICMProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 1;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
        if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
            return 1;
        if (const RadioGroup *group = GroupOf(wParam)) {
            OnRadio(dialog, (WORD)wParam, *group);
            return 1;
        }
        return 0;
    }
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}
