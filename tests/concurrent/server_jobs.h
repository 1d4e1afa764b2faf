// Eight printers of the driver directory, each with settings of its own, as a print server holds
// them, and their jobs printed through the print command's own routines, alone or all at once.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "print_job.h"

struct ServerJob {
    const char *printer;
    int pages;
    JobOptions options;
    bool watermark;    // drawn on every page by the configuration library's page events
};

extern const ServerJob kServerJobs[];
extern const int kServerJobCount;

// Adds the printers (the spooler and the registry emptied first) for the driver directory
// `driverDir`, then makes the jobs' DEVMODEs, each on a thread of its own, all at once. False with
// a message.
bool SetUpServerPrinters(const std::string &driverDir, std::vector<std::vector<BYTE>> *devmodes,
                         std::string *error);

// Makes the DEVMODEs of jobs of one printer of the driver directory `driverDir`, job `i` with
// the options `options[i]` (none for some), each on a thread of its own, all at once. False with a
// message.
bool MakeJobsAtOnce(const std::string &driverDir, const char *printer, const std::vector<JobOptions> &options,
                    std::vector<std::vector<BYTE>> *devmodes, std::string *error);

// Prints job `i` with its DEVMODE into the file `path` (Linux path); false when printing failed.
bool PrintServerJob(int i, const std::vector<BYTE> &dm, const std::string &path);
// Prints `pages` pages of a small document (a frame and a line of text on each) on `printer` with
// the DEVMODE `dm` into the file `path` (Linux path), as an application prints it; false when
// printing failed.
bool PrintSmallJob(const char *printer, int pages, const std::vector<BYTE> &dm, const std::string &path);

// Calls fn(0) to fn(count - 1), each on a thread of its own, the threads starting together so
// that their calls overlap from the first; returns when all are done.
void AtOnce(int count, const std::function<void(int)> &fn);
