// DrvDeviceCapabilities' answers: the outside device library first, then the model, the paper
// list and the machine the device record chooses.
#include <string.h>
#include "device_option_defs.h"
#include "dialog_routines.h"
#include "model_info.h"
#include "option_list.h"
#include "paper_index.h"
#include "tq_export.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

#define CAPS_UNSUPPORTED (-1)
// Callers of DC_PAPERNAMES and DC_MEDIATYPENAMES provide one slot of 64 WCHARs per name, so name i
// starts at unit i * 64 and name 2 at unit 128.
#define CAPS_NAME_UNITS 64
// These equal the PRINTRATEUNIT_ values of the Windows headers, so a unit can go back to the
// caller as it is.
#define RATE_UNIT_PPM 1
#define RATE_UNIT_CPS 2
#define RATE_UNIT_LPM 3
#define RATE_UNIT_IPM 4

// A TRUE return means the library has answered and *result holds the answer; FALSE hands the
// question on to ModelCapability.
typedef BOOL(WINAPI *DeviceCapsProc)(ModelInfo *model, DeviceOptionDef *defs, OEMDEV *oem, DeviceOption *option,
                                     WORD capability, PVOID output, LONG *result);

// The Windows versions whose spooler knows the later capabilities (5.0 and up).
bool KnowsLaterCaps() { return GetWinVersionClass() >= 1; }

// The machine the device record chooses with "OpMachine"; null without a record, option or value.
LPCSTR ChosenMachine(const PrivateDevMode *priv)
{
    return priv ? ChosenDevOptionKeyword(&priv->devOption, g_pDevOptionDefs, "OpMachine") : NULL;
}

bool NameIs(const MachineAttr &a, LPCSTR name)
{
    // szKey may fill its array without a closing NUL; the copy is one byte longer and zeroed, so
    // the comparison ends in time. AttrNumber and ForMachineAttrs copy their texts for the same
    // reason.
    char key[sizeof a.szKey + 1] = {};
    memcpy(key, a.szKey, sizeof a.szKey);
    return lstrcmpiA(key, name) == 0;
}

INT32 AttrNumber(const MachineAttr &a)
{
    char value[sizeof a.szValue + 1] = {};
    memcpy(value, a.szValue, sizeof a.szValue);
    return PddParseInt(value);
}

// Calls fn(attribute) over the attributes of each machine entry that agrees with the chosen
// machine, in table order, until fn says an entry gave what was looked for.
template <typename Fn> void ForMachineAttrs(const ModelInfo *m, LPCSTR machine, Fn fn)
{
    if (!machine || !m->MachineTable)
        return;
    for (DWORD i = 0; i < m->MachineCount && m->MachineTable[i].szName[0]; i++) {
        const MachineEntry &e = m->MachineTable[i];
        char name[sizeof e.szName + 1] = {};
        memcpy(name, e.szName, sizeof e.szName);
        if (!PddPrefixEqualNoCase(name, machine))
            continue;
        bool found = false;
        // fn stands left of the || so that it runs for every attribute even after a hit; turned
        // round, PrintRateUnit would be skipped once PrintRate had been found.
        for (DWORD a = 0; e.pAttrs && a < e.dwAttrCount && e.pAttrs[a].szKey[0]; a++)
            found = fn(e.pAttrs[a]) || found;
        // An agreeing entry that gives nothing does not end the search; a later agreeing entry can
        // still answer.
        if (found)
            return;
    }
}

INT UnitCode(INT unit)
{
    // Anything but 2, 3 or 4 becomes pages per minute, so a model value of 0 gives 1.
    return unit == RATE_UNIT_CPS || unit == RATE_UNIT_LPM || unit == RATE_UNIT_IPM ? unit : RATE_UNIT_PPM;
}

void PrintRate(const ModelInfo *m, const PrivateDevMode *priv, INT32 *rate, INT *unit)
{
    *rate = m->PrintRate;
    *unit = UnitCode(m->PrintRateUnit);
    // The model's pair stands until an attribute overrides it, and each half is overridden by
    // itself: an entry with just PrintRate 30 gives 30 in the model's unit.
    ForMachineAttrs(m, ChosenMachine(priv), [&](const MachineAttr &a) {
        if (NameIs(a, "PrintRate")) {
            *rate = AttrNumber(a);
            return true;
        }
        if (!NameIs(a, "PrintRateUnit"))
            return false;
        static const struct {
            LPCSTR text;
            INT unit;
        } kUnits[] = {{"CPS", RATE_UNIT_CPS}, {"LPM", RATE_UNIT_LPM}, {"IPM", RATE_UNIT_IPM}, {"PPM", RATE_UNIT_PPM}};
        char value[sizeof a.szValue + 1] = {};
        memcpy(value, a.szValue, sizeof a.szValue);
        for (const auto &u : kUnits)
            if (lstrcmpiA(value, u.text) == 0)
                *unit = u.unit;
        // A text that is not in the table leaves the unit alone but still counts as found, so no
        // later entry is asked.
        return true;
    });
}

INT32 PrintRatePpm(const ModelInfo *m, const PrivateDevMode *priv)
{
    INT32 ppm = m->PrintRatePPM;
    bool found = false;
    ForMachineAttrs(m, ChosenMachine(priv), [&](const MachineAttr &a) {
        // Returning false after the first hit keeps the first PrintRatePPM of the entry; the found
        // flag in ForMachineAttrs stays set.
        if (found || !NameIs(a, "PrintRatePPM"))
            return false;
        ppm = AttrNumber(a);
        found = true;
        return true;
    });
    return ppm;
}

// The distinct resolution pairs in list order, written as two 32-bit values each.
INT Resolutions(const ModelInfo *m, LONG *out)
{
    const ResolutionEntry *list = (const ResolutionEntry *)m->ResolutionList;
    DWORD count = list ? OptionListCount(&list->head, sizeof(ResolutionEntry)) : 0;
    LONG *pairs = (LONG *)LocalAlloc(LPTR, (count + 1) * 2 * sizeof(LONG));
    if (!pairs)
        return 0;
    INT n = 0;
    for (DWORD i = 0; i < count; i++) {
        bool seen = false;
        // A pair counts as seen when both values agree: 600x600, 1200x600, 600x600 gives two
        // pairs, the last one being dropped.
        for (INT j = 0; j < n && !seen; j++)
            seen = pairs[2 * j] == list[i].nResoH && pairs[2 * j + 1] == list[i].nResoV;
        if (seen)
            continue;
        pairs[2 * n] = list[i].nResoH;
        pairs[2 * n + 1] = list[i].nResoV;
        n++;
    }
    // Without a buffer the call just counts, which lets a caller size the buffer at two LONGs per
    // pair and ask again.
    if (out)
        memcpy(out, pairs, n * 2 * sizeof(LONG));
    LocalFree(pairs);
    return n;
}

// Media types up to the first id 0; with a buffer their names (64 units each) or ids.
INT MediaTypes(const ModelInfo *m, PVOID out, bool names)
{
    const OptionEntry *list = m->MediaTypeList;
    // The entries are larger records headed by an OptionEntry, so the steps use the size stored in
    // the first entry; a size of 0 ends the loop at once instead of staying on one entry for ever.
    DWORD stride = list ? list->dwSize : 0;
    INT n = 0;
    for (const OptionEntry *e = list; e && stride && e->szKeyword[0] && e->nId != 0;
         e = (const OptionEntry *)((const BYTE *)e + stride), n++) {
        if (!out)
            continue;
        if (names)
            lstrcpynW((LPWSTR)out + n * CAPS_NAME_UNITS, ((const NamedOptionEntry *)e)->szName, CAPS_NAME_UNITS);
        else
            ((DWORD *)out)[n] = (DWORD)e->nId;
    }
    return n;
}

INT Papers(const OEMDEV *oem, const PrivateDevMode *priv, WORD capability, PVOID out)
{
    // The buffer must hold this many elements, of a kind set by capability: WORD codes, POINT
    // sizes, or 64-unit names for any other value.
    INT count = GetPaperCount(oem, priv);
    for (INT i = 0; out && i < count; i++) {
        if (capability == DC_PAPERS) {
            ((WORD *)out)[i] = (WORD)GetPaperCodeByIndex(oem, priv, i);
        } else if (capability == DC_PAPERSIZE) {
            POINT size = {0, 0};
            GetPaperSizeByIndex(oem, priv, i, &size);
            ((POINT *)out)[i] = size;
        } else {
            LPWSTR name = (LPWSTR)out + i * CAPS_NAME_UNITS;
            name[0] = 0;
            GetPaperNameByIndex(oem, priv, i, name, CAPS_NAME_UNITS);
        }
    }
    return count;
}

LONG Extent(WORD x, WORD y, PVOID out)
{
    if (out) {
        POINT p = {x, y};
        memcpy(out, &p, sizeof p);
    }
    // Width goes in the low word and length in the high word: 2100 by 2970 gives 2970 * 65536 +
    // 2100 = 194644020.
    return (LONG)MAKELONG(x, y);
}

LONG ModelCapability(const DEVMODEW *dm, const OEMDEV *oem, const PrivateDevMode *priv, WORD capability, PVOID out)
{
    const ModelInfo *m = g_pModelInfo;
    if (!m)
        return CAPS_UNSUPPORTED;
    INT32 rate = 0;
    INT unit = RATE_UNIT_PPM;
    switch (capability) {
    case DC_FIELDS: return (LONG)dm->dmFields;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
    // The media-ready question is answered with the names of the whole paper list, not with what
    // the trays hold.
    case DC_MEDIAREADY: return Papers(oem, priv, capability == DC_MEDIAREADY ? DC_PAPERNAMES : capability, out);
    case DC_MINEXTENT: return Extent(m->UserPaperWidthMin, m->UserPaperLengthMin, out);
    case DC_MAXEXTENT: return Extent(m->UserPaperWidthMax, m->UserPaperLengthMax, out);
    case DC_DUPLEX: return 1;
    case DC_SIZE: return dm->dmSize;
    case DC_EXTRA: return dm->dmDriverExtra;
    case DC_VERSION: return dm->dmSpecVersion;
    case DC_DRIVER: return dm->dmDriverVersion;
    case DC_ENUMRESOLUTIONS: return Resolutions(m, (LONG *)out);
    case DC_TRUETYPE: return oem->nTTFont == 0 ? DCTT_SUBDEV : oem->nTTFont == 1 ? DCTT_DOWNLOAD : 0;
    case DC_ORIENTATION: return oem->bRotate270 ? 270 : 90;
    case DC_COPIES: return m->CopiesMax;
    case DC_COLLATE: return 0;
    case DC_PRINTRATE:
    case DC_PRINTRATEUNIT:
        if (!KnowsLaterCaps())
            return CAPS_UNSUPPORTED;
        PrintRate(m, priv, &rate, &unit);
        return capability == DC_PRINTRATE ? rate : unit;
    case DC_STAPLE: return KnowsLaterCaps() && m->DevStaple ? 1 : 0;
    case DC_PRINTRATEPPM: return KnowsLaterCaps() ? PrintRatePpm(m, priv) : CAPS_UNSUPPORTED;
    case DC_COLORDEVICE: return KnowsLaterCaps() && m->ColorDevice ? 1 : 0;
    case DC_MEDIATYPENAMES: return MediaTypes(m, out, true);
    case DC_MEDIATYPES: return MediaTypes(m, out, false);
    default: return CAPS_UNSUPPORTED;
    }
}

}  // namespace

extern "C" TQ_EXPORT LONG WINAPI Prc_DeviceCapabilities(DEVMODEW *pDevMode, OEMDEV *pOemDev, PrivateDevMode *pPriv,
                                                      DWORD reserved, WORD capability, PVOID pOutput)
{
    (void)reserved;
    // pPriv may be null: ChosenMachine then finds no machine and the rates come from the model.
    if (!pDevMode || !pOemDev)
        return CAPS_UNSUPPORTED;
    DeviceCapsProc outside = (DeviceCapsProc)g_DevLibProcs.DDProc_DeviceCapabilities;
    if (outside) {
        LONG result = CAPS_UNSUPPORTED;
        if (outside(g_pModelInfo, g_pDevOptionDefs, pOemDev, pPriv ? &pPriv->devOption : NULL, capability, pOutput,
                    &result))
            return result;
    }
    return ModelCapability(pDevMode, pOemDev, pPriv, capability, pOutput);
}
