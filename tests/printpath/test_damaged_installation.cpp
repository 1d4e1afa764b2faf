// A damaged or incomplete installation as a failing disk, an interrupted copy or a careless
// administrator leaves it, printed with the print command over a copy of the driver directory.
// Its install checks every file against the driver's file list first: a file missing, cut short
// or with bytes inverted is named and nothing is written. With the list written anew for the
// damaged copy (the install's check out of the way) the driver's own refusals are what is seen:
// a library the loader refuses, a printer description that is not whole, a PJL command file
// missing, cut or not PJL. Each run either names the damaged file and writes nothing, or prints a
// whole job.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>
#include "print_path.h"
#include "test_support.h"

namespace {

void Remove(const std::string &dir)
{
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

// A refusal: the command ran to its end, said that `file` is damaged (or `state`) and wrote no
// job, neither under the name asked for nor beside it.
void ExpectRefused(const PrintRun &run, const std::string &file, const std::string &what,
                   const std::string &state = "damaged")
{
    ASSERT_TRUE(WIFEXITED(run.status)) << what << ": no clean exit (" << run.status << "): " << run.said;
    EXPECT_EQ(1, WEXITSTATUS(run.status)) << what << ": " << run.said;
    EXPECT_NE(std::string::npos, run.said.find("/" + file + "' is " + state)) << what << ": " << run.said;
    EXPECT_FALSE(run.wroteFile) << what;
    EXPECT_TRUE(run.otherFiles.empty()) << what << ": " << run.otherFiles[0];
}

// Every file of a directory, by name.
std::vector<std::string> Files(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (e->d_type == DT_REG)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A whole job: PJL around a PCL XL stream that decodes, pages of the model's resolution.
void ExpectWholeJob(const PrintRun &run, const std::string &what)
{
    ASSERT_EQ(0, run.status) << what << ": " << run.said;
    EXPECT_EQ(0u, run.job.find("\x1b%-12345X@PJL")) << what;
    EXPECT_NE(std::string::npos, run.job.find("@PJL ENTER LANGUAGE=PCLXL\r\n")) << what;
    EXPECT_NE(std::string::npos, run.job.rfind("@PJL EOJ\r\n\x1b%-12345X")) << what;
    std::vector<std::string> sessions = DumpLines(run.job, "BeginSession");
    ASSERT_EQ(1u, sessions.size()) << what;
    EXPECT_EQ("600,600", Attribute(sessions[0], "UnitsPerMeasure")) << what << ": " << sessions[0];
}

std::vector<std::string> Libraries(const std::string &dir)
{
    std::vector<std::string> names;
    for (const std::string &name : Files(dir))
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".DLL") == 0)
            names.push_back(name);
    return names;
}

// Whether the printer kept (in the state file of the run) first settings from a factory preset.
bool HasFirstSettings(const std::string &state)
{
    std::vector<BYTE> bytes = ReadAll(state);
    const char name[] = "EasySetFirstOEMDev";
    remove(state.c_str());
    return std::search(bytes.begin(), bytes.end(), name, name + sizeof name - 1) != bytes.end();
}

}  // namespace

// Every file of the driver directory, its file list among them, missing, cut short and with bytes
// inverted: the install names the file and prints nothing. The lengths and places go round the
// files (a run costs a process, and under the sanitizers a second): cut to half, to 64 bytes and
// by the last byte; sixteen bytes inverted at a quarter, one at three quarters and the last. Made
// whole again, the copy prints the job the build's own directory prints, byte for byte.
TEST(DamagedInstallation, EveryFileIsCheckedBeforeTheDriverIsInstalled)
{
    std::string dir = CopyDriverDir("package");
    ASSERT_FALSE(dir.empty());
    const std::vector<std::string> files = Files(dir);
    for (const char *expected : {"TQDRLAV.SUM", "TQDRLAVX.DLL", "TQDRLAVC.DLL", "TQDRLAVD.ZPD", "TQDRLAVM.ZPD",
                                 "TQDRLAVU.DLL", "TQDRLAV1.ZSF", "TQDRLAVD.DLL"})
        ASSERT_NE(files.end(), std::find(files.begin(), files.end(), expected)) << expected;
    struct Damage {
        const char *what;
        size_t keepParts, keepBytes;   // cut to size / keepParts, or to keepBytes
        size_t flipQuarters, flips;    // flips bytes inverted from the quarter given (4: the last)
    };
    const Damage cuts[] = {{"cut to half", 2, 0, 0, 0}, {"cut to 64 bytes", 0, 64, 0, 0}, {"cut by its last byte", 1, 0, 0, 0}};
    const Damage flips[] = {{"16 bytes inverted at a quarter", 0, 0, 1, 16},
                            {"a byte inverted at three quarters", 0, 0, 3, 1},
                            {"its last byte inverted", 0, 0, 4, 1}};
    for (size_t i = 0; i < files.size(); i++) {
        const std::string &name = files[i], path = dir + "/" + name;
        const std::vector<BYTE> whole = ReadAll(path);
        ASSERT_GT(whole.size(), 64u) << name;
        ASSERT_EQ(0, remove(path.c_str()));
        ExpectRefused(RunDrvprint("--driver-dir " + dir), name, name + " missing", "missing");
        for (const Damage &d : {cuts[i % 3], flips[(i + 1) % 3]}) {
            std::vector<BYTE> bytes = whole;
            if (d.keepParts || d.keepBytes)
                bytes.resize(d.keepParts ? whole.size() / d.keepParts - (d.keepParts == 1) : d.keepBytes);
            size_t at = d.flipQuarters == 4 ? whole.size() - d.flips : whole.size() * d.flipQuarters / 4;
            for (size_t k = 0; k < d.flips; k++)
                bytes[at + k] = (BYTE)~bytes[at + k];
            ASSERT_TRUE(WriteAll(path, bytes));
            ExpectRefused(RunDrvprint("--driver-dir " + dir), name, name + " " + d.what);
        }
        ASSERT_TRUE(WriteAll(path, whole));
    }
    PrintRun copy = RunDrvprint("--driver-dir " + dir), build = RunDrvprint("");
    ExpectWholeJob(copy, "restored");
    EXPECT_EQ(ComparableJob(build.job), ComparableJob(copy.job));
    Remove(dir);
}

// The driver's own refusals, the file list written for the damaged copy: a printer description
// that is not whole (the renderer does not start on it) and a PJL command file missing or without
// the job header's commands (the job is not printed without its PJL job control: a held
// confidential job would print at once). Each names the file; the same settings print with the
// whole files.
TEST(DamagedInstallation, TheDriverRefusesWhatTheListPasses)
{
    std::string dir = CopyDriverDir("own-refusal");
    ASSERT_FALSE(dir.empty());
    const std::vector<BYTE> description = ReadAll(dir + "/TQDRLAVD.ZPD");
    const std::vector<BYTE> commands = ReadAll(dir + "/TQDRLAVM.ZPD");
    ASSERT_GT(description.size(), 10000u);
    auto at = [&](const char *text) {
        auto it = std::search(commands.begin(), commands.end(), text, text + strlen(text));
        EXPECT_NE(commands.end(), it) << text;
        return (size_t)(it - commands.begin());
    };
    std::vector<BYTE> noHeader = commands;
    noHeader[at("PJL_StartCommand") + 4] = 'X';
    const std::string secure = " --set nOutputMethod=3 --set szSecretPrintID=4711 --set szSecretPrintPass=2468";

    struct Case {
        std::string what, file;
        std::vector<BYTE> bytes;   // empty: the file is removed
        std::string said, args;
    };
    const size_t n = description.size();
    std::vector<Case> cases;
    for (size_t size : {(size_t)64, n / 4, n / 2, n - 1})
        cases.push_back({"description cut to " + std::to_string(size), "TQDRLAVD.ZPD",
                         std::vector<BYTE>(description.begin(), description.begin() + (long)size),
                         "the renderer cannot start: its printer description '" + dir + "/TQDRLAVD.ZPD' is damaged", ""});
    cases.push_back({"description missing", "TQDRLAVD.ZPD", {},
                     "its printer description '" + dir + "/TQDRLAVD.ZPD' is missing", ""});
    cases.push_back({"commands missing, a secure print job", "TQDRLAVM.ZPD", {},
                     "the PJL command file '" + dir + "/TQDRLAVM.ZPD' is missing", secure});
    cases.push_back({"commands without the job header's section", "TQDRLAVM.ZPD", noHeader,
                     "the PJL command file '" + dir + "/TQDRLAVM.ZPD' is damaged", secure});
    for (const Case &c : cases) {
        const std::string path = dir + "/" + c.file;
        const std::vector<BYTE> whole = ReadAll(path);
        if (c.bytes.empty()) {
            ASSERT_EQ(0, remove(path.c_str()));
        } else {
            ASSERT_TRUE(WriteAll(path, c.bytes));
        }
        ASSERT_TRUE(RelistDriverDir(dir));
        PrintRun run = RunDrvprint("--driver-dir " + dir + c.args);
        ASSERT_TRUE(WIFEXITED(run.status)) << c.what << ": " << run.said;
        EXPECT_EQ(1, WEXITSTATUS(run.status)) << c.what << ": " << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << c.what << ": " << run.said;
        EXPECT_FALSE(run.wroteFile) << c.what;
        ASSERT_TRUE(WriteAll(path, whole));
    }
    ASSERT_TRUE(RelistDriverDir(dir));
    PrintRun held = RunDrvprint("--driver-dir " + dir + secure);
    ExpectWholeJob(held, "secure print");
    EXPECT_NE(std::string::npos, held.job.find("@PJL SET HOLD=PRIVATE\r\n")) << held.said;
    EXPECT_NE(std::string::npos, held.job.find("@PJL SET SECUREID=\"4711\"\r\n")) << held.said;
    Remove(dir);
}

// Each library of the driver directory cut to half its size, the renderer also to an eighth, and
// listed so: the loader refuses it, the command names it and prints nothing (a cut library used
// to kill the command with a bus error).
TEST(DamagedInstallation, ACutLibraryIsNamed)
{
    std::string dir = CopyDriverDir("cut-library");
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> libraries = Libraries(dir);
    for (const char *expected : {"TQDRLAVC.DLL", "TQDRLAVU.DLL", "TQDRLAVX.DLL", "TQDRLAVJ.DLL", "TQDRLAVF.DLL",
                                 "TQDRLAVR.DLL", "TQDRLAVS.DLL", "TQDRLAVD.DLL", "TQDRLAVN.DLL"})
        EXPECT_NE(libraries.end(), std::find(libraries.begin(), libraries.end(), expected)) << expected;
    for (const std::string &name : libraries) {
        std::vector<BYTE> whole = ReadAll(dir + "/" + name);
        ASSERT_FALSE(whole.empty()) << name;
        for (size_t part : {2, 8}) {
            if (part == 8 && name != "TQDRLAVX.DLL")
                continue;
            std::string what = name + " cut to 1/" + std::to_string(part);
            ASSERT_TRUE(WriteAll(dir + "/" + name, std::vector<BYTE>(whole.begin(), whole.begin() + (long)(whole.size() / part))));
            ASSERT_TRUE(RelistDriverDir(dir));
            ExpectRefused(RunDrvprint("--driver-dir " + dir), name, what);
        }
        ASSERT_TRUE(WriteAll(dir + "/" + name, whole));
    }
    // Made whole again, the copy prints.
    ASSERT_TRUE(RelistDriverDir(dir));
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir), "restored");
    Remove(dir);
}

// The PJL command file, listed as it is: empty, cut, or with a command altered, it is named as
// damaged; missing, as missing.
TEST(DamagedInstallation, ThePjlCommandFileIsWholeOrRefused)
{
    std::string dir = CopyDriverDir("commands");
    const std::vector<BYTE> commands = ReadAll(dir + "/TQDRLAVM.ZPD");
    ASSERT_GT(commands.size(), 7000u);
    auto at = [&](const char *text) {
        auto it = std::search(commands.begin(), commands.end(), text, text + strlen(text));
        EXPECT_NE(commands.end(), it) << text;
        return (size_t)(it - commands.begin());
    };

    struct Case {
        std::string what;
        size_t size;           // the file cut to this size (commands.size(): not cut)
        size_t flipAt;         // a byte replaced (0: none)
        BYTE flipTo;
    };
    std::vector<Case> cases = {
        {"empty", 0, 0, 0},
    };
    // Every cut is refused by the loader (its own test tries each length); here a few, those
    // that used to give a bare job or a header cut short among them.
    for (size_t size : {(size_t)8, commands.size() / 2, (size_t)4741, (size_t)6996, commands.size() - 1})
        cases.push_back({"cut to " + std::to_string(size), size, 0, 0});
    const size_t n = commands.size();
    cases.push_back({"SET joined to its name", n, at("@PJL SET RESOLUTION=600") + 8, ']'});
    cases.push_back({"@PJL misspelt", n, at("@PJL SET OUTPUTMETHOD=NORMAL") + 3, 'K'});
    cases.push_back({"unknown command word", n, at("@PJL ENTER LANGUAGE") + 5, 'F'});
    cases.push_back({"ENTER without LANGUAGE", n, at("ENTER LANGUAGE=PCLXL") + 13, 'F'});
    cases.push_back({"a line end lost", n, at("@PJL SET DUPLEX=ON\\r\\n") + 20, 'x'});
    cases.push_back({"/OMIT misspelt", n, at("\\r\\n\"/OMIT") + 9, 'X'});
    cases.push_back({"closing quote lost", n, at("@PJL SET BINDING=LEFT\\r\\n\"") + 25, 'x'});
    // The option header of a text: its stated length one more or one less, its count of options.
    size_t binding = at("LeftBinding");
    cases.push_back({"text length one more", n, binding + 32, (BYTE)(commands[binding + 32] + 1)});
    cases.push_back({"text length one less", n, binding + 32, (BYTE)(commands[binding + 32] - 1)});
    size_t bindingEdge = at("BindingEdge");
    cases.push_back({"option count one more", n, bindingEdge + 32, (BYTE)(commands[bindingEdge + 32] + 1)});
    cases.push_back({"option count one less", n, bindingEdge + 32, (BYTE)(commands[bindingEdge + 32] - 1)});
    cases.push_back({"option name with a blank", n, binding + 4, ' '});
    // A section name altered hides the section: a job header without its trailer, or the other
    // way round, is half a job.
    cases.push_back({"no job header section", n, at("PJL_StartCommand") + 4, 'X'});
    cases.push_back({"no trailer section", n, at("PJL_EndCommand") + 4, 'X'});

    // Each run starts from an empty registry: one copy of the driver serves every case.
    for (const Case &c : cases) {
        std::vector<BYTE> bytes(commands.begin(), commands.begin() + (long)c.size);
        if (c.flipAt)
            bytes[c.flipAt] = c.flipTo;
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVM.ZPD", bytes));
        ASSERT_TRUE(RelistDriverDir(dir));
        ExpectRefused(RunDrvprint("--driver-dir " + dir), "TQDRLAVM.ZPD", c.what);
    }

    ASSERT_EQ(0, remove((dir + "/TQDRLAVM.ZPD").c_str()));
    ASSERT_TRUE(RelistDriverDir(dir));
    ExpectRefused(RunDrvprint("--driver-dir " + dir), "TQDRLAVM.ZPD", "missing", "missing");
    Remove(dir);
}

// The factory preset that becomes a new printer's first settings, cut or holding a NUL byte, is
// not installed: the printer keeps the model's defaults (those of a driver without the file) and
// prints a whole job (it used to print with a session of no resolution).
TEST(DamagedInstallation, ADamagedFactoryPresetLeavesTheModelDefaults)
{
    std::string dir = CopyDriverDir("preset");
    const std::string state = MakeTempDir("preset-state") + "/registry";
    const std::vector<BYTE> preset = ReadAll(dir + "/TQDRLAV1.ZSF");
    ASSERT_GT(preset.size(), 7400u);
    ASSERT_EQ(0, remove((dir + "/TQDRLAV1.ZSF").c_str()));
    ASSERT_TRUE(RelistDriverDir(dir));
    PrintRun defaults = RunDrvprint("--driver-dir " + dir);
    ExpectWholeJob(defaults, "without the factory preset");

    struct Case {
        size_t size;
        size_t nulAt;   // 0: none
    } cases[] = {{2978, 0}, {3692, 0}, {6339, 0}, {7380, 0}, {preset.size() - 1, 0}, {preset.size(), 6853}};
    for (const Case &c : cases) {
        std::string what = c.nulAt ? "a NUL at " + std::to_string(c.nulAt) : "cut to " + std::to_string(c.size);
        std::vector<BYTE> bytes(preset.begin(), preset.begin() + (long)c.size);
        if (c.nulAt)
            bytes[c.nulAt] = 0;
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAV1.ZSF", bytes));
        ASSERT_TRUE(RelistDriverDir(dir));
        PrintRun run = RunDrvprint("--driver-dir " + dir + " --state " + state);
        ExpectWholeJob(run, what);
        EXPECT_EQ(SettingLines(defaults.job), SettingLines(run.job)) << what;
        EXPECT_FALSE(HasFirstSettings(state)) << what;
    }
    // The whole preset is still taken.
    ASSERT_TRUE(WriteAll(dir + "/TQDRLAV1.ZSF", preset));
    ASSERT_TRUE(RelistDriverDir(dir));
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir + " --state " + state), "whole preset");
    EXPECT_TRUE(HasFirstSettings(state));
    Remove(dir);
}

// What stands in place of a listed file (a directory, a FIFO, a link to a device) is named for
// what it is and never opened. A driver directory whose files' Windows paths would pass MAX_PATH,
// which the driver cannot open, is refused before the driver meets it: 244 characters print, 245
// do not.
TEST(DamagedInstallation, WhatStandsInPlaceOfAFileAndTooDeepAPathAreNamed)
{
    std::string dir = CopyDriverDir("not-files");
    ASSERT_FALSE(dir.empty());
    const struct {
        const char *file, *make, *kind;
    } cases[] = {
        {"TQDRLAVJ.DLL", "mkdir", "a directory"},
        {"TQDRLAVF.DLL", "mkfifo", "a FIFO"},
        {"TQDRLAVM.ZPD", "ln -s /dev/zero", "a device"},
    };
    for (const auto &c : cases) {
        const std::string path = dir + "/" + c.file;
        ASSERT_EQ(0, rename(path.c_str(), (path + ".whole").c_str()));
        ASSERT_EQ(0, system((std::string(c.make) + " '" + path + "'").c_str()));
    }
    PrintRun run = RunDrvprint("--driver-dir " + dir);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.said;
    EXPECT_EQ(1, WEXITSTATUS(run.status)) << run.said;
    for (const auto &c : cases)
        EXPECT_NE(std::string::npos, run.said.find("/" + std::string(c.file) + "' is " + c.kind)) << run.said;
    EXPECT_FALSE(run.wroteFile);
    for (const auto &c : cases) {
        const std::string path = dir + "/" + c.file;
        ASSERT_EQ(0, system(("rm -rf '" + path + "'").c_str()));
        ASSERT_EQ(0, rename((path + ".whole").c_str(), path.c_str()));
    }

    for (size_t length : {244, 245}) {
        SCOPED_TRACE(length);
        ASSERT_LT(dir.size() + 2, length);
        std::string deep = dir + "/" + std::string(length - dir.size() - 1, 'd');
        ASSERT_EQ(0, system(("mkdir '" + deep + "' && cp -p '" + dir + "'/TQ* '" + deep + "'/").c_str()));
        PrintRun r = RunDrvprint("--driver-dir " + deep);
        if (length == 244) {
            ExpectWholeJob(r, "244 characters");
            continue;
        }
        EXPECT_EQ(1 << 8, r.status) << r.said;
        EXPECT_NE(std::string::npos, r.said.find("is too long a path for the driver: its files' Windows paths would "
                                                 "have up to 260 characters, and the driver opens at most 259"))
            << r.said;
        EXPECT_FALSE(r.wroteFile);
    }
    Remove(dir);
}

// The install check reads a file again only when it changed since the check found it whole: a
// byte inverted in place (the same file, the same size) after a check that passed is found, as is
// the file made whole again. The check keeps what it found in the user's cache folder.
TEST(DamagedInstallation, AFileChangedAfterACheckIsReadAgain)
{
    std::string dir = CopyDriverDir("checked"), cache = MakeTempDir("checked-cache");
    ASSERT_FALSE(dir.empty());
    const std::string cacheBefore = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // Files changed less than two seconds before a check are not kept as checked.
    sleep(3);
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir), "first check");
    EXPECT_GE(ReadAll(cache + "/drvprint/checked-files").size(), 1000u);
    const std::string path = dir + "/TQDRLAVX.DLL";
    const std::vector<BYTE> whole = ReadAll(path);
    struct stat before;
    ASSERT_EQ(0, stat(path.c_str(), &before));
    std::vector<BYTE> flipped = whole;
    flipped[whole.size() / 2] ^= 0xFF;
    FILE *f = fopen(path.c_str(), "r+b");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, fseek(f, (long)(whole.size() / 2), SEEK_SET));
    ASSERT_EQ(1u, fwrite(&flipped[whole.size() / 2], 1, 1, f));
    ASSERT_EQ(0, fclose(f));
    // Its modification time set back as it was: only the change time tells.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    ExpectRefused(RunDrvprint("--driver-dir " + dir), "TQDRLAVX.DLL", "a byte inverted in place");
    ASSERT_TRUE(WriteAll(path, whole));
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir), "made whole again");
    setenv("XDG_CACHE_HOME", cacheBefore.c_str(), 1);
    Remove(dir);
    Remove(cache);
}

// What the cache cannot see: a change written through a shared mapping into a page that was
// written before the check leaves the file's times as they were. With DRVPRINT_NO_CACHE the check
// reads every file and finds it. (The file changed is the last byte of a library, which loading
// it never reads.)
TEST(DamagedInstallation, AChangeThroughASharedMappingIsFoundWithTheCacheTurnedOff)
{
    std::string dir = CopyDriverDir("mapped"), cache = MakeTempDir("mapped-cache");
    ASSERT_FALSE(dir.empty());
    const std::string before = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string path = dir + "/TQDRLAVN.DLL";
    int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(0, fstat(fd, &st));
    const off_t page = sysconf(_SC_PAGESIZE), at = (st.st_size - 1) / page * page;
    BYTE *map = (BYTE *)mmap(nullptr, (size_t)(st.st_size - at), PROT_READ | PROT_WRITE, MAP_SHARED, fd, at);
    ASSERT_NE(MAP_FAILED, (void *)map);
    BYTE &last = map[st.st_size - 1 - at];
    // The page written (and made as it was) before the check: the times change now, not later.
    last ^= 0xFF;
    last ^= 0xFF;
    sleep(3);
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir), "checked and kept in the cache");
    EXPECT_GE(ReadAll(cache + "/drvprint/checked-files").size(), 1000u);
    struct stat checked, changed;
    ASSERT_EQ(0, fstat(fd, &checked));
    last ^= 0xFF;
    ASSERT_EQ(0, fstat(fd, &changed));
    bool timesKept = changed.st_mtim.tv_sec == checked.st_mtim.tv_sec &&
                     changed.st_mtim.tv_nsec == checked.st_mtim.tv_nsec &&
                     changed.st_ctim.tv_sec == checked.st_ctim.tv_sec && changed.st_ctim.tv_nsec == checked.st_ctim.tv_nsec;
    if (timesKept) {
        PrintRun cached = RunDrvprint("--driver-dir " + dir);
        EXPECT_EQ(std::string::npos, cached.said.find("TQDRLAVN.DLL' is damaged")) << cached.said;
        setenv("DRVPRINT_NO_CACHE", "1", 1);
        ExpectRefused(RunDrvprint("--driver-dir " + dir), "TQDRLAVN.DLL", "changed through a mapping, no cache");
        unsetenv("DRVPRINT_NO_CACHE");
    }
    munmap(map, (size_t)(st.st_size - at));
    close(fd);
    setenv("XDG_CACHE_HOME", before.c_str(), 1);
    Remove(dir);
    Remove(cache);
    if (!timesKept)
        GTEST_SKIP() << "this file system marks every write through a mapping in the file's times";
}
