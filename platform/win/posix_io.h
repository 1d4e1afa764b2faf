// Forced into the spooler's job source in its Windows build: the POSIX file calls it makes, with
// Windows' C library. Spool files are binary (no newline translation).
#pragma once

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC O_BINARY
#endif

inline int mkdir(const char *path, int) { return _mkdir(path); }
