// Middle-server cache benchmark: the read the login dialog and the web service make of the stored
// "ControlInfo" value (54,752 bytes, every text slot enciphered) and the write after a form fetch,
// for a form of ten items with every slot filled, under the sample model's cipher settings.
// Prints the time per read and write (best of several batches) and their ratio to the reference:
// opening the value's key and reading its bytes, the least any reader of the cache pays.
// Usage: middle_server_cache_bench [batches]
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>

#include "bench_run.h"
#include "cipher.h"
#include "middle_server_cache.h"
#include "middle_server_sample.h"
#include "pdd_reader.h"

namespace {

// The reference: the value's key opened and its bytes read.
bool ReadValue(HANDLE printer, std::vector<BYTE> &bytes)
{
    HKEY key;
    if (!OpenMiddleServerKey(printer, &key))
        return false;
    DWORD size = (DWORD)bytes.size();
    bool ok = RegQueryValueExW(key, L"ControlInfo", NULL, NULL, bytes.data(), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    int batches = 7;
    if (argc > 2 || (argc == 2 && !ParseNumber(argv[1], 1, 1000, &batches))) {
        fprintf(stderr, "Usage: middle_server_cache_bench [batches]\n");
        return 2;
    }
    WCHAR dir[MAX_PATH], zpd[MAX_PATH];
    PlatToWindowsPath(TQ_DRIVER_DIR, dir, MAX_PATH);
    PlatToWindowsPath((std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD").c_str(), zpd, MAX_PATH);
    PddFile *file = PddOpen(zpd);
    if (!file) {
        fprintf(stderr, "middle_server_cache_bench: no sample description in %s\n", TQ_DRIVER_DIR);
        return 1;
    }
    LoadEncryptionSettings(file);
    PddClose(file);
    PlatPrinterSetup setup = {};
    setup.printerName = L"Bench Printer";
    setup.driverName = L"TQDRLAV Driver";
    setup.driverDirectory = dir;
    HANDLE printer = NULL;
    if (!PlatAddPrinter(&setup) || !OpenPrinterW((LPWSTR)L"Bench Printer", &printer, NULL)) {
        fprintf(stderr, "middle_server_cache_bench: the printer could not be added\n");
        return 1;
    }
    SetUIAesKeyInfo(printer);
    std::vector<BYTE> written(sizeof(MiddleServerSetting), 0), read(sizeof(MiddleServerSetting), 0);
    std::vector<BYTE> value(sizeof(MiddleServerCache));
    MiddleServerSetting *setting = (MiddleServerSetting *)written.data();
    MiddleServerSetting *back = (MiddleServerSetting *)read.data();
    FillSampleMiddleServerSetting(setting);
    INT32 stamp = 0;
    if (!WriteMiddleServerCache(printer, 7, setting) || !ReadMiddleServerCache(printer, &stamp, back) ||
        memcmp(back->Items[6].MultiChoices.Entries[0].Text, setting->Items[6].MultiChoices.Entries[0].Text,
               sizeof back->Items[6].MultiChoices.Entries[0].Text) != 0 ||
        !ReadValue(printer, value)) {
        fprintf(stderr, "middle_server_cache_bench: the cache did not come back as written\n");
        return 1;
    }
    double reference = BestSeconds(batches, [&] { ReadValue(printer, value); });
    double reading = BestSeconds(batches, [&] { ReadMiddleServerCache(printer, &stamp, back); });
    double writing = BestSeconds(batches, [&] { WriteMiddleServerCache(printer, 7, setting); });
    printf("%-36s %10s %7s\n", "ten items, every slot filled", "time", "ratio");
    printf("%-36s %7.1f us %6.1fx\n", "value's bytes read (reference)", reference * 1e6, 1.0);
    printf("%-36s %7.1f us %6.1fx\n", "cache read", reading * 1e6, reading / reference);
    printf("%-36s %7.1f us %6.1fx\n", "cache written", writing * 1e6, writing / reference);
    ClosePrinter(printer);
    PlatSpoolerReset();
    PlatRegistryReset();
    return 0;
}
