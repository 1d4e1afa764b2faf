// The device's header/footer answer on the process-wide table and the model's option rows, and
// the device's server names on the server rows: counts held in range, texts read in their fields.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "auth_settings.h"
#include "device_header_footer.h"
#include "test_support.h"

namespace {

// Option rows of 145 bytes as the start-up builds them: `count` named rows, then the end row.
struct Rows {
    // The zero fill already makes the row after the last named one the end row. `table` points
    // into this buffer, so a copied Rows would still refer to the buffer of its source.
    std::vector<BYTE> bytes;
    OptionTable table;
    Rows(const char *prefix, int count, const char *name)
        : bytes((size_t)(count + 1) * OPTION_ENTRY_SERVER), table{"rows", OPTION_ENTRY_SERVER, (WORD)count, nullptr}
    {
        table.entries = bytes.data();
        for (int i = 0; i < count; i++) {
            char keyword[32];
            // With the prefix "Server", i = 0 gives the keyword "Server01" and the number 1: rows
            // are indexed from 0, but keywords and numbers count from 1.
            snprintf(keyword, sizeof keyword, "%s%02d", prefix, i + 1);
            BYTE *row = OptionTableEntry(&table, (DWORD)i);
            SetOptionEntryHead(row, OPTION_ENTRY_SERVER, keyword, i + 1, 0);
            std::u16string wide = W(name + std::to_string(i + 1));
            SetOptionEntryName(row, OPTION_ENTRY_SERVER, WP(wide));
        }
    }
    std::string Name(int i)
    {
        WCHAR text[64] = {};
        GetOptionEntryName(OptionTableEntry(&table, (DWORD)i), OPTION_ENTRY_SERVER, text, 64);
        return U8(text);
    }
    // The last byte of the row, at offset 144, where a reported entry leaves 1 and a restored one
    // 0.
    BYTE Flag(int i) { return OptionTableEntry(&table, (DWORD)i)[OPTION_ENTRY_SERVER - 1]; }
};

// Copies exactly text.size() bytes and adds no terminator; a caller who wants one stored passes a
// string that includes it, as std::string("On", 3). Nothing is checked, so `entry` and `at` must
// lie within the answer.
void Put(std::vector<BYTE> &answer, int entry, int at, const std::string &text)
{
    memcpy(&answer[DEVICE_HF_ANSWER_ENTRIES_AT + (size_t)entry * DEVICE_HF_ANSWER_ENTRY_BYTES + at], text.data(),
           text.size());
}

// The count fills the first two bytes in the machine's byte order. The rest is zero, so a field
// that Put leaves alone reads as an empty text and its entry as not on.
std::vector<BYTE> Answer(INT16 count)
{
    std::vector<BYTE> answer(WS_HEADER_FOOTER_BYTES);
    memcpy(answer.data(), &count, sizeof count);
    return answer;
}

std::string Wide(const WCHAR *text) { return U8(text); }

// Within an entry the name is at 34, the date at 360, the time at 392, the header text at 424 and
// the footer text at 712. Four items of 32 bytes follow each of the two texts, from 584 and from
// 872, so 648 is the header's third item and 968 = 872 + 3 * 32 the footer's fourth.
TEST(DeviceHeaderFooter, ThreeEntriesTheSecondNotOn)
{
    Rows rows("HFE_DevSetting", 20, "Row"), saved("HFE_DevSetting", 20, "Saved");
    std::vector<BYTE> answer = Answer(3);
    for (int i = 0; i < 3; i++)
        Put(answer, i, 34, "Entry " + std::to_string(i + 1));
    Put(answer, 0, 0, std::string("On", 3));
    Put(answer, 1, 0, std::string("Off", 4));
    Put(answer, 2, 0, std::string("On", 3));
    Put(answer, 0, 360, std::string("Date3", 6));
    Put(answer, 0, 392, std::string("Time2", 6));
    Put(answer, 0, 424, "\xe9\x83\xa8\xe9\x96\x80 header");   // UTF-8
    Put(answer, 0, 584, std::string("On", 3));
    Put(answer, 0, 648, "Onx");                             // "On" only with its terminator
    Put(answer, 0, 712, "footer");
    Put(answer, 0, 968, std::string("On", 3));
    Put(answer, 2, 360, std::string("Date9", 6));
    Put(answer, 2, 392, "Time12");                          // compared with its terminator: 0
    DeviceHeaderFooterState state = {};
    state.Entries[5].bInUse = 1;                            // from an earlier device
    ApplyDeviceHeaderFooterAnswer(answer.data(), &state, &rows.table, &saved.table);

    EXPECT_FALSE(state.bNoEntries);
    EXPECT_TRUE(state.Entries[0].bInUse);
    EXPECT_FALSE(state.Entries[1].bInUse);
    EXPECT_TRUE(state.Entries[2].bInUse);
    EXPECT_FALSE(state.Entries[5].bInUse);
    const DeviceHeaderFooterEntry &e = state.Entries[0];
    EXPECT_EQ("Entry 1", Wide(e.szName));
    EXPECT_EQ(2, e.wDateFormat);
    EXPECT_EQ(2, e.wTimeFormat);
    EXPECT_EQ("\xe9\x83\xa8\xe9\x96\x80 header", Wide(e.szHeader));
    EXPECT_EQ("footer", Wide(e.szFooter));
    const BYTE header[4] = {1, 0, 0, 0}, footer[4] = {0, 0, 0, 1};
    EXPECT_EQ(0, memcmp(header, e.bHeaderItems, 4));
    EXPECT_EQ(0, memcmp(footer, e.bFooterItems, 4));
    EXPECT_EQ(0, state.Entries[2].wDateFormat);
    EXPECT_EQ(0, state.Entries[2].wTimeFormat);
    // Every reported entry names its row, "On" or not; the rest are put back from the copy.
    EXPECT_EQ("Entry 2", rows.Name(1));
    EXPECT_EQ(1, rows.Flag(1));
    EXPECT_EQ("Saved4", rows.Name(3));
    EXPECT_EQ(0, rows.Flag(3));
}

TEST(DeviceHeaderFooter, CountsOutOfRange)
{
    // Entry 0 is "On" in the answer and in use in the old state, so the result shows that the
    // count decides: zero or less clears the state and restores the rows.
    for (INT16 count : {0, -5}) {
        Rows rows("HFE_DevSetting", 20, "Row"), saved("HFE_DevSetting", 20, "Saved");
        std::vector<BYTE> answer = Answer(count);
        Put(answer, 0, 0, std::string("On", 3));
        DeviceHeaderFooterState state = {};
        state.Entries[0].bInUse = 1;
        ApplyDeviceHeaderFooterAnswer(answer.data(), &state, &rows.table, &saved.table);
        EXPECT_TRUE(state.bNoEntries);
        EXPECT_FALSE(state.Entries[0].bInUse);
        EXPECT_EQ("Saved1", rows.Name(0));
    }
    // 300 entries claimed: the 20 the answer holds are read, nothing beyond it.
    Rows rows("HFE_DevSetting", 20, "Row"), saved("HFE_DevSetting", 20, "Saved");
    std::vector<BYTE> answer = Answer(300);
    for (int i = 0; i < DEVICE_HF_ENTRIES; i++)
        Put(answer, i, 0, std::string("On", 3));
    // A name that fills its whole field without a terminator: cut inside the field.
    Put(answer, 19, 34, std::string(326, 'n'));
    DeviceHeaderFooterState state = {};
    ApplyDeviceHeaderFooterAnswer(answer.data(), &state, &rows.table, &saved.table);
    EXPECT_FALSE(state.bNoEntries);
    EXPECT_TRUE(state.Entries[19].bInUse);
    // The same 326-byte name is cut to a different length in each target: 31 characters in the
    // state, 47 in the option row.
    EXPECT_EQ(std::string(31, 'n'), Wide(state.Entries[19].szName));
    EXPECT_EQ(std::string(47, 'n'), rows.Name(19));
}

// `count` is what the device claims and `servers` what the record holds, given apart so that they
// can disagree. Names are copied up to 32 bytes, without a terminator.
AuthCapability Capability(INT16 count, std::initializer_list<std::pair<INT16, const char *>> servers)
{
    AuthCapability c = {};
    c.serverCount = count;
    int i = 0;
    for (const auto &s : servers) {
        c.servers[i].number = s.first;
        memcpy(c.servers[i].name, s.second, strlen(s.second) < 32 ? strlen(s.second) : 32);
        i++;
    }
    return c;
}

std::string RowText(const BYTE *row, bool *shown)
{
    WCHAR text[64] = {};
    *shown = ServerRowText(row, text, 64) != FALSE;
    return U8(text);
}

TEST(ServerNames, ReportedServersMarkedAndNamed)
{
    Rows rows("Server", 20, "Server ");
    // Position and number differ here: the third server in the list has number 4 and must land in
    // row index 3. Its name has 33 characters and loses the last, which leaves a space at the end.
    AuthCapability c = Capability(3, {{1, "Main"}, {3, ""}, {4, "Branch office with a name of 32 b"}});
    ApplyDeviceServerNames(&rows.table, &c);
    bool shown;
    EXPECT_EQ("*Main", RowText(OptionTableEntry(&rows.table, 0), &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ("Server 2", RowText(OptionTableEntry(&rows.table, 1), &shown));
    EXPECT_FALSE(IsServerRowReported(OptionTableEntry(&rows.table, 1)));
    RowText(OptionTableEntry(&rows.table, 2), &shown);
    EXPECT_FALSE(shown);   // reported without a name: left out
    EXPECT_EQ("*Branch office with a name of 32 ", RowText(OptionTableEntry(&rows.table, 3), &shown));
}

TEST(ServerNames, CountsHeldInRange)
{
    for (INT16 count : {-1, 0}) {
        Rows rows("Server", 20, "Server ");
        AuthCapability c = Capability(count, {{1, "Main"}});
        ApplyDeviceServerNames(&rows.table, &c);
        EXPECT_FALSE(IsServerRowReported(OptionTableEntry(&rows.table, 0)));
    }
    Rows rows("Server", 20, "Server ");
    // The claim exceeds the array, which the loop fills completely; server number 20 must still
    // reach the last row, index 19.
    AuthCapability c = Capability(300, {});
    for (int i = 0; i < WS_SERVERS_MAX; i++) {
        c.servers[i].number = (INT16)(i + 1);
        c.servers[i].name[0] = 'x';
    }
    ApplyDeviceServerNames(&rows.table, &c);
    EXPECT_TRUE(IsServerRowReported(OptionTableEntry(&rows.table, 19)));
}

}  // namespace
