// Enciphered PJL values of a job printed through a printer DC of the real renderer: the password
// the settings keep enciphered with the printer's key reaches the job header enciphered for the
// device, in the form the device deciphers.
#include <gtest/gtest.h>
#include <string.h>
#include <map>
#include <string>
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include "cipher.h"
#include "devmode_check.h"
#include "oemdev_table.h"
#include "private_devmode.h"
#include "renderer_printer.h"
#include "test_support.h"
#include "print_path.h"

namespace {

const LPCWSTR kPrinter = L"Secure Print Office";

class EncipheredValues : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return printerName_; }

    void SetUp() override
    {
        RendererPrinter::SetUp();
        UseDescription(WP(DriverFileW("TQDRLAVD.ZPD")));
    }
    // The user interface's side: the cipher settings of the description and the printer's own
    // key material, with which it keeps passwords in the settings.
    void UseDescription(LPCWSTR path)
    {
        PddFile *file = PddOpen(path);
        ASSERT_NE(nullptr, file);
        LoadEncryptionSettings(file);
        PddClose(file);
        if (printer_)
            ClosePrinter(printer_);
        ASSERT_TRUE(OpenPrinterW((LPWSTR)printerName_, &printer_, nullptr));
        SetUIAesKeyInfo(printer_);
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        RendererPrinter::TearDown();
    }

    // A secure-print job with its id and the password as the user interface stores it.
    DRVDEVMODE SecurePrintDevmode(const char *id, const char *password)
    {
        DRVDEVMODE dm = TemplateDevmode();
        EXPECT_GT(SetSecurePrint(&dm, printer_, id, password), 0);
        return dm;
    }

    std::string PrintOnePage(DRVDEVMODE &dm)
    {
        HDC hdc = CreateDCW(L"WINSPOOL", printerName_, nullptr, &dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (!hdc)
            return std::string();
        DOCINFOW di = {sizeof di, L"Payroll", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        EXPECT_GT(StartPage(hdc), 0);
        Rectangle(hdc, 100, 100, 300, 200);
        EXPECT_GT(EndPage(hdc), 0);
        EXPECT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        return LastJob();
    }

    HANDLE printer_ = nullptr;
    LPCWSTR printerName_ = kPrinter;
};

// The password the device reads from the hexadecimal AES form, enciphered for the default
// machine (key 1, model 0); its length in *length (-1 when it does not decipher).
std::string DeviceReads(const std::string &hex, INT32 *length)
{
    char bytes[64] = {};
    for (size_t i = 0; i < 16 && 2 * i + 1 < hex.size(); i++)
        bytes[i] = (char)std::stoi(hex.substr(2 * i, 2), nullptr, 16);
    *length = AesDecipherText(bytes, 16, sizeof bytes, nullptr, 1, 0);
    return *length > 0 ? std::string(bytes, (size_t)*length) : std::string();
}

TEST_F(EncipheredValues, SecurePrintPasswordReachesTheHeaderEncipheredForTheDevice)
{
    DRVDEVMODE dm = SecurePrintDevmode("4711", "2468");
    std::string job = PrintOnePage(dm);
    ASSERT_FALSE(job.empty());
    EXPECT_NE(std::string::npos, job.find("@PJL SET SECUREID=\"4711\"\r\n"));
    // AES: 16 cipher bytes as 32 upper-case hexadecimal digits.
    std::string hex = QuotedValue(job, "@PJL SET SECUREPASSWORD=\"");
    ASSERT_EQ(32u, hex.size()) << hex;
    EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF")) << hex;
    EXPECT_EQ(std::string::npos, job.find("2468"));

    INT32 length = 0;
    EXPECT_EQ("2468", DeviceReads(hex, &length));
}

// The device deciphers the password as the user typed it, its leading zeros included; a
// password the secure-print rule refuses (4 to 8 digits) makes no job, and the user is told
// which field and why.
TEST_F(EncipheredValues, APasswordIsEncipheredAsTypedOrRefused)
{
    DRVDEVMODE dm = SecurePrintDevmode("4711", "0070");
    std::string job = PrintOnePage(dm);
    std::string hex = QuotedValue(job, "@PJL SET SECUREPASSWORD=\"");
    ASSERT_EQ(32u, hex.size()) << hex;
    INT32 length = 0;
    EXPECT_EQ("0070", DeviceReads(hex, &length));

    for (const char *refused : {"a\"b'c", "123", "123456789"}) {
        SCOPED_TRACE(refused);
        DRVDEVMODE bad = SecurePrintDevmode("4711", refused);
        PlatResetMessageBoxes();
        const int ok = IDOK;
        PlatScriptMessageBoxes(&ok, 1);
        EXPECT_TRUE(CreateDCW(L"WINSPOOL", printerName_, nullptr, &bad.dmPublic) == nullptr);
        PlatMessageBoxCall box = {};
        ASSERT_EQ(1u, PlatGetMessageBoxCalls(&box, 1));
        EXPECT_NE(std::string::npos, U8(box.text).find("szSecretPrintPass")) << U8(box.text);
    }
    PlatResetMessageBoxes();
}

// The printer's key material made by the user-interface library, loaded by name as the
// configuration library loads it when it sets a printer up: a password kept with it is printed
// as the template's cipher of its clear text.
TEST_F(EncipheredValues, PasswordKeptWithTheUserInterfaceLibrarysKey)
{
    // Full access, as the configuration library opens the printer for it.
    PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)printerName_, &h, &admin));
    // No material before: the library makes it.
    DWORD gone = DeletePrinterDataW(h, (LPWSTR)L"InitDataBackup");
    EXPECT_TRUE(gone == ERROR_SUCCESS || gone == ERROR_FILE_NOT_FOUND) << gone;
    HMODULE ui = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
    auto setKeyInfo = ui ? (void (*)(HANDLE))GetProcAddress(ui, "SetUIAesKeyInfo") : nullptr;
    EXPECT_NE(nullptr, setKeyInfo);
    if (setKeyInfo)
        setKeyInfo(h);
    if (ui)
        FreeLibrary(ui);
    ClosePrinter(h);
    DWORD type = 0, size = 0;
    BYTE material[KEY_MATERIAL_SIZE];
    ASSERT_EQ((DWORD)ERROR_SUCCESS,
              GetPrinterDataW(printer_, (LPWSTR)L"InitDataBackup", &type, material, sizeof material, &size));
    EXPECT_EQ((DWORD)KEY_MATERIAL_SIZE, size);

    DRVDEVMODE dm = SecurePrintDevmode("4711", "1357");
    std::string job = PrintOnePage(dm);
    std::string hex = QuotedValue(job, "@PJL SET SECUREPASSWORD=\"");
    ASSERT_EQ(32u, hex.size()) << hex;
    INT32 length = 0;
    EXPECT_EQ("1357", DeviceReads(hex, &length));
}

// The print-data passphrase the Configure page keeps in the printer's device record, punctuation
// included, is the job's key text as it was typed or read from the device: the values of the
// header decipher with it.
TEST_F(EncipheredValues, KeptPassphraseIsTheJobsKeyText)
{
    PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)printerName_, &h, &admin));
    for (const std::string passphrase : {"dev-pass_77", "a.b-c_d.e-f_g.h-i_j."}) {
        SCOPED_TRACE(passphrase);
        PrivateDevMode priv;
        ResetPrivateDevMode(&priv);
        char stored[sizeof priv.devOption.szPassphrase + 8] = {};
        lstrcpynA(stored, passphrase.c_str(), sizeof stored);
        INT32 n = EncipherPassword(h, stored, sizeof priv.devOption.szPassphrase);
        ASSERT_GT(n, 0);
        memcpy(priv.devOption.szPassphrase, stored, sizeof priv.devOption.szPassphrase);
        priv.devOption.nPassphraseLen = (SHORT)n;
        priv.devOption.EncryptionKey = 1;
        ASSERT_EQ(0, WritePrivateDevModeData(h, (const BYTE *)&priv));

        DRVDEVMODE dm = SecurePrintDevmode("4711", "2468");
        std::string hex = QuotedValue(PrintOnePage(dm), "@PJL SET SECUREPASSWORD=\"");
        ASSERT_EQ(32u, hex.size()) << hex;
        char bytes[64] = {};
        for (size_t i = 0; i < 16; i++)
            bytes[i] = (char)std::stoi(hex.substr(2 * i, 2), nullptr, 16);
        BYTE key[21] = {};
        memcpy(key, passphrase.data(), passphrase.size() < 20 ? passphrase.size() : 20);
        ASSERT_EQ(4, AesDecipherText(bytes, 16, sizeof bytes, key, 0, 0));
        EXPECT_EQ("2468", std::string(bytes, 4));
    }
    ClosePrinter(h);
}

// A model whose device deciphers DES: the 72 cipher bytes go into the line whole, whatever
// bytes they are (quotes, line breaks and zero bytes included).
TEST_F(EncipheredValues, DesPasswordIsWrittenAsItsWhole72Bytes)
{
    std::string dir = CopyDriverDir("des-driver");
    ASSERT_FALSE(dir.empty());
    std::vector<BYTE> description = ReadAll(dir + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(SetKeyValue(description, "MachineEncryption", "DES"));
    ASSERT_TRUE(SetKeyValue(description, "Encryption", "DES"));
    WriteAll(dir + "/TQDRLAVD.ZPD", description);
    printerName_ = L"DES Office";
    ASSERT_TRUE(AddPrinterFor(printerName_, dir));
    WCHAR path[MAX_PATH * 2];
    PlatToWindowsPath((dir + "/TQDRLAVD.ZPD").c_str(), path, ARRAYSIZE(path));
    UseDescription(path);
    // The printer's machine: TQ-C3525, whose values the device deciphers with key 1, model 0.
    PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)printerName_, &h, &admin));
    PrivateDevMode priv;
    ResetPrivateDevMode(&priv);
    priv.devOption.Option[0] = 0;
    ASSERT_EQ(0, WritePrivateDevModeData(h, (const BYTE *)&priv));
    DRVDEVMODE stored = SecurePrintDevmode("1", "2468");
    PRINTER_INFO_8W info = {&stored.dmPublic};
    ASSERT_TRUE(SetPrinterW(h, 8, (LPBYTE)&info, 0)) << GetLastError();
    ClosePrinter(h);

    // A password whose DES form holds a byte that a text line could not carry.
    std::string password, expected;
    for (int i = 1000; i < 10000 && expected.empty(); i++) {
        char form[80] = {};
        std::string candidate = std::to_string(i);
        lstrcpynA(form, candidate.c_str(), sizeof form);
        ASSERT_EQ(72, DesEncipherPassword(form, 72, 1, 0));
        std::string bytes(form, 72);
        if (bytes.find_first_of(std::string("\"\r\n\0", 4)) != std::string::npos)
            password = candidate, expected = bytes;
    }
    ASSERT_FALSE(expected.empty());
    DRVDEVMODE dm = SecurePrintDevmode("4711", password.c_str());
    std::string job = PrintOnePage(dm);
    const std::string prefix = "@PJL SET SECUREPASSWORD=\"";
    size_t at = job.find(prefix);
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(expected + "\"\r\n", job.substr(at + prefix.size(), 75));
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

// The print command's routines keep passwords with the cipher of the description they print
// with, read once for its jobs: jobs of two descriptions in one process, one after the other and
// back, each carry the password line that the print command writes for its description alone.
TEST(EncipheredValuesOfTwoDescriptions, EachJobTakesItsOwnDescriptionsCipher)
{
    std::string des = CopyDriverDir("des-command");
    ASSERT_FALSE(des.empty());
    std::vector<BYTE> description = ReadAll(des + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(SetKeyValue(description, "MachineEncryption", "DES"));
    ASSERT_TRUE(SetKeyValue(description, "Encryption", "DES"));
    ASSERT_TRUE(WriteAll(des + "/TQDRLAVD.ZPD", description));
    ASSERT_TRUE(RelistDriverDir(des));
    const std::vector<std::pair<std::string, std::string>> secure = {
        {"nOutputMethod", "3"}, {"szSecretPrintID", "4711"}, {"szSecretPrintPass", "2468"}};
    // The line up to its end; "" without one.
    auto passwordLine = [](const std::string &job) {
        size_t at = job.find("@PJL SET SECUREPASSWORD=");
        return at == std::string::npos ? std::string() : job.substr(at, job.find("\"\r\n", at + 26) + 3 - at);
    };
    std::map<std::string, std::string> alone;
    for (const std::string &dir : {std::string(TQ_DRIVER_DIR), des}) {
        PrintRun run = RunDrvprint("--driver-dir " + dir + " --set nOutputMethod=3 --set szSecretPrintID=4711 "
                                   "--set szSecretPrintPass=2468");
        ASSERT_EQ(0, run.status) << run.said;
        alone[dir] = passwordLine(run.job);
    }
    ASSERT_NE(alone[TQ_DRIVER_DIR], alone[des]);
    for (const std::string &dir : {std::string(TQ_DRIVER_DIR), des, std::string(TQ_DRIVER_DIR)}) {
        PrintRun run = PrintRawRecord(dir, secure, {});
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ(alone[dir], passwordLine(run.job)) << dir;
    }
    std::string cmd = "rm -rf '" + des + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

}  // namespace
