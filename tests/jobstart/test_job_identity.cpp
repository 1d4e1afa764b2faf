// The job's identity at its start: the identifier (adapter address and UTC time), the notify
// library's call, the date and the user's stored credentials, as the renderer receives them and
// as they reach the job's PJL header.
#include <set>
#include "job_start_fixture.h"
#include "asan_poison.h"
#include "devmode_check.h"
#include "docevent/job_block.h"
#include "job_devmode.h"
#include "oemdev_table.h"
#include "job_owner_key.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

// The identifier's clock, as the job start binds it from Kernel32 by name.
SYSTEMTIME g_clock;
void WINAPI FixedSystemTime(LPSYSTEMTIME time) { *time = g_clock; }

void UseClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    g_clock = {year, month, 0, day, hour, minute, second, ms};
    ASSERT_TRUE(PlatSetExportStandIn(L"Kernel32.dll", "GetSystemTime", (FARPROC)FixedSystemTime));
}

std::string LocalDate()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char date[16];
    snprintf(date, sizeof date, "%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
    return date;
}

bool IsUpperHex(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class JobIdentity : public JobStartTest {};

TEST_F(JobIdentity, IdentifierPartsFromTheAdapterAndTheUtcClock)
{
    UseClock(2026, 12, 31, 23, 59, 59, 999);
    WCHAR text[16] = {};
    ASSERT_TRUE(GetTimeStampText(text));
    EXPECT_EQ("0C1F173B3B03E7", U8(text));

    EXPECT_FALSE(GetAdapterAddressText(text));   // no adapter answers
    PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", "00-1B-21-0A-0B-0C");
    ASSERT_TRUE(GetAdapterAddressText(text));
    EXPECT_EQ("001B210A0B0C", U8(text));
}

// The identifier reaches the renderer as the job start keeps it; within one millisecond a second
// job still gets another one.
TEST_F(JobIdentity, IdentifierReachesTheRendererAndNeverRepeats)
{
    PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", "00-1B-21-0A-0B-0C");
    UseClock(2027, 3, 1, 8, 30, 15, 250);
    HDC hdc = MakeDC();
    char kept[DRIVER_JOB_ID_BYTES] = {};
    ASSERT_EQ(1, SendDriverJobId(printer_, hdc, kept));
    std::string first = kept;
    EXPECT_EQ("001B210A0B0C", first.substr(0, 12));
    EXPECT_EQ("0301081E0F00FA", first.substr(12));
    EXPECT_EQ(first, std::string(Pdev(State(hdc)).job.szJobIdentifier));

    ASSERT_EQ(1, SendDriverJobId(printer_, hdc, kept));   // the same millisecond
    std::string second = kept;
    EXPECT_EQ(26u, second.size());
    EXPECT_NE(first, second);
    EXPECT_EQ("001B210A0B0C", second.substr(0, 12));
    EXPECT_EQ(second, std::string(Pdev(State(hdc)).job.szJobIdentifier));
}

// An application that loaded netapi32 itself keeps its adapters untouched: the address part is
// "ACDE48" and a random number below 32768, drawn anew for every job.
TEST_F(JobIdentity, WithNetapiLoadedTheAddressPartIsRandom)
{
    PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", "00-1B-21-0A-0B-0C");
    HMODULE netapi = LoadLibraryW(L"netapi32.dll");
    ASSERT_NE(nullptr, netapi);
    HDC hdc = MakeDC();
    std::set<std::string> addresses, ids;
    for (int i = 0; i < 8; i++) {
        char kept[DRIVER_JOB_ID_BYTES] = {};
        ASSERT_EQ(1, SendDriverJobId(printer_, hdc, kept));
        std::string id = kept;
        ASSERT_EQ(26u, id.size());
        EXPECT_EQ("ACDE4800", id.substr(0, 8));
        EXPECT_TRUE(IsUpperHex(id.substr(6))) << id;
        addresses.insert(id.substr(0, 12));
        ids.insert(id);
    }
    FreeLibrary(netapi);
    EXPECT_GT(addresses.size(), 1u);
    EXPECT_EQ(8u, ids.size());
}

TEST_F(JobIdentity, DateAndStoredCredentialsReachTheRenderer)
{
    StoreCredentials(1, L"alice", "s3cret", "0042");
    HDC hdc = MakeDC();
    ASSERT_EQ(1, SendJobDate(printer_, hdc));
    ASSERT_EQ(1, SendAuthCredentials(printer_, hdc));
    std::vector<BYTE> state = State(hdc);
    const PDEV &pdev = Pdev(state);
    EXPECT_EQ(LocalDate(), std::string(pdev.job.szDateText));
    const OEMDEV &oem = pdev.dmBlock.dm.oem;
    EXPECT_EQ(1, oem.byUserType);
    WCHAR user[81] = {};
    memcpy(user, oem.szAuthUserName, sizeof user - sizeof(WCHAR));
    EXPECT_EQ("alice", U8(user));
    EXPECT_STREQ("0042", oem.szDepartmentName);
    EXPECT_GT(oem.nAuthUserPassLen, 0);
    EXPECT_EQ(1, oem.nAuthServer);            // no stored server setting
    EXPECT_EQ(0, oem.szSecretPrintID[0]);     // no secure-print key
}

// The job start of a whole job on the printer DC, then the job's header: the identifier the notify
// library was told and the job owner's key holds, the local date, the department and user from
// the stored credentials.
TEST_F(JobIdentity, TheJobHeaderCarriesWhatTheJobStartGave)
{
    PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", "00-1B-21-0A-0B-0C");
    StoredOptions options;
    options.userAuth = "DevUserAuthentic_Engin";
    options.accountTrack = "DevAccountTrack_Ena";
    StoreOptions(options);
    StoreCredentials(1, L"alice", "s3cret", "0042");

    HDC hdc = MakeDC();
    ASSERT_TRUE(hdc);
    // The job start's steps on the DC before StartDoc; the library's own events run them again at
    // StartDoc, and theirs is the identifier the header, the notify log and the key agree on.
    char jobId[DRIVER_JOB_ID_BYTES] = {};
    EXPECT_EQ(1, SendDriverJobId(printer_, hdc, jobId));
    NotifyPrintStart(printer_, jobId);
    EXPECT_EQ(1, SendJobDate(printer_, hdc));
    EXPECT_EQ(1, SendAuthCredentials(printer_, hdc));
    EXPECT_EQ(AUTH_GO, AcquireAndAuthenticate(printer_, hdc));
    SendPrintDataPassphrase(printer_, hdc);
    EXPECT_EQ(ERROR_SUCCESS, WriteJobOwnerValues(printer_, hdc, jobId));
    DOCINFOW di = {sizeof di, L"Quarterly report", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    Rectangle(hdc, 100, 100, 300, 200);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
    std::string job = LastJob();
    ASSERT_FALSE(job.empty());

    std::string id = QuotedValue(job, "@PJL SET DRIVERJOBID=\"");
    ASSERT_EQ(26u, id.size()) << id;
    EXPECT_EQ("001B210A0B0C", id.substr(0, 12));
    EXPECT_NE(std::string::npos, DeviceLog().find("BdcSetNotifyPrint " + id + " Job Start Printer\n")) << DeviceLog();

    WCHAR vendor[VENDOR_WORD_UNITS] = {}, path[USER_KEY_PATH_CHARS];
    lstrcpynW(vendor, g_VendorWord, ARRAYSIZE(vendor));
    wsprintfW(path, L"Software\\%s\\TQDRLAV Driver\\Job Start Printer", vendor);
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, OpenJobOwnerKey(FALSE, path, KEY_QUERY_VALUE, &key));
    char stored[DRIVER_JOB_ID_BYTES] = {};
    DWORD type = 0, size = sizeof stored;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"DriverJobId", nullptr, &type, (LPBYTE)stored, &size));
    RegCloseKey(key);
    EXPECT_EQ(REG_BINARY, type);
    EXPECT_EQ(id, std::string(stored));

    EXPECT_EQ(LocalDate(), QuotedValue(job, "@PJL SET JOBDATE=\""));
    EXPECT_EQ("0042", QuotedValue(job, "@PJL SET DEPARTMENT=\""));
    EXPECT_EQ("alice", QuotedValue(job, "@PJL SET AUTHUSERNAME=\""));
}

// A job's settings with its own user and department, as an application hands them to CreateDC.
DRVDEVMODE JobOf(LPCWSTR user, const char *department)
{
    DRVDEVMODE dm = OneCopyJobDevmode();
    dm.oem.byUserType = 1;
    lstrcpynW(dm.oem.szAuthUserName, user, ARRAYSIZE(dm.oem.szAuthUserName));
    lstrcpynA(dm.oem.szDepartmentName, department, sizeof dm.oem.szDepartmentName);
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}

class JobsAtOnce : public JobIdentity {
protected:
    void SetUp() override
    {
        JobIdentity::SetUp();
        StoredOptions options;
        options.userAuth = "DevUserAuthentic_Engin";
        options.accountTrack = "DevAccountTrack_Ena";
        StoreOptions(options);
    }
    HDC MakeDC(const DRVDEVMODE &dm)
    {
        HDC hdc = CreateDCW(L"WINSPOOL", PrinterName(), nullptr, &dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (hdc)
            dcs_.push_back(hdc);
        return hdc;
    }
    // Starts the document on `hdc`; the identifier its job start gave the renderer.
    std::string Start(HDC hdc)
    {
        DOCINFOW di = {sizeof di, L"Doc", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        return Pdev(State(hdc)).job.szJobIdentifier;
    }
    // One page, and the job's bytes.
    std::string Finish(HDC hdc)
    {
        EXPECT_GT(StartPage(hdc), 0);
        Rectangle(hdc, 100, 100, 300, 200);
        EXPECT_GT(EndPage(hdc), 0);
        EXPECT_GT(EndDoc(hdc), 0) << GetLastError();
        return LastJob();
    }
};

// The job owner's key is one for every job of the user and the printer: a job started after
// another, before the other's first page, leaves the other its identifier and credentials.
TEST_F(JobsAtOnce, EachJobKeepsTheIdentifierAndCredentialsItsStartGave)
{
    HDC a = MakeDC(JobOf(L"alice", "0042")), b = MakeDC(JobOf(L"bob", "0077"));
    ASSERT_TRUE(a && b);
    std::string idA = Start(a), idB = Start(b);
    ASSERT_EQ(26u, idA.size());
    ASSERT_EQ(26u, idB.size());
    ASSERT_NE(idA, idB);
    std::string jobA = Finish(a), jobB = Finish(b);
    EXPECT_EQ(idA, QuotedValue(jobA, "@PJL SET DRIVERJOBID=\""));
    EXPECT_EQ("alice", QuotedValue(jobA, "@PJL SET AUTHUSERNAME=\""));
    EXPECT_EQ("0042", QuotedValue(jobA, "@PJL SET DEPARTMENT=\""));
    EXPECT_EQ(idB, QuotedValue(jobB, "@PJL SET DRIVERJOBID=\""));
    EXPECT_EQ("bob", QuotedValue(jobB, "@PJL SET AUTHUSERNAME=\""));
    EXPECT_EQ("0077", QuotedValue(jobB, "@PJL SET DEPARTMENT=\""));
}

// Settings reset before the first page change the page, not whose job it is: the job keeps the
// identifier and the credentials its start gave, as it did when it read them back from the key.
TEST_F(JobsAtOnce, ASettingsResetBeforeTheFirstPageKeepsTheJobStartsValues)
{
    HDC a = MakeDC(JobOf(L"alice", "0042"));
    ASSERT_TRUE(a);
    std::string id = Start(a);
    DRVDEVMODE other = JobOf(L"carol", "0099");
    ASSERT_TRUE(ResetDCW(a, &other.dmPublic));
    std::string job = Finish(a);
    EXPECT_EQ(id, QuotedValue(job, "@PJL SET DRIVERJOBID=\""));
    EXPECT_EQ("alice", QuotedValue(job, "@PJL SET AUTHUSERNAME=\""));
    EXPECT_EQ("0042", QuotedValue(job, "@PJL SET DEPARTMENT=\""));
}

// A held job's ID and password are credentials its start gave too: a reset before the first page
// with other ones leaves the job those its start gave, so that the job can be released with them.
TEST_F(JobsAtOnce, ASettingsResetBeforeTheFirstPageKeepsTheHeldJobsIdAndPassword)
{
    auto Secure = [&](const char *secureId, const char *password) {
        DRVDEVMODE dm = JobOf(L"alice", "0042");
        EXPECT_GT(SetSecurePrint(&dm, printer_, secureId, password), 0);
        return dm;
    };
    const DRVDEVMODE started = Secure("1234", "2468"), other = Secure("5678", "1357");
    HDC a = MakeDC(started);
    ASSERT_TRUE(a);
    Start(a);
    ASSERT_TRUE(ResetDCW(a, &other.dmPublic));
    std::string job = Finish(a);
    EXPECT_EQ("1234", QuotedValue(job, "@PJL SET SECUREID=\""));
    EXPECT_EQ(QuotedValue(job, "@PJL SET SECUREPASSWORD=\""), [&] {
        HDC b = MakeDC(started);
        Start(b);
        return QuotedValue(Finish(b), "@PJL SET SECUREPASSWORD=\"");
    }()) << "the password the job's start gave";
}

// Each step's copy of the job block is the renderer's state when the step reads it, also when it
// is read into the buffer an earlier step gave back; a copy held meanwhile is one of its own. A
// copy given back keeps nothing of the job (it holds the credentials), and a use of it is caught.
TEST_F(JobIdentity, EachStepReadsTheJobBlockAnewAndGivesItBackWiped)
{
    HDC hdc = MakeDC();
    BYTE *block = ReadJobBlock(hdc);
    ASSERT_TRUE(block != nullptr);
    OEMDEV *oem = JobBlockOemDev(block);
    memcpy(oem->szDepartmentName, "4711", 5);
    ASSERT_GT(ExtEscape(hdc, ESC_REPLACE_OEMDEV, OEMDEV_SIZE, (LPCSTR)oem, 0, NULL), 0);
    BYTE *held = ReadJobBlock(hdc);
    ASSERT_TRUE(held != nullptr);
    EXPECT_NE(block, held);
    EXPECT_STREQ("4711", JobBlockOemDev(held)->szDepartmentName);
    FreeJobBlock(held);
    FreeJobBlock(block);

    DWORD tab = 7;
    ASSERT_GT(ExtEscape(hdc, ESC_LAST_TAB, sizeof tab, (LPCSTR)&tab, 0, NULL), 0);
    BYTE *again = ReadJobBlock(hdc);
    ASSERT_TRUE(again != nullptr);
    EXPECT_EQ(7u, JobBlockU32(again, JOB_BLOCK_LAST_TAB));
    EXPECT_STREQ("4711", JobBlockOemDev(again)->szDepartmentName);
    FreeJobBlock(again);
#ifdef TQ_ASAN
    EXPECT_DEATH((void)*(volatile BYTE *)(again + JOB_BLOCK_OEMDEV), "use-after-poison");
#else
    // Kept for the next step, wiped.
    std::vector<BYTE> zero(JOB_BLOCK_SIZE, 0);
    EXPECT_EQ(0, memcmp(again, zero.data(), JOB_BLOCK_SIZE));
#endif
}

}  // namespace
