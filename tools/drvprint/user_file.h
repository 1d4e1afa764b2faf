// The files a user names to the print command, each read or written by the rule of its role.
//
// Written files (the job, an exported settings document, the state): a regular file is written
// beside itself under a new name and renamed over its name when whole, keeping its mode (and, for
// root, its owner); a file that a rename would part from what others see (another owner, a second
// name) or that the user may not write is refused before anything is printed. "-" is standard
// output for the job and the document, and a FIFO or a device is written through once the whole
// content is there, never replaced; the state must be a regular file, as it is read back later.
// Read files (a settings document, the state): only a regular file of a bounded size. One file
// named for two roles is refused, but for the document read and then exported.
#pragma once

#include <sys/types.h>
#include <windows.h>
#include <plat/kept_file.h>
#include <string>
#include <vector>

enum class FileRole { Job, Export, State, Settings, Form };

// A file the run writes.
struct OutFile {
    FileRole role = FileRole::Job;
    std::string name;      // as the user gave it
    const char *variable = nullptr;   // the environment variable that named it, said in messages
    std::string target;    // the file written at last, links followed ("" for standard output)
    bool direct = false;   // standard output, a FIFO or a device: the bytes are copied there
    // The partial file the content is written into (kept.partial, a Linux path) and what the file
    // replaced gives the new one: of a new file the umask's mode; of a file replaced its own mode
    // and, where root replaces another user's file, its owner.
    plat::KeptFile kept;
    bool ToStdout() const { return direct && target.empty(); }
};

// Checks a file the run will write by the rule of its role, before anything is written; *file
// tells where it goes. False with a message naming the file (and `variable`, the environment
// variable that named it) and the reason.
bool CheckOutFile(FileRole role, const std::string &name, OutFile *file, std::string *error,
                  const char *variable = nullptr);

// CheckOutFile, then makes the partial file (plat/kept_file.h): private from its creation, and
// removed by SIGINT, SIGTERM, SIGHUP and SIGPIPE before they end the process.
bool OpenOutFile(FileRole role, const std::string &name, OutFile *file, std::string *error);

// Gives the whole content its place: renamed over a regular file, copied into standard output, a
// FIFO or a device. The partial file is gone afterwards either way. False with a message.
bool FinishOutFile(OutFile *file, std::string *error);

// Removes the partial file of a run that failed; the file named stays as it was.
void DropOutFile(OutFile *file);

// The Windows path the driver is given for a file it writes itself, beside its name (the form
// file): false with a message naming the file and the limit when the path, or the folder the
// driver makes its new file in, is longer than the driver takes.
bool DriverPath(const OutFile &file, std::vector<WCHAR> *path, std::string *error);

// Checks a file the run will read: a regular file of a bounded size that the user may read (a
// state file that is not there yet is a new one). False with a message naming the file and why.
bool CheckInFile(FileRole role, const std::string &name, std::string *error, const char *variable = nullptr);

// The files of the command line by role, with the option that named each ("" not named).
struct NamedFile {
    FileRole role;
    const char *option;
    std::string name;
};
// Refuses one file named for two roles (the same device and inode, or for a file not there yet
// the same folder and name); a settings document may be read and then exported over itself.
bool CheckDistinctFiles(const std::vector<NamedFile> &files, std::string *error);

// The message for a job or document whose writing failed with a Windows error: the file and the
// system's reason when the error is the file's ("No space left on device"), else empty.
std::string WriteFailure(const OutFile &file, DWORD error);

// The message for a whole file that could not take its name (the file named in use, say): the
// file and the system's reason.
std::string ReplaceFailure(const OutFile &file, DWORD error);

// The message for a recorded job whose pages could not be written into the temporary folder,
// where they wait until the job's end: the folder and the system's reason, else empty.
std::string RecordedPagesFailure(DWORD error);

// The system's text of a Windows error that a file operation gives, or empty.
std::string SystemReason(DWORD error);

// A file as messages name it ("the state file 's.reg'"), with the environment variable that named
// it, which the user may not know is set ("the state file 's.reg' (WINPLAT_REGISTRY_FILE)").
std::string Named(FileRole role, const std::string &name, const char *variable = nullptr);

// The folder of a path as the user gave it: "." for a bare name, "/" for a name in the root.
std::string DirName(const std::string &path);

// The temporary folder: $TMPDIR, else /tmp.
const char *TempDir();

// Copies what is left to read of the descriptor `from` into `to`. False with errno.
bool CopyInto(int from, int to);
