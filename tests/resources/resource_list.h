// Every resource a library carries, listed from its compiled resource image in one pass (the
// stand-in has no EnumResourceNames; single lookups go through FindResourceW in the tests).
#pragma once

#include <map>
#include <string.h>
#include <utility>
#include <windows.h>
#include <plat/platform.h>

struct ListedResource {
    WORD language;
    const BYTE *data;
    DWORD size;
};

// Resources with numeric type and name: (type, name) -> entry. Named ones are left out.
inline std::map<std::pair<int, int>, ListedResource> ListResources(HMODULE module)
{
    std::map<std::pair<int, int>, ListedResource> out;
    const BYTE *res = nullptr;
    DWORD size = 0;
    if (!PlatGetModuleResources(module, &res, &size))
        return out;
    auto get16 = [](const BYTE *p) { WORD v; memcpy(&v, p, 2); return v; };
    auto get32 = [](const BYTE *p) { DWORD v; memcpy(&v, p, 4); return v; };
    for (DWORD off = 0; off + 32 <= size;) {
        const BYTE *rec = res + off;
        DWORD dataSize = get32(rec), headerSize = get32(rec + 4);
        if (headerSize < 32 || off + headerSize + dataSize > size)
            break;
        // Numeric type and name: 0xFFFF and the id each; the language sits 6 bytes into the
        // fixed part that follows them.
        if (get16(rec + 8) == 0xFFFF && get16(rec + 12) == 0xFFFF && get16(rec + 10) != 0)
            out[{get16(rec + 10), get16(rec + 14)}] = ListedResource{get16(rec + 16 + 6), rec + headerSize, dataSize};
        off = (off + headerSize + dataSize + 3) & ~3u;
    }
    return out;
}
