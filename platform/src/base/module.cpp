// The module loader: LoadLibrary over dlopen, with reference counts, DllMain calls at first
// load and last free, exports by name and by the ordinals of the image's .def, and module
// file names in DOS form. The platform's own DLL names (kernel32.dll ...) resolve to this
// stand-in library.
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>
#include "internal.h"
#include "../../include/plat/prompt.h"

namespace {

struct Module {
    void *dl;
    std::string path;          // real Linux path
    std::u16string winPath;    // Z:\... form
    std::u16string baseName;   // file name as loaded
    int refs;
    bool attached;             // DllMain saw DLL_PROCESS_ATTACH
    bool system;               // a platform DLL name served by this library
    bool main;                 // the program itself
    bool onDemand;             // a platform DLL that is only there while loaded (LoadLibrary)
    std::string sysdir = {};   // a platform DLL's: the system directory of its winPath
    // Exports found so far, by name: a loaded image's exports do not change, and telling a
    // module's own export from its dependencies' walks every loaded object's symbols.
    std::map<std::string, FARPROC, std::less<>> exports = {};
};

struct Registration {
    PlatImageInfo info;
    std::vector<PlatOrdinal> ordinals;
};

std::recursive_mutex g_lock;
// Loaded modules and image registrations live for the whole process (never destroyed, so
// DllMain calls at exit and late lookups still find them).
std::vector<Module *> &g_modules = *new std::vector<Module *>;
std::map<std::string, Registration> &g_images = *new std::map<std::string, Registration>;
PLAT_DLLMAIN_OBSERVER g_observer;
std::atomic<unsigned> g_imageGeneration;
// Platform DLLs loaded on demand and unloaded again, kept for their next load (one for each name
// at most): a program that loads one for every job allocates nothing for it after the first.
std::vector<Module *> &g_unloadedSystem = *new std::vector<Module *>;
// Exports of the platform's own DLL names, found so far: they are all this library's.
std::map<std::string, FARPROC, std::less<>> &g_systemExports = *new std::map<std::string, FARPROC, std::less<>>;
// Test stand-ins for exports: lower-case module file name and export name to the stand-in.
std::map<std::pair<std::string, std::string>, FARPROC> &g_standIns =
    *new std::map<std::pair<std::string, std::string>, FARPROC>;

const char *const kSystemDlls[] = {
    "kernel32.dll", "advapi32.dll", "user32.dll",   "gdi32.dll",   "winspool.drv", "comctl32.dll",
    "comdlg32.dll", "shlwapi.dll",  "ole32.dll",    "shell32.dll", "version.dll",  "compstui.dll",
    "setupapi.dll", "netapi32.dll", "wininet.dll",  "uxtheme.dll", "ntdll.dll",
};
// Platform DLLs that a program has only once it loads them: GetModuleHandle does not find them
// before, and the last FreeLibrary unloads them.
const char *const kOnDemandDlls[] = {"netapi32.dll", "wininet.dll", "version.dll"};

std::string LowerUtf8(const std::u16string &name)
{
    std::string lower = plat::Utf16ToUtf8((LPCWSTR)name.c_str());
    for (char &c : lower)
        c = (char)tolower((unsigned char)c);
    return lower;
}

std::string RealPath(const char *p)
{
    char buf[PATH_MAX];
    return realpath(p, buf) ? std::string(buf) : std::string(p);
}

// Whether two characters are the same but for case, as lstrcmpiW compares them; ASCII, which
// nearly every module name is, without a call.
bool SameChar(char16_t a, char16_t b)
{
    if (a == b)
        return true;
    if (a < 0x80 && b < 0x80)
        return (a | 0x20) == (b | 0x20) && (a | 0x20) >= u'a' && (a | 0x20) <= u'z';
    return plat::LowerChar((WCHAR)a) == plat::LowerChar((WCHAR)b);
}

// Whether two names are the same but for case; in paths (`slashes`) '/' is '\\'.
bool SameNameW(std::u16string_view a, std::u16string_view b, bool slashes = false)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        char16_t ca = a[i], cb = b[i];
        if (slashes) {
            ca = ca == u'/' ? u'\\' : ca;
            cb = cb == u'/' ? u'\\' : cb;
        }
        if (!SameChar(ca, cb))
            return false;
    }
    return true;
}

std::u16string_view BaseName(std::u16string_view p)
{
    size_t slash = p.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? p : p.substr(slash + 1);
}

Module *Find(HMODULE h)
{
    for (Module *m : g_modules)
        if ((HMODULE)m == h)
            return m;
    return nullptr;
}

Module *MainModule()
{
    for (Module *m : g_modules)
        if (m->main)
            return m;
    Module *m = new Module{dlopen(NULL, RTLD_NOW), RealPath("/proc/self/exe"), u"", u"", 1, false, false, true, false};
    m->winPath = plat::LinuxToWin(m->path);
    m->baseName = BaseName(m->winPath);
    g_modules.push_back(m);
    return m;
}

// This library's own file: it does not move while the process runs.
const std::string &PlatformLibraryPath()
{
    static const std::string *path = [] {
        Dl_info info;
        bool found = dladdr((void *)&GetProcAddress, &info) && info.dli_fname;
        return new std::string(found ? RealPath(info.dli_fname) : std::string());
    }();
    return *path;
}

// Whether a name is the first n characters of a lower-case ASCII text, in any case of ASCII.
bool AsciiPrefixI(std::u16string_view name, const char *s, size_t n)
{
    if (name.size() != n)
        return false;
    for (size_t i = 0; i < n; i++) {
        char16_t c = name[i];
        if (c >= 0x80 || (char)tolower((int)c) != s[i])
            return false;
    }
    return true;
}

// Whether a file name, with or without ".dll", is one of the list's (in any case of ASCII).
template <size_t N>
bool NamedIn(std::u16string_view name, const char *const (&list)[N])
{
    for (const char *s : list) {
        size_t n = strlen(s);
        if (AsciiPrefixI(name, s, n) ||
            (n == name.size() + 4 && strcmp(s + name.size(), ".dll") == 0 && AsciiPrefixI(name, s, name.size())))
            return true;
    }
    return false;
}

// The module of a platform DLL name; `load` admits a DLL that is only there once loaded.
Module *SystemModule(std::u16string_view name, bool load)
{
    if (!NamedIn(name, kSystemDlls))
        return nullptr;
    bool onDemand = NamedIn(name, kOnDemandDlls);
    for (Module *m : g_modules)
        if (m->system && SameNameW(m->baseName, name)) {
            if (m->onDemand && load)
                m->refs++;
            return m;
        }
    if (onDemand && !load)
        return nullptr;
    const std::string &lib = PlatformLibraryPath();
    const char *sysdir = PlatGetConfig("WINPLAT_SYSDIR");
    Module *m = nullptr;
    for (size_t i = 0; i < g_unloadedSystem.size(); i++)
        if (SameNameW(g_unloadedSystem[i]->baseName, name)) {
            m = g_unloadedSystem[i];
            g_unloadedSystem.erase(g_unloadedSystem.begin() + (long)i);
            break;
        }
    if (!m)
        m = new Module{nullptr, lib, u"", u"", 1, true, true, false, onDemand};
    m->dl = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
    m->refs = 1;
    // Its file name in the spelling asked for, in the system directory of the moment.
    if (m->baseName != name || m->sysdir != sysdir) {
        m->baseName = name;
        m->sysdir = sysdir;
        m->winPath = plat::LinuxToWin(m->sysdir) + u"\\" + m->baseName;
    }
    g_modules.push_back(m);
    return m;
}

// Whether the Linux directory holds a file of that name, in any case.
bool ReadDirHoldsName(const std::string &dir, const std::string &name)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return false;
    bool found = false;
    while (dirent *e = readdir(d))
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = true;
            break;
        }
    closedir(d);
    return found;
}

// An answer of ReadDirHoldsName and the directory's stamp when it was read.
struct DirAnswer {
    struct stat stamp;
    bool holds;
};

bool SameStamp(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// ReadDirHoldsName, answered again without reading the directory while its stamp is the one
// it had: adding, removing or renaming an entry changes a directory's modification time. The
// file system's clock is coarse, so a change within the same tick as the reading may leave the
// time as it was: an answer read while the directory's modification time is that recent is not
// kept.
bool DirHoldsName(const std::string &dir, const std::string &name)
{
    static std::map<std::string, DirAnswer> &answers = *new std::map<std::string, DirAnswer>;
    static std::string &key = *new std::string;   // built in place, under the loader's lock
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return false;
    key.assign(dir).append(1, '/');
    for (char c : name)
        key += (char)tolower((unsigned char)c);
    auto known = answers.find(key);
    if (known != answers.end() && SameStamp(known->second.stamp, st))
        return known->second.holds;
    bool holds = ReadDirHoldsName(dir, name);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec > 2)
        answers[key] = DirAnswer{st, holds};
    else if (known != answers.end())
        answers.erase(known);
    return holds;
}

// A platform DLL asked for by its path in the system directory (as GetSystemDirectoryW builds
// it), where no real file of that name exists. Only a platform DLL's name is looked for on disk,
// and for the path GetSystemDirectoryW gives, only in that directory.
Module *SystemModuleByPath(std::u16string_view name)
{
    std::u16string_view base = BaseName(name);
    if (!NamedIn(base, kSystemDlls))
        return nullptr;
    std::string sysdir = PlatGetConfig("WINPLAT_SYSDIR");
    std::u16string_view given = name.substr(0, name.size() - base.size());
    if (!given.empty() && SameNameW(given.substr(0, given.size() - 1), plat::LinuxToWin(sysdir)))
        return DirHoldsName(sysdir, plat::Utf16ToUtf8((LPCWSTR)base.data(), (int)base.size())) ? nullptr
                                                                                                 : SystemModule(base, true);
    struct stat st;
    std::string path;
    if (!plat::WinToLinux((LPCWSTR)std::u16string(name).c_str(), path) || stat(path.c_str(), &st) == 0)
        return nullptr;
    std::string dir = path.substr(0, path.find_last_of('/'));
    if (strcasecmp(dir.c_str(), sysdir.c_str()) != 0)
        return nullptr;
    return SystemModule(base, true);
}

// Whether a path is a module file name (backslashes only) in the very spelling, a slash of the
// path standing for a backslash.
bool SamePathExact(std::u16string_view winPath, std::u16string_view path)
{
    if (winPath.size() != path.size())
        return false;
    for (size_t i = 0; i < path.size(); i++)
        if (winPath[i] != (path[i] == u'/' ? u'\\' : path[i]))
            return false;
    return true;
}

// A library already loaded from the path as given: Windows looks no further than its list of
// loaded modules, and neither the disk nor the path's spelling is looked at again.
Module *LoadedByPath(std::u16string_view name)
{
    for (Module *m : g_modules)
        if (!m->system && !m->winPath.empty() && SameNameW(m->winPath, name, true))
            return m;
    return nullptr;
}

// A library loaded from the path given in the very spelling of its module file name: that path
// leads to the module's file, and the disk need not be asked.
Module *LoadedByExactPath(std::u16string_view name)
{
    for (Module *m : g_modules)
        if (!m->system && !m->main && !m->winPath.empty() && SamePathExact(m->winPath, name))
            return m;
    return nullptr;
}

BOOL CallDllMain(Module *m, DWORD reason)
{
    auto reg = g_images.find(m->path);
    if (reg == g_images.end() || !reg->second.info.dllMain)
        return TRUE;
    BOOL ok = reg->second.info.dllMain((HINSTANCE)m, reason, NULL);
    if (g_observer)
        g_observer((LPCWSTR)m->winPath.c_str(), reason, ok);
    return ok;
}

void Unload(Module *m)
{
    if (m->attached)
        CallDllMain(m, DLL_PROCESS_DETACH);
    for (size_t i = 0; i < g_modules.size(); i++)
        if (g_modules[i] == m)
            g_modules.erase(g_modules.begin() + (long)i);
    dlclose(m->dl);
    if (m->system)
        g_unloadedSystem.push_back(m);
    else
        delete m;
}

// Candidate Linux paths for a library name, in the Windows search order that matters here:
// a path as given, else the program's directory, the system directory, the current directory.
std::vector<std::string> Candidates(const std::u16string &name)
{
    std::vector<std::string> out;
    std::string lpath;
    if (name.find_first_of(u"\\/:") != std::u16string::npos) {
        if (plat::WinToLinux((LPCWSTR)name.c_str(), lpath))
            out.push_back(lpath);
        return out;
    }
    std::string file = plat::Utf16ToUtf8((LPCWSTR)name.c_str());
    std::string exeDir = MainModule()->path;
    exeDir = exeDir.substr(0, exeDir.find_last_of('/'));
    for (const std::string &dir : {exeDir, std::string(PlatGetConfig("WINPLAT_SYSDIR")), std::string(".")}) {
        std::u16string w = plat::LinuxToWin(dir + "/" + file);
        if (plat::WinToLinux((LPCWSTR)w.c_str(), lpath))
            out.push_back(lpath);
    }
    return out;
}

#if defined(__x86_64__)
const Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
const Elf64_Half kMachine = EM_AARCH64;
#endif

// Whether `count` records of `size` bytes from `offset` lie inside a file of `fileSize` bytes.
bool InFile(Elf64_Off offset, uint64_t count, uint64_t size, uint64_t fileSize)
{
    return offset <= fileSize && (size == 0 || count <= (fileSize - offset) / size);
}

// A library file holds every byte its headers describe. dlopen maps the segments and touches
// their pages; a page beyond the end of a cut file kills the process with SIGBUS instead of
// failing the load, so the file is measured against its headers first.
bool WholeImage(int fd)
{
    struct stat st;
    Elf64_Ehdr eh;
    if (fstat(fd, &st) != 0 || pread(fd, &eh, sizeof eh, 0) != (ssize_t)sizeof eh)
        return false;
    const uint64_t size = (uint64_t)st.st_size;
    if (memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_type != ET_DYN || eh.e_machine != kMachine ||
        eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum == 0 || !InFile(eh.e_phoff, eh.e_phnum, sizeof(Elf64_Phdr), size))
        return false;
    std::vector<Elf64_Phdr> ph(eh.e_phnum);
    ssize_t cb = (ssize_t)(ph.size() * sizeof(Elf64_Phdr));
    if (pread(fd, ph.data(), (size_t)cb, (off_t)eh.e_phoff) != cb)
        return false;
    for (const Elf64_Phdr &p : ph)
        if ((p.p_type == PT_LOAD || p.p_type == PT_DYNAMIC) && (!InFile(p.p_offset, 1, p.p_filesz, size) || p.p_filesz > p.p_memsz))
            return false;
    // The section table lies at the end of the file: a cut anywhere takes it with it.
    if (eh.e_shoff == 0)
        return true;
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || !InFile(eh.e_shoff, eh.e_shnum, sizeof(Elf64_Shdr), size))
        return false;
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    cb = (ssize_t)(sh.size() * sizeof(Elf64_Shdr));
    if (pread(fd, sh.data(), (size_t)cb, (off_t)eh.e_shoff) != cb)
        return false;
    for (const Elf64_Shdr &s : sh)
        if (s.sh_type != SHT_NOBITS && !InFile(s.sh_offset, 1, s.sh_size, size))
            return false;
    return true;
}

// A library name as LoadLibrary takes it: ".DLL" added (in `room`) when its file name has no
// extension; a trailing dot, which says it has none, taken off.
std::u16string_view WithExtension(std::u16string_view name, std::u16string &room)
{
    if (BaseName(name).find(u'.') == std::u16string_view::npos) {
        room.assign(name).append(u".DLL");
        return room;
    }
    if (name.back() == u'.')
        name.remove_suffix(1);
    return name;
}

HMODULE Load(std::u16string_view given, DWORD flags)
{
    if (given.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::u16string room;
    std::u16string_view name = WithExtension(given, room), base = BaseName(name);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    bool bare = name.find_first_of(u"\\/:") == std::u16string_view::npos;
    if (bare) {
        for (Module *m : g_modules)
            if (!m->main && SameNameW(m->baseName, base)) {
                m->refs++;
                return (HMODULE)m;
            }
        if (Module *m = SystemModule(base, true))
            return (HMODULE)m;
    } else if (Module *m = SystemModuleByPath(name)) {
        return (HMODULE)m;
    } else if (Module *m = LoadedByPath(name)) {
        m->refs++;
        return (HMODULE)m;
    }
    std::string path;
    struct stat st;
    for (const std::string &c : Candidates(std::u16string(name)))
        if (stat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            path = RealPath(c.c_str());
            break;
        }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    for (Module *m : g_modules)
        if (m->path == path && !m->system) {
            m->refs++;
            return (HMODULE)m;
        }
    if (!PlatIsWholeImage(path.c_str())) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return NULL;
    }
    void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return NULL;
    }
    Module *m = new Module{dl, path, plat::LinuxToWin(path), u"", 1, false, false, false, false};
    m->baseName = BaseName(m->winPath);
    g_modules.push_back(m);
    bool asData = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | DONT_RESOLVE_DLL_REFERENCES)) != 0;
    if (!asData) {
        m->attached = true;
        if (!CallDllMain(m, DLL_PROCESS_ATTACH)) {
            // As on Windows: a failed attach is followed by a detach and the load fails.
            Unload(m);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return NULL;
        }
    }
    return (HMODULE)m;
}

}  // namespace

unsigned plat::ImageGeneration() { return g_imageGeneration.load(); }

extern "C" {

BOOL PlatIsWholeImage(const char *path)
{
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    bool whole = WholeImage(fd);
    close(fd);
    if (!whole)
        SetLastError(ERROR_BAD_EXE_FORMAT);
    return whole;
}

void PlatRegisterImage(const PlatImageInfo *info)
{
    Dl_info dl;
    if (!info || !dladdr(info->anchor, &dl) || !dl.dli_fname)
        return;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Registration &r = g_images[RealPath(dl.dli_fname)];
    r.info = *info;
    r.ordinals.assign(info->ordinals, info->ordinals + info->ordinalCount);
    r.info.ordinals = r.ordinals.data();
    g_imageGeneration++;
}

BOOL PlatGetModuleResources(HMODULE module, const BYTE **data, DWORD *size)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Module *m = Find(module);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto reg = g_images.find(m->path);
    bool has = reg != g_images.end() && !m->system;
    if (data)
        *data = has ? reg->second.info.resources : nullptr;
    if (size)
        *size = has ? reg->second.info.resourcesSize : 0;
    return TRUE;
}

BOOL PlatSetExportStandIn(LPCWSTR moduleName, LPCSTR procName, FARPROC proc)
{
    if (!moduleName || !*moduleName || !procName || IS_INTRESOURCE(procName) || !*procName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name((const char16_t *)moduleName);
    if (name.find_first_of(u"\\/:") != std::u16string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (name.find(u'.') == std::u16string::npos)
        name += u".DLL";
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto key = std::make_pair(LowerUtf8(name), std::string(procName));
    if (proc)
        g_standIns[key] = proc;
    else
        g_standIns.erase(key);
    return TRUE;
}

void PlatClearExportStandIns(void)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_standIns.clear();
}

void PlatSetDllMainObserver(PLAT_DLLMAIN_OBSERVER observer)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_observer = observer;
}

HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    if (!lpLibFileName || hFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return Load((const char16_t *)lpLibFileName, dwFlags);
}

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, NULL, 0); }

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    if (!lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return Load(plat::AnsiToUtf16(lpLibFileName), 0);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Module *m = Find(hLibModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if ((m->system && !m->onDemand) || m->main)
        return TRUE;
    if (--m->refs == 0)
        Unload(m);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Module *m = hModule ? Find(hModule) : MainModule();
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (!lpProcName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    const char *name = nullptr;
    if (IS_INTRESOURCE(lpProcName)) {
        WORD ordinal = LOWORD(lpProcName);
        auto reg = g_images.find(m->path);
        if (reg != g_images.end() && !m->system)
            for (const PlatOrdinal &o : reg->second.ordinals)
                if (o.ordinal == ordinal)
                    name = o.name;
        if (!name || !*name) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return NULL;
        }
    } else {
        name = lpProcName;
    }
    if (!g_standIns.empty()) {
        auto standIn = g_standIns.find(std::make_pair(LowerUtf8(m->baseName), std::string(name)));
        if (standIn != g_standIns.end())
            return standIn->second;
    }
    std::map<std::string, FARPROC, std::less<>> &exports = m->system ? g_systemExports : m->exports;
    auto found = exports.find(std::string_view(name));
    if (found != exports.end())
        return found->second;
    void *sym = dlsym(m->dl, name);
    // dlsym also searches the object's dependencies; an export must be the module's own: the
    // object that holds the symbol is the module's (its link map, else its file's real path).
    Dl_info info;
    struct link_map *own = nullptr, *holder = nullptr;
    bool mine = sym && dlinfo(m->dl, RTLD_DI_LINKMAP, &own) == 0 && own &&
                dladdr1(sym, &info, (void **)&holder, RTLD_DL_LINKMAP) && holder
                    ? holder == own
                    : sym && dladdr(sym, &info) && info.dli_fname && RealPath(info.dli_fname) == m->path;
    if (!mine) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    exports.emplace(name, (FARPROC)sym);
    return (FARPROC)sym;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!lpModuleName)
        return (HMODULE)MainModule();
    std::u16string_view name((const char16_t *)lpModuleName);
    std::u16string room;
    std::u16string_view base = BaseName(name);
    if (base.find(u'.') == std::u16string_view::npos)
        base = room.assign(base).append(u".DLL");
    bool bare = name.find_first_of(u"\\/:") == std::u16string_view::npos;
    if (!bare)
        if (Module *m = LoadedByExactPath(name))
            return (HMODULE)m;
    std::string path;
    if (!bare && plat::WinToLinux(lpModuleName, path))
        path = RealPath(path.c_str());
    for (Module *m : g_modules) {
        if (m->main)
            continue;
        if (bare ? SameNameW(m->baseName, base) : (!m->system && m->path == path))
            return (HMODULE)m;
    }
    if (bare)
        if (Module *m = SystemModule(base, false))
            return (HMODULE)m;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (!lpModuleName)
        return GetModuleHandleW(NULL);
    std::u16string w = plat::AnsiToUtf16(lpModuleName);
    return GetModuleHandleW((LPCWSTR)w.c_str());
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Module *m = hModule ? Find(hModule) : MainModule();
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::u16string renamed;   // the program's name as configured
    const char *image = hModule ? NULL : PlatGetConfig("WINPLAT_IMAGE_NAME");
    if (image && *image)
        renamed = m->winPath.substr(0, m->winPath.find_last_of(u'\\') + 1) + plat::Utf8ToUtf16(image);
    const std::u16string &path = renamed.empty() ? m->winPath : renamed;
    // A short buffer receives the truncated, terminated name and the call returns nSize.
    DWORD len = (DWORD)path.size();
    if (len + 1 > nSize) {
        memcpy(lpFilename, path.c_str(), (nSize - 1) * sizeof(WCHAR));
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, path.c_str(), (len + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return len;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    WCHAR wide[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(hModule, wide, ARRAYSIZE(wide));
    if (n == 0 || n >= ARRAYSIZE(wide))
        return 0;
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    int need = WideCharToMultiByte(CP_ACP, 0, wide, -1, NULL, 0, NULL, NULL);
    if (need <= 0)
        return 0;
    if ((DWORD)need > nSize) {
        std::string tmp((size_t)need, '\0');
        WideCharToMultiByte(CP_ACP, 0, wide, -1, &tmp[0], need, NULL, NULL);
        memcpy(lpFilename, tmp.c_str(), nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    WideCharToMultiByte(CP_ACP, 0, wide, -1, lpFilename, (int)nSize, NULL, NULL);
    return (DWORD)need - 1;
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!Find(hLibModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;   // this loader never sends thread notifications
}

}  // extern "C"
