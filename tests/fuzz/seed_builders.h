// Small well-formed inputs for the fuzz targets' seeds, built with the driver's own writers.
#pragma once

#include <stdint.h>
#include <vector>
#include <windows.h>

// A TrueType font of a few glyphs (a simple, a composite, an empty one) with every table the
// download reads; family name "Fuzz Sans" (Windows Unicode, English). longLoca: 32-bit loca.
std::vector<uint8_t> SeedTrueTypeFont(bool longLoca);
// A collection of two such fonts: "Other Face" first, "Fuzz Sans" second.
std::vector<uint8_t> SeedTrueTypeCollection();
// A PCL XL sink writer that appends to a std::vector<uint8_t> (the context).
BOOL SeedSinkWrite(void *context, const BYTE *pb, DWORD cb);
