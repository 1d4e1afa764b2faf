// MediaSize and MediaSource names of the PCL XL BeginPage operator.
#include "pclxl/pclxl_media.h"

#include <string.h>

// Turns media size and media source names into the one-byte values that BeginPage sends. Each
// table is a list of name and value records closed by a record with an empty name, and one lookup
// walks either table up to that record. The values have gaps, such as 12 followed by 14, so a
// value is not an index into its table.
const XlMediaName g_MediaSizeTable[] = {
    // name                  value
    {"eLetterPaper",         0},
    {"eLegalPaper",          1},
    {"eA4Paper",             2},
    {"eExecPaper",           3},
    {"eLedgerPaper",         4},
    {"eA3Paper",             5},
    {"eCOM10Envelope",       6},
    {"eMonarchEnvelope",     7},
    {"eC5Envelope",          8},
    {"eDLEnvelope",          9},
    {"eJB4Paper",            10},
    {"eJB5Paper",            11},
    {"eB5Envelope",          12},
    {"eJPostcard",           14},
    {"eJDoublePostcard",     15},
    {"eA5Paper",             16},
    {"eA6Paper",             17},
    {"eJB6Paper",            18},
    {"JIS16K",               20},
    {"JISExec",              21},
    {"e4x6inchPaper",        42},
    {"e11x14inchPaper",      70},
    {"eDK8Paper",            140},
    {"eYoukei4Paper",        151},
    {"eA3WidePaper",         185},
    {"eSPFolio",             195},
    {"eEnvelopeChou3",       196},
    {"eEnvelopeChou4",       197},
    {"eKAI_32",              198},
    {"eKAI_16",              199},
    {"eKAI_8",               200},
    {"eC6Envelope",          202},
    {"eISOB5Paper",          226},
    {"eStatementPaper",      232},
    {"eFolioPaper",          233},
    {"eFoolscapPaper",       234},
    {"eQuartoPaper",         235},
    {"eUSGovtLetterPaper",   239},
    {"e12x18inchPaper",      246},
    {"",                     0},
};

// The first record is also the fallback source.
const XlMediaName g_MediaSourceTable[] = {
    // name                  value
    {"eAutoSelect",          1},
    {"eManualFeed",          2},
    {"eMultiPurposeTray",    3},
    {"eUpperCassette",       4},
    {"eLowerCassette",       5},
    {"eEnvelopeTray",        6},
    {"eThirdCassette",       7},
    {"eTray5",               255},
    {"",                     0},
};

// Scans in table order, so the first of two equal names would win. The result 0 is a real value
// (eLetterPaper), which is why a miss is reported through bFallback.
BYTE XlMediaValue(const XlMediaName* pTable, LPCSTR pszName, BYTE bFallback)
{
    // The empty name is tested before any comparison, so an empty pszName matches nothing and gets
    // the fallback.
    for (; pTable->szName[0] != '\0'; pTable++)
    {
        // The match is exact and case-sensitive: "eA4Paper" stops at the third record and gives 2,
        // while "A4" runs to the end.
        if (strcmp(pTable->szName, pszName) == 0)
            return pTable->bValue;
    }
    return bFallback;
}
