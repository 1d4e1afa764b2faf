// The print path as users take it: driver variants, printers for them, the print command.
#include "print_path.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include "oemdev_table.h"
#include "test_support.h"

std::string CopyDriverDir(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    std::string cmd = std::string("cp -p '") + TQ_DRIVER_DIR + "'/* '" + dir + "'/";
    return !dir.empty() && system(cmd.c_str()) == 0 ? dir : std::string();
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

void WriteAll(const std::string &path, const std::vector<BYTE> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

size_t FindText(const std::vector<BYTE> &bytes, const std::string &text, bool whole)
{
    size_t n = text.size() + (whole ? 1 : 0);
    for (size_t at = 0; at + n <= bytes.size(); at++)
        if (memcmp(bytes.data() + at, text.c_str(), n) == 0)
            return at;
    return std::string::npos;
}

bool SetKeyValue(std::vector<BYTE> &bytes, const std::string &key, const std::string &value)
{
    // A key begins its record: the byte before it ends the previous record's padding.
    size_t at = 0;
    for (; at + key.size() < bytes.size(); at++)
        if (memcmp(bytes.data() + at, key.c_str(), key.size() + 1) == 0 && (at == 0 || bytes[at - 1] == 0))
            break;
    if (at + 64 > bytes.size() || value.size() >= 32)
        return false;
    memset(bytes.data() + at + 32, 0, 32);
    memcpy(bytes.data() + at + 32, value.data(), value.size());
    return true;
}

bool AddPrinterFor(LPCWSTR name, const std::string &dir)
{
    WCHAR windowsDir[MAX_PATH * 2];
    if (!PlatToWindowsPath(dir.c_str(), windowsDir, ARRAYSIZE(windowsDir)))
        return false;
    PlatPrinterSetup setup = {};
    setup.printerName = name;
    setup.driverName = L"TQDRLAV Driver";
    setup.driverDirectory = windowsDir;
    setup.driverFile = L"TQDRLAVX.DLL";
    setup.configFile = L"TQDRLAVC.DLL";
    setup.portName = L"IP_10.0.0.9";
    setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
    return PlatAddPrinter(&setup) != FALSE;
}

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
