// The printer's colour profiles as the profile management dialog asks for them: the web service's
// file information (kind 8) sorted into the three lists, the device library's answer, locations
// the model does not list, texts that fill their fields, and a device that does not answer.
#include <plat/spooler.h>
#include <string.h>
#include <string>
#include <vector>
#include "device_fixture.h"
#include "profile_device.h"
#include "variant_driver.h"

namespace {

// "sRGB モニター" in the ANSI code page (932), as the device sends its names.
const char kMonitorCp932[] = "sRGB \x83\x82\x83\x6a\x83\x5e\x81\x5b";

const char kWebDevice[] =
    "connection = network\n"
    "address = 10.0.0.9\n"
    "ws-flag = 1\n";

// A scenario line putting `text` into field `offset` of file-information entry `entry`.
std::string FileField(int entry, int offset, const std::string &text)
{
    return "ws-file 8 " + std::to_string(4 + entry * 268 + offset) + " = " + text + "\n";
}

std::string FileEntry(int entry, const char *state, const char *name, const char *file, const char *storage,
                      const char *cls, const char *space)
{
    return FileField(entry, 4, state) + FileField(entry, 36, name) + FileField(entry, 100, file) +
           FileField(entry, 164, storage) + FileField(entry, 196, cls) + FileField(entry, 228, space);
}

std::string Row(const PrnResidentProfile &row)
{
    WCHAR file[PROFILE_NAME_CHARS + 1] = {}, name[PROFILE_NAME_CHARS + 1] = {};
    memcpy(file, row.szDownloadName, sizeof row.szDownloadName);
    memcpy(name, row.szProfileName, sizeof row.szProfileName);
    return U8(file) + "|" + U8(name) + "|" + std::to_string(row.dwSrcType) + "|" +
           std::to_string(row.dwDeviceValue);
}

std::string Rows(const ProfileDeviceLists &lists, int kind)
{
    std::string out;
    for (DWORD i = 0; i < lists.cRows[kind]; i++)
        out += (i ? ", " : "") + Row(lists.pRows[kind][i]);
    return out;
}

INT32 LocationId(const char *keyword)
{
    BOOL found = FALSE;
    INT32 id = FindProfileLocationId(keyword, &found);
    return found ? id : -1;
}

}  // namespace

class DeviceProfiles : public DeviceSheet {
protected:
    // The sheet's device is the address typed for the printer.
    void Load(const std::string &from = std::string())
    {
        DeviceSheet::Load(from);
        Option().DestCustomize = 2;
        lstrcpynW(Option().IPAddress, L"10.0.0.9", ARRAYSIZE(Option().IPAddress));
    }
    void TearDown() override
    {
        FreeDeviceProfileLists(&lists);
        DeviceSheet::TearDown();
    }
    ProfileDeviceLists lists = {};
};

// The sample model's locations and the storage names the web service uses.
TEST_F(DeviceProfiles, LocationsAndStorageNames)
{
    Load();
    EXPECT_EQ(3u, ProfileLocationCount());
    EXPECT_EQ(1, LocationId("Prof_HDD"));
    EXPECT_EQ(2, LocationId("Prof_Flash"));
    EXPECT_EQ(3, LocationId("Prof_Memory"));
    EXPECT_EQ(-1, LocationId("prof_hdd"));   // keywords compare exactly
    WCHAR name[49];
    EXPECT_TRUE(GetProfileLocationName(2, name, 49));
    EXPECT_EQ("フラッシュメモリー", U8(name));
    EXPECT_FALSE(GetProfileLocationName(9, name, 49));
    EXPECT_EQ("", U8(name));
    const struct {
        const char *storage, *keyword;
    } kMap[] = {{"DownloadHdd", "Prof_HDD"}, {"DownloadFlashRom", "Prof_Flash"}, {"DownloadRam", "Prof_Memory"},
                {"downloadhdd", ""}, {"DownloadHddX", ""}, {"", ""}};
    for (const auto &row : kMap)
        EXPECT_STREQ(row.keyword, MapProfileStorageName(row.storage)) << row.storage;
}

// Profiles in use of a scanner or monitor in RGB are RGB sources; a printer's CMYK profile is
// offered for both simulation and destination; everything else, and profiles in a storage the
// model has no location for, stay out.
TEST_F(DeviceProfiles, WebServiceAnswerSortedIntoTheLists)
{
    Load();
    Scenario(std::string(kWebDevice) + "ws-file 8 0 = u16:6\n" +
             FileEntry(0, "On", "Japan Color", "jc2011.icc", "DownloadHdd", "Prtr", "CMYK") +
             FileEntry(1, "On", "Scanner", "scan.icc", "DownloadFlashRom", "Scnr", "RGB") +
             FileEntry(2, "Off", "Monitor off", "off.icc", "DownloadRam", "Mntr", "RGB") +
             FileEntry(3, "On", "Printer RGB", "prgb.icc", "DownloadRam", "Prtr", "RGB") +
             FileEntry(4, "On", "Elsewhere", "usb.icc", "DownloadUsb", "Mntr", "RGB") +
             FileEntry(5, "On", kMonitorCp932, "srgb.icc", "DownloadRam", "Mntr", "RGB"));
    ASSERT_TRUE(RequestDeviceProfiles(NULL, &context, &lists)) << Log();
    EXPECT_EQ("scan.icc|Scanner|2|0, srgb.icc|sRGB モニター|3|0", Rows(lists, PROFILE_RGB_SOURCE));
    EXPECT_EQ("jc2011.icc|Japan Color|1|0", Rows(lists, PROFILE_SIMULATION));
    EXPECT_EQ("jc2011.icc|Japan Color|1|0", Rows(lists, PROFILE_DESTINATION));
    EXPECT_EQ(1u, Count("WSAPIGetFileInfo 8 count=20"));
    EXPECT_EQ(0u, Count("MIB_ProfileRequest"));
}

// The answer's own texts: a name that fills its field is read up to the next field and no
// further; a count above 20 reads the 20 entries there are.
TEST_F(DeviceProfiles, FileInfoTextsReadWithinTheirFields)
{
    std::vector<BYTE> bytes(sizeof(ProfileFileInfo));
    ProfileFileInfo *info = (ProfileFileInfo *)bytes.data();
    info->wCount = 25;
    for (int i = 0; i < PROFILE_FILE_INFO_ENTRIES; i++) {
        ProfileFileInfoEntry &e = info->entries[i];
        strcpy(e.szState, "On");
        strcpy(e.szDeviceClass, "Prtr");
        strcpy(e.szColorSpace, "CMYK");
        strcpy(e.szStorage, "DownloadRam");
        snprintf(e.szFileName, sizeof e.szFileName, "p%d.icc", i);
    }
    memset(info->entries[0].szProfileName, 'N', sizeof info->entries[0].szProfileName);
    memset(info->entries[0].szStorage, 'S', sizeof info->entries[0].szStorage);   // no terminator: no location
    DeviceProfileInfo *answer = ConvertProfileFileInfo(info);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(0u, answer->dwRgbCount);
    EXPECT_EQ(20u, answer->dwSimCount);
    EXPECT_EQ(20u, answer->dwDestCount);
    const DeviceProfileEntry *sim = (const DeviceProfileEntry *)(UINT_PTR)answer->pSim;
    EXPECT_EQ(std::string(64, 'N'), sim[0].szProfileName);
    EXPECT_STREQ("p0.icc", sim[0].szFileName);
    EXPECT_STREQ("", sim[0].szLocation);
    EXPECT_STREQ("Prof_Memory", sim[1].szLocation);
    EXPECT_STREQ("p19.icc", sim[19].szFileName);
    LocalFree(answer);

    // An answer of nothing converts to empty lists.
    memset(bytes.data(), 0, bytes.size());
    answer = ConvertProfileFileInfo(info);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(0u, answer->dwRgbCount + answer->dwSimCount + answer->dwDestCount);
    LocalFree(answer);
}

// A model without the web-service link asks the device library for the printer's address; entries
// whose location the model does not list are left out, names are cut to 40 characters, the
// device's value is kept, and the answer is given back.
TEST_F(DeviceProfiles, DeviceLibraryAnswer)
{
    std::string copy = CopyDriverDir("profiles");
    ASSERT_FALSE(copy.empty());
    std::vector<BYTE> zpd = ReadAll(copy + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(SetKeyValue(zpd, "ColorProfileSource", "Device"));
    ASSERT_TRUE(WriteAll(copy + "/TQDRLAVD.ZPD", zpd));
    Load(copy);
    // The device library is asked for the address of the printer's port.
    static const WCHAR kAddress[] = L"10.0.0.9";
    ASSERT_TRUE(PlatSetXcvAnswer(L"IP_10.0.0.9", L"IPAddress", kAddress, sizeof kAddress, ERROR_SUCCESS));
    std::string longName(50, 'x');
    Scenario("connection = network\naddress = 10.0.0.9\n"
             "profile sim = Proof,proof.icc,Prof_Flash,7\n"
             "profile sim = Lost,lost.icc,Prof_Tape,8\n"
             "profile dest = " + longName + "," + longName + ".icc,Prof_HDD,9\n");
    ASSERT_TRUE(RequestDeviceProfiles(NULL, &context, &lists)) << Log();
    EXPECT_EQ("", Rows(lists, PROFILE_RGB_SOURCE));
    EXPECT_EQ("proof.icc|Proof|2|7", Rows(lists, PROFILE_SIMULATION));
    EXPECT_EQ(std::string(40, 'x') + "|" + std::string(40, 'x') + "|1|9", Rows(lists, PROFILE_DESTINATION));
    EXPECT_EQ(1u, Count("MIB_ProfileRequest \"10.0.0.9\""));
    EXPECT_EQ(1u, Count("MIB_FreeProfileInfo"));
    EXPECT_EQ(0u, Count("WSAPIGetFileInfo"));
}

// No answer (an unknown model, a failed login or request) leaves the lists as they were; a failed
// file-information request gives empty lists.
TEST_F(DeviceProfiles, NoAnswerLeavesTheLists)
{
    Load();
    Scenario(std::string(kWebDevice) + FileEntry(0, "On", "Japan Color", "jc.icc", "DownloadHdd", "Prtr", "CMYK") +
             "ws-file 8 0 = u16:1\n");
    ASSERT_TRUE(RequestDeviceProfiles(NULL, &context, &lists)) << Log();
    ASSERT_EQ(1u, lists.cRows[PROFILE_SIMULATION]);
    Scenario(std::string(kWebDevice) + "ws-result WSAPIAccessInit = 1\n");
    EXPECT_FALSE(RequestDeviceProfiles(NULL, &context, &lists));
    EXPECT_EQ(1u, lists.cRows[PROFILE_SIMULATION]);
    Scenario(std::string(kWebDevice) + "ws-result WSAPIGetFileInfo = 1\n");
    EXPECT_TRUE(RequestDeviceProfiles(NULL, &context, &lists));
    EXPECT_EQ(0u, lists.cRows[PROFILE_SIMULATION] + lists.cRows[PROFILE_DESTINATION]);
}

// Rows are the same profile by file name without regard to case and by location.
TEST(ProfileRows, SameProfile)
{
    PrnResidentProfile a = {}, b = {};
    lstrcpynW(a.szDownloadName, L"Proof.ICC", 41);
    lstrcpynW(b.szDownloadName, L"proof.icc", 41);
    a.dwSrcType = b.dwSrcType = 2;
    EXPECT_TRUE(IsSameProfile(&a, &b));
    b.dwSrcType = 3;
    EXPECT_FALSE(IsSameProfile(&a, &b));
    EXPECT_FALSE(ProfileRowsHold(&b, 1, &a));
    EXPECT_TRUE(ProfileRowsHold(&a, 1, &a));
}
