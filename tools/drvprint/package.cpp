// The driver package's file list and the check of the driver directory against it.
#include "package.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include "crypto_sha256.h"

namespace {

// A list is a few lines a file: far below this, or damaged.
const size_t kListMax = 64 * 1024;
const char kListLine[] = "List ";

const char *const kRoles[] = {"DriverFile", "ConfigFile", "DataFile", "DependentFile", "OutsideFile"};

std::string Hex(const BYTE digest[SHA256_DIGEST_SIZE])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < SHA256_DIGEST_SIZE; i++) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

bool IsDigest(const std::string &s)
{
    return s.size() == 2 * SHA256_DIGEST_SIZE && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A plain file name: no folder, nothing the shell or the spooler would read as more.
bool IsFileName(const std::string &s)
{
    if (s.empty() || s.size() > 64 || s == "." || s == "..")
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-'))
            return false;
    return true;
}

bool IsRole(const std::string &s)
{
    for (const char *r : kRoles)
        if (s == r)
            return true;
    return false;
}

// One file's line: "ROLE NAME SIZE SHA256".
bool ParseLine(const std::string &line, PackageFile *f)
{
    char role[32], name[80], digest[80];
    unsigned long long size;
    char end;
    if (sscanf(line.c_str(), "%31s %79s %llu %79s%c", role, name, &size, digest, &end) != 4)
        return false;
    f->role = role;
    f->name = name;
    f->size = size;
    f->sha256 = digest;
    // Written back, the fields must give the line: one blank between them, no sign or padding.
    return IsRole(f->role) && IsFileName(f->name) && IsDigest(f->sha256) &&
           line == f->role + " " + f->name + " " + std::to_string(size) + " " + f->sha256;
}

bool ReadText(const std::string &path, std::string *text)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[4096];
    size_t n;
    text->clear();
    while ((n = fread(buf, 1, sizeof buf, f)) > 0 && text->size() <= kListMax)
        text->append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// The files of the text, when the list is whole.
bool ParseList(const std::string &text, Package *package)
{
    // The last line holds the SHA-256 of every byte before it.
    if (text.size() > kListMax || text.empty() || text.back() != '\n')
        return false;
    size_t last = text.rfind('\n', text.size() - 2);
    last = last == std::string::npos ? 0 : last + 1;
    std::string self = text.substr(last, text.size() - 1 - last);
    if (self.compare(0, sizeof kListLine - 1, kListLine) != 0)
        return false;
    BYTE digest[SHA256_DIGEST_SIZE];
    Sha256Context ctx;
    Sha256Init(&ctx);
    Sha256Update(&ctx, (const BYTE *)text.data(), last);
    Sha256Final(&ctx, digest);
    if (self.substr(sizeof kListLine - 1) != Hex(digest))
        return false;
    for (size_t at = 0; at < last;) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        PackageFile f;
        if (!ParseLine(line, &f))
            return false;
        for (const PackageFile &other : package->files)
            if (strcasecmp(other.name.c_str(), f.name.c_str()) == 0)
                return false;
        std::string *single = f.role == "DriverFile" ? &package->driverFile
                              : f.role == "ConfigFile" ? &package->configFile
                              : f.role == "DataFile"   ? &package->dataFile
                                                       : nullptr;
        if (single && !single->empty())
            return false;
        if (single)
            *single = f.name;
        package->files.push_back(f);
    }
    return !package->driverFile.empty() && !package->configFile.empty();
}

std::string Quoted(const std::string &dir, const std::vector<std::string> &names)
{
    std::string s;
    for (const std::string &n : names)
        s += (s.empty() ? "'" : ", '") + dir + "/" + n + "'";
    return s;
}

}  // namespace

std::string FileSha256(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return "";
    Sha256Context ctx;
    Sha256Init(&ctx);
    std::vector<BYTE> buf(1 << 16);
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
        Sha256Update(&ctx, buf.data(), n);
    bool ok = !ferror(f);
    fclose(f);
    BYTE digest[SHA256_DIGEST_SIZE];
    Sha256Final(&ctx, digest);
    return ok ? Hex(digest) : "";
}

bool ReadPackage(const std::string &dir, Package *package, std::string *error)
{
    const std::string path = dir + "/" PACKAGE_LIST_NAME;
    *package = Package();
    std::string text;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = "the driver's file list '" + path + "' is missing: the driver directory holds no whole installation "
                 "(reinstall the driver)";
        return false;
    }
    if (!S_ISREG(st.st_mode) || !ReadText(path, &text) || !ParseList(text, package)) {
        *error = "the driver's file list '" + path + "' is damaged: reinstall the driver";
        return false;
    }
    return true;
}

bool CheckPackage(const std::string &dir, const Package &package, std::string *error)
{
    // Sizes first: a cut or missing file is told without reading every file.
    std::vector<std::string> missing, differ;
    for (const PackageFile &f : package.files) {
        struct stat st;
        std::string path = dir + "/" + f.name;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            missing.push_back(f.name);
        else if ((unsigned long long)st.st_size != f.size)
            differ.push_back(f.name);
    }
    if (missing.empty() && differ.empty())
        for (const PackageFile &f : package.files)
            if (FileSha256(dir + "/" + f.name) != f.sha256)
                differ.push_back(f.name);
    if (!missing.empty()) {
        bool one = missing.size() == 1;
        *error = std::string(one ? "the driver file " : "the driver files ") + Quoted(dir, missing) +
                 (one ? " is" : " are") + " missing: reinstall the driver";
        return false;
    }
    if (!differ.empty()) {
        bool one = differ.size() == 1;
        *error = std::string(one ? "the driver file " : "the driver files ") + Quoted(dir, differ) +
                 (one ? " is" : " are") + " damaged (not as in the driver's file list " PACKAGE_LIST_NAME
                 "): reinstall the driver";
        return false;
    }
    return true;
}
