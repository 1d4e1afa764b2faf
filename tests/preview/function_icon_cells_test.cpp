// The function-icon panel's cells for settings and models, the cells' places and the icons'
// scaling, and the text of a cell's tooltip.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "function_icon_cells.h"
#include "message_table.h"
#include "stop_icons.h"
#include "test_support.h"
#include "ui_startup.h"

namespace {

// Holds a zeroed set of inputs for one test. The input member points at its sibling members, so a
// change to settings, model or headerFooter is seen by the next Cell call. A copied Panel would
// still point into the original, so use it in place.
struct Panel {
    OEMDEV settings = {};
    ModelInfo model = {};
    DeviceHeaderFooterState headerFooter = {};
    FunctionPanelInput input = {&settings, &model, NULL, NULL, &headerFooter};

    FunctionCell Cell(int row, int column)
    {
        FunctionCell cell;
        // This check does not stop the test, so a refused cell is still returned to the caller.
        EXPECT_TRUE(GetFunctionCell(&input, row, column, &cell));
        return cell;
    }
};

// Reads just the first iconCount entries and keeps their order, so a comparison also pins which
// picture comes first. Masks are left out and need their own check.
std::vector<int> Images(const FunctionCell &c)
{
    std::vector<int> out;
    for (int i = 0; i < c.iconCount; i++)
        out.push_back(c.icons[i].image);
    return out;
}

std::vector<int> Tips(const FunctionCell &c)
{
    return std::vector<int>(c.tips, c.tips + c.tipCount);
}

TEST(FunctionPanel, AModelWithoutOptionalFeaturesShowsFourCells)
{
    Panel p;
    std::vector<std::pair<int, int>> shown;
    for (int r = 0; r < FUNCTION_PANEL_ROWS; r++)
        for (int c = 0; c < FUNCTION_PANEL_COLUMNS; c++)
            if (p.Cell(r, c).shown)
                shown.push_back({r, c});
    // The extra parentheses around the expected value are needed: the preprocessor would otherwise
    // take the commas inside the braces as separators of macro arguments.
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 3}, {2, 0}}));
    // Every feature on: every cell but (1, 1).
    memset(&p.model, 1, offsetof(ModelInfo, CopiesMax));
    for (int r = 0; r < FUNCTION_PANEL_ROWS; r++)
        for (int c = 0; c < FUNCTION_PANEL_COLUMNS; c++)
            EXPECT_EQ(p.Cell(r, c).shown, !(r == 1 && c == 1)) << r << "," << c;
    // No model at all reads as a model without the optional features; a cell off the panel fails.
    p.input.model = NULL;
    // A missing model is not an error: Cell also expects the call to succeed, and just the
    // optional cell is hidden.
    EXPECT_FALSE(p.Cell(0, 1).shown);
    FunctionCell cell;
    // Rows count from 0 to 2, so row 3 is the first one off the panel.
    EXPECT_FALSE(GetFunctionCell(&p.input, 3, 0, &cell));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(cell.shown);
}

// Each row expects a folding tip, a staple tip and a trim tip, in that order. With folding on,
// mode 15 gives tip 65 and mode 9 gives 59, while mode 3 falls back to 51. With folding off the
// mode is ignored and the first tip is 50. The staple need not change the picture: the first two
// rows share 855 and differ only in tip 80 or 81.
TEST(FunctionPanel, FinishingCell)
{
    const struct {
        BYTE folding, mode, staple, trim;
        int image;
        std::vector<int> tips;
    } cases[] = {
        // folding mode staple trim  image  tips
        {1, 15, 0, 1, 855, {65, 80, 91}},
        {1, 15, 1, 1, 855, {65, 81, 91}},
        {1, 15, 0, 0, 853, {65, 80, 90}},
        {1, 3, 0, 0, 845, {51, 80, 90}},      // a mode of no row
        {1, 9, 1, 0, 829, {59, 81, 90}},
        {0, 15, 1, 0, 837, {50, 81, 90}},
        {0, 15, 1, 1, 839, {50, 81, 91}},
        {0, 0, 0, 1, 833, {50, 80, 91}},
    };
    Panel p;
    p.model.Folding = p.model.CenterStaple = p.model.Trim = 1;
    for (const auto &c : cases) {
        // BYTE is a character type, so without the casts the trace would print control characters
        // instead of numbers.
        SCOPED_TRACE(testing::Message() << (int)c.folding << " " << (int)c.mode << " " << (int)c.staple << " " << (int)c.trim);
        p.settings.bFolding = c.folding;
        p.settings.nFoldingMode = c.mode;
        p.settings.bCenterStapleFold = c.staple;
        p.settings.bTrim = c.trim;
        FunctionCell cell = p.Cell(0, 4);
        // ASSERT stops the test here, since the lines below index icons[0].
        ASSERT_EQ(cell.iconCount, 1);
        EXPECT_EQ(cell.icons[0].image, c.image);
        EXPECT_EQ(cell.icons[0].mask, c.image + 1);
        EXPECT_EQ(Tips(cell), c.tips);
    }
    // Centre staple without folding or trimming on the model: one tip, and the folding switch
    // of the settings is not read.
    p.model.Folding = p.model.Trim = 0;
    p.settings.bFolding = 1;
    p.settings.nFoldingMode = 15;
    p.settings.bCenterStapleFold = 1;
    FunctionCell cell = p.Cell(0, 4);
    // 837 is also the picture for staple alone on the full model above; only the tips of the two
    // absent features, 50 and 90, are gone.
    EXPECT_EQ(Images(cell), std::vector<int>{837});
    EXPECT_EQ(Tips(cell), std::vector<int>{81});
}

// Tandem puts its picture 813 before those of the method but its tip 7 after them. Creating a form
// overrides both: the last row repeats method 3 with tandem and expects only picture 801 and tip
// 8.
TEST(FunctionPanel, OutputMethodCell)
{
    const struct {
        BYTE method, tandem, createForm;
        std::vector<int> images;
        std::vector<int> tips;
    } cases[] = {
        {3, 1, 0, {813, 803, 811}, {4, 7}},
        {3, 0, 0, {803, 811}, {4}},
        {7, 0, 0, {807}, {2}},
        {9, 1, 0, {813, 803, 815}, {6, 7}},
        {11, 0, 0, {1086}, {9}},
        {0, 0, 0, {803}, {1}},
        {3, 1, 1, {801}, {8}},
    };
    Panel p;
    p.model.Tandem = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE((int)c.method);
        p.settings.nOutputMethod = c.method;
        p.settings.bTandem = c.tandem;
        p.settings.bCreateForm = c.createForm;
        FunctionCell cell = p.Cell(0, 0);
        EXPECT_EQ(Images(cell), c.images);
        EXPECT_EQ(Tips(cell), c.tips);
    }
}

TEST(FunctionPanel, CoverCellLaysPicturesOverEachOther)
{
    Panel p;
    FunctionCell cell = p.Cell(1, 0);
    EXPECT_EQ(Images(cell), std::vector<int>{871});
    EXPECT_EQ(Tips(cell), (std::vector<int>{103, 108}));
    p.model.PICover = p.model.PerPageSetting = 1;
    p.settings.bFrontCover = 1;
    p.settings.nFrontCoverMode = 2;
    p.settings.bBackCover = 1;
    p.settings.nBackCoverMode = 4;
    p.settings.CoverMFP.bPIFCover = 1;
    p.settings.CoverMFP.bPIBCover = 1;
    cell = p.Cell(1, 0);
    EXPECT_EQ(Images(cell), (std::vector<int>{881, 867, 873, 879, 883}));
    EXPECT_EQ(Tips(cell), (std::vector<int>{101, 106, 109, 114, 116}));
    // A mode of no row adds neither picture nor tip; per-page use wins the base picture.
    p.settings.nFrontCoverMode = 7;
    p.settings.CoverMFP.bUsePerPageSet = 1;
    cell = p.Cell(1, 0);
    // Compared with the previous result, 873 has become 875 and 879 is gone; among the tips, 101
    // has become 102 and 106 is gone. The back cover and inserter entries are unaffected.
    EXPECT_EQ(Images(cell), (std::vector<int>{881, 867, 875, 883}));
    EXPECT_EQ(Tips(cell), (std::vector<int>{102, 109, 114, 116}));
}

// Each row starts from zeroed settings, applies its setter and expects exactly one picture, mask
// and tip. The mask has its own column because it is not always the image plus 1: the two OHP
// pictures, 899 and 900, share mask 898. Rows with an empty setter check the state that zeroed
// settings give.
TEST(FunctionPanel, SingleStateCells)
{
    Panel p;
    // Sets each byte that lies before CopiesMax to 1, so the test depends on the feature flags
    // being declared ahead of that field. Moving a flag behind it would leave the feature off
    // here.
    memset(&p.model, 1, offsetof(ModelInfo, CopiesMax));
    struct Case {
        const char *what;
        void (*set)(OEMDEV *);
        int row, column;
        int image, mask, tip;
    };
    const Case cases[] = {
        {"page number only", [](OEMDEV *s) { s->DateTimePageNo.bPageNo = 1; }, 2, 3, 11124, 11125, 230},
        {"date and page", [](OEMDEV *s) { s->DateTimePageNo.bPageNo = s->DateTimePageNo.bDateTime = 1; }, 2, 3, 11128, 11129, 232},
        {"no stamp", [](OEMDEV *) {}, 2, 3, 11126, 11127, 229},
        {"grey, match 7", [](OEMDEV *s) { s->nColorMode = 1; s->nColorMatch = 7; }, 2, 0, 930, 931, 187},
        {"grey, other", [](OEMDEV *s) { s->nColorMode = 1; s->nColorMatch = 0; }, 2, 0, 930, 931, 180},
        {"colour mode 2, match 4", [](OEMDEV *s) { s->nColorMode = 2; s->nColorMatch = 4; }, 2, 0, 918, 919, 164},
        {"OHP on, mode 2", [](OEMDEV *s) { s->bOHP = 1; s->nOHPMode = 2; }, 1, 2, 900, 898, 132},
        {"OHP off", [](OEMDEV *) {}, 1, 2, 899, 898, 130},
        {"copy protect composite", [](OEMDEV *s) { s->bCopyProtect = s->bCompositeMethod = 1; }, 1, 4, 11110, 11111, 227},
        {"copy protect off", [](OEMDEV *) {}, 1, 4, 956, 957, 226},
        {"image shift on", [](OEMDEV *s) { s->bImgShift = 1; }, 0, 1, 819, 820, 21},
        {"divided output off", [](OEMDEV *) {}, 0, 3, 825, 826, 40},
        {"overlay and watermark", [](OEMDEV *s) { s->bWmk = s->bOverlay = 1; }, 1, 3, 11120, 11121, 225},
        {"form created under a watermark", [](OEMDEV *s) { s->bWmk = s->bCreateForm = s->bOverlay = 1; }, 1, 3, 11122, 11123, 224},
        {"no overlay", [](OEMDEV *) {}, 1, 3, 11112, 11113, 220},
        {"no device option record", [](OEMDEV *) {}, 2, 1, 950, 951, 201},
        {"header/footer not fetched, on", [](OEMDEV *s) { s->bHeadFooter = 1; }, 2, 4, 11138, 11139, 234},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the settings keeps one row's switches from leaking into the next.
        memset(&p.settings, 0, sizeof p.settings);
        c.set(&p.settings);
        FunctionCell cell = p.Cell(c.row, c.column);
        ASSERT_EQ(cell.iconCount, 1);
        EXPECT_EQ(cell.icons[0].image, c.image);
        EXPECT_EQ(cell.icons[0].mask, c.mask);
        // The braces matter: they make a vector holding the one tip number, where parentheses
        // would make a vector of that many zeros.
        EXPECT_EQ(Tips(cell), std::vector<int>{c.tip});
    }
    // Without the overlay feature the cell is the watermark's.
    p.model.Overlay = 0;
    memset(&p.settings, 0, sizeof p.settings);
    p.settings.bWmk = 1;
    p.settings.WmkInfo.bBkGrnd = 1;
    FunctionCell cell = p.Cell(1, 3);
    EXPECT_EQ(cell.icons[0].image, 909);
    EXPECT_EQ(cell.icons[0].mask, 906);
    EXPECT_EQ(Tips(cell), std::vector<int>{151});
}

// Header and footer each count as printed if either the settings or the chosen device entry asks
// for them. So the third row, with a header from the settings and a footer from the entry, shows
// the picture for both, 11138. An entry that is not in use adds nothing, and a device without
// entries gives the "off" picture with tip 229, whatever the settings say.
TEST(FunctionPanel, HeaderFooterCellReadsTheDeviceEntries)
{
    Panel p;
    p.model.HeaderFooterNumber_HF = 1;
    p.headerFooter.bFetched = TRUE;
    // Device settings count from 1, so setting 3 selects Entries[2]. The reference lets the loop
    // switch the same entry that the input points to.
    DeviceHeaderFooterEntry &entry = p.headerFooter.Entries[2];
    entry.bInUse = 1;
    entry.bFooterItems[3] = 1;
    const struct {
        const char *what;
        BYTE on, header, footer;
        SHORT setting;
        BOOL inUse, none;
        int image, tip;
    } cases[] = {
        {"off", 0, 1, 1, 3, TRUE, FALSE, 11132, 233},
        {"entry 3 prints a footer item", 1, 0, 0, 3, TRUE, FALSE, 11134, 235},
        {"and the settings a header", 1, 1, 0, 3, TRUE, FALSE, 11138, 234},
        {"header only", 1, 1, 0, 1, TRUE, FALSE, 11136, 236},
        {"entry not in use", 1, 0, 0, 3, FALSE, FALSE, 11132, 233},
        {"setting out of range", 1, 0, 0, 21, TRUE, FALSE, 11132, 233},
        {"the device holds none", 1, 1, 1, 3, TRUE, TRUE, 11132, 229},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        p.settings.bHeadFooter = c.on;
        p.settings.bHFE_PrintHeader = c.header;
        p.settings.bHFE_PrintFooter = c.footer;
        p.settings.nHFE_DevSetting = c.setting;
        entry.bInUse = (BYTE)c.inUse;
        p.headerFooter.bNoEntries = c.none;
        FunctionCell cell = p.Cell(2, 4);
        ASSERT_EQ(cell.iconCount, 1);
        EXPECT_EQ(cell.icons[0].image, c.image);
        EXPECT_EQ(cell.icons[0].mask, c.image + 1);
        EXPECT_EQ(Tips(cell), std::vector<int>{c.tip});
    }
}

// The panel keeps a border of 3 pixels: (136 - 6) / 5 and (84 - 6) / 3 both give 26. Icons are
// never enlarged; a larger one shrinks by the tighter side and is centred on the other. In the
// last row 12 * 17 / 24 = 8.5 becomes a height of 8, and the spare 9 pixels give a top of 4.
TEST(FunctionPanel, CellPlacesAndIconScaling)
{
    RECT panel = {0, 0, 136, 84};   // cells of 26 x 26
    RECT cell;
    GetFunctionCellRect(&panel, 2, 4, &cell);
    EXPECT_EQ(cell.left, 3 + 4 * 26);
    EXPECT_EQ(cell.top, 3 + 2 * 26);
    EXPECT_EQ(cell.right - cell.left, 26);
    EXPECT_EQ(cell.bottom - cell.top, 26);
    const struct {
        RECT cell;
        int bw, bh;
        RECT dest;
    } cases[] = {
        {{10, 20, 36, 46}, 24, 24, {10, 20, 34, 44}},    // fits: own size, top-left corner
        {{0, 0, 20, 12}, 24, 24, {4, 0, 16, 12}},        // too low: half size, centred
        {{0, 0, 16, 40}, 32, 32, {0, 12, 16, 28}},       // too narrow
        {{0, 0, 17, 17}, 24, 12, {0, 4, 17, 12}},        // 17/24: 17 x 8, kept proportions
    };
    for (const auto &c : cases) {
        RECT dest;
        GetCellIconPlacement(&c.cell, c.bw, c.bh, &dest);
        EXPECT_EQ(dest.left, c.dest.left);
        EXPECT_EQ(dest.top, c.dest.top);
        EXPECT_EQ(dest.right, c.dest.right);
        EXPECT_EQ(dest.bottom, c.dest.bottom);
    }
}

// The "ViewTipsStr" table of the process, filled with the slots a test sets.
struct ViewTips {
    // Initialised before the constructor body runs, so it catches the old handle before that is
    // replaced. The destructor puts it back, which keeps the process-wide table unchanged for
    // later tests.
    HGLOBAL saved = g_hMessageTables[MSGTBL_VIEWTIP];
    ViewTips() { g_hMessageTables[MSGTBL_VIEWTIP] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES); }
    ~ViewTips()
    {
        GlobalFree(g_hMessageTables[MSGTBL_VIEWTIP]);
        g_hMessageTables[MSGTBL_VIEWTIP] = saved;
    }
    void Set(int slot, const char *text)
    {
        LPWSTR table = (LPWSTR)GlobalLock(g_hMessageTables[MSGTBL_VIEWTIP]);
        // Slots lie end to end at a fixed size. lstrcpynW cuts the text to leave room for the
        // terminator, so a long one cannot run into the next slot.
        lstrcpynW(table + slot * MESSAGE_SLOT_UNITS, WP(W(text)), MESSAGE_SLOT_UNITS);
        GlobalUnlock(g_hMessageTables[MSGTBL_VIEWTIP]);
    }
};

// Sizes the buffer by FunctionTipTextUnits and adds one unit that BuildFunctionTipText is not told
// about. If that last unit no longer holds 0xFFFF, the text outgrew the computed room.
std::string TipText(const std::vector<int> &tips, const char *title)
{
    int units = FunctionTipTextUnits(tips.data(), (int)tips.size());
    std::vector<WCHAR> buffer(units + 1, 0xFFFF);
    BuildFunctionTipText(tips.data(), (int)tips.size(), WP(W(title)), buffer.data(), units);
    EXPECT_EQ(buffer[units], 0xFFFF);   // nothing beyond the room it asked for
    return U8(buffer.data());
}

TEST(FunctionPanelTips, LinesInOrderAndTheWatermarkTitle)
{
    ViewTips t;
    t.Set(65, "中綴じ折り＋トリミング");
    t.Set(80, "中とじしない");
    t.Set(91, "トリミングする");
    t.Set(151, "透かし: %s");
    t.Set(152, "スタンプ「%s」（%%）");
    // Lines are joined by a line break, with none after the last.
    EXPECT_EQ(TipText({65, 80, 91}, ""), "中綴じ折り＋トリミング\r\n中とじしない\r\nトリミングする");
    EXPECT_EQ(TipText({151}, "社外秘"), "透かし: 社外秘");
    EXPECT_EQ(TipText({152}, "DRAFT"), "スタンプ「DRAFT」（%）");
    // The room: 290 per tip, 32 more for a tip that names the watermark.
    int tips[] = {65, 151, 152};
    // Tip 65 counts 290, and 151 and 152 count 322 each: 934 in all.
    EXPECT_EQ(FunctionTipTextUnits(tips, 3), 3 * 290 + 64);
    // A full title of 31 characters in the longest slot still fits its line.
    t.Set(151, (std::string(289 - 2, 'x') + "%s").c_str());
    // The slot holds 289 characters; the title replaces the two of "%s", giving 287 + 31 = 318,
    // which with its terminator stays within the 322 units.
    EXPECT_EQ(TipText({151}, std::string(31, 'T').c_str()), std::string(287, 'x') + std::string(31, 'T'));
}

// A slot serves as a format with the title as its single argument. A second conversion, a "*"
// width or "%d" would read an argument that is not there or has the wrong type, and "%n" would
// write through one. Such slots, and those with a stray "%", must come out character for
// character.
TEST(FunctionPanelTips, AWatermarkSlotThatIsNotOneStringShowsAsPlainText)
{
    ViewTips t;
    const char *plain[] = {"%s %s", "%n", "%d", "%*s", "no conversion", "%", "%s%"};
    for (const char *slot : plain) {
        t.Set(151, slot);
        EXPECT_EQ(TipText({151}, "TITLE"), slot) << slot;
    }
    // A width, a flag and an escaped percent sign are allowed beside the one "%s".
    EXPECT_TRUE(IsSingleStringFormat(WP(W("%-10s%%"))));
    EXPECT_FALSE(IsSingleStringFormat(NULL));
}

}  // namespace
