// The device's tray media and installed options into the sheet's DeviceOption: answers matched to
// the model's lists without regard to case, empty answers as "unknown", the fields the model's
// media-type dialog shows, at most ten trays; the machine-change reset and its question; answers
// read inside their fields and options beyond the record's slots never stored.
#include <string.h>
#include <vector>
#include "device_fixture.h"
#include "device_option_defs.h"
#include "media_type_lists.h"
#include "model_info.h"
#include "option_list.h"

namespace {

const char kNetwork[] = "connection = network\naddress = 10.0.0.9\n";

}  // namespace

// Tray answers of the sample model (Dlg_MediaType 2: no weight; five trays besides the automatic
// one): matched without regard to case, an empty answer gives the "unknown" id, an unknown answer
// keeps the field.
TEST_F(DeviceSheet, TrayMediaFromTheDevice)
{
    Load();
    const MediaTypeLists &m = *g_pMediaTypeLists;
    Scenario(std::string(kNetwork) +
             "tray InTray1 = a3,MediaTypeList_Landscape,THICK1,Weight_91_163,MediaColor_Blue,PrePunched_On\n"
             "tray InTray2 = A4,,,,,\n"
             "tray InTray3 = Letter-Not-Here,Sideways,Cardboard,,Violet,Maybe\n");
    TrayPaperRecord keep = Option().trays[2];
    ASSERT_TRUE(ConnectDevice(Page(), &context, TRUE, FALSE));
    AcquireTrayStatus(nullptr, &context, Work().szDeviceAddress);
    EXPECT_EQ(1u, Count("DDProc_InputTrayStatus \"10.0.0.9\" 5"));
    static const char *const kTrays[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayManual"};
    static const INT32 kIds[] = {257, 258, 259, 260, 4};
    for (int t = 0; t < 5; t++) {
        EXPECT_STREQ(kTrays[t], Option().trays[t].szTrayKeyword);
        EXPECT_EQ(kIds[t], Value(Option().trays[t].nTrayId));
    }
    const TrayPaperRecord &one = Option().trays[0], &two = Option().trays[1], &three = Option().trays[2];
    EXPECT_EQ(MediaId(m.sizes, "A3"), Value(one.PaperSize));
    EXPECT_EQ(2, Value(one.PaperDir));
    EXPECT_EQ(MediaId(m.types, "Thick1"), Value(one.PaperType));
    EXPECT_EQ(Value(g_DefaultDeviceOption.trays[0].PaperWeight), Value(one.PaperWeight));   // not shown by type 2
    EXPECT_EQ(MediaId(m.colours, "MediaColor_Blue"), Value(one.PaperColor));
    EXPECT_EQ(MediaId(m.holes, "PrePunched_On"), Value(one.PaperPrePunched));
    EXPECT_EQ(MediaId(m.sizes, "A4"), Value(two.PaperSize));
    EXPECT_EQ(-1, Value(two.PaperDir));
    EXPECT_EQ(-1, Value(two.PaperType));
    EXPECT_EQ(-1, Value(two.PaperColor));
    EXPECT_EQ(255, Value(two.PaperPrePunched));
    EXPECT_EQ(Value(keep.PaperSize), Value(three.PaperSize));
    EXPECT_EQ(Value(keep.PaperDir), Value(three.PaperDir));
    EXPECT_EQ(Value(keep.PaperType), Value(three.PaperType));
    EXPECT_EQ(Value(keep.PaperColor), Value(three.PaperColor));
    EXPECT_EQ(Value(keep.PaperPrePunched), Value(three.PaperPrePunched));
    // A failed request writes nothing, not even the tray keywords.
    Option() = g_DefaultDeviceOption;
    DeviceOption before = Option();
    Scenario(std::string(kNetwork) + "fail = DDProc_InputTrayStatus\n");
    AcquireTrayStatus(nullptr, &context, Work().szDeviceAddress);
    EXPECT_EQ(0, memcmp(&before, &Option(), sizeof before));
}

// The fields the media-type dialog type shows: weight only with type 1, colour and pre-punched
// not with type 3. A USB device is asked through its status handle.
TEST_F(DeviceSheet, TrayFieldsByMediaTypeDialogOverUsb)
{
    Load();
    Scenario("connection = usb\ntray InTray1 = A4,,,Weight_164_220,MediaColor_Green,PrePunched_On\n");
    AddUsbPrinter(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
    ASSERT_TRUE(ConnectDevice(Page(), &context, TRUE, FALSE));
    const MediaTypeLists &m = *g_pMediaTypeLists;
    const DWORD saved = g_pModelInfo->Dlg_MediaType;
    const TrayPaperRecord &d = g_DefaultDeviceOption.trays[0];
    const struct {
        DWORD type;
        INT32 weight, colour, holes;
    } cases[] = {
        {1, MediaId(m.weights, "Weight_164_220"), MediaId(m.colours, "MediaColor_Green"), MediaId(m.holes, "PrePunched_On")},
        {2, d.PaperWeight, MediaId(m.colours, "MediaColor_Green"), MediaId(m.holes, "PrePunched_On")},
        {3, d.PaperWeight, d.PaperColor, d.PaperPrePunched},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        g_pModelInfo->Dlg_MediaType = c.type;
        Option() = g_DefaultDeviceOption;
        AcquireTrayStatus(nullptr, &context, Work().szDeviceAddress);
        const TrayPaperRecord &t = Option().trays[0];
        EXPECT_EQ(MediaId(m.sizes, "A4"), Value(t.PaperSize));
        EXPECT_EQ(-1, Value(t.PaperType));
        EXPECT_EQ(c.weight, Value(t.PaperWeight));
        EXPECT_EQ(c.colour, Value(t.PaperColor));
        EXPECT_EQ(c.holes, Value(t.PaperPrePunched));
    }
    g_pModelInfo->Dlg_MediaType = saved;
    EXPECT_EQ(3u, Count("DDProc_InputTrayStatus_USB"));
}

// A model with more than ten trays asks the first ten; answers that fill their field are read
// inside it.
TEST_F(DeviceSheet, AtMostTenTraysAnswersInsideTheirFields)
{
    Load();
    std::vector<InTrayEntry> trays(14);
    for (int i = 0; i < 13; i++) {
        trays[i].head.dwSize = sizeof(InTrayEntry);
        wsprintfA(trays[i].head.szKeyword, i == 0 ? "InTrayAuto" : "Tray%d", i);
        trays[i].head.nId = i == 0 ? 7 : 300 + i;
    }
    trays[13].head.dwSize = sizeof(InTrayEntry);
    OptionEntry *saved = g_pModelInfo->InTrayList;
    g_pModelInfo->InTrayList = &trays[0].head;
    // "A4" followed by 30 more characters: the field holds 32 bytes without a terminator.
    Scenario(std::string(kNetwork) + "tray Tray1 = A4" + std::string(30, 'x') + ",,,,,\ntray Tray10 = A3,,,,,\n");
    ASSERT_TRUE(ConnectDevice(Page(), &context, TRUE, FALSE));
    AcquireTrayStatus(nullptr, &context, Work().szDeviceAddress);
    g_pModelInfo->InTrayList = saved;
    EXPECT_EQ(1u, Count("DDProc_InputTrayStatus \"10.0.0.9\" 10"));
    EXPECT_STREQ("Tray10", Option().trays[9].szTrayKeyword);
    EXPECT_EQ(310, Value(Option().trays[9].nTrayId));
    EXPECT_EQ(MediaId(g_pMediaTypeLists->sizes, "A3"), Value(Option().trays[9].PaperSize));
    EXPECT_EQ(Value(g_DefaultDeviceOption.trays[0].PaperSize), Value(Option().trays[0].PaperSize));   // no such keyword
}

// Options: each answer chooses the first value with its keyword (any case); an unknown answer
// keeps the choice; a change tells the sheet; the page is refreshed.
TEST_F(DeviceSheet, OptionChoicesFromTheDevice)
{
    Load();
    const INT32 hdd = OptionIndex("OpHDD"), punch = OptionIndex("OpPunchKit"), fold = OptionIndex("OpMultiFoldUnit");
    ASSERT_TRUE(hdd >= 0 && punch >= 0 && fold >= 0);
    Scenario(std::string(kNetwork) + "option OpMachine = tq-c4535\noption OpHDD = OPHDD_DIS\n"
                                     "option OpPunchKit = OpPunchKit_2_3Holes\noption OpMultiFoldUnit = Unheard_Of\n");
    Option().Option[fold] = 1;
    ASSERT_TRUE(ConnectDevice(Page(), &context, TRUE, FALSE));
    INT32 declined = -1;
    AcquireDeviceOptions(Page(), &context, Work().szDeviceAddress, TRUE, &declined);
    EXPECT_EQ(0, declined);
    EXPECT_EQ((DWORD)ValueIndex("OpHDD", "OpHDD_Dis"), Value(Option().Option[hdd]));
    EXPECT_EQ((DWORD)ValueIndex("OpPunchKit", "OpPunchKit_2_3Holes"), Value(Option().Option[punch]));
    EXPECT_EQ(1u, Value(Option().Option[fold]));
    EXPECT_EQ(1, pageCalls["changed"]);
    EXPECT_EQ(1, pageCalls["refresh"]);
    EXPECT_EQ(1, pageCalls["enable"]);
    // Asked again: nothing changes.
    pageCalls.clear();
    AcquireDeviceOptions(Page(), &context, Work().szDeviceAddress, TRUE, nullptr);
    EXPECT_EQ(0, pageCalls["changed"]);
    EXPECT_EQ(1, pageCalls["refresh"]);
    // A failed request changes nothing and refreshes nothing.
    pageCalls.clear();
    DeviceOption before = Option();
    Scenario(std::string(kNetwork) + "option OpHDD = OpHDD_Ena\nfail = DDProc_OptionRequest\n");
    AcquireDeviceOptions(Page(), &context, Work().szDeviceAddress, TRUE, nullptr);
    EXPECT_EQ(0, memcmp(&before, &Option(), sizeof before));
    EXPECT_EQ(0, pageCalls["refresh"]);
}

// A changed machine: with automatic acquisition the trays, key and choices go back to the built-in
// defaults before the answers are stored; without it the user is asked (No: nothing changes, the
// caller is told), and a non-interactive acquisition keeps the rest.
TEST_F(DeviceSheet, MachineChangeResetsOrAsks)
{
    Load();
    const INT32 machine = OptionIndex("OpMachine"), hdd = OptionIndex("OpHDD"), saddle = OptionIndex("OpSaddleKit");
    ASSERT_TRUE(machine >= 0 && hdd >= 0 && saddle >= 0);
    Scenario(std::string(kNetwork) + "option OpMachine = TQ-C5545\noption OpHDD = OpHDD_Dis\n");
    ASSERT_TRUE(ConnectDevice(Page(), &context, TRUE, FALSE));
    // A record that differs from the defaults in trays, key and a choice the device does not name.
    auto customised = [&](SHORT autoAcquisition) {
        Option() = g_DefaultDeviceOption;
        Option().AutoAcquisition = autoAcquisition;
        Option().trays[0].PaperSize = 1234;
        Option().EncryptionKey = 1;
        Option().nPassphraseLen = 16;
        Option().szPassphrase[0] = 'k';
        Option().Option[saddle] = 1;
    };
    const struct {
        const char *what;
        SHORT autoAcquisition;
        BOOL interactive;
        int answer;                 // 0: not asked
        bool reset, stored;
        INT32 declined;
    } cases[] = {
        {"automatic", 1, FALSE, 0, true, true, 0},
        {"asked, Yes", 0, TRUE, IDYES, true, true, 0},
        {"asked, No", 0, TRUE, IDNO, false, false, 1},
        {"not interactive", 0, FALSE, 0, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        customised(c.autoAcquisition);
        DeviceOption before = Option();
        ScriptedUser user(c.answer ? std::initializer_list<int>{c.answer} : std::initializer_list<int>{});
        INT32 declined = -1;
        AcquireDeviceOptions(Page(), &context, Work().szDeviceAddress, c.interactive, &declined);
        EXPECT_EQ(c.declined, declined);
        if (c.answer) {
            ASSERT_EQ(1u, user.Boxes().size());
            EXPECT_EQ(MessageText(438), user.Boxes()[0].text);
            EXPECT_EQ(MessageText(8), user.Boxes()[0].caption);
            EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), user.Boxes()[0].type);
        }
        if (!c.stored) {
            EXPECT_EQ(0, memcmp(&before, &Option(), sizeof before));
            continue;
        }
        EXPECT_EQ((DWORD)ValueIndex("OpMachine", "TQ-C5545"), Value(Option().Option[machine]));
        EXPECT_EQ((DWORD)ValueIndex("OpHDD", "OpHDD_Dis"), Value(Option().Option[hdd]));
        const DeviceOption &expect = c.reset ? g_DefaultDeviceOption : before;
        EXPECT_EQ(0, memcmp(expect.trays, Option().trays, sizeof expect.trays));
        EXPECT_EQ(Value(expect.EncryptionKey), Value(Option().EncryptionKey));
        EXPECT_EQ(Value(expect.nPassphraseLen), Value(Option().nPassphraseLen));
        EXPECT_EQ(0, memcmp(expect.szPassphrase, Option().szPassphrase, sizeof expect.szPassphrase));
        EXPECT_EQ(Value(expect.Option[saddle]), Value(Option().Option[saddle]));
    }
    // The same machine, or a device that does not name one, resets nothing.
    for (const char *answer : {"tq-c5545", ""}) {
        Scenario(std::string(kNetwork) + "option OpMachine = " + answer + "\n");
        customised(1);
        Option().Option[machine] = ValueIndex("OpMachine", "TQ-C5545");
        AcquireDeviceOptions(Page(), &context, Work().szDeviceAddress, TRUE, nullptr);
        EXPECT_EQ(1234, Value(Option().trays[0].PaperSize)) << answer;
    }
}

// A model with 70 installable options: all are asked, the 64 slots are filled, nothing of the
// record beyond them is written.
TEST_F(DeviceSheet, OptionsBeyondTheSlotsAreNeverStored)
{
    Load();
    NamedOptionEntry values[3] = {};
    for (int v = 0; v < 2; v++) {
        values[v].head.dwSize = sizeof(NamedOptionEntry);
        lstrcpyA(values[v].head.szKeyword, v ? "On" : "Off");
        values[v].head.nId = v;
    }
    std::vector<DeviceOptionDef> defs(71);
    std::string scenario = kNetwork;
    for (int i = 0; i < 71; i++) {
        defs[i].dwSize = sizeof(DeviceOptionDef);
        if (i == 70)
            break;
        wsprintfA(defs[i].szKeyword, "Op%02d", i);
        defs[i].nId = i;
        defs[i].pValues = values;
        scenario += "option Op" + std::to_string(100 + i).substr(1) + " = On\n";
    }
    DeviceOptionDef *saved = g_pDevOptionDefs;
    g_pDevOptionDefs = defs.data();
    Scenario(scenario);
    ASSERT_TRUE(ConnectDevice(Page(), &context, TRUE, FALSE));
    Option() = DeviceOption();
    DeviceOption before = Option();
    AcquireDeviceOptions(Page(), &context, Work().szDeviceAddress, FALSE, nullptr);
    g_pDevOptionDefs = saved;
    EXPECT_EQ(1u, Count("DDProc_OptionRequest \"10.0.0.9\" 70"));
    for (int i = 0; i < DEVICE_OPTION_MAX; i++)
        EXPECT_EQ(1u, Value(Option().Option[i])) << i;
    const size_t after = offsetof(DeviceOption, Option) + sizeof before.Option;
    EXPECT_EQ(0, memcmp((const BYTE *)&before + after, (const BYTE *)&Option() + after, sizeof before - after));
}
