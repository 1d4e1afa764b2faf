// The start-up step that gives the built-in option tables their display names, order and subset
// from TQDRLAVD.ZPD, reads the spin-control limits of the dialogs, fills the colour choice lists,
// the built-in watermarks and the watermark fonts, and reads the consumables-shop and
// download-tool settings.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "option_tables.h"
#include "pdd_reader.h"

#define WATERMARK_FONT_ROWS 32
#define WATERMARK_FONT_UNITS 32
#define DATA_WATERMARK_ROWS 20
#define NONE_ITEM_UNITS 48
#define SHOP_TEXT_BYTES 256

// For each record of the section's list, the first entry with its keyword (any case) takes its
// display text. FALSE when the section is missing.
BOOL ApplyOptionTexts(PddFile *file, LPCSTR section, BYTE *table, DWORD entrySize);
// Keeps the entries the section names, in its order, with its texts, then an empty entry; TRUE
// and the table unchanged when memory runs out. FALSE when the section is missing.
BOOL ReorderOptionTable(PddFile *file, LPCSTR section, BYTE *table, DWORD entrySize);
// Rebuilds an object's destination-profile list (kind 1 text, 2 image, 4 graphics) from its
// section. FALSE for another kind, a missing section or when memory runs out.
BOOL LoadDestinationProfiles(PddFile *file, INT kind);
// The built-in staple and punch position variants into the model's StapleList and
// HolePunchList entries of the same keywords; nothing when the model binds by edge.
void FillPositionVariants(ModelInfo *model);

// Names of the items for no overlay and no watermark ("<None>" until the data file names them).
extern WCHAR g_NoOverlayName[NONE_ITEM_UNITS];
extern WCHAR g_NoWatermarkName[NONE_ITEM_UNITS];
// The watermark font names and the watermarks of the data file, and the template of a new
// watermark.
extern WCHAR g_WatermarkFonts[WATERMARK_FONT_ROWS][WATERMARK_FONT_UNITS];
extern WMInfo g_DataWatermarks[DATA_WATERMARK_ROWS];
extern WMInfo g_NewWatermarkTemplate;
// Consumables shop: its flag (on without a "Tradix" section) and address; the outside download
// tool's file name (both empty when the description names none).
extern BYTE g_ConsumablesShopFlag;
extern char g_ConsumablesShopUrl[SHOP_TEXT_BYTES];
extern char g_DownloadToolFile[SHOP_TEXT_BYTES];

// The whole step: tables built, then every section in start-up order. Without a model only the
// built-in tables are made.
void LoadOptionTexts(PddFile *file, ModelInfo *model);
// The consumables-shop and download-tool sections.
void LoadShopSettings(PddFile *file);
// Tables and texts back to their built-in state, tables freed.
void FreeOptionTexts(void);
