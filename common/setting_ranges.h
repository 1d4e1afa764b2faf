// The fixed limits of the dialogs' number fields, shared with the settings checks: a value the
// dialogs cannot produce is refused where it enters by the same numbers.
#pragma once

// Basics page: zoom in percent.
#define BASICS_ZOOM_MIN 25
#define BASICS_ZOOM_MAX 400
// Watermark Setting dialog: size in points, angle in degrees, position in percent of the page.
#define WM_SIZE_MIN 7
#define WM_SIZE_MAX 600
#define WM_ANGLE_LIMIT 180
#define WM_POSITION_LIMIT 100
// Copy Protect Enhanced dialog: the density and contrast steps of the pattern and the stamp.
#define COPY_PROTECT_DENSITY_MIN (-1)
#define COPY_PROTECT_DENSITY_MAX 1
#define COPY_PROTECT_CONTRAST_MIN (-2)
#define COPY_PROTECT_CONTRAST_MAX 2
// Colour adjustment pages: each step from -9 to +9.
#define COLOR_ADJ_STEP_MAX 9
// Header / Footer Detail dialog: start numbers and pages of the stamps.
#define STAMP_NUMBER_MIN 1
#define STAMP_NUMBER_MAX 9999
// Date / Time / Page Edit dialog: start page and number of the page stamp.
#define STAMP_PAGE_MIN 1
#define STAMP_PAGE_MAX 99999
// Distribution number dialog: the start number.
#define DISTRIBUTION_NUMBER_MIN 1
#define DISTRIBUTION_NUMBER_MAX 99999999
// Booklet binding: the four bindings of the two orientations' lists (portrait 1 and 2,
// landscape 3 and 4).
#define BOOKLET_ORDER_FIRST 1
#define BOOKLET_ORDER_LAST 4
// Layout page: the chapter page list, at most 160 bytes, pages 1 to 9999, at most 30 pages named.
#define LAYOUT_CHAPTER_BYTES 160
#define LAYOUT_CHAPTER_MAX_PAGE 9999
#define LAYOUT_CHAPTER_MAX_PAGES 30
// Finishing page: the divided output's page count, and the numbering's start number, without the
// description's limits.
#define DIVISION_COUNT_MIN 1
#define DIVISION_COUNT_MAX 9999
#define NUMBERING_LO_DEFAULT 1
#define NUMBERING_HI_DEFAULT 9999
