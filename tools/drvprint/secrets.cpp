// The passwords of the job's settings record: enciphered with the printer's cipher as the
// driver keeps them, and checked to decipher before they go into a job.
#include "secrets.h"

#include <sys/stat.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <plat/platform.h>
#include "cipher.h"
#include "crypto_wipe.h"
#include "devmode_check.h"
#include "entered_text.h"
#include "settings.h"

namespace {

struct SecretField {
    const char *key;
    const char *what;   // for the user
    size_t offset, size, lengthOffset;
    const char *lengthKey;
};

#define SECRET(field, lengthField, what) \
    {#field, what, offsetof(OEMDEV, field), sizeof(((OEMDEV *)0)->field), offsetof(OEMDEV, lengthField), #lengthField}
const SecretField kSecrets[] = {
    SECRET(szSecretPrintPass, nSecretPrintPassLen, "secure-print password"),
    SECRET(szAuthUserPass, nAuthUserPassLen, "user password"),
    SECRET(szDepartmentPass, nDepartmentPassLen, "department password"),
    SECRET(szExpensePass, nExpensePassLen, "expense-code password"),
};
#undef SECRET

// Room for the longest enciphered form of any field, and a terminator.
const int kScratch = 128;

const SecretField *FindSecret(const std::string &key)
{
    for (const SecretField &s : kSecrets)
        if (!lstrcmpiA(s.key, key.c_str()))
            return &s;
    return nullptr;
}

OEMDEV *Record(const std::vector<BYTE> &dm)
{
    return FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
}

SHORT StoredLength(const OEMDEV *oem, const SecretField &s)
{
    SHORT n;
    memcpy(&n, (const BYTE *)oem + s.lengthOffset, sizeof n);
    return n;
}

// Whether the stored form deciphers. A form that deciphers to nothing is sound only when it is
// the cipher of the empty password: a wrong key or a damaged form gives nothing too.
bool Deciphers(HANDLE hPrinter, const OEMDEV *oem, const SecretField &s)
{
    SHORT length = StoredLength(oem, s);
    if (length == 0)
        return true;
    if (length < 0 || (size_t)length > s.size)
        return false;
    char text[kScratch] = {};
    memcpy(text, (const BYTE *)oem + s.offset, s.size);
    INT32 n = DecipherPassword(hPrinter, text, length, (INT32)s.size);
    CryptoWipe(text, sizeof text);
    if (n > 0)
        return true;
    char empty[kScratch] = {};
    INT32 e = EncipherPassword(hPrinter, empty, (INT32)s.size);
    return e == length && memcmp(empty, (const BYTE *)oem + s.offset, (size_t)length) == 0;
}

// The process's cipher settings: which description they were read from (its file's identity
// and times), whether it could be read, and the settings' read count just after. Written only
// with the lock held alone.
struct DescriptionId {
    dev_t dev;
    ino_t ino;
    off_t size;
    time_t mtime;
    long mtimeNs;
    time_t ctime;
    long ctimeNs;
    bool operator==(const DescriptionId &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && mtimeNs == o.mtimeNs &&
               ctime == o.ctime && ctimeNs == o.ctimeNs;
    }
};
std::shared_mutex g_cipherLock;
bool g_cipherRead = false, g_cipherLoaded = false;
DescriptionId g_cipherOf;
LONG g_cipherReads;

// Whether the settings in force are those of the description `id`.
bool CipherIsOf(const DescriptionId &id)
{
    return g_cipherRead && g_cipherOf == id && g_cipherReads == CipherSettingsReads();
}

bool ReadCipher(const std::string &driverDir)
{
    char dir[PATH_MAX];
    WCHAR path[MAX_PATH * 2];
    if (!realpath(driverDir.c_str(), dir) ||
        !PlatToWindowsPath((std::string(dir) + "/TQDRLAVD.ZPD").c_str(), path, ARRAYSIZE(path)))
        return false;
    PddFile *file = PddOpen(path);
    if (!file)
        return false;
    LoadEncryptionSettings(file);
    PddClose(file);
    return true;
}

}  // namespace

CipherInUse::CipherInUse(const std::string &driverDir)
{
    struct stat st;
    if (stat((driverDir + "/TQDRLAVD.ZPD").c_str(), &st) != 0)
        return;
    const DescriptionId id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                              st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    for (;;) {
        std::shared_lock<std::shared_mutex> shared(g_cipherLock);
        if (CipherIsOf(id)) {
            loaded_ = g_cipherLoaded;
            lock_ = std::move(shared);
            return;
        }
        shared.unlock();
        std::unique_lock<std::shared_mutex> only(g_cipherLock);
        if (!CipherIsOf(id)) {
            g_cipherLoaded = ReadCipher(driverDir);
            g_cipherOf = id;
            g_cipherReads = CipherSettingsReads();
            g_cipherRead = true;
        }
    }
}

bool IsSecretField(const std::string &key) { return FindSecret(key) != nullptr; }

std::string PasswordOfLength(const std::string &key)
{
    for (const SecretField &s : kSecrets)
        if (!lstrcmpiA(s.lengthKey, key.c_str()))
            return s.key;
    return std::string();
}

bool SetSecret(const DriverModel &model, HANDLE hPrinter, std::vector<BYTE> &dm, const std::string &key,
               const std::string &value, std::string *error)
{
    const SecretField *s = FindSecret(key);
    OEMDEV *oem = Record(dm);
    if (!s || !oem) {
        *error = "the printer's DEVMODE has no settings record for '" + key + "'";
        return false;
    }
    if (value.empty()) {
        // No password: nothing kept.
        memset((BYTE *)oem + s->offset, 0, s->size);
        memset((BYTE *)oem + s->lengthOffset, 0, sizeof(SHORT));
        UpdateOEMDevChecksum(oem);
        return true;
    }
    // As the driver takes a password: in the ANSI code page, every character kept.
    std::vector<WCHAR> wide(value.size() + 1, 0);
    char text[kScratch] = {};
    BOOL lost = FALSE;
    int w = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.c_str(), -1, wide.data(), (int)wide.size());
    auto refuse = [&](const std::string &why) {
        CryptoWipe(wide.data(), wide.size() * sizeof(WCHAR));
        CryptoWipe(text, sizeof text);
        *error = "--set " + std::string(s->key) + ": " + why;
        return false;
    };
    if (w <= 0)
        return refuse("not UTF-8 text");
    // No password field takes a line break or another control character.
    for (int i = 0; i < w && wide[i]; i++)
        if (IsControlCharacter(wide[i]))
            return refuse("the " + std::string(s->what) + " has a line break or another control character");
    // A password too long for its field is told the input rule its dialog holds it to, whatever
    // its length.
    auto tooLong = [&] {
        std::string rule = TextRuleRefusal(model, nullptr, s->key, wide.data());
        return refuse(rule.empty() ? "the " + std::string(s->what) + " is longer than the field holds" : rule);
    };
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), -1, NULL, 0, NULL, &lost);
    if (n <= 0 || lost)
        return refuse("the " + std::string(s->what) + " has characters the driver cannot keep");
    if ((size_t)n > s->size || n > kScratch)
        return tooLong();
    n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), -1, text, kScratch, NULL, &lost);
    INT32 cipher = n > 0 && !lost ? EncipherPassword(hPrinter, text, kScratch) : 0;
    if (cipher <= 0 || (size_t)cipher > s->size)
        return tooLong();
    memset((BYTE *)oem + s->offset, 0, s->size);
    memcpy((BYTE *)oem + s->offset, text, (size_t)cipher);
    SHORT length = (SHORT)cipher;
    memcpy((BYTE *)oem + s->lengthOffset, &length, sizeof length);
    UpdateOEMDevChecksum(oem);
    CryptoWipe(wide.data(), wide.size() * sizeof(WCHAR));
    CryptoWipe(text, sizeof text);
    return true;
}

bool CheckSecrets(HANDLE hPrinter, const std::vector<BYTE> &dm, std::string *error)
{
    const OEMDEV *oem = Record(dm);
    if (!oem)
        return true;
    for (const SecretField &s : kSecrets)
        if (!Deciphers(hPrinter, oem, s)) {
            *error = "the stored " + std::string(s.what) + " (" + s.key +
                     ") cannot be deciphered with this printer's key; give it again with --set " + s.key + "=...";
            return false;
        }
    return true;
}
