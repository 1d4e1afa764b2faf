// Code page 932's double-byte codes as UTF-16 units, the table the stand-in's conversions read.
#pragma once

#include "internal.h"

#define CP932_LEAD_BYTES 60    // 0x81-0x9F and 0xE0-0xFC
#define CP932_TRAIL_BYTES 189  // 0x40-0xFC

namespace plat {

extern const WCHAR kCp932DoubleBytes[CP932_LEAD_BYTES][CP932_TRAIL_BYTES];

inline bool IsCp932Lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The unit of a lead byte and a following byte, 0 when they are no assigned code.
inline WCHAR Cp932DoubleByte(BYTE lead, BYTE trail)
{
    if (!IsCp932Lead(lead) || trail < 0x40 || trail > 0xFC)
        return 0;
    return kCp932DoubleBytes[lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31][trail - 0x40];
}

}  // namespace plat
