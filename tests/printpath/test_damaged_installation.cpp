// A damaged installation as a careless user or a failing disk leaves it, printed with the print
// command over a copy of the driver directory: every library cut short, the PJL command file
// missing, empty, cut or with flipped bytes in its commands, the factory preset cut or holding a
// NUL. Each run either says which file is damaged and writes nothing, or prints a whole job.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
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

// A refusal: the command ran to its end, said that `file` is damaged and wrote no job.
void ExpectRefused(const PrintRun &run, const std::string &file, const std::string &what)
{
    ASSERT_TRUE(WIFEXITED(run.status)) << what << ": no clean exit (" << run.status << "): " << run.said;
    EXPECT_EQ(1, WEXITSTATUS(run.status)) << what << ": " << run.said;
    EXPECT_NE(std::string::npos, run.said.find("/" + file + "' is damaged")) << what << ": " << run.said;
    EXPECT_FALSE(run.wroteFile) << what;
}

// The job's PJL SET lines that depend on the settings alone (not on the time or the run).
std::vector<std::string> SettingLines(const std::string &job)
{
    std::vector<std::string> lines;
    for (size_t at = job.find("@PJL SET "); at != std::string::npos; at = job.find("@PJL SET ", at + 1)) {
        std::string line = job.substr(at, job.find("\r\n", at) - at);
        if (line.find("JOBDATE=") == std::string::npos && line.find("DRIVERJOBID=") == std::string::npos)
            lines.push_back(line);
    }
    return lines;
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
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d)) {
            size_t n = strlen(e->d_name);
            if (n > 4 && strcasecmp(e->d_name + n - 4, ".DLL") == 0)
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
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

// Each library of the driver directory cut to half its size, the renderer also to an eighth:
// the command names it and prints nothing (a cut library used to kill the command with a bus
// error).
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
            ExpectRefused(RunDrvprint("--driver-dir " + dir), name, what);
        }
        ASSERT_TRUE(WriteAll(dir + "/" + name, whole));
    }
    // Made whole again, the copy prints.
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir), "restored");
    Remove(dir);
}

// The PJL command file: only a missing file gives the job without PJL, and the command says so;
// a file that is there but empty, cut, or with a command altered is named as damaged.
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
        ExpectRefused(RunDrvprint("--driver-dir " + dir), "TQDRLAVM.ZPD", c.what);
    }

    ASSERT_EQ(0, remove((dir + "/TQDRLAVM.ZPD").c_str()));
    PrintRun missing = RunDrvprint("--driver-dir " + dir);
    ASSERT_EQ(0, missing.status) << missing.said;
    EXPECT_EQ(std::string::npos, missing.job.find("@PJL"));
    EXPECT_NE(std::string::npos, missing.said.find("no PJL job control: the PJL command file '" + dir +
                                                   "/TQDRLAVM.ZPD' is missing"))
        << missing.said;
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
        PrintRun run = RunDrvprint("--driver-dir " + dir + " --state " + state);
        ExpectWholeJob(run, what);
        EXPECT_EQ(SettingLines(defaults.job), SettingLines(run.job)) << what;
        EXPECT_FALSE(HasFirstSettings(state)) << what;
    }
    // The whole preset is still taken.
    ASSERT_TRUE(WriteAll(dir + "/TQDRLAV1.ZSF", preset));
    ExpectWholeJob(RunDrvprint("--driver-dir " + dir + " --state " + state), "whole preset");
    EXPECT_TRUE(HasFirstSettings(state));
    Remove(dir);
}
