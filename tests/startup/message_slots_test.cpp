// Every message slot the driver shows, checked against the sample description: the slot has a
// text, and its conversions are exactly the arguments its callers fill (kind and count), so that
// no box shows an empty text, a format shown as plain text, or numbers where names belong.
//
// The slots come from three places: the table of call sites below (a new message box adds its
// row here), the edit-field rules of the sample, and the code's own tables (the authentication
// messages, the staple and punch positions that a binding position excludes).
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <string>
#include <vector>
#include "binding_exclusion.h"
#include "edit_rules.h"
#include "message_table.h"
#include "pdd_test_util.h"
#include "test_support.h"

namespace {

// Arguments a caller fills, in order: 'd' a number, 's' a text. A slot shown as it stands (a
// caption, or a text followed by another slot) fills none.
struct SlotUse {
    MessageTableId table;
    int slot;
    const char *args;
    const char *caller;
};

const MessageTableId M = MSGTBL_MESSAGE, C = MSGTBL_CHANGE, X = MSGTBL_CONFLICT;

const SlotUse kCallSites[] = {
    // The setting dialogs' range message: caption 1, text 2, then the field's range.
    {M, 1, "", "setting dialogs: caption of the range message and of input warnings"},
    {M, 2, "", "setting dialogs: text of the range message"},
    {M, 10, "dd", "Basics page: zoom range"},
    {M, 11, "dd", "Basics page: copies range"},
    {M, 12, "ss", "User Defined Paper: width range (mm)"},
    {M, 13, "ss", "User Defined Paper: width range (inch)"},
    {M, 14, "ss", "User Defined Paper: length range (mm)"},
    {M, 15, "ss", "User Defined Paper: length range (inch)"},
    {M, 220, "", "User Defined Paper and Custom Paper Setting: width above length"},
    {M, 40, "dd", "Binding Margin Setting: range (mm)"},
    {M, 41, "dddd", "Binding Margin Setting: range (inch, whole and hundredths)"},
    {M, 50, "dd", "Finishing page: divided output range"},
    {M, 55, "dd", "TAB Image Shift Setting: range (mm)"},
    {M, 56, "dddd", "TAB Image Shift Setting: range (inch, whole and thousandths)"},
    {M, 57, "dd", "Perfect Binding Setting: spine width range (mm)"},
    {M, 58, "dddd", "Perfect Binding Setting: spine width range (inch, whole and thousandths)"},
    {M, 60, "ss", "Index Paper Setting: space above range"},
    {M, 61, "ss", "Index Paper Setting: space below range"},
    {M, 62, "ss", "Index Paper Setting: gap range"},
    {M, 63, "ss", "Index Paper Setting: text position range"},
    {M, 64, "ss", "Caption Detail: font size range"},
    {M, 74, "ss", "Image Shift Setting: range (mm)"},
    {M, 75, "ss", "Image Shift Setting: range (inch)"},
    {M, 70, "dd", "Watermark Setting: size range"},
    {M, 71, "dd", "Watermark Setting: angle range"},
    {M, 72, "dd", "Watermark Setting: position range"},
    {M, 80, "dd", "Color Adjust: brightness range"},
    {M, 81, "dd", "Color Adjust: contrast range"},
    {M, 82, "dd", "Color Adjust: saturation range"},
    {M, 83, "dd", "Color Adjust: yellow range"},
    {M, 84, "dd", "Color Adjust: magenta range"},
    {M, 85, "dd", "Color Adjust: cyan range"},
    {M, 86, "dd", "Color Adjust: black range"},
    {M, 94, "dd", "copy-protect colour: density range"},
    {M, 95, "dd", "copy-protect colour: contrast range"},
    {M, 246, "", "Initialize page: access number range"},
    // Empty entries and names in use: text 3 or 4 followed by the field's own slot.
    {M, 3, "", "dialogs: nothing entered (followed by the field's message)"},
    {M, 4, "", "dialogs: name in use (followed by the field's message)"},
    {M, 100, "", "Save Easy Set: no name"},
    {M, 160, "s", "Save Easy Set: name in use"},
    {M, 161, "s", "Edit Easy Set: name in use"},
    {M, 130, "", "List Name Edit: no name"},
    {M, 170, "s", "List Name Edit: name of another list"},
    {M, 140, "", "Watermark Setting: no name"},
    {M, 141, "", "Watermark Setting: no text"},
    {M, 180, "s", "Watermark Setting: name in use"},
    {M, 240, "s", "Custom Paper Setting: paper name in use"},
    {M, 110, "", "E-mail address and Other page: no address"},
    {M, 221, "", "E-mail address and Other page: address not valid"},
    {M, 150, "", "Acquisition Setting: no device address"},
    {M, 120, "", "Layout page: no chapter pages"},
    {M, 131, "", "Per Page Setting: an entry without pages"},
    {M, 230, "s", "Layout page and Per Page Setting: overlapping pages"},
    {M, 231, "", "Layout page and Per Page Setting: page number above 9999"},
    {M, 232, "", "Layout page and Per Page Setting: page list not valid"},
    {M, 233, "", "Per Page Setting: more than 9999 pages"},
    {M, 234, "", "Layout page: more than 30 chapter pages"},
    // Delete questions: caption 5, text 6, then the entry.
    {M, 5, "", "delete questions: caption"},
    {M, 6, "", "delete questions: text"},
    {M, 300, "s", "Edit Easy Set: preset to delete"},
    {M, 310, "ss", "overlay form dialogs: form to delete (file, form name)"},
    {M, 320, "s", "Watermark Setting: watermark to delete"},
    {M, 325, "ss", "Color profile management: profile to remove (file, profile name)"},
    {M, 330, "s", "Custom Paper Setting: paper to delete"},
    // Presets.
    {M, 30, "", "Import Easy Set: no name"},
    {M, 31, "", "Import Easy Set: personal name in use"},
    {M, 87, "ss", "Import Easy Set: file of another system"},
    {M, 88, "ss", "Import Easy Set: file of another driver version"},
    {M, 89, "", "Import Easy Set: not a preset file"},
    {M, 256, "ss", "Import Easy Set: file of another model"},
    {M, 90, "", "Save and Edit Easy Set: preset not stored"},
    {M, 242, "", "Import Easy Set: import failed"},
    {M, 243, "", "Export Easy Set: export failed"},
    // Lists that could not be stored.
    {M, 0, "", "Color profile management: caption of the store failure"},
    {M, 249, "", "Color profile management: list not stored"},
    {M, 247, "", "Custom Paper Setting: list not stored"},
    {M, 248, "s", "Custom Paper Setting: form not added"},
    // Warnings and questions about the device, captioned 7 or 8.
    {M, 7, "", "device and authentication warnings, copy-protect print items: caption"},
    {M, 8, "", "questions and notices (tools, device, per-page lists): caption"},
    {M, 260, "", "copy-protect print items: none chosen"},
    {M, 410, "", "Color Setting, Color Adjust, Overlay Information: download tool"},
    {M, 152, "", "device acquisition: no network library"},
    {M, 153, "", "device acquisition: device not supported"},
    {M, 154, "", "device acquisition: device not reached"},
    {M, 290, "", "device acquisition: no two-way communication"},
    {M, 291, "", "device acquisition: printer offline"},
    {M, 292, "", "device acquisition: printing paused"},
    {M, 293, "", "device acquisition: jobs waiting"},
    {M, 438, "", "device acquisition: another printer model (question)"},
    {M, 155, "", "Configure page: refresh the options (question)"},
    {M, 281, "", "Initialize page: no user name for authentication"},
    {M, 423, "", "middle-server authentication: no setting cache"},
    {M, 443, "", "middle-server authentication: input not valid (followed by the item)"},
    {M, 441, "", "device web service: login refused"},
    {M, 400, "", "per-page lists changed by the rules (notice)"},
    // Follow-up and conflict messages the code names itself.
    {C, 0, "", "follow-up question: caption"},
    {C, 1, "", "follow-up question: header line"},
    {C, 73, "", "Basics page: manual zoom ends the poster"},
    {C, 147, "", "per-page lists: question"},
    {C, 148, "", "per-page lists: staple reset"},
    {C, 152, "", "EMF spooling: settings it clears"},
    {C, 153, "", "EMF spooling: overlay and per-page settings"},
    {C, 154, "", "EMF spooling: authentication settings"},
    {C, 155, "", "EMF spooling: user authentication"},
    {C, 156, "", "EMF spooling: department management"},
    {C, 157, "", "EMF spooling: credential check"},
    {C, 158, "", "EMF spooling: authentication dialog"},
    {C, 160, "", "overlay switched off"},
    {X, 0, "", "conflict warning: caption"},
    {X, 1, "", "conflict warning: header line"},
    {X, 72, "", "N-up: poster with manual zoom"},
};

// The conversions of a format in order: 'd' for a number (d, i, u, x, X), 's' for a text (s, ls),
// '?' for anything else; "%%" is a percent sign.
std::string Conversions(const std::u16string &format)
{
    std::string kinds;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != u'%')
            continue;
        if (++i < format.size() && format[i] == u'%')
            continue;
        while (i < format.size() && std::u16string(u"-#0 +").find(format[i]) != std::u16string::npos)
            i++;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
            i++;
        if (i < format.size() && format[i] == u'.')
            for (i++; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; i++) {
            }
        bool wide = i < format.size() && format[i] == u'l';
        if (wide)
            i++;
        char16_t c = i < format.size() ? format[i] : 0;
        kinds += c == u's' ? 's' : !wide && (c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X') ? 'd' : '?';
    }
    return kinds;
}

class MessageSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
        ASSERT_TRUE(file) << "the sample description";
        for (int t = 0; t < MSGTBL_COUNT; t++) {
            tables[t].assign(MESSAGE_SLOTS * MESSAGE_SLOT_UNITS, 0);
            LoadMessageTable(file.get(), kMessageTableSections[t], (LPWSTR)tables[t].data());
        }
    }

    std::u16string Text(MessageTableId table, int slot) const
    {
        if (slot < 0 || slot >= MESSAGE_SLOTS)
            return u"";
        return std::u16string(tables[table].data() + slot * MESSAGE_SLOT_UNITS);
    }

    // One use: the slot exists, is not empty, and takes exactly the caller's arguments.
    void Check(const SlotUse &use) const
    {
        std::u16string text = Text(use.table, use.slot);
        const char *section = kMessageTableSections[use.table];
        if (text.empty()) {
            ADD_FAILURE() << section << " " << use.slot << " is missing or empty; shown by " << use.caller;
            return;
        }
        std::string found = Conversions(text);
        EXPECT_EQ(found, use.args) << section << " " << use.slot << " \"" << U8((LPCWSTR)text.c_str())
                                   << "\" has conversions \"" << found << "\" where " << use.caller
                                   << " fills \"" << use.args << "\"";
    }

    PddPtr file;
    std::vector<char16_t> tables[MSGTBL_COUNT];
};

TEST_F(MessageSlots, EveryCallSiteFindsItsText)
{
    for (const SlotUse &use : kCallSites)
        Check(use);
}

// The authentication results: the rows' numbers, shown as they stand (the caption row too).
TEST_F(MessageSlots, AuthenticationMessages)
{
    for (const AuthMessageEntry &row : g_AuthMessageTable)
        Check({M, row.messageNumber, "", "authentication result messages"});
}

// A staple or punch position that the binding position excludes: its conflict message and the
// follow-up message naming the position that replaces it.
TEST_F(MessageSlots, StapleAndPunchPositionMessages)
{
    const BindingExclusionTables &t = BindingExclusionTable;
    std::vector<const BindingExclusionRow *> rows;
    for (DWORD i = 0; i < t.stapleRows; i++)
        rows.push_back(&t.staple[i]);
    for (DWORD i = 0; i < t.punchRows; i++)
        rows.push_back(&t.punch[i]);
    for (const BindingExclusionRow *row : rows)
        for (const auto &group : row->groups) {
            if (!group[0])
                continue;
            std::string who = std::string("binding position: ") + row->szKeyword;
            Check({X, group[1], "", (who + " refused").c_str()});
            Check({C, group[3], "", (who + " replaced").c_str()});
        }
}

// The edit-field rules name their own slots: the range message (caption, text, a format of the
// two limits per unit) and the length message (caption, text, a format of the two lengths).
TEST_F(MessageSlots, EditRuleMessages)
{
    LoadEditRules(file.get());
    int rules = 0;
    for (const EditRuleKey *key = EditRuleKeys; key->editId; key++) {
        const EditRule *rule = key->rule;
        if (!rule)
            continue;
        rules++;
        std::string who = std::string("edit rule ") + key->keyword;
        if (rule->nCheckMode != EDIT_CHECK_NEVER) {
            Check({M, rule->nRangeCaption, "", (who + ": caption").c_str()});
            Check({M, rule->nRangeText, "", (who + ": text").c_str()});
            Check({M, rule->nRangeFormatMm, "ss", (who + ": range").c_str()});
            Check({M, rule->nRangeFormatInch, "ss", (who + ": range in inches").c_str()});
        }
        if (rule->nLengthCheckMode == EDIT_CHECK_LENGTH) {
            Check({M, rule->nLengthCaption, "", (who + ": length caption").c_str()});
            Check({M, rule->nLengthText, "", (who + ": length text").c_str()});
            Check({M, rule->nLengthFormat, "dd", (who + ": length").c_str()});
        }
    }
    FreeEditRules();
    EXPECT_GT(rules, 0) << "the sample has edit rules";
}

// The check itself: a missing slot and a format that does not fit its caller are named.
TEST_F(MessageSlots, ReportsSlotAndCaller)
{
    EXPECT_EQ("dd", Conversions(u"%d ～ %d"));
    EXPECT_EQ("ss", Conversions(u"%s ～ %ls 100%%"));
    EXPECT_EQ("d?", Conversions(u"%-5d %*d"));
    EXPECT_EQ("", Conversions(u"no conversions"));
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        Check({M, 998, "", "a caller of an empty slot"});
        Check({M, 10, "ss", "a caller that fills texts"});
    }
    ASSERT_EQ(2, failures.size());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("MessageStr 998"), std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("a caller of an empty slot"),
              std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("a caller that fills texts"),
              std::string::npos);
}

}  // namespace
