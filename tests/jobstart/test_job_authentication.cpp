// Print-time authentication and the print-data passphrase at job start, with the real
// user-interface library and the simulated device; the user answers through the stand-in's
// message boxes and a played authentication pop-up in place of the library's dialog.
#include "job_start_fixture.h"
#include "message_table.h"
#include "model_info.h"
#include "oemdev_table.h"
#include "variant_driver.h"

namespace {

const char kDevice[] =
    "connection = network\n"
    "address = 10.1.2.3\n"
    "ws-auth-type = Device\n"
    "ws-user alice = s3cret\n";

// One answer of the played pop-up: its result and the password the user typed (null: none).
struct PopupTurn {
    INT answer;
    const char *password;
};
std::vector<PopupTurn> g_turns;
// Both the index of the next turn and the count of turns played, so a test that sets new turns
// must also set this back to 0.
size_t g_popups;

// Answers as the library's dialog would: 1 confirms and 2 cancels. A typed password is written to
// the caller's OEMDEV through the record; a turn without one leaves the settings as they were.
INT WINAPI PlayedPopup(AuthPopupRecord *record)
{
    // A pop-up beyond the scripted turns cancels, which ends a retry loop. It is not counted in
    // g_popups.
    if (g_popups >= g_turns.size())
        return 2;
    const PopupTurn &turn = g_turns[g_popups++];
    if (turn.password) {
        char stored[sizeof record->pOemDev->szAuthUserPass] = {};
        lstrcpynA(stored, turn.password, sizeof stored);
        // Enciphers in place and returns the enciphered length. That length is what goes into
        // nAuthUserPassLen, not the length of the typed text.
        INT32 n = EncipherPassword(*record->phPrinter, stored, sizeof stored);
        memcpy(record->pOemDev->szAuthUserPass, stored, sizeof stored);
        record->pOemDev->nAuthUserPassLen = (SHORT)n;
        // What else the user typed: a text the renderer's copy shows when it arrived.
        memcpy(record->pOemDev->szTreeDomainName, "typed", 6);
    }
    return turn.answer;
}

// The device's print-data encryption setting as the played fetch answers it.
const char *g_keyType = "UserDefined";
std::string g_passphrase;
int g_fetches;
bool g_withOwner;

// Fills the 64-byte answer as two halves of 32 bytes: the key type as a terminated string, then
// the passphrase, cut at 32 bytes and without a terminator when it fills its half.
BOOL WINAPI PlayedEncryption(HWND owner, HANDLE, LPCSTR address, DeviceOption *, OEMDEV *, INT32 *got, BYTE *answer)
{
    g_fetches++;
    // Set when a window was passed or when the address is missing or another one. Each fetch
    // overwrites it, so it has to be checked after each step.
    g_withOwner = owner != NULL || !address || strcmp(address, "10.1.2.3") != 0;
    memset(answer, 0, 64);
    lstrcpynA((LPSTR)answer, g_keyType, 32);
    memcpy(answer + 32, g_passphrase.data(), g_passphrase.size() < 32 ? g_passphrase.size() : 32);
    *got = 1;
    return TRUE;
}

// Looks a message up by number in the library's own table, so the tests need no copy of the texts.
// A row without text is passed over, and an unknown number gives an empty text.
LPCWSTR AuthMessage(INT32 number)
{
    for (const AuthMessageEntry &row : g_AuthMessageTable)
        if (row.messageNumber == number && row.text)
            return row.text;
    return L"";
}

class JobAuthentication : public JobStartTest {
protected:
    void SetUp() override
    {
        JobStartTest::SetUp();
        ui_ = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
        ASSERT_NE(nullptr, ui_);
        // The played functions are plain callbacks and keep their state in globals, which would
        // otherwise carry over from one test to the next.
        g_turns.clear();
        g_popups = 0;
        g_fetches = 0;
        g_withOwner = false;
    }
    void TearDown() override
    {
        // The handle is still null when SetUp failed to load the library, since TearDown runs in
        // that case too.
        if (ui_)
            FreeLibrary(ui_);
        JobStartTest::TearDown();
    }
    // The job's settings with alice's credentials, her password as the settings keep it.
    OEMDEV AliceSettings(const char *password)
    {
        OEMDEV oem;
        OemDevFillTemplate(&oem);
        oem.byUserType = 1;
        WCHAR user[81] = L"alice";
        memcpy(oem.szAuthUserName, user, sizeof user);
        char stored[sizeof oem.szAuthUserPass] = {};
        lstrcpynA(stored, password, sizeof stored);
        oem.nAuthUserPassLen = (SHORT)EncipherPassword(printer_, stored, sizeof stored);
        memcpy(oem.szAuthUserPass, stored, sizeof stored);
        return oem;
    }
    DeviceOption Options(const char *auth, const char *track, SHORT verify, SHORT popup)
    {
        DeviceOption o;
        ResetDeviceOption(&o);
        EXPECT_TRUE(SetDevOptionValue(&o, g_pDevOptionDefs, "DevUserAuthentication", auth));
        EXPECT_TRUE(SetDevOptionValue(&o, g_pDevOptionDefs, "DevAccountTrack", track));
        o.VerifyAuthentic = verify;
        o.PopupAuthenticDlg = popup;
        // Together with IPAddress this selects a typed address, the same pair that StoreOptions
        // sets for typedAddress.
        o.DestCustomize = 2;
        WCHAR address[ARRAYSIZE(o.IPAddress)] = L"10.1.2.3";
        memcpy(o.IPAddress, address, sizeof address);
        return o;
    }

    HMODULE ui_ = nullptr;
};

// One row of the decision table: the model, the options and the stored password go in; the result,
// the number of pop-ups, the box and whether the device was contacted come out.
struct AuthCase {
    const char *name;
    bool modelOn;
    const char *auth, *track;
    SHORT verify, popup;
    const char *storedPassword;
    std::vector<PopupTurn> turns;
    std::vector<int> boxAnswers;
    INT expected;
    size_t popups;
    UINT boxType;          // of the one box shown; 0 when none is
    bool deviceAsked;
};

TEST_F(JobAuthentication, ModelOptionsPopupAndDeviceDecide)
{
    // In "refused, retried, verified" the first pop-up types nothing, so "wrong" goes to the
    // device and is refused. IDYES to the box opens the second pop-up, which types s3cret, and the
    // device accepts it: two pop-ups, one box, AUTH_GO.
    const AuthCase cases[] = {
        {"model without authentication", false, "DevUserAuthentic_Engin", "DevAccountTrack_Ena", 1, 1, "s3cret", {}, {},
         AUTH_GO, 0, 0, false},
        {"device options off", true, "DevUserAuthentic_Dis", "DevAccountTrack_Dis", 1, 1, "s3cret", {}, {}, AUTH_GO, 0, 0,
         false},
        {"stored credentials verified", true, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 0, "s3cret", {}, {},
         AUTH_GO, 0, 0, true},
        {"stored credentials refused", true, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 0, "wrong", {}, {IDOK},
         AUTH_CANCEL, 0, MB_OK | MB_ICONINFORMATION, true},
        {"pop-up confirmed, no check", true, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 0, 1, "wrong", {{1, nullptr}},
         {}, AUTH_GO, 1, 0, false},
        {"pop-up cancelled", true, "DevUserAuthentic_Dis", "DevAccountTrack_Ena", 0, 1, "s3cret", {{2, nullptr}}, {},
         AUTH_CANCEL, 1, 0, false},
        {"refused, retried, verified", true, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 1, "wrong",
         {{1, nullptr}, {1, "s3cret"}}, {IDYES}, AUTH_GO, 2, MB_YESNO | MB_ICONINFORMATION, true},
        {"refused, not retried", true, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 1, "wrong", {{1, nullptr}},
         {IDNO}, AUTH_CANCEL, 1, MB_YESNO | MB_ICONINFORMATION, true},
    };
    for (const AuthCase &c : cases) {
        SCOPED_TRACE(c.name);
        reset_();
        Scenario(kDevice);
        // Taken after the scenario is set, so that only what the authentication itself adds to the
        // log counts as asking the device.
        std::string before = DeviceLog();
        PlatResetMessageBoxes();
        PlatScriptMessageBoxes(c.boxAnswers.data(), (DWORD)c.boxAnswers.size());
        ASSERT_TRUE(PlatSetExportStandIn(L"TQDRLAVU.DLL", "Popup_UserAuthenticDlg", (FARPROC)PlayedPopup));
        g_turns = c.turns;
        g_popups = 0;
        // A copy, because clearing the two fields in g_pModelInfo would switch authentication off
        // for the later cases as well.
        ModelInfo model = *g_pModelInfo;
        if (!c.modelOn)
            model.UserAuthentication2 = model.AccountTrackSetting = 0;
        DeviceOption options = Options(c.auth, c.track, c.verify, c.popup);
        OEMDEV oem = AliceSettings(c.storedPassword);

        EXPECT_EQ(c.expected, RunPrintAuthentication(&model, &options, g_pDevOptionDefs, ui_, printer_, &oem));
        EXPECT_EQ(c.popups, g_popups);
        // Nothing pending means that each scripted answer was used, so an expected box that never
        // came up fails here.
        EXPECT_EQ(0u, PlatPendingMessageBoxAnswers());
        // Room for two, although one at most is expected, so that a surplus box shows in the
        // count.
        PlatMessageBoxCall boxes[2];
        DWORD shown = PlatGetMessageBoxCalls(boxes, 2);
        ASSERT_EQ(c.boxType ? 1u : 0u, shown);
        if (shown) {
            EXPECT_EQ(c.boxType, boxes[0].type);
            EXPECT_EQ(U8(AuthMessage(8)), U8(boxes[0].caption));
            // The text is message 427, a newline and a second message: 350 where a retry is
            // offered with Yes and No, 442 where the pop-up is off and the box has only OK.
            std::string expected = U8(AuthMessage(427)) + "\n" + U8(AuthMessage(c.boxType == MB_YESNO + MB_ICONINFORMATION ? 350 : 442));
            EXPECT_EQ(expected, U8(boxes[0].text));
        }
        EXPECT_EQ(c.deviceAsked, DeviceLog().size() > before.size()) << DeviceLog();
    }
}

// Without the pop-up the library cannot ask the user: the job is cancelled.
TEST_F(JobAuthentication, AMissingPopupCancels)
{
    Scenario(kDevice);
    DeviceOption options = Options("DevUserAuthentic_Engin", "DevAccountTrack_Dis", 0, 1);
    OEMDEV oem = AliceSettings("s3cret");
    EXPECT_EQ(AUTH_CANCEL, RunPrintAuthentication(g_pModelInfo, &options, g_pDevOptionDefs, ui_, printer_, &oem));
}

// On the job's DC: what the user typed replaces the renderer's settings; a cancel leaves them.
TEST_F(JobAuthentication, TheStepHandsTheRendererTheUsersAnswer)
{
    Scenario(kDevice);
    StoredOptions stored;
    stored.userAuth = "DevUserAuthentic_Engin";
    stored.popup = 1;
    StoreOptions(stored);
    ASSERT_TRUE(PlatSetExportStandIn(L"TQDRLAVU.DLL", "Popup_UserAuthenticDlg", (FARPROC)PlayedPopup));
    HDC hdc = MakeDC();
    // The non-null password also makes PlayedPopup write the mark into szTreeDomainName that is
    // looked for in the renderer's state.
    g_turns = {{1, "typed"}};
    EXPECT_EQ(AUTH_GO, AcquireAndAuthenticate(printer_, hdc));
    EXPECT_STREQ("typed", Pdev(State(hdc)).dmBlock.dm.oem.szTreeDomainName);

    // A second DC, because the first one already holds the mark.
    HDC other = MakeDC();
    g_turns = {{2, "typed"}};
    // Without this the script would count as used up: PlayedPopup would return 2 before writing
    // the mark, and the check below would pass without proving that a cancel discards typed
    // values.
    g_popups = 0;
    EXPECT_EQ(AUTH_CANCEL, AcquireAndAuthenticate(printer_, other));
    EXPECT_STRNE("typed", Pdev(State(other)).dmBlock.dm.oem.szTreeDomainName);
}

// The expected key is not simply the key type: UserDefined gives 1, except with cipher None and an
// empty passphrase, where nothing is stored and it stays 0.
struct PassphraseCase {
    const char *cipher;      // the description's "Encryption"
    const char *keyType;
    const char *passphrase;
    short encryptionKey;
    const char *deciphered;  // null: nothing stored
};

TEST_F(JobAuthentication, PassphraseKeptByTheDescriptionsCipher)
{
    StoredOptions stored;
    stored.autoAcquire = 1;
    stored.typedAddress = L"10.1.2.3";
    StoreOptions(stored);
    ASSERT_TRUE(PlatSetExportStandIn(L"TQDRLAVU.DLL", "WSAPI_GetEncryption", (FARPROC)PlayedEncryption));
    std::vector<BYTE> zpd;
    {
        std::u16string path = DriverFileW("TQDRLAVD.ZPD");
        char linux[1024];
        ASSERT_TRUE(PlatToLinuxPath(WP(path), linux, sizeof linux));
        zpd = ReadAll(linux);
        ASSERT_FALSE(zpd.empty());
    }
    // The passphrase of 21 letters, a to u, fits the 32 bytes of the answer, so the cut to 20
    // letters, a to t, happens in the step and not in the played fetch.
    const PassphraseCase cases[] = {
        {"AES", "UserDefined", "abcdefghijklmnopqrstu", 1, "abcdefghijklmnopqrst"},
        {"AES", "FactoryDefault", "factory", 0, "factory"},
        {"DES", "UserDefined", "abcdefghijklmnopqrstu", 1, "abcdefghijklmnopqrst"},
        {"DES", "UserDefined", "", 1, ""},
        {"None", "UserDefined", "plain", 1, "plain"},
        {"None", "UserDefined", "", 0, nullptr},
    };
    for (const PassphraseCase &c : cases) {
        SCOPED_TRACE(std::string(c.cipher) + " " + c.keyType + " '" + c.passphrase + "'");
        // Each case changes its own copy of the description, so no cipher carries over from the
        // case before.
        std::vector<BYTE> variant = zpd;
        ASSERT_TRUE(SetKeyValue(variant, "Encryption", c.cipher));
        std::string file = spoolDir_ + "/variant.zpd";
        ASSERT_TRUE(WriteAll(file, variant));
        PddFile *pdd = PddOpen(WP(WinPath(file)));
        ASSERT_NE(nullptr, pdd);
        // The step below gets only the printer and the DC, so the cipher has to be loaded
        // beforehand.
        LoadEncryptionSettings(pdd);
        PddClose(pdd);
        g_keyType = c.keyType;
        g_passphrase = c.passphrase;

        // A new DC for each case, so that a passphrase of an earlier one cannot be taken for this
        // one's, above all where nothing should be stored.
        HDC hdc = MakeDC();
        EXPECT_EQ(1, SendPrintDataPassphrase(printer_, hdc));
        EXPECT_FALSE(g_withOwner);   // no window, the typed address
        std::vector<BYTE> state = State(hdc);
        const DeviceOption &o = Pdev(state).dmBlock.priv.devOption;
        EXPECT_EQ(c.encryptionKey, o.EncryptionKey);
        // A length of 0 means no passphrase at all. An empty one under DES is different: it has a
        // stored length and deciphers to an empty text.
        if (!c.deciphered) {
            EXPECT_EQ(0, o.nPassphraseLen);
            continue;
        }
        ASSERT_GT(o.nPassphraseLen, 0);
        // The DES length is the same 72 bytes for the 20 letters and for the empty passphrase.
        if (strcmp(c.cipher, "DES") == 0) {
            EXPECT_EQ(72, o.nPassphraseLen);
        }
        char text[PASSPHRASE_BUFFER_BYTES] = {};
        memcpy(text, o.szPassphrase, sizeof o.szPassphrase);
        INT32 n = DecipherPassword(printer_, text, o.nPassphraseLen, sizeof text);
        EXPECT_EQ(std::string(c.deciphered), std::string(text, n > 0 ? (size_t)n : 0));
    }
    // One fetch for each of the six cases. A step that skipped its fetch would leave g_withOwner
    // false and go unnoticed there.
    EXPECT_EQ(6, g_fetches);
}

}  // namespace
