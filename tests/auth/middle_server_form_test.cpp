// The middle server's login form without windows: the template's bytes and its bounded
// appenders, the layout's columns, the checks of entries and the answers stored enciphered.
#include <gtest/gtest.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "cipher.h"
#include "middle_server_form.h"
#include "ms_setting_builder.h"
#include "pdd_reader.h"
#include "test_support.h"

namespace {


void SetW(MsItemValues &v, int part, const char16_t *text) { lstrcpyW(v.Parts[part], (LPCWSTR)text); }

// Gives each test its own printer in an emptied registry and spooler, with the encryption settings
// loaded, since answers are stored enciphered. A test adds items to setting_, builds the form's
// controls from it, writes entries to values_ and calls Store, which puts the answers into oem_;
// Input and Clear then read them back.
class MiddleServerForm : public ::testing::Test {
protected:
    // The order matters: the printer must exist before it can be opened, and SetUIAesKeyInfo takes
    // the opened handle. If an ASSERT ends SetUp early, the test body does not run but TearDown
    // still does.
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        std::u16string zpd = DriverFileW("TQDRLAVD.ZPD");
        PddFile *file = PddOpen(WP(zpd));
        ASSERT_NE(nullptr, file);
        LoadEncryptionSettings(file);
        PddClose(file);
        std::u16string dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = L"Form Printer";
        setup.driverName = L"Form Driver";
        setup.driverDirectory = WP(dir);
        ASSERT_TRUE(PlatAddPrinter(&setup));
        ASSERT_TRUE(OpenPrinterW((LPWSTR)L"Form Printer", &printer_, NULL));
        SetUIAesKeyInfo(printer_);
        oem_.reset(new OEMDEV());
        values_.reset(new MsFormValues());
    }
    void TearDown() override
    {
        ClosePrinter(printer_);
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    // The deciphered text of a value slot.
    std::string Clear(const CHAR *slot, size_t size, const BYTE (&length)[2])
    {
        CHAR text[MS_TEXT_BYTES];
        GetStoredTextSlot(printer_, slot, size, length, text, sizeof text);
        return text;
    }
    BOOL Store(MsForm &form, BOOL store, MsFailure *failure = nullptr)
    {
        // 77 comes back as the record's Stamp in the date test. The context points to setting_
        // itself, so a later change to an item is there for the next Store.
        MsStoreContext context = {printer_, 77, FALSE, TRUE, setting_.get()};
        return StoreMiddleServerInputs(&context, &form, values_.get(), store, oem_.get(), failure);
    }
    MiddleServerInput *Input() { return MiddleServerInputOf(oem_.get()); }

    HANDLE printer_ = NULL;
    MsSetting setting_;
    std::unique_ptr<OEMDEV> oem_;
    std::unique_ptr<MsFormValues> values_;
};

// One item of every type: ids in their sequences, every control on a DWORD boundary with its
// class and style, and a buffer one byte short refused.
TEST_F(MiddleServerForm, TemplateBytes)
{
    // Input state 3 puts the star on the label, "User *", and EntryKind 2 gives the edit its
    // password style. The items below keep the default state 1, and their labels stay bare.
    AddMsItem(setting_, MS_ITEM_TEXT, "User", "user", 3).EntryKind = 2;
    AddMsItem(setting_, MS_ITEM_NUMBER, "Code", "code").NumberFlag1 = 1;
    AddMsItem(setting_, MS_ITEM_YES_NO, "Color", "color");
    AddMsItem(setting_, MS_ITEM_DATE_TIME, "When", "when").DateKind = 4;
    AddMsItem(setting_, MS_ITEM_NOTE, "Note", "note");
    AddMsItem(setting_, MS_ITEM_CHOICE, "Room", "room");
    AddMsItem(setting_, MS_ITEM_MULTI_CHOICE, "Many", "many");
    AddMsItem(setting_, MS_ITEM_TEXT_BLOCK_B, "Memo", "memo");
    MsForm form;
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    DWORD size = MiddleServerTemplateSize(&form);
    // 94 bytes plus 210 for each of 28 controls, 5974 in total. The terms are the public user box
    // with OK and CANCEL (3), then text 2, number 2, yes/no 4, date 12, note 1, choice 2 and text
    // block 2; the multi-choice item adds no control. The size is an upper bound for `used`.
    EXPECT_EQ(94u + 210u * (3 + 2 + 2 + 4 + 12 + 1 + 2 + 2), size);
    // Filled with 0xCC, so a word the builder leaves unset does not pass for an expected zero.
    std::vector<BYTE> buffer(size, 0xCC);
    DWORD used = BuildMiddleServerTemplate(&form, buffer.data(), size);
    ASSERT_GT(used, 0u);

    const DLGTEMPLATE *head = (const DLGTEMPLATE *)buffer.data();
    EXPECT_EQ((DWORD)(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), head->style);
    EXPECT_EQ(22, head->x);
    EXPECT_EQ(17, head->y);
    EXPECT_EQ(180, head->cx);
    EXPECT_EQ(23, head->cy);
    const WORD *w = (const WORD *)(buffer.data() + sizeof(DLGTEMPLATE));
    EXPECT_EQ(0, w[0]);   // no menu
    EXPECT_EQ(0, w[1]);   // the dialog class
    EXPECT_EQ("???", U8((LPCWSTR)&w[2]));
    EXPECT_EQ(9, w[6]);
    EXPECT_EQ("MS Shell Dlg", U8((LPCWSTR)&w[7]));

    // The atoms are the system's classes: 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box.
    // `style` lists bits that must be set while others may be set besides, so 0 demands nothing.
    // An empty `text` is compared for edits only. The rows are in template order, where an item's
    // edits, radio buttons or list come before its label.
    struct Expected {
        WORD id, atom;
        DWORD style;
        const char *text;
    } expected[] = {
        {999, 0x80, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, "Public user"},
        {1500, 0x81, ES_PASSWORD, ""}, {1000, 0x82, SS_LEFT, "User *"},
        {2000, 0x81, ES_AUTOHSCROLL, ""}, {1001, 0x82, SS_LEFT, "Code"},
        {1003, 0x80, BS_GROUPBOX, ""}, {2500, 0x80, BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, ""},
        {2501, 0x80, BS_RADIOBUTTON, ""}, {1002, 0x82, SS_LEFT, "Color"},
        {3000, 0x81, 0, ""}, {3001, 0x81, 0, ""}, {3002, 0x81, 0, ""}, {3003, 0x81, 0, ""},
        {3004, 0x81, 0, ""}, {3005, 0x81, 0, ""}, {3006, 0x81, 0, ""},
        {1005, 0x82, 0, "/"}, {1006, 0x82, 0, "/"}, {1007, 0x82, 0, ":"}, {1004, 0x82, 0, "When"},
        {1008, 0x80, BS_GROUPBOX, ""},
        {1009, 0x82, 0, "Note"},
        {3500, 0x85, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""}, {1010, 0x82, 0, "Room"},
        {5000, 0x81, WS_TABSTOP, ""}, {1011, 0x82, 0, "Memo"},
        {IDOK, 0x80, BS_DEFPUSHBUTTON, "OK"}, {IDCANCEL, 0x80, WS_TABSTOP, "CANCEL"},
    };
    ASSERT_EQ(ARRAYSIZE(expected), head->cdit);
    // The offset just behind the font name: 18 bytes of head, 14 for seven words and 26 for "MS
    // Shell Dlg" with its terminator give 58. The loop rounds this up to 60, as a dialog template
    // needs each control on a DWORD boundary.
    DWORD at = (DWORD)((const BYTE *)&w[7] - buffer.data()) + (DWORD)(lstrlenW((LPCWSTR)&w[7]) + 1) * 2;
    for (const Expected &e : expected) {
        at = (at + 3) & ~3u;
        const DLGITEMTEMPLATE *item = (const DLGITEMTEMPLATE *)(buffer.data() + at);
        EXPECT_EQ(e.id, item->id);
        EXPECT_EQ(e.style, item->style & e.style) << e.id;
        EXPECT_TRUE(item->style & WS_CHILD) << e.id;
        const WORD *tail = (const WORD *)(item + 1);
        EXPECT_EQ(0xFFFF, tail[0]);
        EXPECT_EQ(e.atom, tail[1]) << e.id;
        std::string text = U8((LPCWSTR)&tail[2]);
        if (e.text[0] || e.atom == 0x81) {
            EXPECT_EQ(e.text, text) << e.id;
        }
        // 18 bytes of item, 4 for 0xFFFF and the atom, the text with its terminator, and 2 for the
        // size of the creation data. "Public user" takes 18 + 4 + 24 + 2 = 48, from 60 to 108; the
        // empty edit after it ends at 134, so the next control begins at 136.
        at += sizeof(DLGITEMTEMPLATE) + 4 + (DWORD)(text.empty() ? 2 : (lstrlenW((LPCWSTR)&tail[2]) + 1) * 2) + 2;
    }
    EXPECT_EQ(used, at);

    // Appenders never write past the buffer: a template one byte short is refused.
    std::vector<BYTE> shortBuffer(used - 1);
    EXPECT_EQ(0u, BuildMiddleServerTemplate(&form, shortBuffer.data(), used - 1));
    DWORD offset = 10;
    WORD count = 0;
    BYTE tiny[40];
    // From offset 10 the control would start at 12 and need 18 + 4 + 16 + 2 bytes, up to 52, but
    // there are 40. A refused append must leave offset and count alone, so that they still
    // describe the last whole control.
    EXPECT_FALSE(AppendDlgStatic(tiny, sizeof tiny, &offset, &count, 1000, L"a label"));
    EXPECT_EQ(10u, offset);
    EXPECT_EQ(0, count);
}

// Ten items on a short screen continue in a second column right of the first; OK and CANCEL
// sit under the longer column at the dialog's right.
TEST_F(MiddleServerForm, LayoutContinuesInASecondColumn)
{
    // The longer label at index 3 is the widest control of the first column and so fixes where the
    // second one starts.
    for (int i = 0; i < 10; i++)
        AddMsItem(setting_, MS_ITEM_TEXT, i == 3 ? "A much longer label" : "Name", "k").EntryKind = 1;
    MsForm form;
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    MsLayout one, two;
    LayoutMiddleServerForm(&form, 2000, &one);
    EXPECT_EQ(1, one.Columns);
    // Ten rows end at 37 + 10 * 40 - 5 = 432, within 2000 but not within 250. There the fifth row
    // ends at 232 and the sixth would end at 272, so each column holds five.
    LayoutMiddleServerForm(&form, 250, &two);
    EXPECT_EQ(2, two.Columns);
    const MsRect *first = FindLayoutRect(&two, 1000), *edit = FindLayoutRect(&two, 1500);
    ASSERT_TRUE(first && edit);
    EXPECT_EQ(10, first->X);
    EXPECT_EQ(37, first->Y);
    EXPECT_EQ(4 * 13 + 10, first->Cx);
    EXPECT_EQ(37 + 16, edit->Y);
    EXPECT_EQ(118, edit->Cx);
    // Rows of 35 pixels, 5 apart, from 37: the sixth would end beyond 250.
    const MsRect *sixth = FindLayoutRect(&two, 1005), *fourth = FindLayoutRect(&two, 1003);
    ASSERT_TRUE(sixth && fourth);
    EXPECT_EQ(37, sixth->Y);
    EXPECT_EQ(fourth->X + fourth->Cx + 20, sixth->X) << "20 pixels right of the widest control";
    EXPECT_LE(FindLayoutRect(&two, 1004)->Y + 35, 250);
    const MsRect *ok = FindLayoutRect(&two, IDOK), *cancel = FindLayoutRect(&two, IDCANCEL);
    EXPECT_EQ(two.Width - 185, ok->X);
    EXPECT_EQ(two.Width - 95, cancel->X);
    EXPECT_EQ(37 + 5 * 40 - 5 + 5, ok->Y);
    // In the second column the edit, 118 pixels wide, is wider than the label "Name" with 4 * 13 +
    // 10 = 62, so it sets the right edge, with a margin of 20.
    EXPECT_EQ(sixth->X + 118 + 20, two.Width);
}

// Offset minutes are stored as 30 for 16 to 45 and as 0 otherwise; a kind-3 item keeps only
// hour and minute; an empty part of an optional item takes the form's default, clamped.
TEST_F(MiddleServerForm, DateTimePartsAndOffsetMinutes)
{
    MiddleServerItem &all = AddMsItem(setting_, MS_ITEM_DATE_TIME, "When", "when", 0);
    all.DateKind = 4;
    all.DateYear = 2026;
    strcpy(all.DateParts[0], "13");   // month beyond its range: clamped to 12
    MiddleServerItem &time = AddMsItem(setting_, MS_ITEM_DATE_TIME, "Time", "time", 0);
    time.DateKind = 3;
    MsForm form;
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    // The pairs sit on both sides of each limit, 15 and 16, 45 and 46. Each pass stores over the
    // record of the one before.
    for (auto minutes : {std::make_pair(u"15", "0"), std::make_pair(u"45", "30"), std::make_pair(u"46", "0"),
                         std::make_pair(u"16", "30")}) {
        // The form's parts run year, month, day, hour, minute, offset hours, offset minutes. The
        // record keeps the year apart, so form part n is found in Date.Parts[n - 1]: the day "9"
        // from part 2 comes back from Parts[1].
        MsItemValues &v = values_->Items[0];
        SetW(v, 0, u"");
        SetW(v, 1, u"");
        SetW(v, 2, u"9");
        SetW(v, 3, u"23");
        SetW(v, 4, u"59");
        SetW(v, 5, u"-12");
        SetW(v, 6, minutes.first);
        SetW(values_->Items[1], 3, u"7");
        // An entry that is no number does not fail the store here; it is stored as 0.
        SetW(values_->Items[1], 4, u"x");
        ASSERT_TRUE(Store(form, TRUE));
        const MiddleServerInputItem &d = Input()->Items[0];
        EXPECT_EQ(4, d.Value.Date.Kind);
        EXPECT_EQ("2026", Clear(d.Value.Date.Year, 17, d.Value.Date.YearLength));
        EXPECT_EQ("12", Clear(d.Value.Date.Parts[0].Text, 17, d.Value.Date.Parts[0].Length));
        EXPECT_EQ("9", Clear(d.Value.Date.Parts[1].Text, 17, d.Value.Date.Parts[1].Length));
        EXPECT_EQ("-12", Clear(d.Value.Date.Parts[4].Text, 17, d.Value.Date.Parts[4].Length));
        EXPECT_EQ(minutes.second, Clear(d.Value.Date.Parts[5].Text, 17, d.Value.Date.Parts[5].Length));
        const MiddleServerInputItem &t = Input()->Items[1];
        EXPECT_EQ(0, t.Value.Date.YearLength[0]) << "a time item stores no date";
        EXPECT_EQ(0, t.Value.Date.Parts[0].Length[0]);
        EXPECT_EQ("7", Clear(t.Value.Date.Parts[2].Text, 17, t.Value.Date.Parts[2].Length));
        EXPECT_EQ("0", Clear(t.Value.Date.Parts[3].Text, 17, t.Value.Date.Parts[3].Length));
    }
    EXPECT_EQ(77u, Input()->Stamp);
    EXPECT_EQ(2, Input()->Count);
}

// A required number left empty fails the check; an optional one stores its default, unless its
// input state says it must be given; numbers outside the item's range fail.
TEST_F(MiddleServerForm, NumbersRequiredOptionalAndRanges)
{
    MiddleServerItem &required = AddMsItem(setting_, MS_ITEM_NUMBER, "Required", "r", 3);
    required.NumberFlag1 = 1;
    MiddleServerItem &optional = AddMsItem(setting_, MS_ITEM_NUMBER, "Optional", "o", 0);
    optional.NumberFlag1 = 1;
    optional.NumberDefault = -5;
    optional.NumberMin = -10;
    optional.NumberMax = 10;
    MsForm form;
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    MsFailure failure = {-1, 0};
    EXPECT_FALSE(ValidateMiddleServerEdits(&form, values_.get(), &failure));
    EXPECT_EQ(0, failure.Item);
    EXPECT_EQ(2000, failure.ControlId);
    // The lowest 32-bit value passes, because this item leaves NumberMin and NumberMax at zero,
    // which sets no bound.
    SetW(values_->Items[0], 0, u"-2147483648");
    EXPECT_TRUE(ValidateMiddleServerEdits(&form, values_.get(), &failure));
    // The first item now passes, so the failure is reported for item 1. "-2147483649" is one below
    // the 32-bit range, "12" is above the item's 10 and "123456789012" is too large for 32 bits;
    // "1-" and "-" are malformed, and "+3" is refused although 3 is in range.
    for (const char16_t *bad : {u"-2147483649", u"12", u"1-", u"-", u"+3", u"123456789012"}) {
        SetW(values_->Items[1], 0, bad);
        EXPECT_FALSE(ValidateMiddleServerEdits(&form, values_.get(), &failure)) << U8((LPCWSTR)bad);
        EXPECT_EQ(1, failure.Item);
    }
    SetW(values_->Items[1], 0, u"");
    ASSERT_TRUE(Store(form, TRUE));
    EXPECT_EQ("-5", Clear(Input()->Items[1].Value.Short.Text, 17, Input()->Items[1].Value.Short.Length));
    EXPECT_EQ("-2147483648", Clear(Input()->Items[0].Value.Short.Text, 17, Input()->Items[0].Value.Short.Length));
    EXPECT_EQ(1, oem_->byUserType);

    setting_->Items[1].InputState = 1;   // must be given: a default may not stand in
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    // The entry is still empty, as it was for the Store that took -5; now the changed input state
    // makes it fail.
    EXPECT_FALSE(Store(form, FALSE, &failure));
    EXPECT_EQ(1, failure.Item);
}

// Texts: required or with a minimum length, at most 64 ANSI bytes, character classes; a required
// choice needs a selection. Stored values are enciphered: no clear text in the record.
TEST_F(MiddleServerForm, TextsChoicesAndEncipheredValues)
{
    MiddleServerItem &name = AddMsItem(setting_, MS_ITEM_TEXT, "Name", "name", 0);
    name.EntryKind = 1;
    // Input state 0 makes the name optional, yet this minimum still refuses "ab".
    name.MinLength = 3;
    name.CharClass = 3;
    MiddleServerItem &choice = AddMsItem(setting_, MS_ITEM_CHOICE, "Room", "room", 3);
    choice.Choices.Count = 2;
    strcpy(choice.Choices.Entries[0].Key, "r1");
    strcpy(choice.Choices.Entries[1].Key, "r2-secret-key");
    MsForm form;
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    MsFailure failure;
    struct {
        const char16_t *text;
        bool ok;
    } cases[] = {{u"ab", false}, {u"abc", true}, {u"ab-c", false}, {u"Ab9", true}, {u"日本語", false}};
    for (auto &c : cases) {
        SetW(values_->Items[0], 0, c.text);
        EXPECT_EQ(c.ok, !!ValidateMiddleServerEdits(&form, values_.get(), &failure)) << U8((LPCWSTR)c.text);
    }
    // Changed without building the controls again: the check is given just the form and the values
    // and must still see the new class. The form therefore refers to the setting's items, and
    // setting_ has to outlive it.
    setting_->Items[0].CharClass = 2;
    SetW(values_->Items[0], 0, u"日本語のなまえ");
    EXPECT_TRUE(ValidateMiddleServerEdits(&form, values_.get(), &failure));
    std::u16string tooLong(65, u'a');
    SetW(values_->Items[0], 0, tooLong.c_str());
    EXPECT_FALSE(ValidateMiddleServerEdits(&form, values_.get(), &failure));
    SetW(values_->Items[0], 0, u"tab\there");
    EXPECT_FALSE(ValidateMiddleServerEdits(&form, values_.get(), &failure));

    values_->Items[1].Selection = -1;
    EXPECT_FALSE(ValidateMiddleServerChoices(&form, values_.get(), &failure));
    EXPECT_EQ(3500, failure.ControlId);
    values_->Items[1].Selection = 1;
    EXPECT_TRUE(ValidateMiddleServerChoices(&form, values_.get(), &failure));
    // Replaces the text with the tab, which would fail the checks that Store makes as well.
    SetW(values_->Items[0], 0, u"VisibleName");
    ASSERT_TRUE(Store(form, TRUE));
    const BYTE *area = (const BYTE *)Input();
    // Built from a pointer range, so zero bytes inside the record do not end the string and the
    // searches cover the whole of it.
    std::string raw(area, area + sizeof(MiddleServerInput));
    EXPECT_EQ(std::string::npos, raw.find("VisibleName"));
    EXPECT_EQ(std::string::npos, raw.find("r2-secret-key"));
    EXPECT_EQ("VisibleName", Clear(Input()->Items[0].Value.Text.Text, 401, Input()->Items[0].Value.Text.Length));
    EXPECT_EQ("r2-secret-key", Clear(Input()->Items[1].Value.Choice.Key, 33, Input()->Items[1].Value.Choice.Length));
    EXPECT_STREQ("room", Input()->Items[1].Key);
    EXPECT_EQ(MS_ITEM_CHOICE, Input()->Items[1].Type);
}

// Reset writes every item's default, enciphered; values come back from the stored inputs.
TEST_F(MiddleServerForm, ResetAndLoadValues)
{
    MiddleServerItem &text = AddMsItem(setting_, MS_ITEM_TEXT, "Name", "name", 3);
    text.EntryKind = 2;
    strcpy(text.DefaultText, "default-user");
    AddMsItem(setting_, MS_ITEM_YES_NO, "Color", "color").YesNoDefault = 0;
    MiddleServerItem &choice = AddMsItem(setting_, MS_ITEM_CHOICE, "Room", "room");
    choice.Choices.Count = 2;
    strcpy(choice.Choices.Entries[0].Key, "r1");
    strcpy(choice.Choices.Entries[1].Key, "R2");
    strcpy(choice.ChoiceDefaultKey, "r2");   // keys match without regard to case when loading
    strcpy(setting_->Name, "LoginForm");
    MsForm form;
    ASSERT_TRUE(BuildMiddleServerControls(setting_.get(), &form));
    ResetMiddleServerInputs(printer_, &form, setting_.get(), Input());
    EXPECT_EQ(3, Input()->Count);
    EXPECT_STREQ("LoginForm", Input()->Name);
    MsFormValues loaded;
    // With TRUE the stored password text comes back. The call with FALSE below reuses `loaded`, so
    // its empty text shows that the earlier "default-user" was cleared.
    LoadMiddleServerValues(printer_, &form, Input(), TRUE, &loaded);
    EXPECT_EQ("default-user", U8(loaded.Items[0].Parts[0]));
    EXPECT_FALSE(loaded.Items[1].FirstChoice);
    // Reset compares keys exactly, so r2 does not match R2 and r1 is stored; loading then finds r1
    // at index 0.
    EXPECT_EQ(0, loaded.Items[2].Selection) << "the default key r2 names no entry exactly: the first is taken";
    // A password of a required item starts empty without an owner window.
    LoadMiddleServerValues(printer_, &form, Input(), FALSE, &loaded);
    EXPECT_EQ("", U8(loaded.Items[0].Parts[0]));
}

// A cached form of 12 items reads back as its first 10, but keeps the count the device gave,
// by which the dialog refuses it.
TEST_F(MiddleServerForm, ReceivedItemCountBeyondTen)
{
    // SetUp has emptied the registry, so no form is cached yet, and the count reads as 0.
    EXPECT_EQ(0, MiddleServerReceivedItemCount(printer_));
    for (int i = 0; i < 12; i++)
        AddMsItem(setting_, MS_ITEM_NOTE, "note", "n");
    ASSERT_TRUE(WriteMiddleServerCache(printer_, 3, setting_.get()));
    MsSetting read;
    ASSERT_TRUE(ReadMiddleServerCache(printer_, NULL, read.get()));
    EXPECT_EQ(10, read->ItemCount);
    EXPECT_EQ(12, MiddleServerReceivedItemCount(printer_));
}

}  // namespace
