// The perfect binding and tab image shift length fields and the numbering's first number without
// windows: limits from the data file or their defaults, labels, checks and range messages on the
// sample model's messages.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "finishing_lengths.h"
#include "message_table.h"
#include "model_build.h"
#include "option_texts.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "ui_startup.h"

namespace {

// Lets unique_ptr release the model through PddFreeModelInfo, the counterpart of the builder,
// instead of a plain delete.
struct ModelFree {
    void operator()(ModelInfo *m) const { PddFreeModelInfo(m); }
};

// The start-up step's limits and the MessageStr table from a data file; undone afterwards.
struct Loaded {
    // Declared before the model, so it is destroyed after it; the destructor body below runs while
    // both still exist.
    PddPtr file;
    std::unique_ptr<ModelInfo, ModelFree> model;
    // If the file cannot be opened the model stays null, so tests assert on run.model before they
    // use any limits or messages.
    explicit Loaded(const std::string &path)
    {
        file = OpenLinux(path);
        if (!file)
            return;
        model.reset(PddBuildModelInfo(file.get()));
        if (model)
            LoadOptionTexts(file.get(), model.get());
        // Zeroed memory makes a message that the file lacks read as empty. The block is moveable,
        // so its address holds only between the lock and the unlock.
        g_hMessageTables[MSGTBL_MESSAGE] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES);
        LoadMessageTable(file.get(), "MessageStr", (LPWSTR)GlobalLock(g_hMessageTables[MSGTBL_MESSAGE]));
        GlobalUnlock(g_hMessageTables[MSGTBL_MESSAGE]);
    }
    ~Loaded()
    {
        FreeOptionTexts();
        GlobalFree(g_hMessageTables[MSGTBL_MESSAGE]);
        // The handle is global; clearing it keeps later code from using the freed table. Because
        // of this sharing, two Loaded objects must not be alive at once.
        g_hMessageTables[MSGTBL_MESSAGE] = NULL;
    }
};

std::string SamplePath() { return std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD"; }

std::string Compile(const std::string &body)
{
    // Supplies the layout line and the record includes, so a test's body holds just its sections.
    return CompileSource("layout long\ninclude \"records.zps\"\ninclude \"option_records.zps\"\n"
                         "include \"default_records.zps\"\n" +
                         body);
}

std::string Label(const NumericField &field, BOOL inch)
{
    WCHAR text[RANGE_LABEL_UNITS];
    FormatLengthRangeLabel(&field, inch, text, ARRAYSIZE(text));
    return U8(text);
}

// Both message slots are passed in and the inch flag decides which one is used, so a test can give
// the same pair for either unit.
std::string Message(int mmSlot, int inchSlot, const NumericField &field, BOOL inch)
{
    WCHAR text[1024];
    BuildLengthRangeMessage(mmSlot, inchSlot, &field, inch, text, ARRAYSIZE(text));
    return U8(text);
}

}  // namespace

// The sample gives neither range: the defaults, in both units, and the range messages.
TEST(FinishingLengths, DefaultLimitsLabelsAndMessages)
{
    // Inch limits round inward, so they never reach past the millimetre range. 1.0 mm is 0.0394
    // inch and shows as 0.040; 15.0 mm is 0.5906 inch and shows as 0.590.
    Loaded run(SamplePath());
    ASSERT_TRUE(run.model);
    NumericField spine, tab;
    GetSpineWidthField(&spine);
    GetTabImageShiftField(&tab);
    EXPECT_EQ("mm[1.0...30.0]", Label(spine, FALSE));
    EXPECT_EQ("inch[0.040...1.181]", Label(spine, TRUE));
    EXPECT_EQ("mm[10.0...15.0]", Label(tab, FALSE));
    EXPECT_EQ("inch[0.394...0.590]", Label(tab, TRUE));
    // The range message is two texts joined by a blank line: this general one, then the field's
    // own, where whole millimetres appear without decimals, 1 rather than 1.0.
    const std::string outOfRange = "入力された値が範囲外です。\n\n";
    EXPECT_EQ(outOfRange + "背幅は 1 ～ 30 mm の範囲で入力してください。",
              Message(MSG_SPINE_WIDTH_RANGE_MM, MSG_SPINE_WIDTH_RANGE_INCH, spine, FALSE));
    EXPECT_EQ(outOfRange + "背幅は 0.040 ～ 1.181 インチの範囲で入力してください。",
              Message(MSG_SPINE_WIDTH_RANGE_MM, MSG_SPINE_WIDTH_RANGE_INCH, spine, TRUE));
    EXPECT_EQ(outOfRange + "移動量は 10 ～ 15 mm の範囲で入力してください。",
              Message(MSG_TAB_SHIFT_RANGE_MM, MSG_TAB_SHIFT_RANGE_INCH, tab, FALSE));
}

// The data file's ranges: a "TABImageShiftValue" range leaves the spine's limits alone; symmetric
// limits stay symmetric in inches; a slot whose conversions do not fit is shown as it stands.
TEST(FinishingLengths, DataFileRanges)
{
    {
        // Kept in its own block so that its global tables are released before the second file is
        // loaded.
        Loaded run(Compile("section TABImageShiftValue\n  range 0 200 5\nend\n"));
        ASSERT_TRUE(run.model);
        NumericField spine;
        GetSpineWidthField(&spine);
        EXPECT_EQ("mm[1.0...30.0]", Label(spine, FALSE));
    }
    // The tab limits come from TABImageShift, 50 to 120, and not from TABImageShiftValue. MSG_057
    // has %s where numbers are due, so it is shown unfilled; MSG_058 takes -1181 as the parts -1
    // and 181.
    Loaded run(Compile("section PBSpinWidth\n  range -300 300 0\nend\n"
                       "section TABImageShiftValue\n  range 0 20 5\nend\n"
                       "section TABImageShift\n  range 50 120 80\nend\n"
                       "section MessageStr\n  record text MSG_002 - \"Out of range.\"\n"
                       "  record text MSG_057 - \"Spine %s to %s.\"\n"
                       "  record text MSG_058 - \"Spine %d.%03d to %d.%03d inch.\"\nend\n"));
    ASSERT_TRUE(run.model);
    NumericField spine, tab;
    GetSpineWidthField(&spine);
    GetTabImageShiftField(&tab);
    EXPECT_EQ("mm[-30.0...30.0]", Label(spine, FALSE));
    EXPECT_EQ("inch[-1.181...1.181]", Label(spine, TRUE));
    EXPECT_EQ("mm[5.0...12.0]", Label(tab, FALSE));
    EXPECT_EQ("Out of range.\n\nSpine %s to %s.", Message(MSG_SPINE_WIDTH_RANGE_MM, MSG_SPINE_WIDTH_RANGE_INCH, spine, FALSE));
    EXPECT_EQ("Out of range.\n\nSpine -1.181 to 1.181 inch.",
              Message(MSG_SPINE_WIDTH_RANGE_MM, MSG_SPINE_WIDTH_RANGE_INCH, spine, TRUE));
    // Limits of 0 and 0 count as no range and give an empty label.
    NumericField none = {0, 0, STORED_TENTH_MM, SHOWN_INCH_1000};
    EXPECT_EQ("", Label(none, FALSE));
}

// Typed values: out of range fails without clamping (nothing to store) and is held at the limit
// with it; each unit stores its twin.
TEST(FinishingLengths, CheckTypedValue)
{
    // The same limits as the defaults, written out by hand so that this test needs no data file.
    const NumericField spine = {10, 300, STORED_TENTH_MM, SHOWN_INCH_1000};
    const NumericField tab = {100, 150, STORED_TENTH_MM, SHOWN_INCH_1000};
    // Twins round to the nearest unit: 12.5 mm is 492.1 thousandths and stores 492. Inch text is
    // checked against the inward limits: 0.039 would round to 10 tenths of a millimetre, yet it is
    // refused because the lowest is 0.040. Clamping does not rescue an empty text.
    const struct {
        const NumericField *field;
        const char *text;
        BOOL inch, clamp, ok;
        INT32 mm, inch_;
    } cases[] = {
        {&spine, "12.5", FALSE, FALSE, TRUE, 125, 492},
        {&spine, "35", FALSE, FALSE, FALSE, 0, 0},
        {&spine, "35", FALSE, TRUE, TRUE, 300, 1181},
        {&spine, "0.5", FALSE, TRUE, TRUE, 10, 39},
        {&spine, "", FALSE, TRUE, FALSE, 0, 0},
        {&spine, "1.181", TRUE, FALSE, TRUE, 300, 1181},
        {&spine, "0.039", TRUE, FALSE, FALSE, 0, 0},
        {&spine, "0.5", TRUE, FALSE, TRUE, 127, 500},
        {&tab, "9.5", FALSE, FALSE, FALSE, 0, 0},
        {&tab, "9.5", FALSE, TRUE, TRUE, 100, 394},
        {&tab, "0.590", TRUE, FALSE, TRUE, 150, 590},
        {&tab, "0.591", TRUE, FALSE, FALSE, 0, 0},
    };
    for (const auto &c : cases) {
        NumericValue v = {-1, -1};
        std::u16string text = W(c.text);
        EXPECT_EQ(c.ok, CheckLengthText(WP(text), c.field, c.inch, c.clamp, &v)) << c.text;
        // The zeros in the failing rows are fillers; the values are compared after a success
        // alone.
        if (c.ok) {
            EXPECT_EQ(c.mm, v.mm) << c.text;
            EXPECT_EQ(c.inch_, v.inch) << c.text;
        }
    }
}

TEST(FinishingLengths, NumberingFirstNumber)
{
    WCHAR label[64];
    FormatNumberingRangeLabel(L"(%d～%d)", 1, 9999, label, ARRAYSIZE(label));
    EXPECT_EQ("(1～9999)", U8(label));
    // The two numbers must not be handed to a %s, which would take them as string pointers, so the
    // text is shown as it stands.
    FormatNumberingRangeLabel(L"(%s)", 1, 9999, label, ARRAYSIZE(label));   // not a number format
    EXPECT_EQ("(%s)", U8(label));
    // The limits 1 and 9999 are accepted and their outer neighbours refused. The 20-digit text is
    // too large for 32 or 64 bits and must fail rather than wrap to a number in range.
    const struct {
        const char *text;
        BOOL ok;
        SHORT number;
    } cases[] = {{"1", TRUE, 1}, {"9999", TRUE, 9999}, {"0", FALSE, 0}, {"10000", FALSE, 0},
                 {"", FALSE, 0}, {"99999999999999999999", FALSE, 0}};
    for (const auto &c : cases) {
        SHORT n = -1;
        std::u16string text = W(c.text);
        EXPECT_EQ(c.ok, ParseNumberingStart(WP(text), 1, 9999, &n)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.number, n) << c.text;
        }
    }
}
