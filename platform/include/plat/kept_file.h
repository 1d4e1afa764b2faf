// How the stand-in and the tools built on it keep a file for their user (the registry file, the
// print command's job, document and state): its content goes into a partial file, private (0600)
// from its creation, and takes the file's name only when it is whole and on the disk. The
// stand-in's temporary files (GetTempFileNameW), which MoveFileExW and ReplaceFileW give their
// names, are partial files too (CreatePartialFile below). A process that dies leaves the old file
// or the new one, never half of one; a signal that ends it (SIGINT, SIGTERM, SIGHUP, SIGPIPE,
// unless the process ignores or handles it itself) removes the partial files it had open first.
// C++ only: the Linux build's own interface, not a Windows one.
#pragma once

#include <sys/types.h>
#include <string>

namespace plat {

// The path with every link along its last part followed; it may name a file that is not there
// yet (a link to a new file, or a new name in an existing folder). False with errno when the links
// loop or cannot be read.
bool FollowLinks(const std::string &path, std::string *out);

struct KeptFile {
    std::string target;    // the file the content is given to at last (links followed)
    mode_t mode = 0;       // it is given this mode, and with keepOwner that owner, before the rename
    bool keepOwner = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string partial;   // the file the content is written into
    int fd = -1;           // the partial file, open for reading and writing until it is put in place
};

// Makes the partial file in `folder` (beside the target, or a temporary folder for a content that
// is copied elsewhere when whole), named `prefix` and six random characters. False with errno.
bool OpenKeptFile(const std::string &folder, const char *prefix, KeptFile *file);
// Writes the whole buffer at the partial file's position. False with errno.
bool WriteKeptFile(KeptFile *file, const void *data, size_t size);
// Gives the partial file its owner and mode, syncs it, renames it over the target and syncs the
// folder. The partial file is gone afterwards either way. False with errno; the target is then
// as it was.
bool FinishKeptFile(KeptFile *file);
// Removes the partial file; the target stays as it was.
void DropKeptFile(KeptFile *file);

// What a new file gets from the umask: 0666 without its bits.
mode_t UmaskMode();

// The stand-in's temporary files (GetTempFileNameW) are partial files too, named by their maker:
// private from their creation and removed by the same signals until they are renamed or removed.
// Makes `path` anew with mode 0600 and counts it among them: its descriptor, or -1 with errno
// (EEXIST: the name is taken; EMFILE: no room left to count it).
int CreatePartialFile(const std::string &path);
// Whether `path` is counted among the partial files.
bool IsPartialFile(const std::string &path);
// Counts `path` no more: called once it is renamed or removed.
void ForgetPartialFile(const std::string &path);
// Makes the names in the folder of `path` lasting (a rename into it, a new file).
void SyncFolderOf(const std::string &path);

}  // namespace plat
