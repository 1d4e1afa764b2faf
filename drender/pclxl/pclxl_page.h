// PCL XL page operators: BeginPage with the page's media, orientation and duplex, EndPage
// with the copy count and side accounting, and the page transform.
#pragma once

#include <stddef.h>
#include <windows.h>

#include "pclxl/pclxl_sink.h"
#include "pjl/pjl_command_table.h"

#pragma pack(push, 1)
// The page writers' part of the job and page state. The device state holds it at byte 26676,
// where the user-interface library reads the side count (26692) in the job block.
struct XlPageState
{
    WORD  wLastTraySent;       // tray id of the last MediaSource sent
    WORD  wLastMediaTypeSent;  // media type id of the last BeginPage that changed it
    BYTE  bCurrentDuplex;      // duplex byte of the page last begun (1 one-sided)
    BYTE  bReserved1;
    WORD  wLastCopies;         // copies of the last EndPage
    BYTE  bLastDuplexSent;     // duplex byte of the last duplex attribute sent
    BYTE  abReserved2[3];
    DWORD dwSheetSides;        // sides times copies, summed over the job
    DWORD dwSideCount;         // sides of sheets used so far; odd: the next page is a back
    SHORT sOriginX;            // page origin in dots, sent by XlSetPageOrigin
    SHORT sOriginY;
};
#pragma pack(pop)
static_assert(sizeof(XlPageState) == 24, "page state size");
static_assert(offsetof(XlPageState, wLastCopies) == 26682 - 26676, "last copies offset");
static_assert(offsetof(XlPageState, bLastDuplexSent) == 26684 - 26676, "duplex sent offset");
static_assert(offsetof(XlPageState, dwSideCount) == 26692 - 26676, "side count offset");
static_assert(offsetof(XlPageState, sOriginX) == 26696 - 26676, "page origin offset");

// One page's media as the job control resolved it from the page's settings and the model.
struct XlPageMedia
{
    WORD   wTrayId;             // the page's tray id
    LPCSTR pszTrayKeyword;      // the tray's keyword in the model's tray list; null if absent
    WORD   wOutPaperId;         // output paper id; 256 is a user-defined size
    LPCSTR pszOutPaperKeyword;  // output paper keyword; null when the page has none
    BOOL   fTabPaper;           // the page goes on tab paper (replaces the output paper)
    WORD   wTabPaperSize;       // then the tab paper's paper id: 9 is A4, others Letter
    WORD   wMediaTypeId;
    LPCSTR pszMediaKeyword;     // the media type's keyword in the model's list; null if absent
    BYTE   bOrientation;        // 1 portrait
    BYTE   bRotate180;          // the page is turned by 180 degrees
    BYTE   bDuplex;             // 1 one-sided
    BOOL   fDuplexLongEdge;     // two-sided binding on the long edge
};

// MediaSource when the tray changed, Orientation, MediaSize, MediaType when the media changed,
// the duplex attribute when it changed and the table asks for it, then BeginPage. The values
// come from the begin-page command table (null: none); a "VDU/" text there is sent at once
// as its own VendorUnique operator. The caller keeps the page's orientation.
void XlWriteBeginPage(XlSink* pSink, XlPageState* pState, const PjlCommandEntry* pTable,
                      const XlPageMedia* pMedia);

// Advances the side count and the sheet sides, then PageCopies (the override when it is
// non-zero, else copies) and EndPage. fNewSheet: the next page starts a new sheet.
void XlEndPage(XlSink* pSink, XlPageState* pState, WORD copies, WORD wCopyOverride,
               BOOL fNewSheet);

// PageOrigin = the state's page origin, SetPageOrigin.
void XlSetPageOrigin(XlSink* pSink, const XlPageState* pState);
// PageAngle = angle in degrees, SetPageRotation.
void XlSetPageRotation(XlSink* pSink, SHORT angle);
// PageScale = (sx, sy) given in millionths (1,000,000 is 100 %), SetPageScale.
void XlSetPageScale(XlSink* pSink, LONG sx, LONG sy);
void XlSetPageDefaultCTM(XlSink* pSink);
