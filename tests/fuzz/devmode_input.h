// The input form of the DEVMODE targets (devmode, devmode_dc), shared so that their corpora can
// be exchanged. The first byte chooses the form of the rest:
//   % 3 == 0  the DEVMODE's bytes as they are (dmSize and dmDriverExtra say how many the engine
//             hands over);
//   % 3 == 1  the printer's default DEVMODE changed as TqFuzzPatch reads the rest, its checksum
//             made right again (what any program that saves and edits a DEVMODE can do);
//   % 3 == 2  the same without the checksum.
// Bit 0x10 prints a page with the DC; bit 0x20 hands the DEVMODE to ResetDCW between two pages
// of a job begun with the default settings instead (both read by devmode_dc only).
#pragma once

#include <stdint.h>
#include <vector>
#include <windows.h>

struct FuzzDevmode {
    BYTE mode;
    // dmSize + dmDriverExtra bytes, as the engine hands them over (never fewer than the size
    // fields themselves).
    std::vector<BYTE> buffer;

    const DEVMODEW *Dm() const { return (const DEVMODEW *)buffer.data(); }
};

// The DEVMODE of an input; false for an empty input.
bool FuzzDevmodeFromInput(const uint8_t *data, size_t size, FuzzDevmode *out);
// The seeds both targets start from: the default DEVMODE as it is, changed (paper, copies,
// duplex, N-up) with and without a right checksum, printed, and handed to ResetDCW; a short and
// a foreign DEVMODE.
bool FuzzDevmodeWriteSeeds();
