// Where the print command's job goes: a regular file, written beside its name and renamed when
// whole; standard output ("-"), a FIFO or a device, written directly once the job is whole; a
// link's target, by the same rules. Nothing but a regular file is ever replaced.
#pragma once

#include <sys/types.h>
#include <string>

struct JobFile {
    std::string name;      // as the user gave it
    std::string target;    // the file written at last, links followed ("" for standard output)
    bool direct = false;   // standard output, a FIFO or a device: the bytes are copied there
    std::string partial;   // the file the spooler writes the job into (Linux path)
    mode_t mode = 0;       // of a new file: the umask's; of a file replaced: its own
    bool ToStdout() const { return direct && target.empty(); }
};

// Makes the partial file for `name` ("-": standard output). Until the job file is finished or
// dropped, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the partial file before they end the
// process. False with a message.
bool OpenJobFile(const std::string &name, JobFile *file, std::string *error);

// Gives the whole job its place: renamed over a regular file, copied into standard output, a FIFO
// or a device. The partial file is gone afterwards either way. False with a message.
bool FinishJobFile(JobFile *file, std::string *error);

// Removes the partial file of a job that failed.
void DropJobFile(JobFile *file);
