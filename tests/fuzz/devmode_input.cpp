/*
 * Builds the DEVMODE buffer that a fuzz run hands on, and writes seed inputs for it. Raw bytes and
 * patched defaults both end up in one record, which is then cut or zero-extended to the length its
 * own size fields claim. The mode byte is kept in the result, so the caller can read its other
 * bits.
 */
#include "devmode_input.h"

#include <string.h>

#include "devmode_check.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"

bool FuzzDevmodeFromInput(const uint8_t *data, size_t size, FuzzDevmode *out)
{
    if (size == 0)
        return false;
    out->mode = data[0];
    FuzzInput in = {data + 1, size - 1};
    std::vector<BYTE> record;
    if (out->mode % 3 == 0) {
        record.assign(in.p, in.p + in.left);
    } else {
        // Patching works on a fresh copy, so no input's changes reach the next one.
        DRVDEVMODE d;
        memcpy(&d, FuzzPrinterDefaultDevmode(), sizeof d);
        TqFuzzPatch(&in, &d, sizeof d);
        // The checksum comes after the patch, which may have changed the OEMDEV it covers.
        if (out->mode % 3 == 1)
            UpdateOEMDevChecksum(&d.oem);
        record.assign((const BYTE *)&d, (const BYTE *)&d + sizeof d);
    }
    // Even an empty record grows to a whole DEVMODEW, so both size fields can be read; missing
    // bytes are zero.
    record.resize(record.size() < sizeof(DEVMODEW) ? sizeof(DEVMODEW) : record.size());
    WORD dmSize, extra;
    memcpy(&dmSize, &record[offsetof(DEVMODEW, dmSize)], 2);
    memcpy(&extra, &record[offsetof(DEVMODEW, dmDriverExtra)], 2);
    size_t n = (size_t)dmSize + extra;
    // Sizes of 0 and 0 still give 72 bytes, up to dmFields; the largest sum, 131070, does not wrap
    // in size_t.
    out->buffer.assign(n < offsetof(DEVMODEW, dmFields) ? offsetof(DEVMODEW, dmFields) : n, 0);
    memcpy(out->buffer.data(), record.data(), record.size() < out->buffer.size() ? record.size() : out->buffer.size());
    return true;
}

bool FuzzDevmodeWriteSeeds()
{
    const BYTE *def = (const BYTE *)FuzzPrinterDefaultDevmode();
    std::vector<BYTE> raw(1, 0x10);
    raw.insert(raw.end(), def, def + sizeof(DRVDEVMODE));
    std::vector<BYTE> shortOne(1, 0);
    // The copied size fields stay as they were, so private bytes they claim are read back as
    // zeros.
    shortOne.insert(shortOne.end(), def, def + sizeof(DEVMODEW));
    DEVMODEW foreign = {};
    foreign.dmSize = sizeof foreign;
    foreign.dmFields = DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_ORIENTATION;
    foreign.dmPaperSize = 9, foreign.dmCopies = 3, foreign.dmDuplex = 2, foreign.dmOrientation = 2;
    std::vector<BYTE> other(1, 0x10);
    other.insert(other.end(), (const BYTE *)&foreign, (const BYTE *)(&foreign + 1));

    std::vector<BYTE> changed(1, 0x11);
    // Patch offsets count from the start of DRVDEVMODE, hence the OEMDEV base added to each field.
    const size_t oem = offsetof(DRVDEVMODE, oem);
    SHORT paper = 11;
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nPaperSize), &paper, sizeof paper);
    WORD copies = 5;
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nCopies), &copies, sizeof copies);
    BYTE two = 2, on = 1, four = 4;
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nDuplex), &two, 1);
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, bNup), &on, 1);
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nNup), &four, 1);
    std::vector<BYTE> unsummed = changed;
    unsummed[0] = 0x12;
    std::vector<BYTE> reset = changed;
    // 0x31 is 49, and 49 % 3 is 1, so the checksum is remade; bit 0x20 is set too.
    reset[0] = 0x31;
    return TqFuzzPutSeed("default", raw.data(), raw.size()) && TqFuzzPutSeed("public-only", shortOne.data(), shortOne.size()) &&
           TqFuzzPutSeed("foreign", other.data(), other.size()) && TqFuzzPutSeed("changed", changed.data(), changed.size()) &&
           TqFuzzPutSeed("unsummed", unsummed.data(), unsummed.size()) && TqFuzzPutSeed("reset", reset.data(), reset.size());
}
