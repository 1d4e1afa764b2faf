// Files kept whole for their user: written into a private partial file and renamed over their
// name once synced, with the partial files removed by the signals that end the process.
#include "../../include/plat/kept_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace {

// The partial files a signal removes; a slot is empty when its first byte is 0. Slots are filled
// and emptied with the signals blocked, under g_slotsLock. The print command holds a few at once
// (its job, its document, the state) and the driver one for each form a job records.
const int kPartials = 16;
char g_partials[kPartials][PATH_MAX];
std::mutex g_slotsLock;
const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemovePartialsAndDie(int sig)
{
    for (char *partial : g_partials)
        if (partial[0])
            unlink(partial);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Blocks the signals that end the process while it lives, so that the slots and the files agree.
class EndSignalsHeld {
public:
    EndSignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kEndSignals)
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld &) = delete;
    EndSignalsHeld &operator=(const EndSignalsHeld &) = delete;

private:
    sigset_t saved_;
};

void WatchSignals()
{
    for (int sig : kEndSignals) {
        struct sigaction now = {}, before = {};
        sigaction(sig, nullptr, &before);
        // Only a signal that would end the process at once is taken: one it ignores (nohup, a
        // shell's background job) stays ignored, and one it handles itself stays its own.
        if ((before.sa_flags & SA_SIGINFO) || before.sa_handler != SIG_DFL)
            continue;
        now.sa_handler = RemovePartialsAndDie;
        sigemptyset(&now.sa_mask);
        sigaction(sig, &now, nullptr);
    }
}

void ForgetPartial(const std::string &partial)
{
    std::lock_guard<std::mutex> guard(g_slotsLock);
    for (char *slot : g_partials)
        if (partial == slot)
            slot[0] = 0;
}

// A free slot, taken under g_slotsLock; null with EMFILE when every slot is taken.
char *FreeSlot()
{
    for (char *s : g_partials)
        if (!s[0])
            return s;
    errno = EMFILE;
    return nullptr;
}

std::string DirName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a partial file at `path`, or when `pattern` at a name made of it as mkostemp makes one
// (its six last characters replaced, in `path`): private (0600) whatever the umask, and counted in
// a slot, with the signals held so that the slots and the files agree. Its descriptor, or -1 with
// errno.
int MakePartial(std::string &path, bool pattern)
{
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndSignalsHeld held;
    std::lock_guard<std::mutex> guard(g_slotsLock);
    char *slot = FreeSlot();
    if (!slot)
        return -1;
    // Made 0600 (less what the umask takes), as mkostemp makes its file: nobody else reads a byte.
    int fd = pattern ? mkostemp(&path[0], O_CLOEXEC) : open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // A umask that takes the user's own write permission (277) must not keep the content out.
    if (fchmod(fd, 0600) != 0) {
        int err = errno;
        close(fd);
        unlink(path.c_str());
        errno = err;
        return -1;
    }
    memcpy(slot, path.c_str(), path.size() + 1);
    WatchSignals();
    return fd;
}

}  // namespace

// The rename is on the disk once the folder is: a failure here leaves the new file in place, so it
// is not the write's failure.
void plat::SyncFolderOf(const std::string &path)
{
    int fd = open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int plat::CreatePartialFile(const std::string &path)
{
    std::string made = path;
    return MakePartial(made, false);
}

bool plat::IsPartialFile(const std::string &path)
{
    std::lock_guard<std::mutex> guard(g_slotsLock);
    for (const char *slot : g_partials)
        if (slot[0] && path == slot)
            return true;
    return false;
}

void plat::ForgetPartialFile(const std::string &path) { ForgetPartial(path); }

bool plat::FollowLinks(const std::string &path, std::string *out)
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

mode_t plat::UmaskMode()
{
    // Read where the system shows it: setting it to read it would leave another thread's new file
    // without it meanwhile.
    unsigned value = 0;
    bool read = false;
    if (FILE *status = fopen("/proc/self/status", "re")) {
        char line[256];
        while (!read && fgets(line, sizeof line, status))
            read = sscanf(line, "Umask: %o", &value) == 1;
        fclose(status);
    }
    mode_t mask = (mode_t)value;
    if (!read) {
        mask = umask(0);
        umask(mask);
    }
    return 0666 & ~mask;
}

bool plat::OpenKeptFile(const std::string &folder, const char *prefix, KeptFile *f)
{
    std::string made = folder + "/" + prefix + "XXXXXX";
    int fd = MakePartial(made, true);
    if (fd < 0)
        return false;
    f->fd = fd;
    f->partial = made;
    return true;
}

bool plat::WriteKeptFile(KeptFile *f, const void *data, size_t size)
{
    const char *p = (const char *)data;
    for (size_t done = 0; done < size;) {
        ssize_t w = write(f->fd, p + done, size - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        done += (size_t)w;
    }
    return true;
}

bool plat::FinishKeptFile(KeptFile *f)
{
    int err = 0;
    {
        EndSignalsHeld held;
        // Whole on the disk, with its final owner and mode, before it takes the name: a crash
        // leaves the old file or the new one.
        if ((f->keepOwner && fchown(f->fd, f->uid, f->gid) != 0) || fchmod(f->fd, f->mode) != 0 || fsync(f->fd) != 0)
            err = errno;
        if (close(f->fd) != 0 && !err)
            err = errno;
        f->fd = -1;
        if (!err && rename(f->partial.c_str(), f->target.c_str()) != 0)
            err = errno;
        if (!err) {
            ForgetPartial(f->partial);
            f->partial.clear();
        }
    }
    if (!err) {
        SyncFolderOf(f->target);
        return true;
    }
    DropKeptFile(f);
    errno = err;
    return false;
}

void plat::DropKeptFile(KeptFile *f)
{
    int err = errno;
    if (f->fd >= 0)
        close(f->fd);
    f->fd = -1;
    if (!f->partial.empty()) {
        EndSignalsHeld held;
        unlink(f->partial.c_str());
        ForgetPartial(f->partial);
        f->partial.clear();
    }
    errno = err;
}
