// The tooltips on the tabs of the printing-preferences sheet, installed by the first page of a
// sheet that initialises.
#pragma once

#include <windows.h>

// Called by every page at WM_INITDIALOG: gives the sheet's tab control a tooltip window with one
// tool per tab whose title has a description, unless the tab control already has one.
void CreateTabToolTips(HWND hPage);
// Registers a tool on the tab control's tooltip window for every tab whose text is a known title.
void RegisterTabTips(HWND hTab);
