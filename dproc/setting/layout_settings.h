// The Layout page's and the option combos' logic without windows: option values as settings
// fields compare and store them, the staple and hole-punch choices a binding position excludes,
// whether the booklet and grid N-up choices are available, the combination and binding-edge
// choices a model and a settings record offer, the chapter text cut, the public duplex value, the
// fields derived when the page is left, the chapter page check and the pictures of the combos.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "option_list.h"
#include "setting_ranges.h"

#define LAYOUT_CHAPTER_READ_BYTES 260 // what the edit field is read with while typing
#define LAYOUT_BINDING_NAME_UNITS 48  // a binding row's display name: at most 47 characters

// ---- option values and settings fields

// A settings field of `width` bytes (1 or 2) as an option value: bytes unsigned, 16-bit fields
// sign-extended.
INT32 OptionFieldValue(const void *field, DWORD width);
// The low byte or the low 16 bits of an option value into a field of `width` bytes.
void StoreOptionFieldValue(void *field, DWORD width, INT32 value);

// ---- marks and availability

// Marks the staple and hole-punch entries of the model that the settings' binding position (15,
// 16 or 17) excludes, with the warning icon where the entry has none; marks only accumulate.
// Nothing on models that bind by edge. The number of entries marked by this call.
DWORD MarkExcludedStaplePunch(const ModelInfo *model, const OEMDEV *oem);
// 0 when the "Booklet" row of the double-sides table is marked unavailable, else 1 (also when
// the table has no such row).
BOOL IsBookletAvailable(void);
// 0 when a poster row ("2x2", "3x3", "4x4") of the N-up table is marked unavailable, else 1.
BOOL IsNupGridAvailable(void);

// ---- the choices the page offers

// The model's combination entries (in its order) that the effective orientation offers; the
// number written (at most `max`).
DWORD CollectCombinationEntries(const ModelInfo *model, INT effectiveOrientation, const OptionEntry **out, DWORD max);
// The binding-edge rows for the settings: on models that bind by edge the rows of the sheet's
// class (none for class -1, *hasList FALSE); on other models each built-in row that one of the
// model's binding entries names (keyword without regard to case), which takes that entry's name
// and marks. The number written.
DWORD CollectBindingRows(const ModelInfo *model, const OEMDEV *oem, NamedOptionEntry **out, DWORD max,
                         BOOL *hasList);
// The binding-edge item to select: the first whose value is `binding`; else the current
// selection, or the first item; -1 for no items.
INT PickBindingItem(const INT32 *values, DWORD count, INT32 binding, INT current);

// ---- store steps and leaving

// The chapter text typed (up to 260 bytes) cut to 160 bytes, or 159 where byte 159 starts a
// double-byte character. TRUE when it was cut.
BOOL CutChapterText(LPSTR text);
// The public dmDuplex for the settings' double-sides value: simplex for 1; for two-sided and
// booklet, long-edge turning for a booklet the model does not make itself, for adhesive binding
// on a model with it, and where the binding turns on the long edge, short-edge otherwise. 0 for
// other values (the public field stays).
SHORT LayoutDmDuplex(const ModelInfo *model, const OEMDEV *oem);
// The N-up value a poster choice remembers for manual zoom: the kept value when N-up is on with
// a poster value that differs from it. TRUE when it was remembered.
BOOL RememberNupForPoster(const OEMDEV *oem, BYTE keptNup);
// The fields the printing path reads, derived when the page is left. `winClass` as
// GetWinVersionClass: 0 (NT 4) and -1 stop before the booklet and poster fields.
void SetLayoutDerivedFields(const ModelInfo *model, OEMDEV *oem, INT winClass);

// Chapter page list check: the message the text calls for (120 empty, 230 overlapping pages with
// *conflict given the pages (GlobalAlloc; the caller frees it), 231 a page above 9999, 232 a
// malformed list, 234 more than 30 pages), or 0 with the text normalised in place (a buffer of
// at least 161 characters).
DWORD CheckChapterPages(LPWSTR text, LPWSTR *conflict);

// ---- pictures of the owner-drawn combos

// The pages-per-sheet cell of an N-up value for an orientation (1 portrait).
INT NupComboCell(INT32 value, INT orientation, BOOL gridAvailable);
// The combination picture pair for a mode and an effective orientation.
void CombinationPicture(INT32 mode, INT effectiveOrientation, UINT *image, UINT *mask);
// Whether the double-sides pictures show a landscape sheet, and the cell of a double-sides value.
BOOL DuplexPictureLandscape(const ModelInfo *model, const OEMDEV *oem);
INT DuplexComboCell(INT32 value, BOOL bookletAvailable);
// The binding-edge cell of a binding code for the settings.
INT BindingComboCell(const ModelInfo *model, const OEMDEV *oem, INT32 code);

#define LAYOUT_NUP_NONE (-1)
// The N-up value the Layout page remembers when a poster layout replaces it, and that manual zoom
// on the Basics page gives back. One for the process; LAYOUT_NUP_NONE when nothing is kept.
INT32 GetRememberedNup(void);
void SetRememberedNup(INT32 value);
// Manual zoom on a poster layout: N-up off and the remembered value back, the memory cleared.
// FALSE when nothing was remembered.
BOOL RestoreRememberedNup(OEMDEV *oem);
// A poster layout (N-up 7 to 9, on a model with poster printing) is in force.
BOOL IsPosterNup(const OEMDEV *oem, BOOL modelPoster);
