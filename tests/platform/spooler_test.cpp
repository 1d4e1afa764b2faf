// The spooler's printers: access rights, printer data, printer records and DEVMODEs, the driver
// records and forms.
#include "spooler_env.h"

namespace {

// Drives the print spooler calls through printer handles and checks their results, last errors and
// reported sizes. Tests open the same printer with full or use-only access, so what one handle
// changes can be read, or a change refused, through the other. Records of varying size are fetched
// through Query into a byte vector, and the record pointers are read only while that vector still
// holds the record. Many failing calls are preceded by SetLastError(0xdeadbeef), so an old code
// cannot satisfy the check that follows.
class SpoolerTest : public SpoolerEnv {};

// Fills the whole block with one byte and then sets only the two size fields, so dmSize plus
// dmDriverExtra equals the vector's size: MakeDevMode(16, 0x11) is sizeof(DEVMODEW) + 16 bytes
// long. The other fields hold the fill pattern, not usable settings. Different fills let memcmp
// tell two blocks apart.
std::vector<BYTE> MakeDevMode(WORD extra, BYTE fill)
{
    std::vector<BYTE> dm(sizeof(DEVMODEW) + extra, fill);
    DEVMODEW *d = (DEVMODEW *)dm.data();
    d->dmSize = sizeof(DEVMODEW);
    d->dmDriverExtra = extra;
    return dm;
}

TEST_F(SpoolerTest, PrinterDataNeedsAdministerToChangeAndIsSharedByHandles)
{
    HANDLE admin = Open(PRINTER_ALL_ACCESS), user = Open(PRINTER_ACCESS_USE);
    BYTE record[682];
    // The pattern wraps every 256 bytes and ends with 681 - 512 = 169, so a shifted or cut copy
    // fails the memcmp below.
    for (size_t i = 0; i < sizeof record; i++)
        record[i] = (BYTE)i;
    ASSERT_EQ(ERROR_SUCCESS, SetPrinterDataW(admin, (LPWSTR)L"CustomPaperData", REG_BINARY, record, sizeof record));

    // The "Permission" probe: a handle without administer access cannot write.
    DWORD one = 1;
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetPrinterDataW(user, (LPWSTR)L"Permission", REG_DWORD, (BYTE *)&one, 4));
    EXPECT_EQ(ERROR_ACCESS_DENIED, DeletePrinterDataW(user, (LPWSTR)L"CustomPaperData"));

    BYTE out[700];
    DWORD type = 0, need = 0;
    // Reads through the use-only handle what the administer handle wrote: the value belongs to the
    // printer, reading needs no administer access, and the name matches without regard to case. It
    // also shows that the refused delete removed nothing.
    ASSERT_EQ(ERROR_SUCCESS, GetPrinterDataW(user, (LPWSTR)L"customPaperData", &type, out, sizeof out, &need));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    // This must stop the test on failure, because need is the length of the memcmp that follows.
    ASSERT_EQ(682u, need);
    EXPECT_EQ(0, memcmp(record, out, need));

    // A short buffer reports the size and is left alone; a missing value reports size 0.
    memset(out, 0xAA, sizeof out);
    EXPECT_EQ(ERROR_MORE_DATA, GetPrinterDataW(user, (LPWSTR)L"CustomPaperData", &type, out, 100, &need));
    EXPECT_EQ(682u, need);
    EXPECT_EQ(0xAA, out[0]);
    // A value other than 0 is put here so that the 0 expected below must come from the call.
    need = 77;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetPrinterDataW(user, (LPWSTR)L"InitDataBackup", &type, NULL, 0, &need));
    EXPECT_EQ(0u, need);

    ASSERT_EQ(ERROR_SUCCESS, DeletePrinterDataW(admin, (LPWSTR)L"CustomPaperData"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetPrinterDataW(user, (LPWSTR)L"CustomPaperData", &type, out, sizeof out, &need));
    // Deleting is not idempotent: the second delete of the same name reports the value as missing.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeletePrinterDataW(admin, (LPWSTR)L"CustomPaperData"));
    ClosePrinter(admin);
    ClosePrinter(user);
}

TEST_F(SpoolerTest, PrinterWithoutAdministerRightsRefusesAdministerAccess)
{
    PlatPrinterSetup setup = {};
    setup.printerName = L"Locked";
    setup.driverName = L"Test Driver";
    setup.driverDirectory = WP(dllDir_);
    setup.denyAdminister = TRUE;
    ASSERT_TRUE(PlatAddPrinter(&setup));
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_ADMINISTER};
    // The handle starts non-null so that the null check shows the failed open itself clears it.
    HANDLE h = (HANDLE)(ULONG_PTR)0x99;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(OpenPrinterW((LPWSTR)L"Locked", &h, &defaults));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_EQ(nullptr, h);
    defaults.DesiredAccess = MAXIMUM_ALLOWED;   // the most it may have: use only
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L"Locked", &h, &defaults));
    DWORD one = 1;
    // MAXIMUM_ALLOWED makes the open succeed with whatever is permitted, so the missing administer
    // right shows only at the first write.
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetPrinterDataW(h, (LPWSTR)L"Permission", REG_DWORD, (BYTE *)&one, 4));
    ClosePrinter(h);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(OpenPrinterW((LPWSTR)L"No Such Printer", &h, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PRINTER_NAME, GetLastError());
    // The same setup a second time: the name is already taken, and the existing printer is not
    // replaced.
    EXPECT_FALSE(PlatAddPrinter(&setup));
    EXPECT_EQ((DWORD)ERROR_PRINTER_ALREADY_EXISTS, GetLastError());
}

TEST_F(SpoolerTest, EnumPrinterDataReportsSizesThenValues)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    DWORD v = 3;
    ASSERT_EQ(ERROR_SUCCESS, SetPrinterDataW(h, (LPWSTR)L"WMInfoCnt", REG_DWORD, (BYTE *)&v, 4));
    BYTE wm[449] = {7};
    ASSERT_EQ(ERROR_SUCCESS, SetPrinterDataW(h, (LPWSTR)L"WaterMark1", REG_BINARY, wm, sizeof wm));
    DWORD cbName = 0, cbData = 0, type = 0;
    // With both buffers empty the call reports the largest name and the largest data among the
    // values, not the sizes of index 0. Index 0 is WMInfoCnt, whose name takes 20 bytes and whose
    // data takes 4, yet 22 and 449 come back.
    EXPECT_EQ(ERROR_MORE_DATA, EnumPrinterDataW(h, 0, NULL, 0, &cbName, &type, NULL, 0, &cbData));
    EXPECT_EQ(22u, cbName);   // "WaterMark1" and its NUL, in bytes
    EXPECT_EQ(449u, cbData);
    WCHAR name[16];
    BYTE data[449];
    // Index 1 is the second value set, so this test relies on values being enumerated in the order
    // they were added.
    ASSERT_EQ(ERROR_SUCCESS, EnumPrinterDataW(h, 1, name, sizeof name, &cbName, &type, data, sizeof data, &cbData));
    EXPECT_EQ("WaterMark1", U8(name));
    EXPECT_EQ(449u, cbData);
    EXPECT_EQ(7, data[0]);
    // Once buffers are given, the sizes are those of the indexed value alone: WMInfoCnt has 9
    // characters and a NUL, 20 bytes, which do not fit in the 4 bytes offered.
    EXPECT_EQ(ERROR_MORE_DATA, EnumPrinterDataW(h, 0, name, 4, &cbName, &type, data, sizeof data, &cbData));
    EXPECT_EQ(20u, cbName);
    // Two values were set, so index 2 is the first one past the end and stops an enumeration loop.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, EnumPrinterDataW(h, 2, name, sizeof name, &cbName, &type, data, sizeof data,
                                                    &cbData));
    ClosePrinter(h);
}

TEST_F(SpoolerTest, PrinterRecordsAndTheRegistryKeyOfALocalQueue)
{
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterW(h, 2, b, cb, need); });
    const PRINTER_INFO_2W *p2 = (const PRINTER_INFO_2W *)buf.data();
    EXPECT_EQ("Test Printer", U8(p2->pPrinterName));
    EXPECT_EQ("Test Driver", U8(p2->pDriverName));
    EXPECT_EQ("IP_10.0.0.5", U8(p2->pPortName));
    EXPECT_EQ((DWORD)PRINTER_ATTRIBUTE_LOCAL, p2->Attributes);
    EXPECT_EQ(nullptr, p2->pServerName);
    ASSERT_NE(nullptr, p2->pDevMode);   // the driver's default, none being stored
    EXPECT_EQ(0u, p2->cJobs);

    // Assigning to buf ends the life of the level 2 record, so p2 and its strings must not be read
    // from here on.
    buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterW(h, 5, b, cb, need); });
    EXPECT_EQ("IP_10.0.0.5", U8(((PRINTER_INFO_5W *)buf.data())->pPortName));
    buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterA(h, 1, b, cb, need); });
    EXPECT_STREQ("Test Printer", ((PRINTER_INFO_1A *)buf.data())->pName);
    DWORD need = 0;
    SetLastError(0xdeadbeef);
    // The level is judged before the buffer: an empty buffer would otherwise give
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_FALSE(GetPrinterW(h, 3, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_LEVEL, GetLastError());

    // Local queues have their key where the driver looks for it, backslashes as commas.
    HKEY key;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                                           L"System\\CurrentControlSet\\Control\\Print\\Printers\\Test Printer", 0,
                                           KEY_READ, &key));
    RegCloseKey(key);
    ClosePrinter(h);
}

// Level 8 is the printer-wide default DEVMODE and needs administer access to set; level 9 belongs
// to the user and can be set through a use-only handle. The two blocks differ in both extra size
// and fill, so neither can pass for the other.
TEST_F(SpoolerTest, DefaultAndPerUserDevModes)
{
    HANDLE user = Open(PRINTER_ACCESS_USE), admin = Open(PRINTER_ALL_ACCESS);
    std::vector<BYTE> global = MakeDevMode(16, 0x11), mine = MakeDevMode(8, 0x22);
    PRINTER_INFO_8W info = {(LPDEVMODEW)global.data()};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetPrinterW(user, 8, (BYTE *)&info, 0));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    ASSERT_TRUE(SetPrinterW(admin, 8, (BYTE *)&info, 0));
    PRINTER_INFO_9W perUser = {(LPDEVMODEW)mine.data()};
    ASSERT_TRUE(SetPrinterW(user, 9, (BYTE *)&perUser, 0));

    // Read after the per-user DEVMODE was stored: level 2 still returns the printer-wide one, and
    // only level 9 returns the user's.
    std::vector<BYTE> buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterW(user, 2, b, cb, need); });
    const DEVMODEW *dm = ((PRINTER_INFO_2W *)buf.data())->pDevMode;
    ASSERT_NE(nullptr, dm);
    EXPECT_EQ(16, dm->dmDriverExtra);
    // The compared length includes the 16 driver bytes behind the structure, which must be copied
    // along with it.
    EXPECT_EQ(0, memcmp(dm, global.data(), global.size()));
    // The DEVMODE lies inside the same buffer as the record and its strings, so its place has to
    // be rounded up to a multiple of 8.
    EXPECT_EQ(0u, (ULONG_PTR)dm % 8);
    buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterW(user, 9, b, cb, need); });
    dm = ((PRINTER_INFO_9W *)buf.data())->pDevMode;
    ASSERT_NE(nullptr, dm);
    EXPECT_EQ(0, memcmp(dm, mine.data(), mine.size()));

    DEVMODEW tiny = {};
    // Ten bytes end inside dmDeviceName, before the dmSize field itself.
    tiny.dmSize = 10;   // too short to be a DEVMODE
    info.pDevMode = &tiny;
    EXPECT_FALSE(SetPrinterW(admin, 8, (BYTE *)&info, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    PRINTER_INFO_7W publish = {NULL, DSPRINT_UPDATE};
    EXPECT_TRUE(SetPrinterW(admin, 7, (BYTE *)&publish, 0));
    ClosePrinter(user);
    ClosePrinter(admin);
}

TEST_F(SpoolerTest, DriverRecordsNameTheFilesInTheDriverDirectory)
{
    HANDLE h = Open(PRINTER_ACCESS_USE);
    // A NULL environment selects the printer's own, reported below as Windows x64.
    std::vector<BYTE> buf =
        Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterDriverW(h, NULL, 2, b, cb, need); });
    const DRIVER_INFO_2W *d = (const DRIVER_INFO_2W *)buf.data();
    EXPECT_EQ("Test Driver", U8(d->pName));
    EXPECT_EQ("Windows x64", U8(d->pEnvironment));
    EXPECT_EQ(U8(WP(dllDir_ + u"\\TQDRLAVX.DLL")), U8(d->pDriverPath));
    EXPECT_EQ(U8(WP(dllDir_ + u"\\PLATTEST.DLL")), U8(d->pConfigFile));
    DWORD need = 0;
    SetLastError(0xdeadbeef);
    // A foreign environment is refused by name before the missing buffer is considered.
    EXPECT_FALSE(GetPrinterDriverW(h, (LPWSTR)L"Windows NT x86", 1, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_ENVIRONMENT, GetLastError());

    buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterDriverDirectoryW(NULL, NULL, 1, b, cb, need); });
    // The expected tail is 6 + 8 + 4 = 18 characters; the root in front of it is left open.
    EXPECT_EQ("\\spool\\drivers\\x64", U8((LPCWSTR)buf.data()).substr(U8((LPCWSTR)buf.data()).size() - 18));
    ClosePrinter(h);
}

TEST_F(SpoolerTest, FormsStandardAndAdded)
{
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> buf = Query([&](BYTE *b, DWORD cb, DWORD *need) {
        return GetFormW(h, (LPWSTR)L"a4", 1, b, cb, need);
    });
    const FORM_INFO_1W *a4 = (const FORM_INFO_1W *)buf.data();
    EXPECT_EQ("A4", U8(a4->pName));
    EXPECT_EQ((DWORD)FORM_BUILTIN, a4->Flags);
    // Form sizes are in thousandths of a millimetre, so A4 is 210 mm by 297 mm.
    EXPECT_EQ(210000, a4->Size.cx);
    EXPECT_EQ(297000, a4->Size.cy);

    // A form of 100 by 150 mm with 5 mm margins: the imageable area holds edges, not a width and
    // height, so its right is 100000 - 5000 = 95000 and its bottom 150000 - 5000 = 145000.
    FORM_INFO_1W custom = {FORM_USER, (LPWSTR)L"Custom 1", {100000, 150000}, {5000, 5000, 95000, 145000}};
    ASSERT_TRUE(AddFormW(h, 1, (BYTE *)&custom));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(AddFormW(h, 1, (BYTE *)&custom));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    custom.pName = (LPWSTR)L"Flat";
    // Only the height is zero; one empty dimension is enough to refuse the form.
    custom.Size.cy = 0;
    EXPECT_FALSE(AddFormW(h, 1, (BYTE *)&custom));
    EXPECT_EQ((DWORD)ERROR_INVALID_FORM_SIZE, GetLastError());

    DWORD need = 0, count = 0;
    // The first call only learns the size, which then serves both as the vector's length and as
    // the buffer size of the second call.
    EXPECT_FALSE(EnumFormsW(h, 1, NULL, 0, &need, &count));
    std::vector<BYTE> all(need);
    ASSERT_TRUE(EnumFormsW(h, 1, all.data(), need, &need, &count));
    const FORM_INFO_1W *forms = (const FORM_INFO_1W *)all.data();
    EXPECT_EQ("Letter", U8(forms[0].pName));
    // The duplicate and the flat form were refused, so Custom 1 is the only addition and sits at
    // count - 1.
    EXPECT_EQ("Custom 1", U8(forms[count - 1].pName));   // added forms follow the standard ones
    EXPECT_EQ(145000, forms[count - 1].ImageableArea.bottom);

    // Built-in forms cannot be deleted; user forms can, and by a name in another case.
    EXPECT_FALSE(DeleteFormW(h, (LPWSTR)L"A4"));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    ASSERT_TRUE(DeleteFormW(h, (LPWSTR)L"custom 1"));
    EXPECT_FALSE(GetFormW(h, (LPWSTR)L"Custom 1", 1, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_FORM_NAME, GetLastError());
    ClosePrinter(h);

    HANDLE server;   // the print server's handle reaches the same forms
    ASSERT_TRUE(OpenPrinterW(NULL, &server, NULL));
    // The size error is the proof that the form was found: an unknown name gives
    // ERROR_INVALID_FORM_NAME even with no buffer, as above.
    EXPECT_FALSE(GetFormW(server, (LPWSTR)L"Letter", 1, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    ClosePrinter(server);
}

TEST_F(SpoolerTest, ClosedForgedAndDeletedPrinterHandles)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS), gone = Open(PRINTER_ACCESS_USE);
    ASSERT_TRUE(ClosePrinter(h));
    DWORD need = 0, type = 0;
    // The printer data calls return their error code directly, while ClosePrinter and GetPrinterW
    // return FALSE and set the last error.
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetPrinterDataW(h, (LPWSTR)L"X", &type, NULL, 0, &need));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ClosePrinter(h));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    // A made-up handle value must be looked up and refused, not followed as a pointer.
    EXPECT_FALSE(GetPrinterW((HANDLE)(ULONG_PTR)0x40000004, 2, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());

    ASSERT_TRUE(PlatDeletePrinter(kPrinter));
    // A handle opened before the deletion stays a valid handle to a printer that is gone, so the
    // error differs from that of a closed handle, and it still has to be closed.
    EXPECT_FALSE(GetPrinterW(gone, 2, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_PRINTER_DELETED, GetLastError());
    EXPECT_TRUE(ClosePrinter(gone));
    HKEY key;
    // Deleting the printer also removes its registry key, found here under a path whose case
    // differs from the one used earlier.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                                                  L"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Test Printer",
                                                  0, KEY_READ, &key));
}

}  // namespace
