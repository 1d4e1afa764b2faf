// Fuzz target: the middle-server setting cache read back from a "ControlInfo" value that anyone
// with the user's registry could have written. The first input byte chooses the value: odd, the
// rest of the input as it stands (any size and content); even, a valid cache of every item type
// with the rest of the input applied to it as changes (TqFuzzPatch), so that the item decoders
// meet damaged counts, lengths and enciphered texts behind a valid header.
#include <plat/registry.h>
#include <plat/spooler.h>
#include <stdlib.h>
#include <string.h>
#include <winspool.h>

#include <vector>

#include "cipher.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"
#include "middle_server_cache.h"
#include "../support/middle_server_sample.h"
#include "pdd_reader.h"

namespace {

const WCHAR kPrinter[] = L"Middle Server Fuzz";

struct State {
    HANDLE printer = NULL;
    std::vector<BYTE> valid;                   // a stored cache of every item type
    std::vector<BYTE> setting = std::vector<BYTE>(sizeof(MiddleServerSetting));
};

bool StoreValue(HANDLE printer, const BYTE *data, size_t size)
{
    HKEY key;
    if (!OpenMiddleServerKey(printer, &key))
        return false;
    LONG rc = RegSetValueExW(key, L"ControlInfo", 0, REG_BINARY, data, (DWORD)size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

State *g_state;

// At exit the printer is closed and the spooler and registry emptied, so that nothing is left.
void TearDown()
{
    if (g_state->printer)
        ClosePrinter(g_state->printer);
    PlatSpoolerReset();
    PlatRegistryReset();
    delete g_state;
    g_state = nullptr;
}

// The printer, the sample model's cipher settings, and the valid cache, made once.
State *SetUpOnce()
{
    if (g_state)
        return g_state;
    State *state = g_state = new State;
    atexit(TearDown);
    // Reading the printer's settings may have the spooler load the configuration library for
    // a default DEVMODE and free it again.
    FuzzKeepDriverLibraries();
    WCHAR dir[MAX_PATH], zpd[MAX_PATH];
    TqFuzzDriverFile("", dir, MAX_PATH);
    TqFuzzDriverFile("TQDRLAVD.ZPD", zpd, MAX_PATH);
    if (PddFile *file = PddOpen(zpd)) {
        LoadEncryptionSettings(file);
        PddClose(file);
    }
    PlatPrinterSetup setup = {};
    setup.printerName = kPrinter;
    setup.driverName = L"TQDRLAV Driver";
    setup.driverDirectory = dir;
    if (!PlatAddPrinter(&setup) || !OpenPrinterW((LPWSTR)kPrinter, &state->printer, NULL))
        return state;
    SetUIAesKeyInfo(state->printer);
    MiddleServerSetting *s = (MiddleServerSetting *)state->setting.data();
    FillSampleMiddleServerSetting(s);
    HKEY key;
    if (WriteMiddleServerCache(state->printer, 77, s) && OpenMiddleServerKey(state->printer, &key)) {
        state->valid.resize(sizeof(MiddleServerCache));
        DWORD size = (DWORD)state->valid.size();
        if (RegQueryValueExW(key, L"ControlInfo", NULL, NULL, state->valid.data(), &size) != ERROR_SUCCESS)
            state->valid.clear();
        RegCloseKey(key);
    }
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    State *state = SetUpOnce();
    if (!state->printer || state->valid.empty() || size == 0)
        return 0;
    FuzzInput in = {data + 1, size - 1};
    bool stored;
    if (data[0] & 1) {
        stored = StoreValue(state->printer, in.p, in.left);
    } else {
        std::vector<BYTE> value = state->valid;
        TqFuzzPatch(&in, value.data(), value.size());
        stored = StoreValue(state->printer, value.data(), value.size());
    }
    if (!stored)
        return 0;
    INT32 stamp = 0;
    MiddleServerSetting *s = (MiddleServerSetting *)state->setting.data();
    if (ReadMiddleServerCache(state->printer, &stamp, s)) {
        // What the dialog reads of the record: every decoded text stays inside its field.
        volatile size_t sum = strnlen(s->Name, sizeof s->Name) + strnlen(s->TrailingText, 32);
        for (INT16 i = 0; i < s->ItemCount && i < MS_ITEMS_RECORD; i++)
            sum = sum + strlen(s->Items[i].Label) + strlen(s->Items[i].Choices.Entries[MS_CHOICES_MAX - 1].Text) +
                  strlen(s->Items[i].MultiNames[s->Items[i].MultiCount ? s->Items[i].MultiCount - 1 : 0]);
        (void)sum;
    }
    return 0;
}

bool TqFuzzWriteSeeds()
{
    State *state = SetUpOnce();
    if (state->valid.empty())
        return false;
    std::vector<BYTE> raw(1 + state->valid.size(), 1);
    memcpy(raw.data() + 1, state->valid.data(), state->valid.size());
    std::vector<BYTE> cut(raw.begin(), raw.begin() + 1 + 100);
    // Changes behind a valid header: counts and stored lengths out of range, a damaged form.
    std::vector<BYTE> damaged(1, 0);
    const INT16 items = 30000, minusOne = -1, tooLong = 500;
    const BYTE many = 255, noise[16] = {0xFF, 0x00, 0x13, 0x37};
    TqFuzzAddPatch(&damaged, offsetof(MiddleServerCache, ItemCount), &items, sizeof items);
    TqFuzzAddPatch(&damaged, offsetof(MiddleServerCache, Items[5]) + offsetof(CachedItem, Value) +
                                 offsetof(CachedChoiceItem, Choices),
                   &many, 1);
    TqFuzzAddPatch(&damaged, offsetof(MiddleServerCache, Items[6]) + offsetof(CachedItem, Value), &many, 1);
    TqFuzzAddPatch(&damaged, offsetof(MiddleServerCache, Items[0]) + offsetof(CachedItem, LabelLength), &minusOne,
                   sizeof minusOne);
    TqFuzzAddPatch(&damaged, offsetof(MiddleServerCache, Items[1]) + offsetof(CachedItem, DescriptionLength),
                   &tooLong, sizeof tooLong);
    TqFuzzAddPatch(&damaged, offsetof(MiddleServerCache, Items[2]) + offsetof(CachedItem, Label), noise,
                   sizeof noise);
    std::vector<BYTE> unchanged(1, 0);
    return TqFuzzPutSeed("valid", raw.data(), raw.size()) && TqFuzzPutSeed("short", cut.data(), cut.size()) &&
           TqFuzzPutSeed("damaged", damaged.data(), damaged.size()) &&
           TqFuzzPutSeed("unchanged", unchanged.data(), unchanged.size());
}
