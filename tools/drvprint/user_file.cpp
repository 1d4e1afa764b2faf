// The files a user names to the print command: checked by the rule of their role before anything
// is written, written beside their name (or in the temporary directory for a stream or a device),
// removed when a signal ends the run, and put in place when whole.
#include "user_file.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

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

// The partial files a signal removes; empty when there are none. Written with the signals blocked.
const int kPartials = 2;
char g_partials[kPartials][PATH_MAX];
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemovePartialsAndDie(int sig)
{
    for (char *partial : g_partials)
        if (partial[0])
            unlink(partial);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Blocks the cleanup signals while it lives, so that g_partials and the files agree.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kCleanupSignals)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t saved_;
};

void WatchSignals()
{
    for (int sig : kCleanupSignals) {
        struct sigaction now = {}, before = {};
        sigaction(sig, nullptr, &before);
        // A signal the caller ignores (nohup, a shell's background job) stays ignored.
        if (before.sa_handler == SIG_IGN)
            continue;
        now.sa_handler = RemovePartialsAndDie;
        sigemptyset(&now.sa_mask);
        sigaction(sig, &now, nullptr);
    }
}

void ForgetPartial(const std::string &partial)
{
    for (char *slot : g_partials)
        if (partial == slot)
            slot[0] = 0;
}

std::string DirName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// The path with every link along its last part followed; it may name a file that is not there
// yet (a link to a new file). False with errno when the links loop or cannot be read.
bool FollowLinks(const std::string &path, std::string *out)
{
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = at;
            return true;
        }
        std::vector<char> link((size_t)st.st_size + PATH_MAX);
        ssize_t n = readlink(at.c_str(), link.data(), link.size() - 1);
        if (n < 0)
            return false;
        std::string to(link.data(), (size_t)n);
        at = to[0] == '/' ? to : DirName(at) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

mode_t UmaskMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// "a FIFO", "a character device" ...: what stands where a regular file is wanted.
std::string Kind(const struct stat &st)
{
    return S_ISFIFO(st.st_mode)   ? "a FIFO"
           : S_ISCHR(st.st_mode)  ? "a character device"
           : S_ISBLK(st.st_mode)  ? "a block device"
           : S_ISSOCK(st.st_mode) ? "a socket"
                                  : "not a regular file";
}

bool Fail(FileRole role, const std::string &name, const std::string &why, std::string *error)
{
    *error = std::string("cannot write ") + Rule(role).what + " '" + name + "': " + why;
    return false;
}

bool FailRead(FileRole role, const std::string &name, const std::string &why, std::string *error)
{
    *error = std::string("cannot read ") + Rule(role).what + " '" + name + "': " + why;
    return false;
}

bool WriteAll(int to, const char *data, size_t size)
{
    for (size_t done = 0; done < size;) {
        ssize_t w = write(to, data + done, size - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += (size_t)w;
    }
    return true;
}

bool CopyInto(int from, int to)
{
    std::vector<char> buf(1 << 20);
    for (;;) {
        ssize_t n = read(from, buf.data(), buf.size());
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !WriteAll(to, buf.data(), (size_t)n))
            return false;
    }
}

const char *TempDir()
{
    const char *tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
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
    if (errno != ENOENT || !FollowLinks(f.name, &target) || stat(DirName(target).c_str(), &st) != 0)
        return false;
    *key = {st.st_dev, st.st_ino, BaseName(target)};
    return true;
}

}  // namespace

bool CheckOutFile(FileRole role, const std::string &name, OutFile *f, std::string *error)
{
    *f = OutFile();
    f->role = role;
    f->name = name;
    f->mode = UmaskMode();
    const RoleRule &rule = Rule(role);
    if (name.empty())
        return Fail(role, name, "the name is empty", error);
    if (name == "-") {
        if (!rule.stream)
            return Fail(role, name, "standard output cannot keep it: name a regular file", error);
        f->direct = true;
        return true;
    }
    std::string dir;
    struct stat st, out;
    if (stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(role, name, strerror(EISDIR), error);
        // The file standard output already writes (/dev/stdout, or a name given twice) is
        // written through standard output.
        bool isStdout = rule.stream && fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev &&
                        out.st_ino == st.st_ino;
        if (isStdout || !S_ISREG(st.st_mode)) {
            if (!rule.stream)
                return Fail(role, name, "it is " + Kind(st) + ", not a regular file" +
                                            (role == FileRole::State ? " (the next run reads the state back)" : ""),
                            error);
            if (!isStdout && access(name.c_str(), W_OK) != 0)
                return Fail(role, name, strerror(errno), error);
            f->direct = true;
            f->target = isStdout ? "" : name;
            return true;
        }
        // A link's target is replaced, beside itself; the link stays a link.
        char real[PATH_MAX];
        if (!realpath(name.c_str(), real))
            return Fail(role, name, strerror(errno), error);
        f->target = real;
        if (access(real, W_OK) != 0)
            return Fail(role, name, strerror(errno), error);
        f->mode = st.st_mode & 0777;
        dir = DirName(f->target);
        // The driver writes the form file itself, in place.
        if (role != FileRole::Form) {
            if (st.st_nlink > 1)
                return Fail(role, name, "it has " + std::to_string((unsigned long)st.st_nlink) +
                                            " names (hard links), which a new file in its place would part",
                            error);
            if (st.st_uid != geteuid() || st.st_gid != getegid()) {
                // Root gives the new file the old one's owner; another user could not, and would
                // take the file from its owner.
                if (st.st_uid != geteuid() && geteuid() != 0)
                    return Fail(role, name, "it belongs to another user, and a file written in its place would be "
                                            "yours (" + std::string(strerror(EPERM)) + ")",
                                error);
                f->keepOwner = true;
                f->uid = st.st_uid;
                f->gid = st.st_gid;
            }
        }
    } else {
        // A new file, or a link to one.
        if (errno != ENOENT || !FollowLinks(name, &f->target))
            return Fail(role, name, strerror(errno), error);
        dir = DirName(f->target);
        struct stat ds;
        int err = stat(dir.c_str(), &ds) != 0 ? errno : S_ISDIR(ds.st_mode) ? 0 : ENOTDIR;
        if (err)
            return Fail(role, name, "its folder '" + dir + "': " + strerror(err), error);
    }
    // The new file is made in the folder (the job's partial file, the new state file).
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return Fail(role, name, "its folder '" + dir + "': " + strerror(errno), error);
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
    std::string pattern = dir + "/.drvprint-XXXXXX";
    auto failHere = [&](int err) {
        std::string why = strerror(err);
        return Fail(role, name, f->direct ? "it waits in the temporary folder '" + dir + "' (TMPDIR) until it is "
                                                "whole, and cannot be written there: " + why
                                          : why,
                    error);
    };
    if (pattern.size() >= PATH_MAX)
        return failHere(ENAMETOOLONG);
    std::vector<char> made(pattern.begin(), pattern.end());
    made.push_back('\0');
    SignalsHeld held;
    char *slot = nullptr;
    for (char *s : g_partials)
        if (!s[0])
            slot = s;
    // Private (mkstemp's 0600) while it is written; the file's own mode once it is whole.
    int fd = slot ? mkostemp(made.data(), O_CLOEXEC) : -1;
    if (fd < 0)
        return failHere(slot ? errno : EMFILE);
    // mkstemp's mode is under the umask: a umask that takes the user's own write permission (277)
    // must not keep the job from being written into it.
    if (fchmod(fd, 0600) != 0 || (f->keepOwner && fchown(fd, f->uid, f->gid) != 0)) {
        int err = errno;
        close(fd);
        unlink(made.data());
        return Fail(role, name, std::string(f->keepOwner ? "its owner cannot be kept: " : "") + strerror(err), error);
    }
    f->fd = fd;
    f->partial = made.data();
    memcpy(slot, made.data(), made.size());
    WatchSignals();
    return true;
}

bool FinishOutFile(OutFile *f, std::string *error)
{
    int err = 0;
    if (!f->direct) {
        SignalsHeld held;
        // Whole on the disk before it takes the name: a crash leaves the old file or the new one.
        if (fchmod(f->fd, f->mode) != 0 || fsync(f->fd) != 0 || close(f->fd) != 0)
            err = errno;
        f->fd = -1;
        if (!err && rename(f->partial.c_str(), f->target.c_str()) != 0)
            err = errno;
        if (!err) {
            ForgetPartial(f->partial);
            f->partial.clear();
            return true;
        }
    } else {
        int to = f->target.empty() ? STDOUT_FILENO : open(f->target.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = to >= 0 && lseek(f->fd, 0, SEEK_SET) == 0 && CopyInto(f->fd, to);
        if (!ok)
            err = errno;
        if (to >= 0 && to != STDOUT_FILENO && close(to) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (ok) {
            DropOutFile(f);
            return true;
        }
    }
    DropOutFile(f);
    return Fail(f->role, f->name, strerror(err ? err : EIO), error);
}

void DropOutFile(OutFile *f)
{
    if (f->fd >= 0)
        close(f->fd);
    f->fd = -1;
    if (f->partial.empty())
        return;
    SignalsHeld held;
    unlink(f->partial.c_str());
    ForgetPartial(f->partial);
    f->partial.clear();
}

bool CheckInFile(FileRole role, const std::string &name, std::string *error)
{
    if (name.empty())
        return FailRead(role, name, "the name is empty", error);
    // Not blocking: a FIFO must not hang the run.
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The state of a printer not kept before starts here.
        if (errno == ENOENT && role == FileRole::State)
            return true;
        return FailRead(role, name, strerror(errno), error);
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
    return why.empty() || FailRead(role, name, why, error);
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
    default: return "";
    }
}

std::string WriteFailure(const OutFile &f, DWORD error)
{
    if (error != ERROR_DISK_FULL && error != ERROR_FILE_TOO_LARGE && error != ERROR_WRITE_FAULT)
        return "";
    std::string why = SystemReason(error);
    std::string error_;
    Fail(f.role, f.name, f.direct ? "it waits in the temporary folder '" + std::string(TempDir()) +
                                        "' (TMPDIR) until it is whole, and cannot be written there: " + why
                                  : why,
         &error_);
    return error_;
}
