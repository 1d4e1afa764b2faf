// The per-user key and the job owner's key through the platform's registry: inter-sheet lists
// written and read back, damaged lists, printer names of other computers and of client-side
// rendering, the owner's values for the job header, and the per-page list test of a job.
#include <plat/platform.h>
#include <strsafe.h>

#include "pjl/job_owner_values.h"
#include "pjl/owner_registry.h"
#include "pjl/pjl_resolver.h"
#include "pjl_job_fixture.h"
#include "ui_utils.h"

namespace {

// The tests that build key paths by hand use this name in them; it is also the driver name that
// the fixture's printer reports.
const WCHAR kDriver[] = L"Render Test Driver";
// Path below HKEY_CURRENT_USER: vendor, driver, printer, then the list's number at the end of the
// last key. The printer's name stands here without leading backslashes.
const WCHAR kListKey[] = L"Software\\QUILLON RASTEK\\Render Test Driver\\PJL Office\\InterSheetList2";

// The page text is cut at 32 characters, because the 33 given to lstrcpynW includes the
// terminator.
PerPageEntry Entry(LPCWSTR pages)
{
    PerPageEntry e = {};
    lstrcpynW(e.szPageNumber, pages, 33);
    e.nPaperSource = 258;
    return e;
}

// Value `name` of HKEY_CURRENT_USER\path.
void SetUserValue(LPCWSTR path, LPCWSTR name, DWORD type, const void *data, DWORD size)
{
    // RegCreateKeyExW opens the key if it exists, so values written earlier stay and a test can
    // damage one value of a good list. The size is stored as given, without adding a terminator. A
    // failed ASSERT leaves only this helper, not the test that called it.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, (const BYTE *)data, size));
    RegCloseKey(key);
}

// Opens without creating, so that the check itself can't make the key it looks for.
bool UserKeyExists(LPCWSTR path)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

class OwnerRegistryTest : public PjlJobTest {};

TEST_F(OwnerRegistryTest, InterSheetListWrittenAndReadBack)
{
    // Only the middle entry has the tab paper flag and a tab text, so the text check further down
    // depends on that entry alone.
    PerPageEntry entries[3] = {Entry(L"1-3"), Entry(L"4"), Entry(L"7,9")};
    entries[1].fgUseTabPaper = 1;
    lstrcpynW(entries[1].TabText.szText, L"\u7b2c1\u7ae0", 193);
    InterSheetListRec rec = {};
    lstrcpynW(rec.InterSheetListName, L"\u6708\u6b21\u5831\u544a", INTER_SHEET_NAME_CHARS);
    rec.ISPerPageNum = 3;
    rec.pEntries = entries;
    rec.TabPaper.nNumberOfTab = 5;
    // The name is written with two leading backslashes and read back without them; both must lead
    // to the same key.
    ASSERT_TRUE(WriteInterSheetList(L"\\\\PJL Office", kDriver, 2, &rec));
    EXPECT_TRUE(UserKeyExists(kListKey));

    InterSheetListRec *back = ReadInterSheetList(L"PJL Office", kDriver, 2);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("\xe6\x9c\x88\xe6\xac\xa1\xe5\xa0\xb1\xe5\x91\x8a", U8(back->InterSheetListName));
    ASSERT_EQ(3u, V(back->ISPerPageNum));
    EXPECT_EQ("7,9", U8(back->pEntries[2].szPageNumber));
    EXPECT_EQ(5, V(back->TabPaper.nNumberOfTab));
    EXPECT_TRUE(InterSheetHasText(back));
    // The tab text is still in the entry. Clearing the flag alone makes the list count as having
    // no text.
    back->pEntries[1].fgUseTabPaper = 0;
    EXPECT_FALSE(InterSheetHasText(back));

    // The copy has its own entry array with equal bytes, so the two records are freed separately
    // and in either order.
    InterSheetListRec *copy = CopyInterSheetList(back);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(V(back->pEntries), V(copy->pEntries));
    EXPECT_EQ(0, memcmp(back->pEntries, copy->pEntries, 3 * sizeof(PerPageEntry)));
    FreeInterSheetList(copy);
    FreeInterSheetList(back);

    // A record with no entries and a null array still copies to a non-null array. Code that takes
    // a copy can rely on the pointer even when the count is 0.
    InterSheetListRec empty = {};
    copy = CopyInterSheetList(&empty);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, V(copy->pEntries));
    FreeInterSheetList(copy);
    FreeInterSheetList(nullptr);
}

TEST_F(OwnerRegistryTest, DamagedAndMissingLists)
{
    // List 7 was not stored. The reader answers with an empty record, not with null, and the
    // caller has to free that one too.
    InterSheetListRec *rec = ReadInterSheetList(L"PJL Office", kDriver, 7);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ("", U8(rec->InterSheetListName));
    EXPECT_EQ(0u, V(rec->ISPerPageNum));
    EXPECT_EQ(0, V(rec->TabPaper.nPaperSize));
    FreeInterSheetList(rec);

    // A count above the values there, then a count no list can have.
    PerPageEntry e = Entry(L"1");
    // The stored count is only an upper limit. Values are numbered from 1, and with a count of 3
    // but only ISPageListData1 and ISPageListData2 present, the list ends up with 2 entries.
    DWORD count = 3;
    SetUserValue(kListKey, L"ISPageListNum", REG_DWORD, &count, sizeof count);
    SetUserValue(kListKey, L"ISPageListData1", REG_BINARY, &e, sizeof e);
    SetUserValue(kListKey, L"ISPageListData2", REG_BINARY, &e, sizeof e);
    rec = ReadInterSheetList(L"PJL Office", kDriver, 2);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(2u, V(rec->ISPerPageNum));
    FreeInterSheetList(rec);
    // This count times the size of an entry doesn't fit in 32 bits, so it can't serve as an
    // allocation size. The result must still be the 2 entries that exist.
    count = 0xFFFFFFF0u;
    SetUserValue(kListKey, L"ISPageListNum", REG_DWORD, &count, sizeof count);
    rec = ReadInterSheetList(L"PJL Office", kDriver, 2);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(2u, V(rec->ISPerPageNum));
    FreeInterSheetList(rec);

    // A value longer than an entry ends the list; a name without terminator is cut.
    BYTE big[600] = {};
    // The huge count is still stored, so the oversized second value is what ends the list, leaving
    // 1 entry.
    SetUserValue(kListKey, L"ISPageListData2", REG_BINARY, big, sizeof big);
    WCHAR longName[40];
    for (int i = 0; i < 40; i++)
        longName[i] = L'A';
    // 40 characters fill all 80 bytes with no terminator among them. The checks ask that the read
    // succeeds and still finds the one good entry.
    SetUserValue(kListKey, L"InterSheetListName", REG_BINARY, longName, sizeof longName);
    rec = ReadInterSheetList(L"PJL Office", kDriver, 2);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(1u, V(rec->ISPerPageNum));
    FreeInterSheetList(rec);
}

TEST_F(OwnerRegistryTest, OwnerListLeavesMarkedEntriesOut)
{
    PerPageEntry entries[3] = {Entry(L"1"), Entry(L"2"), Entry(L"3")};
    WORD mark = 1;
    // The mark is a WORD at byte 570 of the entry, set through memcpy because it is addressed by
    // offset and not by a field.
    memcpy((BYTE *)&entries[1] + 570, &mark, 2);
    InterSheetListRec rec = {};
    rec.ISPerPageNum = 3;
    rec.pEntries = entries;
    // The marked entry is stored with the others; the filtering happens when the owner's list is
    // read. The remaining entries close up, so page "3" moves from index 2 to index 1 and the
    // count becomes 2.
    ASSERT_TRUE(WriteInterSheetList(L"PJL Office", kDriver, 2, &rec));
    InterSheetListRec *owner = ReadOwnerInterSheetList(nullptr, L"\\\\PJL Office", kDriver, 2);
    ASSERT_NE(nullptr, owner);
    ASSERT_EQ(2u, V(owner->ISPerPageNum));
    EXPECT_EQ("3", U8(owner->pEntries[1].szPageNumber));
    FreeInterSheetList(owner);
}

TEST_F(OwnerRegistryTest, PrinterNamesAsTheSubmittingComputerKnowsThem)
{
    // Sets the name that the platform reports for this computer. It holds for the whole process,
    // so it is cleared again at the end of the test.
    PlatSetConfig("WINPLAT_COMPUTER", "PRINTSRV");
    HKEY csr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                              L"Rendering Print Provider\\Servers\\srv\\Printers\\{A1}",
                              0, nullptr, 0, KEY_SET_VALUE, nullptr, &csr, nullptr));
    // 14 bytes are the six characters of "Office" and the terminator, two bytes each. This value
    // turns the printer id {A1} into a name in the CSR rows below.
    RegSetValueExW(csr, L"Printer Driver", 0, REG_SZ, (const BYTE *)L"Office", 14);
    RegCloseKey(csr);
    // The room is counted in characters with the terminator. "Office" needs 7, so 6 fails;
    // "PRINTSRV\Office" is 8 + 1 + 6 characters and needs 16, so 15 fails. This computer's name
    // goes in front only when the job comes from another machine, and a CSR name uses its own
    // server instead.
    struct {
        LPCWSTR printer;
        LPCWSTR machine;
        DWORD cch;
        LONG error;
        const char *name;
    } const cases[] = {
        // printer | job's machine | room | error | key name
        {L"Office", nullptr, 260, ERROR_SUCCESS, "Office"},
        {L"Office", L"PRINTSRV", 260, ERROR_SUCCESS, "Office"},
        {L"Office", L"CLIENT7", 260, ERROR_SUCCESS, "PRINTSRV\\Office"},
        {L"\\\\PRINTSRV\\Office", L"CLIENT7", 260, ERROR_SUCCESS, "PRINTSRV\\Office"},
        {L"\\\\other\\Office", L"CLIENT7", 260, ERROR_SUCCESS, "PRINTSRV\\other\\Office"},
        {L"CSR|srv\\{A1}", L"CLIENT7", 260, ERROR_SUCCESS, "srv\\Office"},
        {L"CSR|srv", nullptr, 260, ERROR_INVALID_PARAMETER, ""},
        {L"CSR|srv\\{B2}", nullptr, 260, ERROR_FILE_NOT_FOUND, ""},
        {L"Office", nullptr, 7, ERROR_SUCCESS, "Office"},
        {L"Office", nullptr, 6, ERROR_INSUFFICIENT_BUFFER, ""},
        {L"Office", L"CLIENT7", 16, ERROR_SUCCESS, "PRINTSRV\\Office"},
        {L"Office", L"CLIENT7", 15, ERROR_INSUFFICIENT_BUFFER, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(U8(c.printer) + " from " + (c.machine ? U8(c.machine) : "here"));
        WCHAR out[260] = L"x";
        EXPECT_EQ(c.error, QualifyPrinterNameForJob(c.printer, c.machine, out, c.cch));
        // On an error the buffer is not compared, so the empty names in the failing rows are only
        // fillers.
        if (c.error == ERROR_SUCCESS) {
            EXPECT_EQ(c.name, U8(out));
        }
    }
    PlatSetConfig("WINPLAT_COMPUTER", nullptr);
}

TEST_F(OwnerRegistryTest, TokenUserSidTextSizeProtocol)
{
    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    // With no buffer and a size of 0 the call fails, but it sets cch to the room needed, in
    // characters.
    DWORD cch = 0;
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetTokenUserSidText(token, nullptr, &cch));
    ASSERT_GT(cch, 4u);
    std::vector<WCHAR> text(cch);
    // A separate variable keeps cch at the true size. One character too few must fail and write
    // the full need back into small.
    DWORD small = cch - 1;
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetTokenUserSidText(token, text.data(), &small));
    EXPECT_EQ(cch, small);
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetTokenUserSidText(token, text.data(), &cch));
    // U8 reads up to a terminator, so the room reported by the first call has to include one.
    EXPECT_EQ("S-1-", U8(text.data()).substr(0, 4));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetTokenUserSidText(token, text.data(), nullptr));
    CloseHandle(token);
}

TEST_F(OwnerRegistryTest, JobUsesPerPageListOnlyWithPages)
{
    EXPECT_FALSE(JobUsesPerPageList(pdev_.get()));
    // Switching the per-page set on and choosing list 2 is not enough: a list that was not stored
    // reads as one without entries.
    Oem().CoverMFP.bUsePerPageSet = 1;
    Oem().CoverMFP.nPerPageList = 2;
    EXPECT_FALSE(JobUsesPerPageList(pdev_.get()));   // no list stored

    // The first entry names no page and the second names one. The count in rec decides how many
    // are stored, so the same array serves both steps.
    PerPageEntry entries[2] = {Entry(L""), Entry(L"5")};
    InterSheetListRec rec = {};
    rec.ISPerPageNum = 1;
    rec.pEntries = entries;
    // The driver's name is taken from the printer handle, so that the list is stored under the
    // printer's real driver.
    ASSERT_TRUE(WriteInterSheetList(L"PJL Office", GetDriverNameStatic(printer_.handle), 2, &rec));
    EXPECT_FALSE(JobUsesPerPageList(pdev_.get()));   // its one entry covers no page
    rec.ISPerPageNum = 2;
    ASSERT_TRUE(WriteInterSheetList(L"PJL Office", GetDriverNameStatic(printer_.handle), 2, &rec));
    EXPECT_TRUE(JobUsesPerPageList(pdev_.get()));   // a one-character page list counts
}

TEST_F(OwnerRegistryTest, OwnerValuesForTheHeader)
{
    const WCHAR key[] = L"Software\\QUILLON RASTEK\\Render Test Driver\\PJL Office";
    ASSERT_FALSE(UserKeyExists(key));
    // This text is not marked as given by the job's start, so the load has to clear it even though
    // the key holds no identifier.
    lstrcpynA(pdev_->job.szJobIdentifier, "from-escape", sizeof pdev_->job.szJobIdentifier);
    EXPECT_EQ((DWORD)ERROR_SUCCESS, LoadJobOwnerValuesFor(pdev_.get(), L"QUILLON RASTEK"));
    EXPECT_TRUE(UserKeyExists(key));   // made for the owner, empty
    EXPECT_EQ("", std::string(pdev_->job.szJobIdentifier));

    // Built as raw bytes at fixed offsets: the user type at 0, the user's name from 1, the
    // department from 246 and the server at 330. The name's 4 bytes are two characters, and the
    // zeroed record supplies their terminator.
    BYTE record[sizeof(UserAuthRecord)] = {};
    record[0] = 1;
    memcpy(record + 1, L"\u4f50\u85e4", 4);
    memcpy(record + 246, "DEPT12345", 9);   // nine characters without terminator
    SHORT server = 3;
    memcpy(record + 330, &server, 2);
    // The switch covers only the credentials. With 0 the user type stays 0, while the job
    // identifier is taken from the key all the same.
    DWORD set = 0;
    SetUserValue(key, L"UserAuthSet", REG_DWORD, &set, sizeof set);
    SetUserValue(key, L"UserAuth", REG_BINARY, record, sizeof record);
    SetUserValue(key, L"DriverJobId", REG_BINARY, "JOB-0001", 9);
    LoadJobOwnerValuesFor(pdev_.get(), L"QUILLON RASTEK");
    EXPECT_EQ(0, V(Oem().byUserType));   // not set: the document's values stay
    EXPECT_EQ("JOB-0001", std::string(pdev_->job.szJobIdentifier));

    set = 1;
    SetUserValue(key, L"UserAuthSet", REG_DWORD, &set, sizeof set);
    LoadJobOwnerValuesFor(pdev_.get(), L"QUILLON RASTEK");
    EXPECT_EQ(1, V(Oem().byUserType));
    EXPECT_EQ("\xe4\xbd\x90\xe8\x97\xa4", U8(Oem().szAuthUserName));
    // The stored department has nine characters; eight are kept, and the text is terminated in the
    // settings.
    EXPECT_EQ("DEPT1234", std::string(Oem().szDepartmentName));
    EXPECT_EQ(3, V(Oem().nAuthServer));
}

// The key is one for every job of the user and the printer: what the job's own start gave by
// escape stands, and the key gives only what no escape gave (a job start in another process).
TEST_F(OwnerRegistryTest, WhatTheJobStartGaveStandsOverTheKey)
{
    const WCHAR key[] = L"Software\\QUILLON RASTEK\\Render Test Driver\\PJL Office";
    BYTE record[sizeof(UserAuthRecord)] = {};
    record[0] = 1;
    // 8 bytes are the three letters and the terminator, two bytes each.
    memcpy(record + 1, L"bob", 8);
    DWORD set = 1;
    MiddleServerInputRec input = {};
    // The screen id sits at a byte offset inside the record, so the address is worked out on a
    // BYTE pointer. The 9 bytes include the terminator.
    memcpy((BYTE *)&input + INPUT_SCREEN_ID_AT, "SCREEN-B", 9);
    SetUserValue(key, L"UserAuthSet", REG_DWORD, &set, sizeof set);
    SetUserValue(key, L"UserAuth", REG_BINARY, record, sizeof record);
    SetUserValue(key, L"UserAuth_MiddleServer", REG_BINARY, &input, sizeof input);
    SetUserValue(key, L"DriverJobId", REG_BINARY, "JOB-B", 6);

    // All four combinations of the two flags. The identifier has its own flag; the other one
    // covers the user's name, the user type and the screen id together, so these never come from
    // different sources.
    const struct {
        BYTE idGiven, credentialsGiven;
        const char *id, *user, *screen;
    } cases[] = {
        {1, 1, "JOB-A", "alice", "SCREEN-A"},
        {1, 0, "JOB-A", "bob", "SCREEN-B"},
        {0, 1, "JOB-B", "alice", "SCREEN-A"},
        {0, 0, "JOB-B", "bob", "SCREEN-B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.idGiven) + " " + std::to_string(c.credentialsGiven));
        // A load can overwrite these fields, so each round sets them again to the values of the
        // job's start before it chooses the flags.
        lstrcpynA(pdev_->job.szJobIdentifier, "JOB-A", sizeof pdev_->job.szJobIdentifier);
        Oem().byUserType = 0;
        lstrcpynW(Oem().szAuthUserName, L"alice", ARRAYSIZE(Oem().szAuthUserName));
        memcpy((BYTE *)&Oem().MiddleServerInput + INPUT_SCREEN_ID_AT, "SCREEN-A", 9);
        pdev_->job.bJobIdentifierGiven = c.idGiven;
        pdev_->job.bCredentialsGiven = c.credentialsGiven;
        EXPECT_EQ((DWORD)ERROR_SUCCESS, LoadJobOwnerValuesFor(pdev_.get(), L"QUILLON RASTEK"));
        EXPECT_EQ(c.id, std::string(pdev_->job.szJobIdentifier));
        EXPECT_EQ(c.user, U8(Oem().szAuthUserName));
        // The job's start left 0 and the key holds 1, so the number shows which source won.
        EXPECT_EQ(c.credentialsGiven ? 0 : 1, V(Oem().byUserType));
        EXPECT_STREQ(c.screen, (const char *)&Oem().MiddleServerInput + INPUT_SCREEN_ID_AT);
    }
}

TEST_F(OwnerRegistryTest, PrinterInfoItemsAndConversions)
{
    WCHAR text[64];
    // The last argument picks the item: 14 gives the printer's name, 0 the driver's name, 13 the
    // attributes and 10 the DEVMODE.
    ASSERT_TRUE(GetPrinterInfoItemCleared(printer_.handle, text, sizeof text, 14));
    EXPECT_EQ("PJL Office", U8(text));
    ASSERT_TRUE(GetPrinterInfoItemCleared(printer_.handle, text, sizeof text, 0));
    EXPECT_EQ("Render Test Driver", U8(text));
    // Sizes are in bytes. 8 bytes hold four characters, so the name is cut to "PJL" and a
    // terminator, and the call still succeeds.
    ASSERT_TRUE(GetPrinterInfoItemCleared(printer_.handle, text, 8, 14));
    EXPECT_EQ("PJL", U8(text));
    DWORD attributes = 0xdeadbeef;
    // A number is not cut as a text is: 2 bytes are too few for a DWORD, so the call fails. An
    // item number that doesn't exist, such as 99, fails as well.
    EXPECT_FALSE(GetPrinterInfoItem(printer_.handle, &attributes, 2, 13));
    EXPECT_TRUE(GetPrinterInfoItem(printer_.handle, &attributes, sizeof attributes, 13));
    EXPECT_FALSE(GetPrinterInfoItem(printer_.handle, text, sizeof text, 99));

    // A stored DEVMODE larger than any of the driver's is still read whole.
    HANDLE admin = NULL;
    // Storing the printer's DEVMODE needs administrator access, so the test opens a second handle
    // for it and reads back through the fixture's own.
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L"PJL Office", &admin, &access));
    std::vector<BYTE> big(sizeof(DEVMODEW) + 20000, 0x5A);
    DEVMODEW *dm = (DEVMODEW *)big.data();
    // Only the public part is zeroed and then given its sizes. The 20000 bytes behind it keep the
    // 0x5A pattern, so a read that stops early shows in the comparison.
    memset(dm, 0, sizeof *dm);
    dm->dmSize = sizeof *dm;
    dm->dmDriverExtra = 20000;
    PRINTER_INFO_8W info8 = {dm};
    ASSERT_TRUE(SetPrinterW(admin, 8, (LPBYTE)&info8, 0)) << GetLastError();
    // The 16 spare bytes show whether the read puts anything behind the end of the DEVMODE.
    std::vector<BYTE> back(big.size() + 16, 0);
    ASSERT_TRUE(GetPrinterInfoItemCleared(printer_.handle, back.data(), (DWORD)back.size(), 10));
    EXPECT_EQ(0, memcmp(big.data(), back.data(), big.size()));
    EXPECT_EQ(0, back[big.size()]);
    ASSERT_TRUE(GetPrinterInfoItemCleared(printer_.handle, text, sizeof text, 14));
    EXPECT_EQ("PJL Office", U8(text));
    ClosePrinter(admin);

    char bytes[8];
    // Two characters of three bytes each make 6; the returned count leaves out the terminator,
    // which is written too.
    EXPECT_EQ(6, WideToMultiByteCp(L"\u5c71\u7530", -1, bytes, sizeof bytes, CP_UTF8));
    EXPECT_EQ("\xe5\xb1\xb1\xe7\x94\xb0", std::string(bytes));
    // Four bytes remain beside the terminator. The first character takes three, and the second
    // doesn't fit in the one left, so it is dropped whole.
    char small[5] = "xxxx";
    EXPECT_TRUE(WideToUtf8(L"\u5c71\u7530", -1, small, sizeof small));
    EXPECT_EQ("\xe5\xb1\xb1", std::string(small));   // terminated, and no half character

    // A host name that fills its 17 characters has no terminator in the settings.
    WCHAR host[17];
    for (int i = 0; i < 17; i++)
        host[i] = (WCHAR)(L'a' + i);
    // The name fills its field to the last character, so the reader has to stop at the field's
    // length; otherwise it would run on into the settings that follow.
    memcpy((BYTE *)&pdev_->dmBlock + HOST_NAME_BLOCK_AT, host, sizeof host);
    char hostText[64];
    ASSERT_TRUE(GetHostNameText(pdev_.get(), sizeof hostText, hostText, PJL_TEXT_UTF8));
    EXPECT_EQ("abcdefghijklmnopq", std::string(hostText));

    WCHAR wide[4];
    // The size is in bytes here too: 8 bytes are four characters, so three letters and the
    // terminator fit. The result is 3, the letters kept, and not an error for the cut.
    EXPECT_EQ(3, MultiByteToWideAcp("abcdef", -1, wide, sizeof wide));
    EXPECT_EQ("abc", U8(wide));
}

TEST_F(OwnerRegistryTest, AnotherUsersKeyGivesTheJobNothing)
{
    const WCHAR key[] = L"Software\\QUILLON RASTEK\\Render Test Driver\\PJL Office";
    BYTE record[sizeof(UserAuthRecord)] = {};
    record[0] = 1;
    DWORD set = 1;
    SetUserValue(key, L"UserAuthSet", REG_DWORD, &set, sizeof set);
    SetUserValue(key, L"UserAuth", REG_BINARY, record, sizeof record);
    SetUserValue(key, L"DriverJobId", REG_BINARY, "JOB-0001", 9);
    // The job started below belongs to this user. The registry values were written before, so the
    // key has something to give in both loads.
    PlatSetConfig("WINPLAT_USER", "hanako");
    DOC_INFO_1W doc = {(LPWSTR)L"doc", nullptr, (LPWSTR)L"RAW"};
    // The job id ties the device state to a spooler job and so to its owner. The earlier tests
    // leave it at zero, and their loads succeed without a job.
    pdev_->dwJobId = StartDocPrinterW(printer_.handle, 1, (LPBYTE)&doc);
    ASSERT_NE(0u, pdev_->dwJobId);

    // A renderer thread working as a service account reads that account's key: not the owner's.
    PlatSetConfig("WINPLAT_USER", "LocalService");
    // The refusal comes before anything is taken over: both the user type and the identifier stay
    // empty.
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, LoadJobOwnerValuesFor(pdev_.get(), L"QUILLON RASTEK"));
    EXPECT_EQ(0, V(Oem().byUserType));
    EXPECT_EQ("", std::string(pdev_->job.szJobIdentifier));

    // The capital letter is deliberate: the job was started as "hanako", and the two names must
    // match regardless of case.
    PlatSetConfig("WINPLAT_USER", "Hanako");
    EXPECT_EQ((DWORD)ERROR_SUCCESS, LoadJobOwnerValuesFor(pdev_.get(), L"QUILLON RASTEK"));
    EXPECT_EQ(1, V(Oem().byUserType));
    EXPECT_EQ("JOB-0001", std::string(pdev_->job.szJobIdentifier));
    EndDocPrinter(printer_.handle);
    // Clears the user name, which is set for the whole process, so that later tests don't run as
    // this user.
    PlatSetConfig("WINPLAT_USER", nullptr);
}
