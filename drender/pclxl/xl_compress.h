// Row coders of PCL XL raster data: run-length (the PackBits form of eRLECompression) and
// delta-row (eDeltaRowCompression), as pure functions over byte rows.
#pragma once

#include <windows.h>

// Worst-case coded sizes of a row of n bytes. Run-length: every packet covers at least two
// bytes for one control byte, except a last single byte. Delta-row: eight changed bytes cost
// one command byte, and an unchanged gap long enough for extension bytes pays for them.
inline DWORD XlRleBound(DWORD n) { return n + (n + 1) / 2; }
inline DWORD XlDeltaRowBound(DWORD n) { return n + (n + 7) / 8; }

// The coders write at most cbOut bytes. They answer the number of coded bytes, or cbOut + 1
// when the code does not fit (what was written then is incomplete); a buffer of the bound
// above always fits.

// Run-length packets over n bytes: control 0..127 for 1..128 literal bytes, control -1..-127
// for 2..128 copies of one byte; 0x80 is never written. 0 for a null pointer or n = 0.
DWORD CompressRowRle(BYTE* pOut, DWORD cbOut, const BYTE* pRow, DWORD n);

// Delta-row commands replacing every byte of the row, for a row without a seed: 8 bytes per
// command, then the remainder.
DWORD CompressFirstDeltaRow(const BYTE* pRow, BYTE* pOut, DWORD cbOut, DWORD n);

// Delta-row commands turning the seed row into the row, both of n bytes; changed bytes go
// in runs of at most 8. 0 for a row equal to the seed, n = 0 or a null pointer.
DWORD CompressDeltaRow(const BYTE* pRow, const BYTE* pSeed, BYTE* pOut, DWORD cbOut, DWORD n);
