// The custom paper list of the Custom Paper Setting dialog without windows, over the sample
// description as the library's start-up loads it and a printer of the spooler stand-in.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "custom_paper_list.h"
#include "edit_rules.h"
#include "model_defaults.h"
#include "model_info.h"
#include "test_printer.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

CustomPaperEntry Entry(const char *name, INT32 w, INT32 l, SHORT code, SHORT unit = 0)
{
    CustomPaperEntry e = {};
    SetCustomPaperName(&e, WP(W(name)));
    e.nWidth = w;
    e.nLength = l;
    e.nLeft = e.nTop = 4300;
    e.nRight = w - 4300;
    e.nBottom = l - 4300;
    e.nCode = code;
    e.nUnit = unit;
    return e;
}

std::string Name(const CustomPaperEntry &e)
{
    WCHAR n[CUSTOM_PAPER_NAME_UNITS + 1];
    GetCustomPaperName(&e, n);
    return U8(n);
}

class CustomPaperList : public ::testing::Test {
protected:
    HMODULE anchor = NULL;
    TestPrinter printer;
    void SetUp() override
    {
        anchor = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pModelInfo, nullptr);
        printer.Add(L"Custom Paper Printer");
    }
    void TearDown() override
    {
        printer.Remove();
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    void AddForm(const char *name, LONG w = 100000, LONG l = 150000)
    {
        std::u16string n = W(name);
        FORM_INFO_1W f = {FORM_USER, (LPWSTR)WP(n), {w, l}, {0, 0, w, l}};
        ASSERT_TRUE(AddFormW(printer.handle, 1, (LPBYTE)&f)) << name;
    }
    bool HasForm(const char *name, FORM_INFO_1W *out = nullptr)
    {
        std::u16string n = W(name);
        BYTE buffer[512];
        DWORD needed = 0;
        if (!GetFormW(printer.handle, (LPWSTR)WP(n), 1, buffer, sizeof buffer, &needed))
            return false;
        if (out)
            *out = *(FORM_INFO_1W *)buffer;
        return true;
    }
    CustomPaperData Stored()
    {
        CustomPaperData d;
        EXPECT_TRUE(LoadCustomPaperData(printer.handle, &d));
        return d;
    }
};

// Paper codes: the lowest free one of 512 to 522, a freed code used again, none when all are
// taken; a new entry copies the current one but for its name and code, or takes the model's
// default user size and margins.
TEST_F(CustomPaperList, NewEntriesAndCodes)
{
    CustomPaperEntry list[CUSTOM_PAPER_MAX + 1] = {Entry("One", 210000, 297000, 512), Entry("Two", 100000, 148000, 513)};
    EXPECT_EQ(NextCustomPaperCode(list, 2), 514);
    INT count = DeleteCustomPaper(list, 2, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Name(list[0]), "Two");
    EXPECT_EQ(NextCustomPaperCode(list, count), 512);
    CustomPaperEntry all[11];
    for (int i = 0; i < 11; i++)
        all[i].nCode = (SHORT)(522 - i);
    EXPECT_EQ(NextCustomPaperCode(all, 11), 0);
    EXPECT_EQ(DeleteCustomPaper(list, count, 5), count);   // out of range: nothing removed

    CustomPaperEntry current = Entry("Current", 123400, 234500, 512, 1), made;
    current.nLeft = 1000;
    InitNewCustomPaper(&current, &current, 1, &made);
    EXPECT_EQ(Name(made), "");
    EXPECT_EQ(made.nCode, 513);
    EXPECT_EQ(made.nWidth, 123400);
    EXPECT_EQ(made.nLength, 234500);
    EXPECT_EQ(made.nLeft, 1000);
    EXPECT_EQ(made.nRight, current.nRight);
    EXPECT_EQ(made.nUnit, 1);

    InitNewCustomPaper(nullptr, nullptr, 0, &made);
    EXPECT_EQ(made.nCode, 512);
    INT32 w = g_DefaultOemDev.sizInUserDefPaperMM.cx * 100, l = g_DefaultOemDev.sizInUserDefPaperMM.cy * 100;
    EXPECT_GT(w, 0);
    EXPECT_EQ(made.nWidth, w);
    EXPECT_EQ(made.nLength, l);
    EXPECT_EQ(made.nLeft, g_pModelInfo->UserPaperMargins[0] * 100);
    EXPECT_EQ(made.nTop, g_pModelInfo->UserPaperMargins[1] * 100);
    EXPECT_EQ(made.nRight, w - g_pModelInfo->UserPaperMargins[2] * 100);
    EXPECT_EQ(made.nBottom, l - g_pModelInfo->UserPaperMargins[3] * 100);
}

// The limits come from the width and length rules; the unit kind from the entry and the
// model's figures.
TEST_F(CustomPaperList, LimitsAndUnits)
{
    CustomPaperLimits limits;
    GetCustomPaperLimits(&limits);
    EXPECT_EQ(limits.minWidth, 900);
    EXPECT_EQ(limits.maxWidth, 3200);
    EXPECT_EQ(limits.minLength, 1390);
    EXPECT_EQ(limits.maxLength, 4830);
    // A width rule without a lower bound leaves both width limits to the model.
    EditRule *width = const_cast<EditRule *>(FindEditRule(1555));
    ASSERT_NE(nullptr, width);
    INT32 kept = width->nMinValue;
    width->nMinValue = EDIT_NO_BOUND;
    g_pModelInfo->UserPaperWidthMin = 777;
    g_pModelInfo->UserPaperWidthMax = 2999;
    GetCustomPaperLimits(&limits);
    width->nMinValue = kept;
    EXPECT_EQ(limits.minWidth, 777);
    EXPECT_EQ(limits.maxWidth, 2999);
    EXPECT_EQ(limits.minLength, 1390);
    CustomPaperEntry mm = Entry("a", 1, 1, 512, 0), inch = Entry("b", 1, 1, 513, 1);
    EXPECT_EQ(CustomPaperUnitKind(&mm), EDIT_UNIT_TENTH_MM);   // the sample's figures are "MFP"
    EXPECT_EQ(CustomPaperUnitKind(&inch), EDIT_UNIT_THOUSANDTH_INCH);
    g_pModelInfo->PaperFigureMfp = 0;
    EXPECT_EQ(CustomPaperUnitKind(&mm), EDIT_UNIT_MM);
    EXPECT_EQ(CustomPaperUnitKind(&inch), EDIT_UNIT_HUNDREDTH_INCH);
}

// List texts in both units and both kinds of figures; a name that fills its 20 units.
TEST_F(CustomPaperList, ItemTexts)
{
    struct Case {
        DWORD mfp;
        SHORT unit;
        const char *text;
    } cases[] = {
        {1, 1, "Poster\t(8.268 x 11.693inch)"},
        {0, 1, "Poster\t(8.27 x 11.69inch)"},
        {1, 0, "Poster\t(210.0 x 297.0mm)"},
        {0, 0, "Poster\t(210 x 297mm)"},
    };
    for (const Case &c : cases) {
        g_pModelInfo->PaperFigureMfp = c.mfp;
        CustomPaperEntry e = Entry("Poster", 210000, 297000, 512, c.unit);
        WCHAR text[CUSTOM_PAPER_ITEM_UNITS];
        FormatCustomPaperItem(&e, text, ARRAYSIZE(text));
        EXPECT_EQ(U8(text), c.text) << c.mfp << " " << c.unit;
    }
    CustomPaperEntry full = Entry(std::string(25, 'N').c_str(), 100000, 150000, 512);   // 20 units kept
    EXPECT_EQ(full.szName[CUSTOM_PAPER_NAME_UNITS - 1], 'N');
    WCHAR text[CUSTOM_PAPER_ITEM_UNITS];
    FormatCustomPaperItem(&full, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), std::string(20, 'N') + "\t(100 x 150mm)");
}

// Field texts and typed values: limits shown in inch rounded into the range, whole millimetres
// typed at a rounded limit store the exact limit, a width change keeps the right margin.
TEST_F(CustomPaperList, FieldValues)
{
    const INT32 lo = 1004, hi = 2975;   // 100.4 mm and 297.5 mm
    struct Shown {
        INT32 micrometres, kind, shown;
        const char *text;
    } shown[] = {
        {50000, EDIT_UNIT_HUNDREDTH_INCH, 396, "3.96"},     // below the minimum: 3.9527 rounded up
        {50000, EDIT_UNIT_THOUSANDTH_INCH, 3953, "3.953"},
        {210000, EDIT_UNIT_HUNDREDTH_INCH, 827, "8.27"},
        {210000, EDIT_UNIT_THOUSANDTH_INCH, 8268, "8.268"},
        {400000, EDIT_UNIT_HUNDREDTH_INCH, 1171, "11.71"},  // above the maximum: 11.712 rounded down
        {210049, EDIT_UNIT_TENTH_MM, 2100, "210.0"},
        {210500, EDIT_UNIT_MM, 211, "211"},
    };
    for (const Shown &s : shown) {
        INT32 v = CustomPaperShownValue(s.micrometres, lo, hi, s.kind);
        EXPECT_EQ(v, s.shown) << s.micrometres << " kind " << s.kind;
        WCHAR text[32];
        FormatCustomPaperValue(v, s.kind, text, ARRAYSIZE(text));
        EXPECT_EQ(U8(text), s.text);
    }
    struct Typed {
        const char *text;
        INT32 kind, micrometres;
    } typed[] = {
        {"100", EDIT_UNIT_MM, 100400},    // the minimum as shown: the exact minimum
        {"298", EDIT_UNIT_MM, 297500},
        {"99", EDIT_UNIT_MM, 99000},      // no range check while typing
        {"210", EDIT_UNIT_MM, 210000},
        {"", EDIT_UNIT_MM, 0},
        {"210.4", EDIT_UNIT_TENTH_MM, 210400},
        {"8.27", EDIT_UNIT_HUNDREDTH_INCH, 210058},
        {"8.268", EDIT_UNIT_THOUSANDTH_INCH, 210007},
    };
    for (const Typed &t : typed) {
        EXPECT_EQ(ParseCustomPaperValue(WP(W(t.text)), t.kind, lo, hi), t.micrometres) << t.text;
    }
    EXPECT_EQ(ClampCustomPaperShown(50, EDIT_UNIT_MM, lo, hi), 100);
    EXPECT_EQ(ClampCustomPaperShown(5000, EDIT_UNIT_HUNDREDTH_INCH, lo, hi), 1171);
    EXPECT_EQ(ClampCustomPaperShown(300, EDIT_UNIT_HUNDREDTH_INCH, lo, hi), 396);
    EXPECT_EQ(ClampCustomPaperShown(2500, EDIT_UNIT_TENTH_MM, lo, hi), 2500);

    CustomPaperEntry e = Entry("Wide", 210000, 297000, 512);
    e.nRight = 205000;
    e.nBottom = 290000;
    SetCustomPaperWidth(&e, ParseCustomPaperValue(L"220.0", EDIT_UNIT_TENTH_MM, lo, hi));
    EXPECT_EQ(e.nWidth, 220000);
    EXPECT_EQ(e.nRight, 215000);
    SetCustomPaperLength(&e, 300000);
    EXPECT_EQ(e.nLength, 300000);
    EXPECT_EQ(e.nBottom, 293000);
    EXPECT_EQ(e.nLeft, 4300);

    EXPECT_FALSE(CustomPaperLengthBelowWidth(&e));
    SetCustomPaperLength(&e, 200000);
    EXPECT_FALSE(CustomPaperLengthBelowWidth(&e));   // the sample allows it
    g_pModelInfo->Paper_L_LargerThan_W = 1;
    EXPECT_TRUE(CustomPaperLengthBelowWidth(&e));
    SetCustomPaperLength(&e, 220000);
    EXPECT_FALSE(CustomPaperLengthBelowWidth(&e));   // equal passes
}

// Names: empty, a model paper or output paper, another entry, a foreign form are refused; the
// forms of the printer's own stored papers and a stored name without terminator are accepted.
TEST_F(CustomPaperList, NameCheck)
{
    AddForm("Foreign Form");
    AddForm("Mine");
    CustomPaperData stored = {};
    stored.PaperCount = 2;
    stored.entries[0] = Entry("Mine", 100000, 150000, 512);
    stored.entries[1] = Entry("", 100000, 150000, 513);
    for (int i = 0; i < CUSTOM_PAPER_NAME_UNITS; i++)
        stored.entries[1].szName[i] = 'L';
    AddForm(std::string(20, 'L').c_str());
    CustomPaperEntry list[3] = {Entry("First", 100000, 150000, 512), Entry("Other", 100000, 150000, 513),
                                Entry("x", 100000, 150000, 514)};
    struct Case {
        const char *name;
        CustomPaperNameCheck result;
    } cases[] = {
        {"", CPN_EMPTY},
        {"A4", CPN_MODEL_PAPER},
        {"a4", CPN_MODEL_PAPER},
        {"レター", CPN_MODEL_PAPER},
        {"原稿と同じ", CPN_MODEL_PAPER},   // an output paper only
        {"other", CPN_LIST_ENTRY},
        {"Foreign Form", CPN_FOREIGN_FORM},
        {"Letter Small", CPN_FOREIGN_FORM},   // a form of the print server's own
        {"MINE", CPN_FREE},
        {"LLLLLLLLLLLLLLLLLLLL", CPN_FREE},
        {"Brand New", CPN_FREE},
        {"x", CPN_FREE},                   // its own name
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckCustomPaperName(printer.handle, WP(W(c.name)), list, 3, 2, &stored, nullptr), c.result) << c.name;
    // A stored name counts from either record.
    EXPECT_EQ(CheckCustomPaperName(printer.handle, L"Mine", list, 3, 0, nullptr, nullptr), CPN_FOREIGN_FORM);
    EXPECT_EQ(CheckCustomPaperName(printer.handle, L"Mine", list, 3, 0, nullptr, &stored), CPN_FREE);
}

// OK: the record first, then the old forms out and the new ones in (on a type-3 model cut to a
// printable width below the paper's width; the sample model's is a length along the feed, which
// no custom paper's width reaches); without the right to change the printer nothing changes; a
// form that cannot be added is named while the others are added.
TEST_F(CustomPaperList, StoreRecordThenForms)
{
    CustomPaperData opening = {};
    opening.PaperCount = 1;
    opening.entries[0] = Entry("Old", 100000, 150000, 512);
    printer.SetData(L"CustomPaperData", &opening, sizeof opening);
    AddForm("Old");
    CustomPaperData record = {};
    CustomPaperEntry entries[2] = {Entry("Narrow", 210000, 297000, 512), Entry("Wide", 320000, 483000, 513)};
    StoreCustomPaperEntries(&record, entries, 2);

    // Without the administrator's right.
    HANDLE user = NULL;
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(printer.name), &user, &use));
    WCHAR failed[CUSTOM_PAPER_NAME_UNITS + 1];
    EXPECT_EQ(StoreCustomPaperList(user, &opening, &record, NULL, failed), CPS_RECORD_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    ClosePrinter(user);
    EXPECT_TRUE(HasForm("Old"));
    EXPECT_FALSE(HasForm("Narrow"));
    EXPECT_EQ(Stored().PaperCount, 1);

    ASSERT_EQ(g_pModelInfo->CustomPaperType, 3u);
    EXPECT_EQ(StoreCustomPaperList(printer.handle, &opening, &record, NULL, failed), CPS_STORED);
    CustomPaperData now = Stored();
    EXPECT_EQ(memcmp(&now, &record, sizeof now), 0);
    EXPECT_FALSE(HasForm("Old"));
    FORM_INFO_1W form;
    ASSERT_TRUE(HasForm("Narrow", &form));
    EXPECT_EQ(form.Flags, (DWORD)FORM_USER);
    EXPECT_EQ(form.Size.cx, 210000);
    EXPECT_EQ(form.ImageableArea.left, 4300);
    EXPECT_EQ(form.ImageableArea.right, 205700);
    EXPECT_EQ(form.ImageableArea.bottom, 292700);
    // The widest and longest custom paper keeps its margins: the printer prints it whole across.
    ASSERT_TRUE(HasForm("Wide", &form));
    EXPECT_EQ(form.ImageableArea.left, 4300);
    EXPECT_EQ(form.ImageableArea.right, 315700);
    EXPECT_EQ(form.ImageableArea.bottom, 478700);
    // A model printing 291.4 mm at most: the wide form's area is cut to that width.
    const INT32 sampleWidth = g_pModelInfo->PrintableWidth;
    g_pModelInfo->PrintableWidth = 2914;
    EXPECT_EQ(StoreCustomPaperList(printer.handle, &record, &record, NULL, failed), CPS_STORED);
    g_pModelInfo->PrintableWidth = sampleWidth;
    ASSERT_TRUE(HasForm("Wide", &form));
    EXPECT_EQ(form.ImageableArea.left, 0);
    EXPECT_EQ(form.ImageableArea.right, 291400);
    ASSERT_TRUE(HasForm("Narrow", &form));
    EXPECT_EQ(form.ImageableArea.left, 4300);

    // The print server's own "A4" cannot be replaced: the record is kept, the failure named.
    CustomPaperData next = record;
    CustomPaperEntry clash[2] = {Entry("A4", 210000, 297000, 512), Entry("Fine", 150000, 200000, 513)};
    StoreCustomPaperEntries(&next, clash, 2);
    EXPECT_EQ(StoreCustomPaperList(printer.handle, &record, &next, NULL, failed), CPS_FORM_FAILED);
    EXPECT_EQ(U8(failed), "A4");
    EXPECT_TRUE(HasForm("Fine"));
    EXPECT_FALSE(HasForm("Narrow"));
    now = Stored();
    EXPECT_EQ(memcmp(&now, &next, sizeof now), 0);
}

}  // namespace
