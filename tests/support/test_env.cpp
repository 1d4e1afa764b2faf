// Every test program runs in folders of its own: before anything else of the program runs, HOME,
// the user's cache folder (XDG_CACHE_HOME) and TMPDIR are pointed at fresh, empty folders, removed
// again when the program ends. What the program runs (the print command and its check's cache,
// the driver, the platform stand-in's Windows and temporary folders) then writes neither into the
// user's home nor into a folder that other test programs, run at the same time, share.
#include <errno.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plain storage: the constructor below runs before the program's other initialisers.
char g_root[PATH_MAX];
pid_t g_owner;

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

// By the process that made the folders only: a forked child that exits leaves them to its parent.
void RemoveFolders()
{
    if (getpid() == g_owner)
        nftw(g_root, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

__attribute__((constructor(101))) void UseFoldersOfItsOwn()
{
    const char *base = getenv("TMPDIR");
    int n = snprintf(g_root, sizeof g_root, "%s/tq-run-XXXXXX", base && *base ? base : "/tmp");
    if (n <= 0 || (size_t)n >= sizeof g_root || !mkdtemp(g_root)) {
        fprintf(stderr, "the test program cannot make its own folders under %s: %s\n", base ? base : "/tmp",
                strerror(errno));
        _exit(2);
    }
    g_owner = getpid();
    atexit(RemoveFolders);
    static const struct {
        const char *variable, *folder;
    } kFolders[] = {{"HOME", "home"}, {"XDG_CACHE_HOME", "cache"}, {"TMPDIR", "tmp"}};
    for (const auto &f : kFolders) {
        char path[sizeof g_root + 16];
        snprintf(path, sizeof path, "%s/%s", g_root, f.folder);
        if (mkdir(path, 0700) != 0 || setenv(f.variable, path, 1) != 0) {
            fprintf(stderr, "the test program cannot make its folder %s: %s\n", path, strerror(errno));
            _exit(2);
        }
    }
}

}  // namespace
