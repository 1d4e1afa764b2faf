// The Overlay page's rules without windows: the device's stamp states read through the simulated
// device's web service, the check of the chosen form file as the page opens, the overlay switches
// of a remote queue, the watermark records and Default's restore, and the header/footer items.
#include <gtest/gtest.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "devlib_fixture.h"
#include "form_list.h"
#include "overlay_forms.h"
#include "device_header_footer.h"
#include "option_tables.h"
#include "overlay_page_rules.h"
#include "printer_user_key.h"
#include "test_support.h"
#include "ui_core_state.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

const WCHAR kPrinter[] = L"Overlay Rules Printer";
const WCHAR kDriver[] = L"Overlay Rules Driver";

// ---- the device's stamp states

// A sheet of a printer whose device the user typed by address, as the page hands it over.
class StampStates : public DeviceLibrary {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        DeviceLibrary::SetUp();
        std::u16string dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = kPrinter;
        setup.driverName = kDriver;
        setup.driverDirectory = WP(dir);
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        ASSERT_TRUE(PlatAddPrinter(&setup));
        PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &printer_, &all));
        // The session binds the web-service library beside the module that asks.
        anchor_ = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
        ASSERT_NE(nullptr, anchor_);
        g_hModule = anchor_;
        host_.reset(new UiCoreState());
        block_.reset(new DevModeWorkBlock());
        host_->hPrinter = printer_;
        host_->pWorkBlock = block_.get();
        context_.pHost = host_.get();
        DeviceOption &options = block_->priv.devOption;
        options.DestCustomize = 2;
        lstrcpynW(options.IPAddress, L"10.1.2.3", 63);
        memset(&g_DeviceStateFlags, 0xFF, sizeof g_DeviceStateFlags);
    }
    void TearDown() override
    {
        g_hModule = NULL;
        if (anchor_)
            FreeLibrary(anchor_);
        if (printer_)
            ClosePrinter(printer_);
        DeviceLibrary::TearDown();
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    void Device(const std::string &lines) { Scenario(("connection = network\naddress = 10.1.2.3\nws-flag = 1\n" + lines).c_str()); }
    BOOL Acquire() { return AcquireDeviceStampStates(NULL, &context_); }

    HANDLE printer_ = NULL;
    HMODULE anchor_ = NULL;
    std::unique_ptr<UiCoreState> host_;
    std::unique_ptr<DevModeWorkBlock> block_;
    PageContext context_ = {};
};

bool Flags(INT32 copy, INT32 hf, INT32 page, INT32 date)
{
    const DeviceStateFlags &f = g_DeviceStateFlags;
    return f.bCopyProtect == copy && f.bHeaderFooter == hf && f.bPageNumber == page && f.bDateTime == date;
}

// Each flag reads its own field; "On" must end there, the numbers must be exactly 1.
TEST_F(StampStates, EachFlagFromItsField)
{
    const struct {
        const char *lines;
        INT32 copy, hf, page, date;
    } cases[] = {
        {"ws-permanent 4 1088 = On\n", 1, 0, 0, 0},
        {"ws-permanent 4 1652 = On\n", 0, 1, 0, 0},
        {"ws-permanent 4 624 = u8:1\n", 0, 0, 1, 0},
        {"ws-permanent 4 348 = u8:1\n", 0, 0, 0, 1},
        {"ws-permanent 4 1088 = Only\nws-permanent 4 1652 = Off\n", 0, 0, 0, 0},
        {"ws-permanent 4 624 = u8:2\nws-permanent 4 348 = u8:0\n", 0, 0, 0, 0},
        {"ws-permanent 4 1088 = On\nws-permanent 4 1652 = On\nws-permanent 4 624 = u8:1\n"
         "ws-permanent 4 348 = u8:1\n",
         1, 1, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        Device(c.lines);
        EXPECT_TRUE(Acquire());
        EXPECT_TRUE(Flags(c.copy, c.hf, c.page, c.date));
    }
}

// No device behind the address: all four flags and the fetch's state cleared.
TEST_F(StampStates, UnreachableDeviceClearsAllFour)
{
    Device("answers = 0\n");
    g_DeviceHeaderFooter.bFetched = 1;
    g_DeviceHeaderFooter.bNoEntries = 1;
    EXPECT_FALSE(Acquire());
    EXPECT_TRUE(Flags(0, 0, 0, 0));
    EXPECT_EQ(0, g_DeviceHeaderFooter.bFetched);
    EXPECT_EQ(0, g_DeviceHeaderFooter.bNoEntries);
}

// A device that refuses the stamp-list record: the flags cleared, the result a failure.
TEST_F(StampStates, RefusedRecordClearsTheFlags)
{
    Device("ws-permanent 4 1088 = On\nws-result WSAPIGetDevicePermanentSetting = 5\n");
    EXPECT_FALSE(Acquire());
    EXPECT_TRUE(Flags(0, 0, 0, 0));
}

// ---- the chosen form file at the page's opening

// The user's printer key with form files "Form1".. and the list the sheet loads from it.
class ChosenForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        dir_ = MakeTempDir("ovlcheck");
        ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, kPrinter, kDriver, NULL, TRUE, &key_));
    }
    void TearDown() override
    {
        OvlFreeFormFileList(list_);
        if (key_)
            RegCloseKey(key_);
        PlatRegistryReset();
    }
    // A valid form file (a version 2 header), its Windows path.
    std::u16string FormFile(const char *name)
    {
        std::vector<BYTE> bytes(FORM_HEADER_V2_SIZE + 16, 0);
        OvlFormHeader header = {};
        memcpy(header.achMagic, FORM_MAGIC, 4);
        header.wVersion = 2;
        header.wHeaderSize = FORM_HEADER_V2_SIZE;
        memcpy(bytes.data(), &header, sizeof header);
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(WriteAll(path, bytes));
        return WinPath(path);
    }
    void SetValue(int n, DWORD type, const void *data, DWORD cb)
    {
        std::u16string name = W("Form" + std::to_string(n));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_, WP(name), 0, type, (const BYTE *)data, cb));
        DWORD count = (DWORD)n;
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_, L"FormCount", 0, REG_DWORD, (const BYTE *)&count, sizeof count));
    }
    void SetPath(int n, const std::u16string &path)
    {
        SetValue(n, REG_SZ, path.c_str(), (DWORD)((path.size() + 1) * sizeof(WCHAR)));
    }
    // The list as a sheet opening loads it (files that are gone drop out), then the page's check.
    BOOL OpenPage(OEMDEV *oem)
    {
        OvlFreeFormFileList(list_);
        list_ = OvlLoadFormFileList(kPrinter, kDriver);
        EXPECT_NE(nullptr, list_);
        return OvlCheckChosenFormFile(oem, list_, kPrinter, kDriver);
    }

    std::string dir_;
    HKEY key_ = NULL;
    OvlFormFileList *list_ = NULL;
};

// Position 0 with the first form's file deleted: nothing changes while another form remains; with
// none left the overlay goes off with no form chosen.
TEST_F(ChosenForm, FirstFileDeleted)
{
    SetPath(1, WinPath(dir_ + "/gone.zfo"));
    std::u16string kept = FormFile("kept.zfo");
    SetPath(2, kept);
    OEMDEV oem = {};
    oem.bOverlay = 1;
    oem.nFormListPos = 0;
    EXPECT_FALSE(OpenPage(&oem));
    EXPECT_EQ(1, oem.bOverlay);
    EXPECT_EQ(0, oem.nFormListPos);

    DeleteFileW(WP(kept));
    EXPECT_TRUE(OpenPage(&oem));
    EXPECT_EQ(0, oem.bOverlay);
    EXPECT_EQ(-1, oem.nFormListPos);
}

// A stored value that is no terminated text path of a form file counts as gone: a binary value,
// a text without a terminator, a file that is no form file. Only the good one keeps its place.
TEST_F(ChosenForm, BadValuesCountAsGone)
{
    list_ = (OvlFormFileList *)LocalAlloc(LPTR, sizeof *list_);
    ASSERT_NE(nullptr, list_);
    std::u16string good = FormFile("good.zfo");
    for (int i = 0; i < 4; i++)
        ASSERT_NE(nullptr, OvlAddFormFile(WP(good), list_));
    SetValue(1, REG_BINARY, good.c_str(), (DWORD)((good.size() + 1) * sizeof(WCHAR)));
    std::u16string filled = good;
    filled.resize(1040 / sizeof(WCHAR), u'x');
    SetValue(2, REG_SZ, filled.c_str(), (DWORD)(filled.size() * sizeof(WCHAR)));
    std::string junk = dir_ + "/junk.zfo";
    ASSERT_TRUE(WriteAll(junk, std::vector<BYTE>(300, 'j')));
    SetPath(3, WinPath(junk));
    SetPath(4, good);
    for (SHORT position : {(SHORT)0, (SHORT)1, (SHORT)2, (SHORT)3}) {
        SCOPED_TRACE(position);
        OEMDEV oem = {};
        oem.bOverlay = 1;
        oem.nFormListPos = position;
        EXPECT_EQ(position == 1 || position == 2, OvlCheckChosenFormFile(&oem, list_, kPrinter, kDriver));
        EXPECT_EQ(position == 3 ? 3 : 0, oem.nFormListPos);
        EXPECT_EQ(1, oem.bOverlay);
    }
}

// ---- the overlay switches of a queue

TEST(OverlayQueue, RemoteEmfSpoolAndNT6)
{
    // remote, NT 6, EMF spool, watermark, per-page text -> create allowed, overlay allowed
    const struct {
        OverlayQueueState queue;
        BOOL create, use;
    } cases[] = {
        {{FALSE, FALSE, TRUE, TRUE, TRUE}, TRUE, TRUE},     // a local queue allows everything
        {{TRUE, FALSE, FALSE, FALSE, FALSE}, TRUE, TRUE},
        {{TRUE, FALSE, TRUE, FALSE, FALSE}, FALSE, FALSE},  // OS 5.1: both refused
        {{TRUE, TRUE, TRUE, FALSE, FALSE}, TRUE, FALSE},    // OS 10.0: create stays
        {{TRUE, TRUE, FALSE, TRUE, FALSE}, TRUE, FALSE},    // OS 10.0: the watermark refuses the overlay
        {{TRUE, TRUE, FALSE, FALSE, TRUE}, TRUE, FALSE},
        {{TRUE, FALSE, FALSE, TRUE, TRUE}, TRUE, TRUE},     // before NT 6 the watermark does not
        {{TRUE, TRUE, FALSE, FALSE, FALSE}, TRUE, TRUE},
    };
    for (size_t i = 0; i < ARRAYSIZE(cases); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].create, OverlayCreateAllowed(&cases[i].queue));
        EXPECT_EQ(cases[i].use, OverlayUseAllowed(&cases[i].queue));
    }
}

// ---- watermarks

// The records are packed: their texts are copied, never pointed at.
WMInfo Record(const char *key, const char16_t *title)
{
    WMInfo wm = {};
    memcpy(wm.szKey, key, strlen(key));
    std::u16string text(title);
    memcpy(wm.szWmkTitle, text.c_str(), text.size() * sizeof(char16_t));
    memcpy(wm.szWmkStr, text.c_str(), text.size() * sizeof(char16_t));
    return wm;
}

std::string Text(const void *field, size_t bytes)
{
    std::vector<WCHAR> copy(bytes / sizeof(WCHAR) + 1, 0);
    memcpy(copy.data(), field, bytes);
    return U8(copy.data());
}
#define TEXT_OF(field) Text(field, sizeof field)

// Without administrator access only a printer-wide entry beyond the built-ins is closed.
TEST(Watermarks, EditAllowed)
{
    const DWORD builtins = CountBuiltinWatermarks();
    EXPECT_EQ(6u, builtins);
    EXPECT_TRUE(WatermarkEditAllowed(FALSE, 5, builtins, TRUE));
    EXPECT_FALSE(WatermarkEditAllowed(FALSE, 6, builtins, TRUE));
    EXPECT_TRUE(WatermarkEditAllowed(FALSE, 6, builtins, FALSE));
    EXPECT_TRUE(WatermarkEditAllowed(TRUE, 9, builtins, TRUE));
}

// Default puts an edited built-in printer-wide record back and renames its entry; the user's
// records and printer-wide records of other keys stay. The lookup follows the entry's list.
TEST(Watermarks, DefaultRestoresEditedBuiltins)
{
    const WMInfo &builtin = g_BuiltinWatermarks[1];
    WMInfo pub[2] = {Record(builtin.szKey, u"Edited"), Record("OWN_1", u"Own")};
    pub[0].wSize = (WORD)(builtin.wSize + 10);
    WMInfo user[1] = {Record(builtin.szKey, u"Mine")};
    WMOrder order[3];
    WmMakeOrderEntry(&order[0], &pub[0], TRUE);
    WmMakeOrderEntry(&order[1], &user[0], FALSE);
    WmMakeOrderEntry(&order[2], &pub[1], TRUE);

    WMInfo found = {};
    ASSERT_TRUE(FindOrderRecord(&order[1], 2, pub, 1, user, &found));
    EXPECT_EQ("Mine", TEXT_OF(found.szWmkTitle));
    ASSERT_TRUE(FindOrderRecord(&order[0], 2, pub, 1, user, &found));
    EXPECT_EQ("Edited", TEXT_OF(found.szWmkTitle));
    EXPECT_FALSE(FindOrderRecord(&order[0], 0, NULL, 1, user, &found));

    EXPECT_EQ(2u, RestoreBuiltinWatermarks(order, 3, pub, 2));
    EXPECT_EQ(0, memcmp(&pub[0], &builtin, sizeof builtin));
    EXPECT_EQ(TEXT_OF(builtin.szWmkTitle), TEXT_OF(order[0].szName));
    EXPECT_EQ("Own", TEXT_OF(pub[1].szWmkTitle));
    EXPECT_EQ("Mine", TEXT_OF(user[0].szWmkTitle));
    EXPECT_EQ("Mine", TEXT_OF(order[1].szName));
}

// ---- item texts

TEST(ItemTexts, DeviceHeaderFooterEntries)
{
    BYTE entry[OPTION_ENTRY_SERVER] = {};
    std::u16string longName(60, u'n');
    SetOptionEntryName(entry, OPTION_ENTRY_SERVER, WP(longName));
    WCHAR text[80];
    StampItemText(entry, text, ARRAYSIZE(text));
    EXPECT_EQ(std::string(STAMP_ITEM_NAME_CHARS, 'n'), U8(text));
    entry[OPTION_ENTRY_SERVER - 1] = 1;
    SetOptionEntryName(entry, OPTION_ENTRY_SERVER, L"Floor 3");
    StampItemText(entry, text, ARRAYSIZE(text));
    EXPECT_EQ("*Floor 3", U8(text));

}

}  // namespace
