// Directories, temporary files, time, version and identity of the machine.
#include <errno.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <mutex>
#include "internal.h"
#include "../../include/plat/kept_file.h"

namespace {

// Answers Win32 queries about directories, temporary names, clocks, version and identity from
// POSIX calls and the platform's configuration. A configured directory is created and converted
// under one lock by ConfiguredDir, and DirOut then applies the shared rule for short buffers.
// Clock readings become either 100 ns ticks or calendar fields, and the two civil-date helpers
// undo each other, so file times and system times convert both ways. Failures that set a Win32
// error do so before returning zero or FALSE.
void MakeDirs(const std::string &path)
{
    // Each prefix that ends before a slash is created in turn, so "/a/b" makes "/a" and then
    // "/a/b". Starting at 1 skips the empty prefix before a leading slash. The result of mkdir is
    // ignored, because the upper directories usually exist already.
    for (size_t i = 1; i <= path.size(); i++)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

// A configured directory as last made ready, and its Windows form.
struct MadeDir {
    const char *name;
    std::string dir;
    std::u16string win;
};

// The Windows form of a configured directory, created on first use (again when the
// configuration names another directory).
std::u16string ConfiguredDir(const char *name)
{
    static std::mutex lock;
    // The table is allocated once and not freed, so calls made while static objects are being
    // destroyed still find it.
    static MadeDir *made = new MadeDir[3]{{"WINPLAT_TEMP", "", u""}, {"WINPLAT_WINDIR", "", u""}, {"WINPLAT_SYSDIR", "", u""}};
    std::lock_guard<std::mutex> guard(lock);
    const char *dir = PlatGetConfig(name);
    for (int i = 0; i < 3; i++) {
        MadeDir &m = made[i];
        if (strcmp(m.name, name) != 0)
            continue;
        // A relative directory's Windows form depends on the current directory.
        if (m.dir != dir || dir[0] != '/') {
            MakeDirs(dir);
            m.dir = dir;
            m.win = plat::LinuxToWin(dir);
        }
        // The returned copy is built before the guard unlocks, so a refresh by another thread
        // cannot change the string halfway.
        return m.win;
    }
    // A name outside the table is still served, but its directory is made and converted again on
    // every call.
    MakeDirs(dir);
    return plat::LinuxToWin(dir);
}

// Directory queries answer the length without the NUL, or the size needed with it.
UINT DirOut(const std::u16string &dir, LPWSTR buf, UINT cch)
{
    // For a 7-character directory, a buffer of 8 is filled and 7 returned, while a buffer of 7 is
    // left untouched and 8 returned. A result not below cch therefore tells the caller that
    // nothing was written.
    if (!buf || dir.size() + 1 > cch)
        return (UINT)dir.size() + 1;
    memcpy(buf, dir.c_str(), (dir.size() + 1) * sizeof(WCHAR));
    return (UINT)dir.size();
}

// Converts Unix time to 100 ns ticks since 1601. The added constant is 134774 days of 86400
// seconds, in ticks.
ULONGLONG ToTicks(const struct timespec &ts)
{
    return (ULONGLONG)ts.tv_sec * 10000000ULL + (ULONGLONG)ts.tv_nsec / 100 + 116444736000000000ULL;
}

// Days from 1601-01-01 to a civil date, and back (proleptic Gregorian).
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no later month.
    y -= m <= 2;
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = (unsigned)(y - era * 400);
    // Months run from 0 for March to 11 for February, and (153 * month + 2) / 5 gives the days
    // before each: 31 for April, 306 for January.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1601-01-01 the era is 4 and doe is 306: 584388 + 306 - 719468 + 134774 = 0.
    return era * 146097 + (LONGLONG)doe - 719468 + 134774;   // 134774 days from 1601 to 1970
}

// Fills the date and weekday but leaves the time of day to the caller. The day number must not be
// negative, or the weekday remainder would be negative too.
void CivilFromDays(LONGLONG z, SYSTEMTIME *st)
{
    LONGLONG days1970 = z - 134774;
    st->wDayOfWeek = (WORD)((z + 1) % 7);   // 1601-01-01 was a Monday
    days1970 += 719468;
    LONGLONG era = (days1970 >= 0 ? days1970 : days1970 - 146096) / 146097;
    unsigned doe = (unsigned)(days1970 - era * 146097);
    // The corrections take out the leap days counted so far, so that the last day of a leap year
    // is not counted into the next year.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    LONGLONG y = (LONGLONG)yoe + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous March-based year, so they get one added
    // back.
    st->wYear = (WORD)(y + (m <= 2));
    st->wMonth = (WORD)m;
    st->wDay = (WORD)d;
}

void FromTm(const struct tm &tm, long nsec, SYSTEMTIME *st)
{
    st->wYear = (WORD)(tm.tm_year + 1900);
    st->wMonth = (WORD)(tm.tm_mon + 1);
    st->wDayOfWeek = (WORD)tm.tm_wday;
    st->wDay = (WORD)tm.tm_mday;
    st->wHour = (WORD)tm.tm_hour;
    st->wMinute = (WORD)tm.tm_min;
    st->wSecond = (WORD)tm.tm_sec;
    st->wMilliseconds = (WORD)(nsec / 1000000);
}

// Both name queries report the size needed with the NUL when the buffer is short, but differ on
// success and in the error code. For "bob" a short buffer yields 4 either way; success yields 4
// with countsNul and 3 without.
BOOL NameOut(const std::string &value, LPWSTR buf, LPDWORD size, bool countsNul)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string w = plat::Utf8ToUtf16(value);
    if (!buf || w.size() + 1 > *size) {
        *size = (DWORD)w.size() + 1;
        SetLastError(countsNul ? ERROR_INSUFFICIENT_BUFFER : ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    memcpy(buf, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    *size = (DWORD)w.size() + (countsNul ? 1 : 0);
    return TRUE;
}

}  // namespace

extern "C" {

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    std::u16string dir = ConfiguredDir("WINPLAT_TEMP");
    // Callers append a file name directly, so the path must end in a backslash.
    if (dir.empty() || dir.back() != u'\\')
        dir += u'\\';
    return DirOut(dir, lpBuffer, nBufferLength);
}

UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base((const char16_t *)lpPathName);
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/')
        base += u'\\';
    size_t prefixLen = lpPrefixString ? plat::WLen(lpPrefixString) : 0;
    base.append((const char16_t *)(lpPrefixString ? lpPrefixString : L""), prefixLen < 3 ? prefixLen : 3);
    // The 9 covers up to four hex digits, ".TMP" and the NUL. The longest base accepted is thus
    // 250 characters, which keeps both copies below within a MAX_PATH buffer.
    if (base.size() + 9 > MAX_PATH - 1) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    auto nameFor = [&](UINT n) {
        WCHAR hex[8];
        wsprintfW(hex, L"%X", n & 0xFFFF);
        return base + (const char16_t *)hex + u".TMP";
    };
    // With a number given by the caller the name is merely composed; no file is created or looked
    // for.
    if (uUnique != 0) {
        std::u16string name = nameFor(uUnique);
        memcpy(lpTempFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        return uUnique & 0xFFFF;
    }
    // Create the file, trying numbers from a time-derived start until one is free. As a temporary
    // file on Unix, it is private to its user (0600) from its creation; and a signal that ends the
    // process removes it until it is renamed or removed (plat/kept_file.h).
    UINT start = (GetTickCount() ^ GetCurrentProcessId()) & 0xFFFF;
    for (UINT i = 0; i < 0x10000; i++) {
        // Zero is replaced by 1 because a return of 0 means failure. From a start of 0xFFFF the
        // numbers tried are 0xFFFF, 1, 1, 2 and so on.
        UINT n = ((start + i) & 0xFFFF) ? (start + i) & 0xFFFF : 1;
        std::u16string name = nameFor(n);
        std::string path;
        if (!plat::WinToLinux((LPCWSTR)name.c_str(), path))
            return 0;
        int fd = plat::CreatePartialFile(path);
        if (fd >= 0) {
            // The empty file stays behind, which keeps the name reserved for the caller.
            close(fd);
            memcpy(lpTempFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
            SetLastError(ERROR_SUCCESS);
            return n;
        }
        // errno is saved first, since the string work and stat below may overwrite it.
        int err = errno;
        // A taken name leads to the next number; another error would likely recur for every
        // number, so it ends the search.
        if (err != EEXIST) {
            struct stat st;
            std::string dir = path.substr(0, path.rfind('/'));
            // ENOENT is reported as a missing path when the folder itself cannot be found. An
            // empty dir means the file would lie in the root.
            bool noFolder = err == ENOENT && stat(dir.empty() ? "/" : dir.c_str(), &st) != 0;
            SetLastError(noFolder ? ERROR_PATH_NOT_FOUND : plat::ErrnoToWin32(err));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return DirOut(ConfiguredDir("WINPLAT_WINDIR"), lpBuffer, uSize);
}

UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return DirOut(ConfiguredDir("WINPLAT_SYSDIR"), lpBuffer, uSize);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        SetLastError(plat::ErrnoToWin32(errno));
        return 0;
    }
    return DirOut(plat::LinuxToWin(cwd), lpBuffer, nBufferLength);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    ULONGLONG t = ToTicks(ts);
    lpSystemTimeAsFileTime->dwLowDateTime = (DWORD)t;
    lpSystemTimeAsFileTime->dwHighDateTime = (DWORD)(t >> 32);
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    gmtime_r(&ts.tv_sec, &tm);
    FromTm(tm, ts.tv_nsec, lpSystemTime);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    localtime_r(&ts.tv_sec, &tm);
    FromTm(tm, ts.tv_nsec, lpSystemTime);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME *lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpFileTime || !lpSystemTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG t = ((ULONGLONG)lpFileTime->dwHighDateTime << 32) | lpFileTime->dwLowDateTime;
    // Values with the top bit set are refused, which also keeps the day number positive as a
    // signed value.
    if (t >= 0x8000000000000000ULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Fractions of a millisecond are dropped. One day, 864000000000 ticks, gives 86400000 ms, so
    // day 1 and a zero time: 1601-01-02.
    ULONGLONG ms = t / 10000;
    CivilFromDays((LONGLONG)(ms / 86400000ULL), lpSystemTime);
    ULONGLONG inDay = ms % 86400000ULL;
    lpSystemTime->wHour = (WORD)(inDay / 3600000);
    lpSystemTime->wMinute = (WORD)(inDay / 60000 % 60);
    lpSystemTime->wSecond = (WORD)(inDay / 1000 % 60);
    lpSystemTime->wMilliseconds = (WORD)(inDay % 1000);
    return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *st, LPFILETIME lpFileTime)
{
    static const BYTE kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. Year 30827 is the last whole year whose ticks
    // stay below the 2^63 limit of FileTimeToSystemTime. The weekday field is ignored.
    if (!st || !lpFileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > kDays[st->wMonth - 1] || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The table allows 29 February in every year, so common years are sorted out here: 2000
    // passes, 1900 does not.
    bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
    if (st->wMonth == 2 && st->wDay == 29 && !leap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
    ULONGLONG ms = (ULONGLONG)days * 86400000ULL + st->wHour * 3600000ULL + st->wMinute * 60000ULL +
                   st->wSecond * 1000ULL + st->wMilliseconds;
    ULONGLONG t = ms * 10000;
    lpFileTime->dwLowDateTime = (DWORD)t;
    lpFileTime->dwHighDateTime = (DWORD)(t >> 32);
    return TRUE;
}

ULONGLONG WINAPI GetTickCount64(void)
{
    struct timespec ts;
    // The monotonic clock does not jump when the system time is set, so differences between
    // readings stay meaningful.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (ULONGLONG)ts.tv_sec * 1000 + (ULONGLONG)ts.tv_nsec / 1000000;
}

// The 32-bit count wraps after about 49.7 days; unsigned subtraction still gives the right
// interval across one wrap.
DWORD WINAPI GetTickCount(void) { return (DWORD)GetTickCount64(); }

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0) return -1;
    long long product = (long long)nNumber * nNumerator, d = nDenominator;
    bool negative = (product < 0) != (d < 0);
    // Working on magnitudes makes halves round away from zero for both signs: 5 * 1 / 2 gives (5 +
    // 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    unsigned long long p = product < 0 ? 0ULL - (unsigned long long)product : (unsigned long long)product;
    unsigned long long q = d < 0 ? 0ULL - (unsigned long long)d : (unsigned long long)d;
    unsigned long long r = (p + q / 2) / q;
    // A negative result may reach 2147483648, one more than a positive one. A return of -1 is
    // ambiguous, as it can also be a true quotient.
    if (r > (negative ? 2147483648ULL : 2147483647ULL)) return -1;
    return negative ? (int)(0LL - (long long)r) : (int)r;
}

void WINAPI Sleep(DWORD dwMilliseconds)
{
    struct timespec ts = {(time_t)(dwMilliseconds / 1000), (long)(dwMilliseconds % 1000) * 1000000L};
    // nanosleep writes the time left into ts, so a signal resumes the wait instead of shortening
    // or restarting it.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info)
{
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    unsigned major = 10, minor = 0, build = 19045;
    // Parts missing from the configured text keep their defaults: "6.1" gives 6.1 with build
    // 19045.
    sscanf(PlatGetConfig("WINPLAT_OSVERSION"), "%u.%u.%u", &major, &minor, &build);
    // The size is kept aside because it tells which of the two structures the caller passed, and
    // the memset wipes it.
    DWORD size = info->dwOSVersionInfoSize;
    memset(info, 0, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEXW))
        ((LPOSVERSIONINFOEXW)info)->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize)
{
    return NameOut(PlatGetConfig("WINPLAT_COMPUTER"), lpBuffer, nSize, false);
}

BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer)
{
    return NameOut(PlatGetConfig("WINPLAT_USER"), lpBuffer, pcbBuffer, true);
}

DWORD WINAPI GetCurrentProcessId(void) { return (DWORD)getpid(); }
DWORD WINAPI GetCurrentThreadId(void) { return (DWORD)gettid(); }

void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    // The text is printed through "%s", so percent signs in it are not taken as format directives.
    if (lpOutputString && getenv("WINPLAT_DEBUG_OUTPUT"))
        fprintf(stderr, "%s", lpOutputString);
}

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (lpOutputString && getenv("WINPLAT_DEBUG_OUTPUT"))
        fprintf(stderr, "%s", plat::Utf16ToUtf8(lpOutputString).c_str());
}

}  // extern "C"
