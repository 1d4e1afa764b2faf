// Template and control ids of the tests' own dialog templates.
#pragma once

#define IDD_CONTROLS 100
#define IDD_CHAIN1 101
#define IDD_CHAIN2 102
#define IDD_CHAIN3 103
#define IDD_PAGE1 104
#define IDD_PAGE2 105

#define IDC_LABEL 1000
#define IDC_COMBO 1001
#define IDC_EDIT 1002
#define IDC_SPIN 1003
#define IDC_LIST 1004
#define IDC_TRACK 1005
#define IDC_PREVIEW 1006
#define IDC_TAB 1007
#define IDC_CHECK 1008
#define IDC_COLOR 1009
#define IDC_MONO 1010
#define IDC_NEXT 1011
#define IDC_BROWSE 1012
#define IDC_PICK 1013
