// Helpers shared by the test suites.
#include "test_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <plat/platform.h>

// A negative `cch` means the text is terminated and gets measured; a count of zero or more is
// taken as given, so unterminated text can be passed.
std::string U8(LPCWSTR s, int cch)
{
    if (!s)
        return "(null)";
    int len = cch < 0 ? lstrlenW(s) : cch;
    // The conversion call rejects a length of zero, so empty text must return before it.
    if (len == 0)
        return std::string();
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string holds exactly the text's bytes.
    int n = WideCharToMultiByte(CP_UTF8, 0, s, len, NULL, 0, NULL, NULL);
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s, len, &out[0], n, NULL, NULL);
    return out;
}

std::u16string W(const std::string &s)
{
    if (s.empty())
        return std::u16string();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), NULL, 0);
    std::u16string out((size_t)n, u'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), (LPWSTR)&out[0], n);
    return out;
}

std::u16string DriverDirW()
{
    WCHAR buf[MAX_PATH * 2];
    PlatToWindowsPath(TQ_DRIVER_DIR, buf, ARRAYSIZE(buf));
    return std::u16string((const char16_t *)buf);
}

std::u16string DriverFileW(const char *name) { return DriverDirW() + u"\\" + W(name); }

namespace {

// Every directory made here is removed when the test program ends (libraries still loaded from a
// copy of the driver directory stay mapped until then), by the process that made it: a child of
// a death test exits without taking its parent's folders along.
struct TempDir {
    std::string path;
    pid_t owner;
};
std::vector<TempDir> g_tempDirs;

// Runs at exit, ahead of the destruction of `g_tempDirs`, because it is registered after that
// vector is built.
void RemoveTempDirs()
{
    for (const TempDir &dir : g_tempDirs)
        if (dir.owner == getpid() && system(("rm -rf '" + dir.path + "'").c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", dir.path.c_str());
}

}  // namespace

std::string MakeTempDir(const char *tag)
{
    const char *base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tq-" + tag + "-XXXXXX";
    // `mkdtemp` fills in the X's in place, so `made` points into `templ` and is copied before
    // `templ` goes.
    char *made = mkdtemp(&templ[0]);
    if (!made)
        return std::string();
    // Registered once, with the first directory; a forked child inherits both the list and the
    // registration.
    if (g_tempDirs.empty())
        atexit(RemoveTempDirs);
    g_tempDirs.push_back({made, getpid()});
    return std::string(made);
}

std::u16string WinPath(const std::string &linuxPath)
{
    WCHAR win[MAX_PATH * 2];
    if (!PlatToWindowsPath(linuxPath.c_str(), win, ARRAYSIZE(win)))
        return std::u16string();
    return std::u16string((const char16_t *)win);
}

std::string CopyDriverDir(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    if (dir.empty())
        return dir;
    std::string cmd = std::string("cp -p '") + TQ_DRIVER_DIR + "'/* '" + dir + "'/";
    return system(cmd.c_str()) == 0 ? dir : std::string();
}

// Rebuilds the list from its own entries: a line "K F.DLL 10" becomes "K=F.DLL", and the entries
// are joined with "|" for the CMake script. Size and digest are not carried over.
bool RelistDriverDir(const std::string &dir)
{
    std::vector<BYTE> list = ReadAll(dir + "/TQDRLAV.SUM");
    std::string text(list.begin(), list.end()), files;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Without any blank, `blank + 1` wraps to 0 and the second search fails too, so such a
        // line is skipped.
        size_t blank = line.find(' '), next = line.find(' ', blank + 1);
        if (line.empty() || line[0] == '#' || line.compare(0, 5, "List ") == 0 || next == std::string::npos)
            continue;
        std::string name = line.substr(blank + 1, next - blank - 1);
        if (access((dir + "/" + name).c_str(), F_OK) == 0)
            files += (files.empty() ? "" : "|") + line.substr(0, blank) + "=" + name;
    }
    if (files.empty())
        return false;
    // CMake needs the -D definitions before -P; the quotes keep the shell from taking "|" as a
    // pipe.
    std::string cmd = std::string("'") + TQ_CMAKE + "' '-DDIR=" + dir + "' '-DFILES=" + files + "' '-DOUT=" + dir +
                      "/TQDRLAV.SUM' -P '" + TQ_FILE_LIST_SCRIPT + "'";
    return system(cmd.c_str()) == 0;
}

std::vector<BYTE> ReadAll(const std::string &path)
{
    std::vector<BYTE> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    BYTE buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

bool WriteAll(const std::string &path, const std::vector<BYTE> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty file is written by opening it: an empty vector has no data to hand fwrite.
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; buffered data may
    // fail only here.
    return fclose(f) == 0 && ok;
}

// `prefix` must include the opening quote. Only a quote followed by CR LF ends the value, so with
// prefix `A="` the line `A="b"c"` gives `b"c`.
std::string QuotedValue(const std::string &job, const std::string &prefix)
{
    size_t at = job.find(prefix);
    if (at == std::string::npos)
        return "(none)";
    at += prefix.size();
    size_t end = job.find("\"\r\n", at);
    return end == std::string::npos ? "(none)" : job.substr(at, end - at);
}
