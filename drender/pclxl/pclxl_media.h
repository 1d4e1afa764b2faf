// The PCL XL MediaSize and MediaSource names that BeginPage option texts may give, with
// their enumerated values.
#pragma once

#include <windows.h>

#pragma pack(push, 1)
struct XlMediaName
{
    char szName[32];  // zero-terminated; empty in the record that ends a table
    BYTE bValue;
};
#pragma pack(pop)
static_assert(sizeof(XlMediaName) == 33, "media name record size");

extern const XlMediaName g_MediaSizeTable[];
extern const XlMediaName g_MediaSourceTable[];

// MediaSize for user-defined sizes and names that no record holds.
constexpr BYTE XL_MEDIA_SIZE_FALLBACK = 50;

// The value of the record named exactly pszName, or bFallback when none is.
BYTE XlMediaValue(const XlMediaName* pTable, LPCSTR pszName, BYTE bFallback);
