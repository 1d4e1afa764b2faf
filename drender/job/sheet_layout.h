// Sheet layout of the job's pages: the N-up and booklet grid with its cell order, scale and
// centring, the page transform of a single page, and the binding and image shifts of front and
// back sides, sent with the PCL XL page transform operators and a clip to the page.
#pragma once

#include <windows.h>
#include "device/page_geometry.h"
#include "device/pdev.h"
#include "pclxl/xl_clip.h"

// One row of the N-up layouts; orientations are 1 portrait, 2 landscape.
struct NupLayout
{
    INT32 nCells;                 // pages per sheet (side)
    INT32 nSheetForPortrait;      // sheet orientation for a portrait page
    INT32 nSheetForLandscape;     // sheet orientation for a landscape page
    INT32 nLandscapeColumns, nLandscapeRows;
    INT32 nPortraitColumns, nPortraitRows;
};

// Every function below works on the device state's working settings (pdev->dmBlock).

// The layout row of the job: the driver booklet's, else that of its N-up mode (none: 1 cell).
const NupLayout* GetNupLayout(const PDEV* pdev);
// Cells per sheet of the job's layout (1 without N-up).
INT NupCellsPerSheet(const PDEV* pdev);
// The layout's sheet orientation for a page orientation (1 portrait, else landscape).
INT NupSheetOrientation(const PDEV* pdev, INT orientation);
// The orientation turned (1 <-> 2) for 2-up, 6-up and the driver booklet; else unchanged.
INT GetSheetOrientation(const PDEV* pdev, INT orientation);

// Places page pageIndex (counted from the start of the sheet sequence) in its cell: chooses
// the cell order, computes the grid and sends the cell's transform and clip. TRUE.
BOOL PlaceNupCell(PDEV* pdev, DWORD pageIndex);
// The grid of the sheet (BeginPage orientation): cells, cell size, scale and centring. TRUE.
BOOL ComputeNupGrid(PDEV* pdev);
// Sends the transform of the page's cell: default CTM for a later cell, origin and rotation,
// the grid scale, the zoom, the binding shrink, then the clip to the (logical) page. TRUE.
BOOL SetCellTransform(PDEV* pdev, DWORD pageIndex);
// Origin of the page's cell (centred, shrunk, shifted) and the turn of a page whose
// orientation or 180-degree rotation differs from its sheet's.
void SetCellOriginAndRotation(PDEV* pdev, DWORD pageIndex);
// Border of the cell of page pageCount - 1, after its content: a rectangle, or with
// bPageBorder 2 the lines between cells only. TRUE.
BOOL DrawCellBorder(PDEV* pdev, DWORD pageCount);
// The same for the page last placed (the sheet page count).
BOOL DrawCellBorder(PDEV* pdev);
// The sheet is ended: no printer page is open and no cell order is in force.
void EndPagePlacement(PDEV* pdev);

// The geometry of the output paper for an orientation, as ComputePageGeometry gives it for the
// document paper. May replace an unprintable "as the paper" output choice in the block by the
// model's default paper.
void CalcPaperAreaDots(PageGeometry* out, DevModeWorkBlock* block, INT orientation);

// Origin, zoom or fit scale, binding shrink and clip of a page outside N-up.
void SetPageTransform(PDEV* pdev, DWORD pageIndex);
// The page origin (job.page.sOriginX/Y) of page pageIndex outside N-up. TRUE.
BOOL CalcPageOrigin(PDEV* pdev, DWORD pageIndex);
// Placement of the page centred on the output paper, scaled to fit; every output may be null.
void CalcCenteredPlacement(PDEV* pdev, INT32* x, INT32* y, INT32* width, INT32* length);
// The scale (millionths) that fits the page's printable area onto the output paper's; both
// outputs (may be null) get it.
INT32 CalcAutoFitScale(PDEV* pdev, INT32* scaleX, INT32* scaleY);
// The zoom, 25 to 400 percent, from the input paper onto the output paper under N-up or
// booklet; 100 otherwise.
INT32 CalcFitScalePercent(PDEV* pdev);
// Width, length and margins (left, top, right, bottom) of a paper code in 0.1 mm; FALSE for a
// code the model lacks (size 0, the default margins). Every output may be null.
BOOL GetPaperSizeAndMargins(PDEV* pdev, INT32 paper, INT32* width, INT32* length, INT32 margins[4]);

// Binding and image shifts of page pageIndex in dots; later cells of a sheet use the binding
// of its first page. TRUE.
BOOL GetPageShiftOffsets(PDEV* pdev, DWORD pageIndex, INT32* bindX, INT32* bindY, INT32* imageX, INT32* imageY);
// The binding shift of the current side in dots. TRUE.
BOOL CalcBindingShift(PDEV* pdev, INT32* x, INT32* y);
// The image shift of the current side in dots when the driver shifts images. TRUE.
BOOL CalcImageShift(PDEV* pdev, INT32* x, INT32* y);
// Scale (millionths) that makes room for the binding width in shrink mode; 1,000,000 else.
INT32 CalcBindingShrinkScale(PDEV* pdev);
// Offsets in dots of the shrunk page: the binding width on its side, centred on the other axis.
BOOL CalcBindingShrinkOffsets(PDEV* pdev, INT32* x, INT32* y);
// A binding position code as printed for an orientation on a model with binding positions;
// notRotated270: the settings' bRotate270 is 0.
INT MapBindingPosition(INT orientation, BOOL notRotated270, INT code);

// The clip-to-page inputs of the device state's current page.
void FillPageClip(PDEV* pdev, XlPageClip* pClip);
