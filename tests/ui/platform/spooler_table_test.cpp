// The spooler's tables, run in both test worlds from this one source: on Linux against the
// platform stand-in, under Wine against the tests' winspool.drv built from the same sources.
// Printer data set, read, listed and deleted; forms added, read and deleted; the global and the
// per-user DEVMODE. Every row gives the result both worlds must give.
#include <algorithm>
#include <vector>
#ifdef _WIN32
#include "harness/ui_harness.h"
using ui::U8;
using ui::W;
using ui::WP;
// Table-driven checks of the spooler calls on a printer that each test sets up afresh. SetUp
// registers the printer and opens it twice, once with full access and once with a plain user's,
// and the rows choose between the two handles to show which calls need administer access. Rows run
// from top to bottom against the same spooler state, so many depend on what earlier ones stored or
// removed; moving one can change the result of others. After the rows, each test reads the state
// back through a separate call. DriverDirectory hides the one helper that differs between the two
// builds.
static std::u16string DriverDirectory() { return ui::DriverDir(); }
#else
#include <gtest/gtest.h>
#include <plat/registry.h>
#include "test_support.h"
static std::u16string DriverDirectory() { return DriverDirW(); }
#endif
#include <plat/spooler.h>
#include <winspool.h>

namespace {

const WCHAR kPrinter[] = L"UI Table Printer";
const WCHAR kForm[] = L"UI Table Form";

class SpoolerTables : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef _WIN32
        // Only this world can empty its registry; in the other one leftovers are removed one by
        // one, as with the form below.
        PlatRegistryReset();
#endif
        PlatSpoolerReset();
        HANDLE server = NULL;
        // A null printer name opens the print server itself, which is enough for working with
        // forms before any printer exists.
        ASSERT_TRUE(OpenPrinterW(NULL, &server, NULL)) << GetLastError();
        // The result is ignored on purpose, since the form is normally absent.
        DeleteFormW(server, (LPWSTR)kForm);   // left by an earlier run of the persistent prefix
        ClosePrinter(server);
        // Must stay alive until PlatAddPrinter returns, because setup holds only a pointer to its
        // text.
        std::u16string dir = DriverDirectory();
        PlatPrinterSetup setup = {};
        setup.printerName = kPrinter;
        setup.driverName = L"UI Table Driver";
        setup.driverDirectory = WP(dir);
        setup.portName = L"IP_10.0.0.7";
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
        // Same printer, same user; the two handles differ in nothing but the access asked for, so
        // a refusal on user_ is down to that access.
        PRINTER_DEFAULTSW admin = {NULL, NULL, PRINTER_ALL_ACCESS}, user = {NULL, NULL, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &admin_, &admin)) << GetLastError();
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &user_, &user)) << GetLastError();
    }
    void TearDown() override
    {
        ClosePrinter(admin_);
        ClosePrinter(user_);
        PlatSpoolerReset();
    }
    // GoogleTest runs TearDown even when an ASSERT has ended SetUp early, so these can still be
    // NULL there.
    HANDLE admin_ = NULL, user_ = NULL;
};

// Copies n raw bytes, so that a failed comparison prints both sides and the source may go away
// afterwards.
std::vector<BYTE> Bytes(const void *p, size_t n) { return std::vector<BYTE>((const BYTE *)p, (const BYTE *)p + n); }

TEST_F(SpoolerTables, PrinterDataIsSetReadListedAndDeleted)
{
    std::vector<BYTE> record(682);
    // A pattern that wraps at 256 and so covers all byte values, zero included: byte 36 is 252,
    // byte 37 is 259 - 256 = 3. A value cut at a zero byte or shifted would not compare equal.
    for (size_t i = 0; i < record.size(); i++)
        record[i] = (BYTE)(i * 7);
    DWORD one = 1;
    const WCHAR mark[] = L"\x793E\x5916\x79D8";   // a Japanese watermark text
    enum Op { Set, Get, Delete };
    struct Row {
        const char *what;
        Op op;
        bool admin;
        LPCWSTR name;
        DWORD type;
        std::vector<BYTE> data;   // Set: the value; Get: the value expected
        DWORD bufferSize;         // Get: the caller's buffer
        DWORD rc;
        DWORD need;               // Get: the size reported
    };
    // Order matters. "Permission" is first refused and then set, the reads need the values stored
    // above them, and the refused delete has to come before the real one, after which the same
    // name must be missing for both delete and read.
    const Row rows[] = {
        {"binary record", Set, true, L"CustomPaperData", REG_BINARY, record, 0, ERROR_SUCCESS, 0},
        {"without administer access", Set, false, L"Permission", REG_DWORD, Bytes(&one, 4), 0, ERROR_ACCESS_DENIED, 0},
        {"dword", Set, true, L"Permission", REG_DWORD, Bytes(&one, 4), 0, ERROR_SUCCESS, 0},
        {"Japanese text", Set, true, L"WaterMark1", REG_SZ, Bytes(mark, sizeof mark), 0, ERROR_SUCCESS, 0},
        {"read by a user, name in another case", Get, false, L"customPAPERdata", REG_BINARY, record, 1024,
         ERROR_SUCCESS, 682},
        {"short buffer", Get, false, L"CustomPaperData", REG_BINARY, {}, 100, ERROR_MORE_DATA, 682},
        {"dword read", Get, true, L"Permission", REG_DWORD, Bytes(&one, 4), 4, ERROR_SUCCESS, 4},
        {"text read", Get, false, L"WaterMark1", REG_SZ, Bytes(mark, sizeof mark), 64, ERROR_SUCCESS, sizeof mark},
        {"missing value", Get, false, L"InitDataBackup", 0, {}, 64, ERROR_FILE_NOT_FOUND, 0},
        {"deleted by a user", Delete, false, L"CustomPaperData", 0, {}, 0, ERROR_ACCESS_DENIED, 0},
        {"deleted", Delete, true, L"CustomPaperData", 0, {}, 0, ERROR_SUCCESS, 0},
        {"deleted again", Delete, true, L"CustomPaperData", 0, {}, 0, ERROR_FILE_NOT_FOUND, 0},
        {"read after delete", Get, false, L"CustomPaperData", 0, {}, 1024, ERROR_FILE_NOT_FOUND, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        HANDLE h = r.admin ? admin_ : user_;
        if (r.op == Set) {
            // The casts only drop const, which the API's parameter types lack.
            EXPECT_EQ(r.rc, SetPrinterDataW(h, (LPWSTR)r.name, r.type, (LPBYTE)r.data.data(), (DWORD)r.data.size()));
        } else if (r.op == Delete) {
            EXPECT_EQ(r.rc, DeletePrinterDataW(h, (LPWSTR)r.name));
        } else {
            // One byte longer than the size passed on, so buf[0] exists whatever the row says, and
            // filled with 0xAA to show whether a failed call wrote to it.
            std::vector<BYTE> buf(r.bufferSize + 1, 0xAA);
            // 77 is no row's expected size. A missing value must report 0, and starting from 77
            // proves that the call really stored it.
            DWORD type = 0, need = 77;
            EXPECT_EQ(r.rc, GetPrinterDataW(h, (LPWSTR)r.name, &type, buf.data(), r.bufferSize, &need));
            EXPECT_EQ(r.need, need);
            if (r.rc == ERROR_SUCCESS) {
                EXPECT_EQ(r.type, type);
                // Only the first need bytes count, as the rest of the buffer is still filler.
                EXPECT_EQ(r.data, std::vector<BYTE>(buf.begin(), buf.begin() + need));
            } else {
                EXPECT_EQ(0xAA, buf[0]);   // a failed read leaves the buffer alone
            }
        }
    }

    // The names left, as EnumPrinterDataW lists them.
    DWORD cbName = 0, cbData = 0;
    // With no room for either part the call reports the sizes needed. The loop uses them for every
    // entry, so they have to cover the longest name and the largest data, not just those of entry
    // 0.
    EXPECT_EQ((DWORD)ERROR_MORE_DATA, EnumPrinterDataW(user_, 0, NULL, 0, &cbName, NULL, NULL, 0, &cbData));
    std::vector<std::string> names;
    for (DWORD i = 0;; i++) {
        // cbName counts bytes, the vector characters: a name of 10 characters and its null take 22
        // bytes, which gives 11 + 1 elements.
        std::vector<WCHAR> name(cbName / sizeof(WCHAR) + 1);
        std::vector<BYTE> data(cbData + 1);
        DWORD gotName = 0, gotData = 0, type = 0;
        DWORD rc = EnumPrinterDataW(user_, i, name.data(), cbName, &gotName, &type, data.data(), cbData, &gotData);
        if (rc != ERROR_SUCCESS) {
            // The loop has no other way out, so this tells a proper end of the list from an error
            // halfway.
            EXPECT_EQ((DWORD)ERROR_NO_MORE_ITEMS, rc);
            break;
        }
        names.push_back(U8(name.data()));
    }
    // Sorted because the test does not depend on the order of enumeration. CustomPaperData is gone
    // by now, deleted by the rows above.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Permission", "WaterMark1"}), names);
}

// Sizes are in thousandths of a millimetre, so 100000 by 150000 is 100 mm by 150 mm. The printable
// area is the whole sheet unless the caller changes it, and name is kept as a pointer, not copied.
FORM_INFO_1W Form(LPCWSTR name, LONG cx, LONG cy, DWORD flags = FORM_USER)
{
    FORM_INFO_1W f = {};
    f.Flags = flags;
    f.pName = (LPWSTR)name;
    f.Size = {cx, cy};
    f.ImageableArea = {0, 0, cx, cy};
    return f;
}

// The forms EnumFormsW lists, in `buf`; their number.
DWORD Forms(HANDLE h, std::vector<BYTE> &buf)
{
    // Asks for the size first, then fetches. The names in the records point into buf, so the
    // caller must keep it, unchanged, for as long as it reads them. The checks are EXPECTs because
    // an ASSERT cannot be used in a function that returns a value.
    DWORD need = 0, count = 0;
    EXPECT_FALSE(EnumFormsW(h, 1, NULL, 0, &need, &count));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    buf.assign(need, 0);
    EXPECT_TRUE(EnumFormsW(h, 1, buf.data(), need, &need, &count)) << GetLastError();
    return count;
}

TEST_F(SpoolerTables, FormsAreAddedReadAndDeleted)
{
    FORM_INFO_1W ours = Form(kForm, 100000, 150000);
    // A margin of 4 mm on every side: 100000 - 4000 = 96000 across and 150000 - 4000 = 146000
    // down.
    ours.ImageableArea = {4000, 4000, 96000, 146000};
    // Each of these breaks one rule and is otherwise a valid form, so the error expected has a
    // single cause.
    FORM_INFO_1W empty = Form(L"", 100000, 150000), flat = Form(L"Flat", 100000, 0),
                 builtin = Form(L"Pretend", 100000, 150000, FORM_BUILTIN);
    struct Row {
        const char *what;
        DWORD level;
        FORM_INFO_1W *form;
        BOOL ok;
        DWORD error;
    };
    // The second row needs the first to have succeeded; the last one reuses the valid form, so
    // only the level can be at fault.
    const Row adds[] = {
        {"a user form", 1, &ours, TRUE, 0},
        {"the same name again", 1, &ours, FALSE, ERROR_FILE_EXISTS},
        {"no name", 1, &empty, FALSE, ERROR_INVALID_FORM_NAME},
        {"no height", 1, &flat, FALSE, ERROR_INVALID_FORM_SIZE},
        {"a built-in form", 1, &builtin, FALSE, ERROR_INVALID_PARAMETER},
        {"level 2", 2, &ours, FALSE, ERROR_INVALID_LEVEL},
    };
    for (const Row &r : adds) {
        SCOPED_TRACE(r.what);
        // A value no row expects, so an error left over from an earlier call cannot pass for this
        // one's.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(r.ok, AddFormW(admin_, r.level, (LPBYTE)r.form));
        if (!r.ok) {
            EXPECT_EQ(r.error, GetLastError());
        }
    }

    BYTE buf[512];
    DWORD need = 0;
    // Looked up in another case than it was added in; the name that comes back must keep the
    // original spelling.
    ASSERT_TRUE(GetFormW(user_, (LPWSTR)L"ui table FORM", 1, buf, sizeof buf, &need)) << GetLastError();
    // got->pName points into buf, so it has to be read before buf is used for another call.
    const FORM_INFO_1W *got = (const FORM_INFO_1W *)buf;
    EXPECT_EQ("UI Table Form", U8(got->pName));
    EXPECT_EQ((DWORD)FORM_USER, got->Flags);
    EXPECT_EQ(150000, got->Size.cy);
    EXPECT_EQ(146000, got->ImageableArea.bottom);

    std::vector<BYTE> list;
    // Counts three names, the two built-in ones and the test's own; a name missing from the list,
    // or one listed twice, changes the total.
    int found = 0;
    DWORD count = Forms(user_, list);
    for (DWORD i = 0; i < count; i++) {
        const FORM_INFO_1W &f = ((const FORM_INFO_1W *)list.data())[i];
        std::string name = U8(f.pName);
        if (name == "A4") {
            EXPECT_EQ((DWORD)FORM_BUILTIN, f.Flags);
            // A4 in thousandths of a millimetre, 210 mm by 297 mm; Letter below is 215.9 mm wide.
            EXPECT_EQ(210000, f.Size.cx);
            EXPECT_EQ(297000, f.Size.cy);
            found++;
        } else if (name == "Letter") {
            EXPECT_EQ(215900, f.Size.cx);
            found++;
        } else if (name == "UI Table Form") {
            found++;
        }
    }
    EXPECT_EQ(3, found);

    SetLastError(0xdeadbeef);
    // Administer access does not help here: a built-in form cannot be deleted by anyone, and the
    // error is about the argument, not about access.
    EXPECT_FALSE(DeleteFormW(admin_, (LPWSTR)L"A4"));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_TRUE(DeleteFormW(admin_, (LPWSTR)kForm)) << GetLastError();
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetFormW(user_, (LPWSTR)kForm, 1, buf, sizeof buf, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_FORM_NAME, GetLastError());
}

// Builds a DEVMODE followed by extra bytes of driver data, all set to fill, so that records differ
// in their private part too. The device name has to fit dmDeviceName, 32 characters with its null.
std::vector<BYTE> MakeDevMode(const char *device, WORD extra, BYTE fill)
{
    std::vector<BYTE> dm(sizeof(DEVMODEW) + extra, fill);
    DEVMODEW *d = (DEVMODEW *)dm.data();
    // Clears only the public part; the driver data behind it keeps the fill value.
    memset(d, 0, sizeof(DEVMODEW));
    std::u16string name = W(device);
    memcpy(d->dmDeviceName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    d->dmSize = sizeof(DEVMODEW);
    d->dmDriverExtra = extra;
    d->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    d->dmOrientation = DMORIENT_LANDSCAPE;
    d->dmPaperSize = DMPAPER_A4;
    return dm;
}

// The DEVMODE a printer record carries (level 2, 8 or 9), as bytes; empty when it has none.
std::vector<BYTE> DevModeOf(HANDLE h, DWORD level)
{
    DWORD need = 0;
    // Expected to fail, as its only purpose is to get need; a size of 0 ends in the empty result
    // below.
    GetPrinterW(h, level, NULL, 0, &need);
    std::vector<BYTE> buf(need);
    if (!need || !GetPrinterW(h, level, buf.data(), need, &need))
        return {};
    // Levels 8 and 9 share one layout, a single DEVMODE pointer, so the same cast serves both;
    // level 2 keeps the pointer among many other fields.
    const DEVMODEW *dm = level == 2 ? ((const PRINTER_INFO_2W *)buf.data())->pDevMode
                                    : ((const PRINTER_INFO_8W *)buf.data())->pDevMode;
    // The pointer leads into buf, which ends with this function, so the bytes are copied out. The
    // length comes from the record itself: 220 public bytes and 48 of driver data make 268 for the
    // global one.
    return dm ? Bytes(dm, dm->dmSize + dm->dmDriverExtra) : std::vector<BYTE>();
}

TEST_F(SpoolerTables, GlobalAndPerUserDevModesAreKeptApart)
{
    // The two records differ in name, length and fill byte, so one can never be taken for the
    // other.
    std::vector<BYTE> global = MakeDevMode("UI Table Printer", 48, 0x11);
    std::vector<BYTE> mine = MakeDevMode("\xE4\xB8\x80\xE6\x97\xA5\xE7\x9B\xAE", 16, 0x22);   // "一日目"
    std::vector<BYTE> shortOne = MakeDevMode("x", 0, 0);
    ((DEVMODEW *)shortOne.data())->dmSize = 20;
    PRINTER_INFO_8W g = {(LPDEVMODEW)global.data()}, m = {(LPDEVMODEW)mine.data()},
                    bad = {(LPDEVMODEW)shortOne.data()}, none = {NULL};
    struct Row {
        const char *what;
        bool admin;
        DWORD level;
        PRINTER_INFO_8W *info;
        BOOL ok;
        DWORD error;
    };
    // The refused row comes first, while nothing is stored yet. The last two must fail without
    // touching the global record, which the comparison after the loop would show.
    const Row rows[] = {
        {"global, without administer access", false, 8, &g, FALSE, ERROR_ACCESS_DENIED},
        {"global", true, 8, &g, TRUE, 0},
        {"the user's own", false, 9, &m, TRUE, 0},
        {"a record too short to be a DEVMODE", true, 8, &bad, FALSE, ERROR_INVALID_PARAMETER},
        {"no global DEVMODE", true, 8, &none, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(r.ok, SetPrinterW(r.admin ? admin_ : user_, r.level, (LPBYTE)r.info, 0));
        if (!r.ok) {
            EXPECT_EQ(r.error, GetLastError());
        }
    }
    EXPECT_EQ(global, DevModeOf(user_, 8));
    // Level 2 also reports the global record, even though this user has one of their own by now.
    EXPECT_EQ(global, DevModeOf(user_, 2));
    EXPECT_EQ(mine, DevModeOf(user_, 9));

    // Dropping the user's own leaves the global one alone.
    EXPECT_TRUE(SetPrinterW(user_, 9, (LPBYTE)&none, 0)) << GetLastError();
    // Says only that the old record is gone, not what the user gets in its place.
    EXPECT_NE(mine, DevModeOf(user_, 9));
    EXPECT_EQ(global, DevModeOf(admin_, 8));
}

}  // namespace
