// The print command's job file: made beside its name (or in the temporary directory for a
// stream or a device), removed when a signal ends the run, and put in place when whole.
#include "job_file.h"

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

// The partial file a signal removes; empty when there is none. Written with the signals blocked.
char g_partial[PATH_MAX];
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemovePartialAndDie(int sig)
{
    if (g_partial[0])
        unlink(g_partial);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Blocks the cleanup signals while it lives, so that g_partial and the files agree.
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
        now.sa_handler = RemovePartialAndDie;
        sigemptyset(&now.sa_mask);
        sigaction(sig, &now, nullptr);
    }
}

std::string DirName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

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

bool Fail(const JobFile &f, const std::string &why, std::string *error)
{
    *error = "cannot write '" + f.name + "': " + why;
    return false;
}

bool CopyInto(int from, int to)
{
    std::vector<char> buf(1 << 20);
    for (;;) {
        ssize_t n = read(from, buf.data(), buf.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buf.data() + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

}  // namespace

bool OpenJobFile(const std::string &name, JobFile *f, std::string *error)
{
    *f = JobFile();
    f->name = name;
    f->mode = UmaskMode();
    std::string dir;
    struct stat st, out;
    if (name == "-") {
        f->direct = true;
    } else if (stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(*f, strerror(EISDIR), error);
        // The file standard output already writes (/dev/stdout, or a name given twice) is
        // written through standard output.
        bool isStdout = fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
        f->direct = isStdout || !S_ISREG(st.st_mode);
        if (!isStdout)
            f->target = name;
        if (!f->direct) {
            // A link's target is replaced, beside itself; the link stays a link.
            char real[PATH_MAX];
            if (!realpath(name.c_str(), real))
                return Fail(*f, strerror(errno), error);
            f->target = real;
            f->mode = st.st_mode & 07777;
        }
        dir = DirName(f->target);
    } else {
        // A new file, or a link to one.
        if (errno != ENOENT || !FollowLinks(name, &f->target))
            return Fail(*f, strerror(errno), error);
        dir = DirName(f->target);
    }
    // A stream or a device gets the job when it is whole: until then it waits in the temporary
    // directory. A regular file's job waits beside it, under a short name, so that any name the
    // file system takes can be given.
    if (f->direct) {
        const char *tmp = getenv("TMPDIR");
        dir = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = dir + "/.drvprint-XXXXXX";
    if (pattern.size() >= sizeof g_partial)
        return Fail(*f, strerror(ENAMETOOLONG), error);
    std::vector<char> made(pattern.begin(), pattern.end());
    made.push_back('\0');
    {
        SignalsHeld held;
        int fd = mkstemp(made.data());
        if (fd < 0)
            return Fail(*f, strerror(errno), error);
        // The new file gets the mode any file the user makes gets, not mkstemp's 0600.
        if (!f->direct)
            fchmod(fd, f->mode);
        close(fd);
        f->partial = made.data();
        memcpy(g_partial, made.data(), made.size());
        WatchSignals();
    }
    return true;
}

bool FinishJobFile(JobFile *f, std::string *error)
{
    if (!f->direct) {
        SignalsHeld held;
        if (rename(f->partial.c_str(), f->target.c_str()) != 0) {
            int err = errno;
            DropJobFile(f);
            return Fail(*f, strerror(err), error);
        }
        g_partial[0] = 0;
        f->partial.clear();
        return true;
    }
    int from = open(f->partial.c_str(), O_RDONLY | O_CLOEXEC);
    int to = f->target.empty() ? STDOUT_FILENO : open(f->target.c_str(), O_WRONLY | O_CLOEXEC);
    int err = to < 0 ? errno : 0;
    bool ok = from >= 0 && to >= 0 && CopyInto(from, to);
    if (!ok && !err)
        err = errno;
    if (from >= 0)
        close(from);
    if (to >= 0 && to != STDOUT_FILENO && close(to) != 0 && ok) {
        ok = false;
        err = errno;
    }
    DropJobFile(f);
    return ok || Fail(*f, strerror(err), error);
}

void DropJobFile(JobFile *f)
{
    if (f->partial.empty())
        return;
    SignalsHeld held;
    unlink(f->partial.c_str());
    g_partial[0] = 0;
    f->partial.clear();
}
