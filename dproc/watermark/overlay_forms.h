// The overlay dialogs' rules on the sheet's form lists, window-free: the list items' texts, the
// chosen form file's check at opening, the form file details, the device's form catalogue merged
// into the device form list, the name and location rule of the management dialog and the list
// rebuilt from its items.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "device_library.h"
#include "form_list.h"
#include "option_list.h"

#define OVL_ITEM_TEXT_UNITS 260
#define OVL_DETAILS_UNITS 1024
#define OVL_DETAIL_LABELS 7
#define OVL_LOCATION_UNITS 48

// The entry at a 0-based position (null outside the list) and an entry's position (-1: none).
OvlFormFileEntry *OvlFormFileAt(const OvlFormFileList *list, INT32 index);
INT32 OvlFormFileIndex(const OvlFormFileList *list, const OvlFormFileEntry *entry);
OvlDeviceFormEntry *OvlRegisteredFormAt(const OvlDeviceFormList *list, INT32 index);
INT32 OvlRegisteredFormIndex(const OvlDeviceFormList *list, const OvlDeviceFormEntry *entry);
// The first entry with this path, without regard to case.
OvlFormFileEntry *OvlFindFormFile(const OvlFormFileList *list, LPCWSTR path);

// The form name a header carries: its ANSI name, else its UTF-16 name; each read within its field.
void OvlHeaderFormName(const FormFileHeader *header, LPWSTR out, int cch);
// A file item: "file.ext (form name)", or the file name alone without a form name.
void OvlFileItemText(const OvlFormFileEntry *entry, LPWSTR out, int cch);
// The display name of the location row with this id (empty when none).
void OvlLocationName(const OptionEntry *locations, INT32 id, LPWSTR out, int cch);
// A device form item: "name (form name) location", or "name location" without a form name.
void OvlDeviceItemText(const OvlDeviceFormEntry *entry, const OptionEntry *locations, LPWSTR out, int cch);

// The chosen form of a file list at opening: its stored path ("Form<pos + 1>" in the printer's
// user key) must exist and name a valid form file, and the position must lie within the list.
// When not: with an empty list the overlay is switched off and no form is chosen, otherwise the
// first form is. TRUE when the settings changed.
BOOL OvlCheckChosenFormFile(OEMDEV *oem, const OvlFormFileList *list, LPCWSTR printerName, LPCWSTR driverName);

// The details text of a form file, lines "label<TAB>value" separated by CR LF: form name, file
// name, folder (then an empty line), paper, orientation, colour and resolution in dpi. The paper
// is the first paper-size entry but the user size (256) with the header's width and length, else
// the user-size entry's name. `labels` are the seven labels in that order.
void OvlFormDetailsText(LPCWSTR path, const FormFileHeader *header, const OptionEntry *paperSizes,
                        const LPCWSTR labels[OVL_DETAIL_LABELS], LPWSTR out, int cch);

// The device's catalogue into the list: each reported form (texts read within their fields) is
// found by file name (any case) and location or appended with its form name, and marked on the
// device. The location is the id of the first location row whose keyword is the reported one,
// else `defaultLocation`. The number of forms reported.
DWORD OvlMergeDeviceForms(OvlDeviceFormList *list, const DeviceOverlayInfo *answer, const OptionEntry *locations,
                          INT32 defaultLocation);
// Entries the device reported that are not registered are removed.
void OvlPruneUnregisteredForms(OvlDeviceFormList *list);
// The edited driver entry is valid: a file name, and no other entry of `others` with the same file
// name and the same location name (both without regard to case). `edited` may be among `others`.
BOOL OvlDeviceFormValid(const OvlDeviceFormEntry *edited, const OvlDeviceFormEntry *const *others, UINT count,
                        const OptionEntry *locations);
// The list emptied and rebuilt from the items in order: each appended by file name and location
// (a repeated pair is skipped) with its form name and flags. FALSE when an entry could not be made.
BOOL OvlRebuildDeviceForms(OvlDeviceFormList *list, const OvlDeviceFormEntry *const *items, UINT count);
