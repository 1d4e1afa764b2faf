// The watermark sample without windows: the sine and cosine tables, the drawing record made from
// a watermark, the text colour, the miniature page and the stamps' geometry.
#include <gtest/gtest.h>
#include <set>
#include <string.h>
#include <utility>
#include "test_support.h"
#include "watermark_edit.h"
#include "watermark_sample.h"

namespace {

WMInfo Record(LPCWSTR face, SHORT style, WORD size, SHORT angle)
{
    WMInfo wm;
    memcpy(&wm, &WmBlankRecord, sizeof wm);
    lstrcpynW(wm.szFontName, face, ARRAYSIZE(wm.szFontName));
    lstrcpynW(wm.szWmkStr, L"Draft", ARRAYSIZE(wm.szWmkStr));
    wm.nStyle = style;
    wm.wSize = size;
    wm.nAngle = angle;
    return wm;
}

TEST(WatermarkSample, TablesAreTruncatedMillionths)
{
    EXPECT_EQ(WmCosTable[120 + 180], -499999);
    EXPECT_EQ(WmSinTable[45 + 180], 707106);
    EXPECT_EQ(WmCosTable[0], -1000000);
    EXPECT_EQ(WmCosTable[360], -1000000);
    EXPECT_EQ(WmSinTable[90 + 180], 1000000);
    EXPECT_EQ(WmCosTable[90 + 180], 0);
}

// Angles 180 and -180 use one entry; 90 degrees turns a rightward offset upward on the screen.
TEST(WatermarkSample, RotationOnTheScreen)
{
    POINT a = WmSampleRotate(1000, 0, 180, 0, 0), b = WmSampleRotate(1000, 0, -180, 0, 0);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.x, -1000);
    POINT up = WmSampleRotate(1000, 0, 90, 500, 500);
    EXPECT_EQ(up.x, 500);
    EXPECT_EQ(up.y, -500);
    POINT same = WmSampleRotate(10, 20, 0, 3, 4);
    EXPECT_EQ(same.x, 13);
    EXPECT_EQ(same.y, 24);
}

TEST(WatermarkSample, DrawInfoFromTheRecord)
{
    static const struct {
        LPCWSTR face;
        SHORT style;
        const char *expectFace;
        LONG weight;
        BYTE italic;
    } kRows[] = {
        // face        style  drawn face       weight italic
        {L"Courier", 1, "Courier New", 400, 0},
        {L"courier", 2, "courier", 400, 1},
        {L"Courier New", 3, "Courier New", 700, 0},
        {L"Arial", 4, "Arial", 700, 1},
        {L"NoSuchFace", 9, "NoSuchFace", 0, 0},   // an unknown style leaves the family's weight
    };
    for (const auto &row : kRows) {
        SCOPED_TRACE(U8(row.face));
        WMInfo wm = Record(row.face, row.style, 120, -45);
        wm.crColor = 0xFF123456;
        wm.ptWmkPos.x = 30;
        wm.ptWmkPos.y = -40;
        wm.wFrame = WM_FRAME_SQUARE;
        WmDrawInfo info;
        memset(&info, 0x5A, sizeof info);
        RECT paper = info.rcPaper, sample = info.rcSample;
        WmFillDrawInfo(&info, &wm, NULL);
        EXPECT_EQ(U8(info.lfFont.lfFaceName), row.expectFace);
        EXPECT_EQ(info.lfFont.lfWeight, row.weight);
        EXPECT_EQ(info.lfFont.lfItalic, row.italic);
        EXPECT_EQ(info.lfFont.lfHeight, 120);
        EXPECT_EQ(info.lfFont.lfWidth, 0);
        EXPECT_EQ(info.lfFont.lfEscapement, -450);
        EXPECT_EQ(info.lfFont.lfOutPrecision, OUT_TT_ONLY_PRECIS);
        EXPECT_EQ(U8(info.szWmkText), "Draft");
        EXPECT_EQ(info.crColor, 0xFF123456u);
        EXPECT_EQ(info.nPosX, 30);
        EXPECT_EQ(info.nPosY, -40);
        EXPECT_EQ(info.wFrame, WM_FRAME_SQUARE);
        EXPECT_EQ(memcmp(&paper, &info.rcPaper, sizeof paper), 0);
        EXPECT_EQ(memcmp(&sample, &info.rcSample, sizeof sample), 0);
    }
}

// The family found for a face keeps its own fields; the stored face name is the record's.
TEST(WatermarkSample, FamilyFieldsKeptFaceFromTheRecord)
{
    LOGFONTW family = {};
    family.lfCharSet = SHIFTJIS_CHARSET;
    family.lfPitchAndFamily = 0x31;
    lstrcpynW(family.lfFaceName, L"Tahoma", LF_FACESIZE);
    WMInfo wm = Record(L"Missing Face", 1, 72, 0);
    for (int i = 0; i < 128; i++)
        wm.szWmkStr[i] = L'a';
    wm.szWmkStr[128] = 0;
    WmDrawInfo info = {};
    WmFillDrawInfo(&info, &wm, &family);
    EXPECT_EQ(info.lfFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(info.lfFont.lfPitchAndFamily, 0x31);
    EXPECT_EQ(U8(info.lfFont.lfFaceName), "Missing Face");
    EXPECT_EQ(lstrlenW(info.szWmkText), WM_SAMPLE_TEXT_UNITS - 1);
    WmFillDrawInfo(NULL, &wm, &family);   // nothing to fill
}

TEST(WatermarkSample, TextColour)
{
    static const struct {
        DWORD color;
        BOOL transparent, grayscale;
        COLORREF drawn;
    } kRows[] = {
        {0x0000FF, FALSE, FALSE, RGB(255, 0, 0)},
        {0x0000FF, TRUE, FALSE, RGB(252, 125, 125)},
        {0x0000FF, FALSE, TRUE, RGB(76, 76, 76)},
        {0x0000FF, TRUE, TRUE, RGB(163, 163, 163)},   // lightened, then grey
        {0xFF00FF00, FALSE, FALSE, RGB(0, 255, 0)},   // a user colour draws its low 24 bits
    };
    for (const auto &row : kRows) {
        SCOPED_TRACE(row.color);
        EXPECT_EQ(WmSampleTextColor(row.color, row.transparent, row.grayscale), row.drawn);
    }
    EXPECT_TRUE(WmSameColorItem(0xFF000001, 0xFF123456));
    EXPECT_TRUE(WmSameColorItem(0xFF, 0xFF));
    EXPECT_FALSE(WmSameColorItem(0xFF, 0xFF0000FF));
}

TEST(WatermarkSample, FramePenWidth)
{
    EXPECT_EQ(WmFramePenWidth(WM_FRAME_SQUARE, -7), 0);   // one pixel
    EXPECT_EQ(WmFramePenWidth(WM_FRAME_SQUARE, 160), 10);
    EXPECT_EQ(WmFramePenWidth(WM_FRAME_ELLIPSE, -200), 16);
    EXPECT_EQ(WmFramePenWidth(WM_FRAME_NONE, 200), 0);
}

TEST(WatermarkSample, PaperAndMiniaturePage)
{
    WmDrawInfo info = {};
    WmSetDrawInfoPaper(&info, 2100, 2970);   // A4 portrait, 0.1 mm
    EXPECT_EQ(info.rcPaperInch.right, 827);
    EXPECT_EQ(info.rcPaperInch.bottom, 1169);
    EXPECT_EQ(info.rcPagePt.right, 595);
    EXPECT_EQ(info.rcPagePt.bottom, 841);
    // In a control wider than tall the page takes 80 % of its height, centred.
    RECT client = {0, 0, 300, 200};
    RECT page = WmFitSampleRect(&client, info.rcPaper.right, info.rcPaper.bottom);
    EXPECT_EQ(page.bottom - page.top, 160);
    EXPECT_EQ(page.right - page.left, 113);
    EXPECT_EQ(page.top, 20);
    EXPECT_EQ(page.left, (300 - 113) / 2);
    // Landscape: 80 % of the width.
    page = WmFitSampleRect(&client, 2970, 2100);
    EXPECT_EQ(page.right - page.left, 240);
    // A paper without extent gives no page (and divides by nothing).
    page = WmFitSampleRect(&client, 0, 0);
    EXPECT_TRUE(page.right == page.left && page.bottom == page.top);
}

// The text's top-left corner, the box and the ellipse about the stamp's centre.
TEST(WatermarkSample, StampAndFrames)
{
    POINT at = WmStampTextOrigin(300, 400, 100, 40, 0);
    EXPECT_EQ(at.x, 250);
    EXPECT_EQ(at.y, 380);
    POINT box[WM_BOX_POINTS];
    WmBoxFramePoints(300, 400, 100, 40, 0, box);
    EXPECT_EQ(box[0].x, 300 - 65);
    EXPECT_EQ(box[0].y, 400 + 26);
    EXPECT_EQ(box[2].x, 300 + 65);
    EXPECT_EQ(box[2].y, 400 - 26);
    EXPECT_EQ(memcmp(&box[0], &box[4], sizeof box[0]), 0);
    // A short text's box is at least as wide as high.
    WmBoxFramePoints(0, 0, 10, 40, 0, box);
    EXPECT_EQ(box[1].x, 26);
    POINT ellipse[WM_ELLIPSE_POINTS];
    WmEllipseFramePoints(300, 400, 100, 40, 0, ellipse);
    EXPECT_EQ(ellipse[0].x, 300 + 65);   // (i + 180) mod 360: the first point is at 0 degrees
    EXPECT_EQ(ellipse[0].y, 400);
    EXPECT_EQ(ellipse[90].y, 400 + 26);
    EXPECT_EQ(memcmp(&ellipse[0], &ellipse[360], sizeof ellipse[0]), 0);
}

BOOL Collect(void *context, LONG x, LONG y)
{
    ((std::set<std::pair<LONG, LONG>> *)context)->insert({x, y});
    return TRUE;
}

std::set<std::pair<LONG, LONG>> Centres(LONG posX, LONG posY, INT frame, INT angle)
{
    const LONG pw = 595, ph = 841;
    WmRepeatGrid grid = WmMakeRepeatGrid(180, 60, frame, 72, angle, posX, posY, pw, ph);
    std::set<std::pair<LONG, LONG>> centres;
    EXPECT_TRUE(WmForEachRepeatCentre(&grid, pw, ph, Collect, &centres));
    return centres;
}

TEST(WatermarkSample, RepeatGrid)
{
    auto centred = Centres(0, 0, WM_FRAME_NONE, 0);
    EXPECT_EQ(centred.count({595 / 2, 841 / 2}), 1u);
    // The cells: text and 20 points; the first centre at or before the top-left corner.
    WmRepeatGrid grid = WmMakeRepeatGrid(180, 60, WM_FRAME_NONE, 72, 0, 0, 0, 595, 841);
    EXPECT_EQ(grid.cellWidth, 200);
    EXPECT_EQ(grid.cellHeight, 80);
    EXPECT_LE(grid.x0, 0);
    EXPECT_LE(grid.y0, 0);
    EXPECT_GT(grid.x0 + grid.cellWidth, 0);
    // A whole cell of shift draws the same picture, whichever way.
    for (INT frame : {WM_FRAME_NONE, WM_FRAME_ELLIPSE, WM_FRAME_SQUARE})
        for (INT angle : {0, 45, -90}) {
            SCOPED_TRACE(frame * 1000 + angle);
            auto base = Centres(0, 0, frame, angle);
            EXPECT_EQ(Centres(100, 100, frame, angle), base);
            EXPECT_EQ(Centres(-100, -100, frame, angle), base);
        }
    // A stamp that fails ends the grid.
    int calls = 0;
    auto stopAtOnce = [](void *c, LONG, LONG) -> BOOL { return ++*(int *)c > 1 ? FALSE : TRUE; };
    EXPECT_FALSE(WmForEachRepeatCentre(&grid, 595, 841, stopAtOnce, &calls));
    EXPECT_EQ(calls, 2);
}

TEST(WatermarkSample, SingleStampCentre)
{
    POINT c = WmSingleStampCentre(595, 841, 0, 0);
    EXPECT_EQ(c.x, 297);
    EXPECT_EQ(c.y, 420);
    c = WmSingleStampCentre(595, 841, 100, 100);   // right edge, top edge
    EXPECT_EQ(c.x, 594);
    EXPECT_EQ(c.y, 0);
    c = WmSingleStampCentre(0, 0, 50, -50);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
}

}  // namespace
