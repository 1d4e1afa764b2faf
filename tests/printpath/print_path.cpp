// The print path as users take it: the settings template as a DEVMODE, runs of the print command.
#include "print_path.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "oemdev_table.h"
#include "pxldump.h"
#include "test_support.h"

int RunShell(const std::string &line, std::string *said)
{
    FILE *p = popen(line.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        said->append(buf, n);
    return pclose(p);
}

PrintRun RunDrvprint(const std::string &args)
{
    PrintRun run;
    std::string dir = MakeTempDir("drvprint");
    std::string out = dir + "/job.prn";
    run.status = RunShell(std::string(DRVPRINT_EXE) + " -o " + out + " " + args + " 2>&1", &run.said);
    if (run.status == -1)
        return run;
    run.wroteFile = access(out.c_str(), F_OK) == 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..") && strcmp(e->d_name, "job.prn"))
                run.otherFiles.push_back(e->d_name);
        closedir(d);
    }
    std::vector<BYTE> job = ReadAll(out);
    run.job.assign(job.begin(), job.end());
    std::string rm = "rm -rf '" + dir + "'";
    if (system(rm.c_str()) != 0)
        run.status = -1;
    return run;
}

std::string ComparableJob(std::string job)
{
    for (const char *name : {"@PJL SET DRIVERJOBID=", "@PJL SET JOBDATE="}) {
        size_t at = job.find(name);
        if (at != std::string::npos)
            job.erase(at, job.find("\r\n", at) - at);
    }
    return job;
}

std::string ReadText(const std::string &path)
{
    std::vector<BYTE> bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string ExportedSettings(const std::string &state, const std::string &doc)
{
    PrintRun exported = RunDrvprint("--state " + state + " --export-settings " + doc);
    EXPECT_EQ(0, exported.status) << exported.said;
    return ReadText(doc);
}

std::string WithValues(std::string text, const std::vector<std::pair<std::string, std::string>> &values)
{
    for (const auto &kv : values) {
        std::string line = "\n" + kv.first + "=";
        size_t at = text.find(line);
        EXPECT_NE(std::string::npos, at) << kv.first;
        if (at == std::string::npos)
            continue;
        at += line.size();
        text.replace(at, text.find_first_of("\r\n", at) - at, kv.second);
    }
    return text;
}

std::string PjlValue(const std::string &job, const std::string &name)
{
    std::string prefix = "@PJL SET " + name + "=";
    size_t at = job.find(prefix);
    if (at == std::string::npos)
        return "(none)";
    at += prefix.size();
    return job.substr(at, job.find("\r\n", at) - at);
}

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

std::vector<std::string> DumpLines(const std::string &job, const char *op)
{
    std::vector<std::string> lines;
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    for (const std::string &line : dump.lines)
        if (line.compare(0, strlen(op), op) == 0)
            lines.push_back(line);
    return lines;
}

std::string Attribute(const std::string &line, const std::string &name)
{
    size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return "(none)";
    at += name.size() + 2;
    return line.substr(at, line.find(' ', at) - at);
}
