// Fuzz target: the device library's answers as option acquisition reads them. TQDRLAVD.DLL is
// loaded by name from the driver directory; the input, after its first byte, is the device's
// scenario (its address, connection, failures, option answers and tray media answers, any
// length), and AcquireDeviceOptionsAtPrint refreshes a DeviceOption record of the sample model
// from it for a printer of the platform's spooler. The first byte: bit 0 USB allowed, bits 1-2
// the printer (network port, USB port with or without bidirectional use), bits 3-4 its queue
// state (ready, offline, paused). Checks besides the sanitizers: every status handle and answer
// is given back, and a failure leaves the record as it was.
#include <plat/registry.h>
#include <plat/spooler.h>
#include <stdlib.h>
#include <string.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "device_acquisition.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"
#include "media_type_lists.h"
#include "model_info.h"
#include "model_tables.h"
#include "pdd_reader.h"

namespace {

const WCHAR *const kPrinters[3] = {L"Device Net", L"Device USB", L"Device USB no bidi"};

struct State {
    HMODULE lib = NULL;
    BOOL(WINAPI *setScenario)(LPCSTR, DWORD *) = NULL;
    void(WINAPI *reset)(void) = NULL;
    LONG(WINAPI *outstanding)(DWORD) = NULL;
    ModelInfo *model = NULL;
    DeviceOptionDef *defs = NULL;
    MediaTypeLists *media = NULL;
    DeviceOption option = {};
};

State *g_state;

void TearDown()
{
    // The device library's world ends with the process: it may already be gone here.
    FreeModelTables();
    if (g_state->lib)
        FreeLibrary(g_state->lib);
    PlatSpoolerReset();
    PlatRegistryReset();
    delete g_state;
    g_state = NULL;
}

// The device library, the sample model's options, trays and media lists, and the three
// printers, made once.
State *SetUpOnce()
{
    if (g_state)
        return g_state;
    State *s = g_state = new State;
    atexit(TearDown);
    FuzzKeepDriverLibraries();
    WCHAR path[MAX_PATH];
    TqFuzzDriverFile("TQDRLAVD.DLL", path, MAX_PATH);
    s->lib = LoadLibraryW(path);
    if (!s->lib)
        abort();
    s->setScenario = (BOOL(WINAPI *)(LPCSTR, DWORD *))GetProcAddress(s->lib, "SimDevice_SetScenario");
    s->reset = (void(WINAPI *)(void))GetProcAddress(s->lib, "SimDevice_Reset");
    s->outstanding = (LONG(WINAPI *)(DWORD))GetProcAddress(s->lib, "SimDevice_Outstanding");
    PddFile *file = NULL;
    s->model = OpenModelDescription(s->lib, &file);
    if (!s->setScenario || !s->reset || !s->outstanding || !s->model)
        abort();
    // The process's model tables, as the libraries keep them (the media lists are built for the
    // process's model).
    g_pModelInfo = s->model;
    g_pDevOptionDefs = s->defs = BuildDevOptionDefs(file);
    g_pMediaTypeLists = s->media = BuildMediaTypeLists(file);
    PddClose(file);
    if (!s->defs || !s->media)
        abort();
    s->option = g_DefaultDeviceOption;

    PlatSpoolerReset();
    PlatRegistryReset();
    // A USB printer's port is a present USBPRINT device's port.
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                        L"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\TQ_C4535\\7&1a2b3c&0&USB001\\Device Parameters", 0,
                        NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        abort();
    RegSetValueExW(key, L"portname", 0, REG_SZ, (const BYTE *)L"USB001", 14);
    RegCloseKey(key);
    FuzzAddPrinter(kPrinters[0], L"IP_10.0.0.9", PRINTER_ATTRIBUTE_LOCAL);
    FuzzAddPrinter(kPrinters[1], L"USB001", PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
    FuzzAddPrinter(kPrinters[2], L"USB001", PRINTER_ATTRIBUTE_LOCAL);
    return s;
}

void SetQueueState(LPCWSTR printer, DWORD status)
{
    HANDLE h;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW((LPWSTR)printer, &h, &all))
        abort();
    SetPrinterW(h, 0, (LPBYTE)&status, PRINTER_CONTROL_SET_STATUS);
    ClosePrinter(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    State *s = SetUpOnce();
    const BYTE how = data[0];
    const std::string scenario((const char *)data + 1, size - 1);
    s->reset();
    DWORD bad = 0;
    if (!s->setScenario(scenario.c_str(), &bad))
        return 0;
    const DWORD states[4] = {0, PRINTER_STATUS_OFFLINE, PRINTER_STATUS_PAUSED, 0};
    LPCWSTR printer = kPrinters[((how >> 1) & 3) % 3];
    SetQueueState(printer, states[(how >> 3) & 3]);

    DeviceOption option = s->option;
    BOOL optionsChanged = -1, traysChanged = -1;
    DWORD rc = AcquireDeviceOptionsAtPrint(how & 1, s->lib, printer, s->model, s->defs, NULL, s->media, &option,
                                           &optionsChanged, &traysChanged);
    // Every status handle and every answer given back; a failure changes nothing.
    if (s->outstanding(0) != 0 || s->outstanding(1) != 0)
        abort();
    if (rc != ACQ_DONE && (memcmp(&option, &s->option, sizeof option) != 0 || optionsChanged != -1 || traysChanged != -1))
        abort();
    return 0;
}

namespace {

std::string Seed(BYTE how, const std::string &text)
{
    return std::string(1, (char)how) + text;
}

bool Put(const char *name, const std::string &seed) { return TqFuzzPutSeed(name, seed.data(), seed.size()); }

}  // namespace

// The tests' scenarios: the device's states and failures, and answers to the sample model's
// options and trays, matching, differing in case, unknown, empty and filling their fields.
bool TqFuzzWriteSeeds()
{
    State *s = SetUpOnce();
    const std::string net = "connection = network\naddress = 10.0.0.9\n";
    std::string answers = net;
    for (const DeviceOptionDef *d = s->defs; d->szKeyword[0]; d++) {
        const NamedOptionEntry *v = d->pValues;
        std::string value = v && v->head.szKeyword[0] ? v->head.szKeyword : "none";
        answers += "option " + std::string(d->szKeyword) + " = " + value + "\n";
    }
    int trays = 0;
    for (const BYTE *p = (const BYTE *)s->model->InTrayList; p && ((const OptionEntry *)p)->szKeyword[0] && trays < 12;
         p += ((const OptionEntry *)p)->dwSize, trays++) {
        const OptionEntry *tray = (const OptionEntry *)p;
        if (tray->dwSize < sizeof(OptionEntry))
            break;
        answers += "tray " + std::string(tray->szKeyword) + " = " + s->media->sizes[0].head.szKeyword + ", " +
                   s->media->orientations[0].head.szKeyword + ", " + s->media->types[0].head.szKeyword + ", , , \n";
    }
    const std::string longest(70, '9');
    return Put("network-answers", Seed(0, answers)) && Put("usb-answers", Seed(3, "connection = usb\n" + answers.substr(net.size()))) &&
           Put("usb-no-bidi", Seed(5, "connection = usb\n")) && Put("usb-offline", Seed(11, "connection = usb\n")) &&
           Put("usb-paused", Seed(19, "connection = usb\n")) &&
           Put("failures", Seed(0, net + "fail = DDProc_OptionRequest,DDProc_InputTrayStatus\n")) &&
           Put("usb-failures", Seed(3, "connection = usb\nfail = DDProc_GetPrinterStatus_USB\nsupported-model = 0\n")) &&
           Put("silent", Seed(0, net + "answers = 0\nnetwork-library = 0\n")) &&
           Put("long", Seed(0, "connection = network\naddress = " + longest + "\noption OpHDD = " + std::string(40, 'x') +
                                   "\ntray Tray1 = A4" + std::string(40, 'x') + ", Portrait" + std::string(23, ' ') + "\n")) &&
           Put("case", Seed(1, net + "option ophdd = ophdd_DIS\ntray tray1 = letter, LANDSCAPE, thick, Heavy, yellow, punched\n"));
}
