// The print path as users take it: the settings template as a DEVMODE, runs of the print command.
#include "print_path.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "oemdev_table.h"
#include "test_support.h"

DRVDEVMODE TemplateDevmode()
{
    DRVDEVMODE dm;
    memset(&dm, 0, sizeof dm);
    DrvDevModeSetHeader(&dm);
    OemDevFillTemplate(&dm.oem);
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}

PrintRun RunDrvprint(const std::string &args)
{
    PrintRun run;
    std::string dir = MakeTempDir("drvprint");
    std::string out = dir + "/job.prn";
    std::string cmd = std::string(DRVPRINT_EXE) + " -o " + out + " " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return run;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        run.said.append(buf, n);
    run.status = pclose(p);
    FILE *f = fopen(out.c_str(), "rb");
    run.wroteFile = f != nullptr;
    while (f && (n = fread(buf, 1, sizeof buf, f)) > 0)
        run.job.append(buf, n);
    if (f)
        fclose(f);
    std::string rm = "rm -rf '" + dir + "'";
    if (system(rm.c_str()) != 0)
        run.status = -1;
    return run;
}
