// Variants of the driver as installed: a copied driver directory and a printer for it.
#include "variant_driver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include "test_support.h"

// Compares raw bytes, so a match may start inside a longer string. With `whole`, the NUL behind
// c_str() counts too: "AB" compares 3 bytes and passes over "ABC" but matches the end of "XAB".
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
    // The strict bound leaves room for the key's NUL, which the comparison also reads.
    for (; at + key.size() < bytes.size(); at++)
        if (memcmp(bytes.data() + at, key.c_str(), key.size() + 1) == 0 && (at == 0 || bytes[at - 1] == 0))
            break;
    // A failed search ends at most key.size() bytes before the end, so for a key under 32 bytes
    // this check rejects it too.
    if (at + 64 > bytes.size() || value.size() >= 32)
        return false;
    // Clearing all 32 bytes removes the old value's tail and keeps the zero before the next key.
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
    // Points into this function's local buffer, valid only until it returns.
    setup.driverDirectory = windowsDir;
    setup.driverFile = L"TQDRLAVX.DLL";
    setup.configFile = L"TQDRLAVC.DLL";
    setup.portName = L"IP_10.0.0.9";
    setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
    return PlatAddPrinter(&setup) != FALSE;
}
