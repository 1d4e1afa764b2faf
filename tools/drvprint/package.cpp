// The driver package's file list and the check of the driver directory against it.
#include "package.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <strings.h>
#include <algorithm>
#include <atomic>
#include <thread>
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

#ifdef _WIN32
#define S_ISSOCK(mode) 0   // no sockets among a Windows directory's entries
#endif

// What a file that is not a regular one is.
const char *Kind(mode_t mode)
{
    return S_ISDIR(mode) ? "a directory" : S_ISFIFO(mode) ? "a FIFO" : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
           : S_ISSOCK(mode) ? "a socket" : "not a file";
}

}  // namespace

namespace {

// The files found whole before, kept in the user's cache: a file whose device, inode, size,
// modification and change times are those it had when its bytes matched the list is taken to have
// the same bytes, and is not read again. A write changes the change time, which no one can set
// back; a write through a shared mapping into a page written before the check does not, until the
// page is written to again after it reaches the disk. DRVPRINT_NO_CACHE turns the cache off.
struct CheckedFile {
    unsigned long long dev, ino, size;
    long long mtime, mtimeNs, ctime, ctimeNs;
    std::string sha256;
    bool operator==(const CheckedFile &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && mtimeNs == o.mtimeNs &&
               ctime == o.ctime && ctimeNs == o.ctimeNs && sha256 == o.sha256;
    }
};

// How old a file's last change must be before it is kept as checked: a write in the same tick
// of the file system's clock as the check would leave its times as they were.
const long long kSettledSeconds = 2;
const size_t kCheckedMax = 256;

#ifdef _WIN32
// The Windows build checks a driver directory in its tests only, and its change time is no such
// mark: there every file is read at every check.
long long ChangeTime(const struct stat &st) { return st.st_ctime; }

CheckedFile Checked(const struct stat &st, const std::string &sha256)
{
    return {(unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (unsigned long long)st.st_size,
            (long long)st.st_mtime, 0, (long long)st.st_ctime, 0, sha256};
}

std::string CheckedListPath() { return std::string(); }
#else
long long ChangeTime(const struct stat &st) { return st.st_ctim.tv_sec; }

CheckedFile Checked(const struct stat &st, const std::string &sha256)
{
    return {(unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (unsigned long long)st.st_size,
            (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec,
            (long long)st.st_ctim.tv_nsec, sha256};
}

std::string CheckedListPath()
{
    const char *off = getenv("DRVPRINT_NO_CACHE");
    if (off && *off)
        return std::string();
    const char *cache = getenv("XDG_CACHE_HOME"), *home = getenv("HOME");
    if (cache && *cache == '/')
        return std::string(cache) + "/drvprint/checked-files";
    return home && *home == '/' ? std::string(home) + "/.cache/drvprint/checked-files" : std::string();
}
#endif

std::vector<CheckedFile> ReadChecked(const std::string &path)
{
    std::vector<CheckedFile> list;
    FILE *f = path.empty() ? nullptr : fopen(path.c_str(), "r");
    if (!f)
        return list;
    char digest[80];
    CheckedFile c;
    while (list.size() < kCheckedMax &&
           fscanf(f, "%llu %llu %llu %lld %lld %lld %lld %79s", &c.dev, &c.ino, &c.size, &c.mtime, &c.mtimeNs,
                  &c.ctime, &c.ctimeNs, digest) == 8) {
        c.sha256 = digest;
        list.push_back(c);
    }
    fclose(f);
    return list;
}

// Writes the list anew (beside it, then renamed): the files just found whole first, then the
// others it held, up to its length. What cannot be written is left unwritten: the next check
// reads the files again.
void WriteChecked(const std::string &path, std::vector<CheckedFile> list)
{
#ifdef _WIN32
    (void)path;
    (void)list;
#else
    if (path.empty())
        return;
    std::string dir = path.substr(0, path.rfind('/'));
    mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        return;
    }
    if (list.size() > kCheckedMax)
        list.resize(kCheckedMax);
    for (const CheckedFile &c : list)
        fprintf(f, "%llu %llu %llu %lld %lld %lld %lld %s\n", c.dev, c.ino, c.size, c.mtime, c.mtimeNs, c.ctime,
                c.ctimeNs, c.sha256.c_str());
    bool ok = fflush(f) == 0 && !ferror(f);
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0)
        unlink(temp.c_str());
#endif
}

}  // namespace

// Every listed file's digest, the files hashed side by side (the largest first, so that no
// thread is left with one at the end): a print checks some 20 MB of libraries, a tenth of its
// time when hashed one after another.
// Files marked in `known` are not read: their digest is the list's.
static std::vector<std::string> Sha256s(const std::string &dir, const std::vector<PackageFile> &files,
                                        const std::vector<bool> &known)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < files.size(); i++)
        if (!known[i])
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return files[a].size > files[b].size; });
    std::vector<std::string> digests(files.size());
    for (size_t i = 0; i < files.size(); i++)
        if (known[i])
            digests[i] = files[i].sha256;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next++) < order.size();)
            digests[order[k]] = FileSha256(dir + "/" + files[order[k]].name);
    };
    unsigned cores = std::thread::hardware_concurrency();
    size_t helpers = std::min<size_t>(order.size(), std::min(cores ? cores : 1u, 8u)) - (order.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; i++)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
    return digests;
}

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
    std::string other;   // what stands in place of a file: a folder, a FIFO, a device
    std::vector<struct stat> stats(package.files.size());
    for (size_t i = 0; i < package.files.size(); i++) {
        const PackageFile &f = package.files[i];
        struct stat &st = stats[i];
        std::string path = dir + "/" + f.name;
        if (stat(path.c_str(), &st) != 0)
            missing.push_back(f.name);
        else if (!S_ISREG(st.st_mode))
            other += (other.empty() ? "" : ", ") + Quoted(dir, {f.name}) + " is " + Kind(st.st_mode);
        else if ((unsigned long long)st.st_size != f.size)
            differ.push_back(f.name);
    }
    if (!missing.empty()) {
        bool one = missing.size() == 1;
        *error = std::string(one ? "the driver file " : "the driver files ") + Quoted(dir, missing) +
                 (one ? " is" : " are") + " missing: reinstall the driver";
        return false;
    }
    // Never opened: a FIFO would keep the check waiting, a device give endless bytes.
    if (!other.empty()) {
        *error = "in place of a driver file, " + other + ": reinstall the driver";
        return false;
    }
    if (differ.empty()) {
        const std::string checkedPath = CheckedListPath();
        std::vector<CheckedFile> checked = ReadChecked(checkedPath), found;
        std::vector<bool> known(package.files.size());
        for (size_t i = 0; i < package.files.size(); i++)
            known[i] = std::find(checked.begin(), checked.end(), Checked(stats[i], package.files[i].sha256)) !=
                       checked.end();
        std::vector<std::string> digests = Sha256s(dir, package.files, known);
        const time_t now = time(nullptr);
        bool news = false;
        for (size_t i = 0; i < package.files.size(); i++) {
            if (digests[i] != package.files[i].sha256) {
                differ.push_back(package.files[i].name);
                continue;
            }
            if (now - ChangeTime(stats[i]) < kSettledSeconds)
                continue;
            found.push_back(Checked(stats[i], digests[i]));
            news = news || !known[i];
        }
        if (news && differ.empty()) {
            for (const CheckedFile &c : checked)
                if (std::find(found.begin(), found.end(), c) == found.end())
                    found.push_back(c);
            WriteChecked(checkedPath, found);
        }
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
