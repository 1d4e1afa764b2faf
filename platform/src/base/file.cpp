// Files and directories: CreateFile and friends over POSIX descriptors, with the Windows
// dispositions, share modes between handles of this process, and find handles.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <mutex>
#include <vector>
#include "internal.h"
#include "../../include/plat/kept_file.h"

namespace {

// Gives Windows file calls their behaviour over Linux descriptors and paths. The create calls
// translate the name and meet in OpenPath, which checks sharing, opens the descriptor and puts a
// File in the handle table; read, write, seek and size calls then get that File back from the
// handle. Open files are also listed in g_open under g_openLock, which is how opens, deletes and
// replacements see the share modes of other handles. Calls that work on names go to the file
// system directly, and copying is built from the handle calls. A directory search takes its list
// of names once and hands them out one by one.
struct File : plat::HandleObject {
    int fd;
    std::string path;
    DWORD access;
    DWORD share;
    bool deleteOnClose;
};

// Guards g_open. It is not recursive, so code that holds it must not destroy a File, since
// DestroyFile takes it again.
std::mutex g_openLock;
// The pointers are borrowed: the handle owns the File, and DestroyFile takes it off this list
// before freeing it.
std::vector<File *> g_open;   // for share-mode checks

void DestroyFile(plat::HandleObject *obj)
{
    File *f = static_cast<File *>(obj);
    {
        // The entry goes before the File is freed, or a later share check would read freed memory.
        // The lock is held just for the list, not for the close.
        std::lock_guard<std::mutex> guard(g_openLock);
        for (size_t i = 0; i < g_open.size(); i++)
            if (g_open[i] == f)
                g_open.erase(g_open.begin() + (long)i);
    }
    // A delete-on-close file lost its name when it was opened (see OpenPath): closing it never
    // removes the path again, which may name a newer file by now.
    close(f->fd);
    delete f;
}

// The cast relies on HK_FILE being given to File objects, as OpenPath does. On null the callers
// return their failure value without setting an error of their own.
File *GetFile(HANDLE h) { return static_cast<File *>(plat::HandleGet(h, plat::HK_FILE)); }

// Another open handle on the same file that does not share what this open asks for (or asks
// for what this open does not share) makes the open fail, as on Windows.
bool ShareConflict(const std::string &path, DWORD access, DWORD share)
{
    // The caller must hold g_openLock. Example: a handle open for GENERIC_WRITE that shares
    // reading lets in a reader that shares reading and writing, but refuses one that shares
    // reading alone, because the existing writer is then not tolerated by the newcomer.
    for (File *o : g_open) {
        // A delete-on-close file has already lost its name, so a file now found at the same path
        // is a different one and cannot conflict with it.
        if (o->deleteOnClose || o->path != path)
            continue;
        bool wantsRead = access & (GENERIC_READ | GENERIC_ALL);
        bool wantsWrite = access & (GENERIC_WRITE | GENERIC_ALL);
        bool hasRead = o->access & (GENERIC_READ | GENERIC_ALL);
        bool hasWrite = o->access & (GENERIC_WRITE | GENERIC_ALL);
        if ((wantsRead && !(o->share & FILE_SHARE_READ)) || (wantsWrite && !(o->share & FILE_SHARE_WRITE)) ||
            (hasRead && !(share & FILE_SHARE_READ)) || (hasWrite && !(share & FILE_SHARE_WRITE)))
            return true;
    }
    return false;
}

void ToFileTime(const struct timespec &ts, FILETIME *ft)
{
    // FILETIME counts 100-nanosecond ticks from 1601, so seconds are scaled by ten million,
    // nanoseconds divided by 100, and the distance to 1970 added. One second after the Unix epoch
    // gives 116444736010000000.
    ULONGLONG t = (ULONGLONG)ts.tv_sec * 10000000ULL + (ULONGLONG)ts.tv_nsec / 100 + 116444736000000000ULL;
    ft->dwLowDateTime = (DWORD)t;
    ft->dwHighDateTime = (DWORD)(t >> 32);
}

// Returns INVALID_HANDLE_VALUE on failure, never null, and sets the last error on success too,
// because callers read ERROR_ALREADY_EXISTS from it.
HANDLE OpenPath(const std::string &path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    int oflags = O_CLOEXEC;
    bool r = access & (GENERIC_READ | GENERIC_ALL), w = access & (GENERIC_WRITE | GENERIC_ALL);
    // An open that asks for neither reading nor writing still needs a descriptor and gets a
    // read-only one. ReadFile refuses such a handle by its recorded access.
    oflags |= (r && w) ? O_RDWR : w ? O_WRONLY : O_RDONLY;
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    // Linux would let a directory be opened for reading, so it is turned away here before any flag
    // matters.
    if (exists && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        // Truncating needs write access that the caller asked for; CREATE_ALWAYS has no such
        // condition and is dealt with below.
        if (!w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        oflags |= O_TRUNC;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // The wider descriptor gives the caller nothing extra, since ReadFile and WriteFile test the
    // access recorded in the File and not the descriptor's mode.
    if ((oflags & O_TRUNC) && !w)   // CREATE_ALWAYS without write access still truncates
        oflags = (oflags & ~O_ACCMODE) | O_RDWR;
    // Tested ahead of the share check, so an existing file reports ERROR_FILE_EXISTS even when
    // another handle would also conflict. O_EXCL covers a file that appears after the stat.
    if (exists && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    // Held from the share check until the File is listed; otherwise two threads could both pass
    // the check and open the same file in conflicting modes. The check also has to come before
    // open, which may truncate.
    std::lock_guard<std::mutex> guard(g_openLock);
    if (exists && ShareConflict(path, access, share)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // A delete-on-close file is a temporary file of this process: private to its user, and its name
    // removed as soon as it is open, so that no end of the process (a kill included) leaves it
    // behind. The descriptor keeps the file until it is closed. A temporary file of
    // GetTempFileNameW opened so is no longer one a signal removes: its name may be another's next.
    bool deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    int fd = open(path.c_str(), oflags, deleteOnClose ? 0600 : 0644);
    if (fd >= 0 && deleteOnClose) {
        unlink(path.c_str());
        plat::ForgetPartialFile(path);
    }
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : plat::ErrnoToWin32(errno));
        // ENOENT can mean a missing file or a missing folder, and Windows tells them apart. For
        // /a/b/c.txt with no /a/b the error becomes ERROR_PATH_NOT_FOUND; with the folder there it
        // stays ERROR_FILE_NOT_FOUND.
        if (errno == ENOENT) {
            std::string dir = path.substr(0, path.find_last_of('/'));
            if (!dir.empty() && stat(dir.c_str(), &st) != 0)
                SetLastError(ERROR_PATH_NOT_FOUND);
        }
        return INVALID_HANDLE_VALUE;
    }
    File *f = new File;
    f->kind = plat::HK_FILE;
    f->destroy = DestroyFile;
    f->fd = fd;
    f->path = path;
    f->access = access;
    f->share = share;
    f->deleteOnClose = deleteOnClose;
    HANDLE h = plat::HandleAlloc(f);
    // Cleaned up by hand and not through DestroyFile, which would wait for the lock this function
    // already holds. The File is not in g_open yet, so nothing else refers to it.
    if (!h) {
        close(fd);
        delete f;
        return INVALID_HANDLE_VALUE;
    }
    // Listed only once the handle exists, so each entry has an owner whose closing will remove it.
    g_open.push_back(f);
    // Opening an existing file with OPEN_ALWAYS or CREATE_ALWAYS reports ERROR_ALREADY_EXISTS.
    SetLastError(exists && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                          : ERROR_SUCCESS);
    return h;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    std::string path;
    if (!plat::WinToLinux(lpFileName, path))
        return INVALID_HANDLE_VALUE;
    return OpenPath(path, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    std::string path;
    if (!plat::WinToLinuxA(lpFileName, path))
        return INVALID_HANDLE_VALUE;
    return OpenPath(path, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

// Loops until the buffer is full or the file ends, as read may return less than asked. The count
// pointer is required because overlapped reads are refused, and it is zeroed first so that early
// failures report no bytes.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    File *f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead) || (!lpNumberOfBytesRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The recorded access decides here, since the descriptor may be readable without the caller
    // having asked for it.
    if (!(f->access & (GENERIC_READ | GENERIC_ALL))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = read(f->fd, (BYTE *)lpBuffer + done, nNumberOfBytesToRead - done);
        // A signal that interrupts the call before any data moved is no error; the same range is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes from earlier rounds are already in the buffer, so their number is reported along
        // with the failure.
        if (n < 0) {
            SetLastError(plat::ErrnoToWin32(errno));
            *lpNumberOfBytesRead = done;
            return FALSE;
        }
        if (n == 0)
            break;   // end of file: success with fewer bytes
        done += (DWORD)n;
    }
    *lpNumberOfBytesRead = done;
    return TRUE;
}

// Works like ReadFile, looping over short writes, but the count pointer may be null. After a
// failure the bytes already written stay in the file, and the count says how many.
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    File *f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(f->access & (GENERIC_WRITE | GENERIC_ALL))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = write(f->fd, (const BYTE *)lpBuffer + done, nNumberOfBytesToWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a fault, because going round again without progress might
        // never end.
        if (n <= 0) {
            SetLastError(n < 0 ? plat::ErrnoToWin32(errno) : ERROR_WRITE_FAULT);
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = done;
            return FALSE;
        }
        done += (DWORD)n;
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod)
{
    File *f = GetFile(hFile);
    if (!f)
        return FALSE;
    // Indexed by the move method, so the order must follow FILE_BEGIN, FILE_CURRENT, FILE_END, and
    // the range test must come before its use.
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (dwMoveMethod > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Finding the end moves the descriptor's position, so the current one is noted first and put
    // back before the real move. Without that, a refused seek would leave the file at its end.
    off_t cur = lseek(f->fd, 0, SEEK_CUR);
    off_t base = dwMoveMethod == FILE_BEGIN ? 0 : dwMoveMethod == FILE_CURRENT ? cur : lseek(f->fd, 0, SEEK_END);
    lseek(f->fd, cur, SEEK_SET);
    // Linux would report a negative target as EINVAL; testing it beforehand gives the Windows
    // code. From position 10, a move of -20 relative to the current position comes to -10 and is
    // refused.
    if (base + liDistanceToMove.QuadPart < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    off_t pos = lseek(f->fd, (off_t)liDistanceToMove.QuadPart, kWhence[dwMoveMethod]);
    if (pos < 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    if (lpNewFilePointer)
        lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    LARGE_INTEGER dist, pos;
    // With a high part, the low part is taken as unsigned: high 1 and low -1 make 0x1FFFFFFFF.
    // Without one, the low part is a signed distance of its own, so -1 means one byte back.
    dist.QuadPart = lpDistanceToMoveHigh ? (LONGLONG)(((ULONGLONG)(DWORD)*lpDistanceToMoveHigh << 32) |
                                                      (DWORD)lDistanceToMove)
                                         : (LONGLONG)lDistanceToMove;
    if (!SetFilePointerEx(hFile, dist, &pos, dwMoveMethod))
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = pos.HighPart;
    else if (pos.HighPart != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS);   // lets callers tell position 0xFFFFFFFF from failure
    return pos.LowPart;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    File *f = GetFile(hFile);
    if (!f)
        return FALSE;
    // The size becomes the current position, whichever way that goes: at position 100 a file of
    // 300 bytes loses 200, and one of 40 bytes grows by 60 zero bytes.
    off_t pos = lseek(f->fd, 0, SEEK_CUR);
    if (ftruncate(f->fd, pos) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    File *f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (!lpFileSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    lpFileSize->QuadPart = st.st_size;
    return TRUE;
}

// A file of 4294967295 bytes has the same low part as INVALID_FILE_SIZE. The last error is cleared
// on success so that the caller can tell the two apart.
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size))
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh)
        *lpFileSizeHigh = (DWORD)size.HighPart;
    SetLastError(ERROR_SUCCESS);
    return size.LowPart;
}

DWORD WINAPI GetFileType(HANDLE hFile)
{
    File *f = GetFile(hFile);
    if (!f)
        return FILE_TYPE_UNKNOWN;
    struct stat st;
    if (fstat(f->fd, &st) != 0)
        return FILE_TYPE_UNKNOWN;
    // FILE_TYPE_UNKNOWN is also the failure value, so a successful answer clears the last error.
    SetLastError(ERROR_SUCCESS);
    return S_ISREG(st.st_mode) ? FILE_TYPE_DISK : S_ISFIFO(st.st_mode) ? FILE_TYPE_PIPE : FILE_TYPE_CHAR;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    File *f = GetFile(hFile);
    if (!f)
        return FALSE;
    // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe; there is
    // nothing to flush, so the call succeeds.
    if (fsync(f->fd) != 0 && errno != EINVAL) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName)
{
    std::string path;
    if (!plat::WinToLinux(lpFileName, path))
        return FALSE;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        // Linux would unlink a file that is open elsewhere, so the Windows rule is applied by
        // hand: a handle in this process that does not share deletion blocks it.
        std::lock_guard<std::mutex> guard(g_openLock);
        for (File *o : g_open)
            if (o->path == path && !(o->share & FILE_SHARE_DELETE)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
    }
    if (unlink(path.c_str()) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    // The name is free for another file now, so it must not stay registered as a partial one.
    plat::ForgetPartialFile(path);
    return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    // Sharing only reading makes the copy fail while this process has the source open for writing.
    // It also protects a copy onto the same path: the second open asks for writing, conflicts with
    // this handle, and fails before the file is truncated.
    HANDLE in = CreateFileW(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (in == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE out = CreateFileW(lpNewFileName, GENERIC_WRITE, 0, NULL, bFailIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, NULL);
    if (out == INVALID_HANDLE_VALUE) {
        // Kept across CloseHandle, which may set a last error of its own.
        DWORD err = GetLastError();
        CloseHandle(in);
        SetLastError(err == ERROR_FILE_EXISTS ? ERROR_FILE_EXISTS : err);
        return FALSE;
    }
    BYTE buf[65536];
    BOOL ok = TRUE;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, buf, sizeof buf, &got, NULL)) {
            ok = FALSE;
            break;
        }
        if (got == 0)
            break;
        if (!WriteFile(out, buf, got, &put, NULL)) {
            ok = FALSE;
            break;
        }
    }
    DWORD err = GetLastError();
    CloseHandle(in);
    CloseHandle(out);
    if (!ok) {
        // Both handles are closed by now, as they must be: the target was opened sharing nothing,
        // so DeleteFileW would have refused it. The saved error is restored after the deletion.
        DeleteFileW(lpNewFileName);
        SetLastError(err);
    }
    return ok;
}

// A temporary file of the stand-in's making is private while it is partial; the name it takes
// gives it the mode a new file gets there, as Windows gives a temporary file the folder's own
// security. With MOVEFILE_WRITE_THROUGH the new name is on the disk when the call returns.
BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    std::string from, to;
    if (!plat::WinToLinux(lpExistingFileName, from))
        return FALSE;
    if (!lpNewFileName) {   // delete (at reboot on Windows); here at once
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!plat::WinToLinux(lpNewFileName, to))
        return FALSE;
    struct stat st;
    if (stat(from.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Uses lstat so that a dangling link also counts as taking the name. The result in st is not
    // used further.
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // The mode is changed before the rename, so the file is never seen under its new name with the
    // private mode. If the move fails, the mode is set back to 0600 below.
    bool partial = plat::IsPartialFile(from);
    if (partial && chmod(from.c_str(), plat::UmaskMode()) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    int moved;
    if (dwFlags & MOVEFILE_REPLACE_EXISTING) {
        moved = rename(from.c_str(), to.c_str());
    } else {
        // Nor a file that takes the name meanwhile.
        moved = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        // Setting EEXIST sends the fallback down the same error path as a refusal by renameat2, so
        // the caller gets ERROR_ALREADY_EXISTS either way.
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {   // a file system without it
            if (lstat(to.c_str(), &st) == 0)
                errno = EEXIST;
            else
                moved = rename(from.c_str(), to.c_str());
        }
    }
    if (moved != 0) {
        // Saved at once, because the chmod that follows may overwrite errno.
        int err = errno;
        if (partial)
            chmod(from.c_str(), 0600);
        // A rename cannot cross file systems, so with the caller's consent the move becomes a copy
        // followed by deletion of the source.
        if (err == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED)) {
            if (!CopyFileW(lpExistingFileName, lpNewFileName, FALSE))
                return FALSE;
            // The copy's data must be on the disk before the source is deleted, or a crash in
            // between could lose both. If syncing fails, the copy is removed and the source stays.
            if (dwFlags & MOVEFILE_WRITE_THROUGH) {
                int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
                bool synced = fd >= 0 && fsync(fd) == 0;
                // Taken before close, which may change errno. It holds the error of open or of
                // fsync, whichever failed.
                int syncErr = errno;
                if (fd >= 0)
                    close(fd);
                if (!synced) {
                    DeleteFileW(lpNewFileName);
                    SetLastError(plat::ErrnoToWin32(syncErr));
                    return FALSE;
                }
                plat::SyncFolderOf(to);
            }
            // The source goes last, and its deletion decides the result: if that fails the call
            // returns FALSE although the copy is in place.
            return DeleteFileW(lpExistingFileName);
        }
        SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : plat::ErrnoToWin32(err));
        return FALSE;
    }
    if (partial)
        plat::ForgetPartialFile(from);
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        plat::SyncFolderOf(to);
        // A rename changes the folder it leaves as well as the one it enters. Moving /a/x to /b/x
        // syncs both, while /a/x to /a/y needs just one.
        if (from.substr(0, from.rfind('/')) != to.substr(0, to.rfind('/')))
            plat::SyncFolderOf(from);
    }
    return TRUE;
}

// The replacement takes the replaced file's name and, as Windows gives it the replaced file's
// attributes and security, its owner and mode, before it has the name: nobody sees the name at
// another mode. Through a link the link's target is replaced; the link stays a link. Nothing but
// a regular file is replaced. The rename is on the disk when the call returns. A backup file is
// not kept (no caller asks for one).
BOOL WINAPI ReplaceFileW(LPCWSTR lpReplacedFileName, LPCWSTR lpReplacementFileName, LPCWSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved)
{
    // Flags outside this set are refused rather than ignored, so a caller is not led to think that
    // they took effect.
    const DWORD known = REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (!lpReplacedFileName || !lpReplacementFileName || lpExclude || lpReserved || (dwReplaceFlags & ~known)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpBackupFileName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string named, replaced, replacement;
    if (!plat::WinToLinux(lpReplacedFileName, named) || !plat::WinToLinux(lpReplacementFileName, replacement))
        return FALSE;
    // Everything after this works on the link's target; renaming onto the link itself would
    // replace the link.
    if (!plat::FollowLinks(named, &replaced)) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    struct stat old, now;
    // The replacement is looked at with lstat, so a link there shows as a link and fails the
    // regular-file test below.
    if (stat(replaced.c_str(), &old) != 0 || lstat(replacement.c_str(), &now) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    if (S_ISDIR(old.st_mode) || !S_ISREG(now.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!S_ISREG(old.st_mode)) {
        SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
        return FALSE;
    }
    // A rename needs write permission on the folder only, so without this test a file that the
    // user may not write could be replaced.
    if (access(replaced.c_str(), W_OK) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Checked before the replacement's owner and mode are touched, so that a rename bound to fail
    // with EXDEV leaves no trace.
    if (old.st_dev != now.st_dev) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    {
        // The replaced file is opened sharing everything, so a handle of it that does not share
        // deletion stands in the way; the replacement is opened sharing nothing.
        std::lock_guard<std::mutex> guard(g_openLock);
        for (File *o : g_open)
            if (!o->deleteOnClose && ((o->path == replaced && !(o->share & FILE_SHARE_DELETE)) || o->path == replacement)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
    }
    // The descriptor ties the owner and mode changes to one file, and O_NOFOLLOW refuses a link
    // put there since the lstat.
    int fd = open(replacement.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    // The owner is set before the mode, so the group's permissions are not opened up while the
    // file still has its former group. The chown is skipped when nothing differs, and the mask
    // drops the set-id and sticky bits.
    bool merged = ((old.st_uid == now.st_uid && old.st_gid == now.st_gid) || fchown(fd, old.st_uid, old.st_gid) == 0) &&
                  fchmod(fd, old.st_mode & 0777) == 0;
    close(fd);
    // Either ignore flag lets the replacement go ahead with whatever owner and mode it has;
    // without them the replaced file stays as it was.
    if (!merged && !(dwReplaceFlags & (REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (rename(replacement.c_str(), replaced.c_str()) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    plat::ForgetPartialFile(replacement);
    plat::SyncFolderOf(replaced);
    return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName)
{
    std::string path;
    if (!plat::WinToLinux(lpFileName, path))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : plat::ErrnoToWin32(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Links are followed, so the answer describes the target. Read-only depends on the owner's
    // write bit alone: mode 0444 gives FILE_ATTRIBUTE_READONLY and 0644 gives
    // FILE_ATTRIBUTE_ARCHIVE.
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_READONLY;
}

// The creation time is the Linux change time: a file replaced or rewritten has a new one.
BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path;
    struct stat st;
    if (!plat::WinToLinux(lpFileName, path, &st))
        return FALSE;
    // What the path's lookup found stands for stat unless it is a link to follow.
    if ((st.st_mode == 0 || S_ISLNK(st.st_mode)) && stat(path.c_str(), &st) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : plat::ErrnoToWin32(errno));
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA *data = (WIN32_FILE_ATTRIBUTE_DATA *)lpFileInformation;
    memset(data, 0, sizeof *data);
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY
                             : (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_READONLY;
    ToFileTime(st.st_ctim, &data->ftCreationTime);
    ToFileTime(st.st_atim, &data->ftLastAccessTime);
    ToFileTime(st.st_mtim, &data->ftLastWriteTime);
    // The size is split into two 32-bit halves: 5368709120 bytes give a low part of 1073741824 and
    // a high part of 1.
    data->nFileSizeLow = (DWORD)st.st_size;
    data->nFileSizeHigh = (DWORD)((ULONGLONG)st.st_size >> 32);
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
{
    (void)lpSecurityAttributes;
    std::string path;
    if (!plat::WinToLinux(lpPathName, path))
        return FALSE;
    if (mkdir(path.c_str(), 0755) != 0) {
        // ENOENT from mkdir means that a parent folder is missing, hence the path error. EEXIST
        // comes back for anything that holds the name, a plain file included.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                                                : plat::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName)
{
    std::string path;
    if (!plat::WinToLinux(lpPathName, path))
        return FALSE;
    // rmdir takes empty directories only, so a folder with entries fails with ERROR_DIR_NOT_EMPTY
    // and loses nothing.
    if (rmdir(path.c_str()) != 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"

// ---- find handles: the matching names are collected at FindFirstFile.
namespace {

// One search in progress: the folder, the names found when it began, and the index of the next
// name to hand out. Files created later do not appear in it.
struct Find : plat::HandleObject {
    std::string dir;
    std::vector<std::string> names;
    size_t next;
};

void DestroyFind(plat::HandleObject *obj) { delete static_cast<Find *>(obj); }

// Attributes are read when the entry is handed out, not when the list was made. If the file has
// gone by then, its name is still reported, with attributes, times and size left at zero.
void Fill(const Find *f, const std::string &name, LPWIN32_FIND_DATAW data)
{
    memset(data, 0, sizeof *data);
    struct stat st;
    std::string full = f->dir + "/" + name;
    if (stat(full.c_str(), &st) == 0) {
        data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY
                                 : (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_READONLY;
        ToFileTime(st.st_mtim, &data->ftLastWriteTime);
        ToFileTime(st.st_ctim, &data->ftCreationTime);
        ToFileTime(st.st_atim, &data->ftLastAccessTime);
        data->nFileSizeLow = (DWORD)st.st_size;
        data->nFileSizeHigh = (DWORD)((ULONGLONG)st.st_size >> 32);
    }
    std::u16string w = plat::Utf8ToUtf16(name);
    // Longer names are cut to MAX_PATH - 1 units, and the memset above leaves the terminating zero
    // in place.
    size_t n = w.size() < MAX_PATH - 1 ? w.size() : MAX_PATH - 1;
    memcpy(data->cFileName, w.c_str(), n * sizeof(WCHAR));
}

}  // namespace

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    std::string path;
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!plat::WinToLinux(lpFileName, path))
        return INVALID_HANDLE_VALUE;
    size_t slash = path.find_last_of('/');
    // A slash at the very start means the root folder, for which the substring would be empty.
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    std::string pattern = path.substr(slash + 1);
    DIR *d = opendir(dir.c_str());
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Find *f = new Find;
    f->kind = plat::HK_FIND;
    f->destroy = DestroyFind;
    f->dir = dir;
    f->next = 0;
    // "*.*" matches every name on Windows, also names without a dot.
    bool all = pattern == "*.*" || pattern == "*";
    // Names are compared without regard to case, so *.TXT finds a.txt. The entries . and .. are
    // listed too when the pattern matches them. Each name is copied, since readdir may reuse its
    // buffer.
    while (dirent *e = readdir(d))
        if (all || fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) == 0)
            f->names.push_back(e->d_name);
    closedir(d);
    // No handle is made for an empty result, so an open search has at least one name and the first
    // Fill has an entry to read.
    if (f->names.empty()) {
        delete f;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = plat::HandleAlloc(f);
    if (!h) {
        delete f;
        return INVALID_HANDLE_VALUE;
    }
    Fill(f, f->names[f->next++], lpFindFileData);
    return h;
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    Find *f = static_cast<Find *>(plat::HandleGet(hFindFile, plat::HK_FIND));
    if (!f)
        return FALSE;
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The end of the list is reported as ERROR_NO_MORE_FILES, which lets a caller's loop tell a
    // finished search from a failed one. The handle stays open until FindClose.
    if (f->next >= f->names.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(f, f->names[f->next++], lpFindFileData);
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) { return plat::HandleClose(hFindFile, plat::HK_FIND); }

}  // extern "C"
