// The files a user names to the print command: checked by the rule of their role before anything
// is written, written beside their name (or in the temporary directory for a stream or a device),
// removed when a signal ends the run, and put in place when whole.
#include "user_file.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>
#include <plat/registry.h>
#include "install.h"

namespace {

// How a role is named in messages, where "-" goes, and the largest file read for it.
struct RoleRule {
    const char *what;
    bool stream;          // "-", a FIFO or a device take the content through standard output or directly
    off_t readLimit;      // bytes
};

const RoleRule &Rule(FileRole role)
{
    static const RoleRule kRules[] = {
        {"the job file", true, 0},
        {"the settings document", true, 0},
        {"the state file", false, 64 << 20},
        {"the settings document", false, 16 << 20},
        {"the form file", false, 0},
    };
    return kRules[(int)role];
}

std::string BaseName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// "a FIFO", "a character device" ...: what stands where a regular file is wanted.
std::string Kind(const struct stat &st)
{
    return S_ISFIFO(st.st_mode)   ? "a FIFO"
           : S_ISCHR(st.st_mode)  ? "a character device"
           : S_ISBLK(st.st_mode)  ? "a block device"
           : S_ISSOCK(st.st_mode) ? "a socket"
                                  : "not a regular file";
}

bool Fail(const OutFile &f, const std::string &why, std::string *error)
{
    *error = "cannot write " + Named(f.role, f.name, f.variable) + ": " + why;
    return false;
}

bool FailRead(FileRole role, const std::string &name, const char *variable, const std::string &why, std::string *error)
{
    *error = "cannot read " + Named(role, name, variable) + ": " + why;
    return false;
}

}  // namespace

std::string DirName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Named(FileRole role, const std::string &name, const char *variable)
{
    return std::string(Rule(role).what) + " '" + name + "'" + (variable ? std::string(" (") + variable + ")" : "");
}

bool CopyInto(int from, int to)
{
    std::vector<char> buf(1 << 20);
    plat::KeptFile into;
    into.fd = to;
    for (;;) {
        ssize_t n = read(from, buf.data(), buf.size());
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !plat::WriteKeptFile(&into, buf.data(), (size_t)n))
            return false;
    }
}

const char *TempDir()
{
    const char *tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

namespace {

std::string WaitsInTempDir(const std::string &why)
{
    return "it waits in the temporary folder '" + std::string(TempDir()) +
           "' (TMPDIR) until it is whole, and cannot be written there: " + why;
}

// What identifies a file: its device and inode, or for a file not there yet, its folder's and its
// name. False when the name cannot be looked at (its own check says why).
struct FileKey {
    dev_t dev;
    ino_t ino;
    std::string name;
    bool operator==(const FileKey &o) const { return dev == o.dev && ino == o.ino && name == o.name; }
};

bool KeyOf(const NamedFile &f, FileKey *key)
{
    struct stat st;
    bool stream = Rule(f.role).stream && f.name == "-";
    if (stream ? fstat(STDOUT_FILENO, &st) == 0 : stat(f.name.c_str(), &st) == 0) {
        *key = {st.st_dev, st.st_ino, ""};
        return true;
    }
    std::string target;
    if (errno != ENOENT || !plat::FollowLinks(f.name, &target) || stat(DirName(target).c_str(), &st) != 0)
        return false;
    *key = {st.st_dev, st.st_ino, BaseName(target)};
    return true;
}

}  // namespace

bool CheckOutFile(FileRole role, const std::string &name, OutFile *f, std::string *error, const char *variable)
{
    *f = OutFile();
    f->role = role;
    f->name = name;
    f->variable = variable;
    f->kept.mode = plat::UmaskMode();
    const RoleRule &rule = Rule(role);
    if (name.empty())
        return Fail(*f, "the name is empty", error);
    if (name == "-") {
        if (!rule.stream)
            return Fail(*f, "standard output cannot keep it: name a regular file", error);
        f->direct = true;
        return true;
    }
    std::string dir;
    struct stat st, out;
    if (stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(*f, strerror(EISDIR), error);
        // The file standard output already writes (/dev/stdout, or a name given twice) is
        // written through standard output.
        bool isStdout = rule.stream && fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev &&
                        out.st_ino == st.st_ino;
        if (isStdout || !S_ISREG(st.st_mode)) {
            if (!rule.stream)
                return Fail(*f, "it is " + Kind(st) + ", not a regular file" +
                                    (role == FileRole::State ? " (the next run reads the state back)" : ""),
                            error);
            if (!isStdout && access(name.c_str(), W_OK) != 0)
                return Fail(*f, strerror(errno), error);
            f->direct = true;
            f->target = isStdout ? "" : name;
            return true;
        }
        // A link's target is replaced, beside itself; the link stays a link.
        char real[PATH_MAX];
        if (!realpath(name.c_str(), real))
            return Fail(*f, strerror(errno), error);
        f->target = real;
        if (access(real, W_OK) != 0)
            return Fail(*f, strerror(errno), error);
        f->kept.mode = st.st_mode & 0777;
        dir = DirName(f->target);
        // The driver too replaces the form file with a new one once it is whole.
        if (st.st_nlink > 1)
            return Fail(*f, "it has " + std::to_string((unsigned long)st.st_nlink) +
                                " names (hard links), which a new file in its place would part",
                        error);
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            // Root gives the new file the old one's owner; another user could not, and would take
            // the file from its owner.
            if (st.st_uid != geteuid() && geteuid() != 0)
                return Fail(*f, "it belongs to another user, and a file written in its place would be "
                                "yours (" + std::string(strerror(EPERM)) + ")",
                            error);
            f->kept.keepOwner = true;
            f->kept.uid = st.st_uid;
            f->kept.gid = st.st_gid;
        }
    } else {
        // A new file, or a link to one.
        if (errno != ENOENT || !plat::FollowLinks(name, &f->target))
            return Fail(*f, strerror(errno), error);
        dir = DirName(f->target);
        struct stat ds;
        int err = stat(dir.c_str(), &ds) != 0 ? errno : S_ISDIR(ds.st_mode) ? 0 : ENOTDIR;
        if (err)
            return Fail(*f, "its folder '" + dir + "': " + strerror(err), error);
    }
    // The new file is made in the folder (the job's partial file, the new state file).
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return Fail(*f, "its folder '" + dir + "': " + strerror(errno), error);
    return true;
}

bool OpenOutFile(FileRole role, const std::string &name, OutFile *f, std::string *error)
{
    if (!CheckOutFile(role, name, f, error))
        return false;
    // A stream or a device gets the content when it is whole: until then it waits in the
    // temporary directory. A regular file's content waits beside it, under a short name, so that
    // any name the file system takes can be given.
    std::string dir = f->direct ? TempDir() : DirName(f->target);
    f->kept.target = f->target;
    if (plat::OpenKeptFile(dir, ".drvprint-", &f->kept))
        return true;
    std::string why = strerror(errno);
    return Fail(*f, f->direct ? WaitsInTempDir(why) : why, error);
}

bool FinishOutFile(OutFile *f, std::string *error)
{
    if (!f->direct) {
        if (plat::FinishKeptFile(&f->kept))
            return true;
        return Fail(*f, strerror(errno), error);
    }
    int to = f->target.empty() ? STDOUT_FILENO : open(f->target.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = to >= 0 && lseek(f->kept.fd, 0, SEEK_SET) == 0 && CopyInto(f->kept.fd, to);
    int err = ok ? 0 : errno;
    if (to >= 0 && to != STDOUT_FILENO && close(to) != 0 && ok) {
        ok = false;
        err = errno;
    }
    DropOutFile(f);
    return ok || Fail(*f, strerror(err ? err : EIO), error);
}

void DropOutFile(OutFile *f) { plat::DropKeptFile(&f->kept); }

bool DriverPath(const OutFile &f, std::vector<WCHAR> *path, std::string *error)
{
    // The driver's paths are Windows paths of MAX_PATH characters with their end, and the folder
    // it makes a new file in (GetTempFileNameW) leaves room for that file's name of 13.
    const int kPathLimit = MAX_PATH - 1, kFolderLimit = MAX_PATH - 14;
    if (!WindowsPath(f.target, path))
        return Fail(f, "it has no Windows path for the driver", error);
    int length = lstrlenW(path->data()), folder = length;
    while (folder > 0 && (*path)[folder - 1] != L'\\')
        folder--;
    folder = folder > 0 ? folder - 1 : 0;
    const char *seen = " characters as the driver sees it (Z: and the whole path), at most ";
    if (length > kPathLimit)
        return Fail(f, "its path is too long for the driver: " + std::to_string(length) + seen +
                                        std::to_string(kPathLimit), error);
    if (folder > kFolderLimit)
        return Fail(f, "its folder's path is too long for the driver, which makes the new file beside it: " +
                                        std::to_string(folder) + seen + std::to_string(kFolderLimit), error);
    return true;
}

bool CheckInFile(FileRole role, const std::string &name, std::string *error, const char *variable)
{
    if (name.empty())
        return FailRead(role, name, variable, "the name is empty", error);
    // Not blocking: a FIFO must not hang the run.
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The state of a printer not kept before starts here.
        if (errno == ENOENT && role == FileRole::State)
            return true;
        return FailRead(role, name, variable, strerror(errno), error);
    }
    struct stat st;
    std::string why = fstat(fd, &st) != 0       ? strerror(errno)
                      : S_ISDIR(st.st_mode)     ? strerror(EISDIR)
                      : !S_ISREG(st.st_mode)    ? "it is " + Kind(st) + ", not a regular file"
                      : st.st_size > Rule(role).readLimit
                          ? "it is larger than " + std::to_string(Rule(role).readLimit >> 20) + " MB, more than " +
                                Rule(role).what + " holds"
                          : "";
    close(fd);
    return why.empty() || FailRead(role, name, variable, why, error);
}

bool CheckDistinctFiles(const std::vector<NamedFile> &files, std::string *error)
{
    std::vector<std::pair<const NamedFile *, FileKey>> keyed;
    for (const NamedFile &f : files) {
        FileKey key;
        if (f.name.empty() || !KeyOf(f, &key))
            continue;
        for (const auto &k : keyed) {
            const NamedFile &other = *k.first;
            bool readThenExported = (f.role == FileRole::Settings && other.role == FileRole::Export) ||
                                    (f.role == FileRole::Export && other.role == FileRole::Settings);
            if (!(k.second == key) || readThenExported)
                continue;
            std::string both = other.name == f.name ? "'" + f.name + "'" : "'" + other.name + "' and '" + f.name + "'";
            *error = both + (other.name == f.name ? " is" : " are") + " named by both " + other.option + " and " +
                     f.option + ": one file cannot be " + Rule(other.role).what + " and " + Rule(f.role).what +
                     " (name another file for one of them)";
            return false;
        }
        keyed.push_back({&f, key});
    }
    // The state's lock (FILE.lock beside the state, its links followed) is held by every run that
    // shares the state: no other role may write or read it.
    for (const NamedFile &state : files) {
        std::string target;
        FileKey lock;
        if (state.role != FileRole::State || state.name.empty() || !plat::FollowLinks(state.name, &target) ||
            !KeyOf({FileRole::State, state.option, plat::RegLockPath(target)}, &lock))
            continue;
        for (const auto &k : keyed) {
            if (!(k.second == lock))
                continue;
            *error = "'" + k.first->name + "', named by " + k.first->option + ", is the lock file of " +
                     Named(FileRole::State, state.name) + " named by " + state.option + ": one file cannot be " +
                     Rule(k.first->role).what + " and the state file's lock (name another file)";
            return false;
        }
    }
    return true;
}

std::string SystemReason(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL: return strerror(ENOSPC);
    case ERROR_FILE_TOO_LARGE: return strerror(EFBIG);
    case ERROR_ACCESS_DENIED: return strerror(EACCES);
    case ERROR_WRITE_FAULT: return strerror(EIO);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return strerror(ENOENT);
    case ERROR_BUSY: return strerror(EBUSY);
    default: return "";
    }
}

namespace {

// The system's reason of an error that a file's write gives (a full disk, a file too large, a
// failed device), else empty.
std::string WriteReason(DWORD error)
{
    return error == ERROR_DISK_FULL || error == ERROR_FILE_TOO_LARGE || error == ERROR_WRITE_FAULT
               ? SystemReason(error)
               : "";
}

}  // namespace

std::string WriteFailure(const OutFile &f, DWORD error)
{
    std::string why = WriteReason(error), message;
    if (!why.empty())
        Fail(f, f.direct ? WaitsInTempDir(why) : why, &message);
    return message;
}

std::string ReplaceFailure(const OutFile &f, DWORD error)
{
    std::string why = SystemReason(error), message;
    Fail(f, why.empty() ? "error " + std::to_string(error) : why, &message);
    return message;
}

std::string RecordedPagesFailure(DWORD error)
{
    std::string why = WriteReason(error);
    return why.empty() ? "" : "cannot write the job's recorded pages into the temporary folder '" +
                                  std::string(TempDir()) + "' (TMPDIR), where they wait until the job's end: " + why;
}
