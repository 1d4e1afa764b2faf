// The document paper list by index, read fresh for every lookup.
#include "paper_index.h"

#include <string.h>
#include "model_info.h"
#include "option_list.h"
#include "paper_geometry.h"
#include "paper_size_list.h"

namespace {

#define MICRONS_PER_UNIT 100

// One reading of the list's three parts.
struct PaperIndex {
    const PaperSizeEntry *papers = NULL;
    INT paperCount = 0;
    CustomPaperData custom = {};
    INT customCount = 0;
    FORM_INFO_1W *forms = NULL;      // the whole enumeration
    DWORD *qualifying = NULL;        // the places (from 0) of the forms that pass the filter
    INT formCount = 0;

    PaperIndex(const OEMDEV *oem, const PrivateDevMode *priv);
    ~PaperIndex()
    {
        LocalFree(forms);
        LocalFree(qualifying);
    }
    INT Count() const { return paperCount + customCount + formCount; }
    const FORM_INFO_1W *Form(INT at) const { return &forms[qualifying[at]]; }
    INT FormCode(INT at) const { return (INT)(PAPER_CODE_FORM | (qualifying[at] + 1)); }
};

// The model's papers up to the first code 0 (or the end entry).
INT CountModelPapers(const PaperSizeEntry *papers)
{
    INT n = 0;
    while (papers && papers[n].head.szKeyword[0] && papers[n].head.nId != 0)
        n++;
    return n;
}

PaperIndex::PaperIndex(const OEMDEV *oem, const PrivateDevMode *priv)
{
    papers = g_pModelInfo ? (const PaperSizeEntry *)g_pModelInfo->PaperSizeList : NULL;
    paperCount = CountModelPapers(papers);
    if (!oem || !oem->hPrinter)
        return;
    if (LoadCustomPaperData(oem->hPrinter, &custom))
        customCount = custom.PaperCount;
    if (!priv || !priv->devOption.UseServerForm)
        return;
    DWORD all = 0;
    forms = EnumPrinterForms(oem->hPrinter, &all);
    if (!forms)
        return;
    qualifying = (DWORD *)LocalAlloc(LPTR, all * sizeof(DWORD));
    if (!qualifying)
        return;
    for (DWORD k = 0; k < all; k++)
        if (FormQualifies(&custom, &forms[k], NULL))
            qualifying[formCount++] = k;
}

void CopyCustomName(const CustomPaperEntry &c, LPWSTR buffer, INT n)
{
    WCHAR name[ARRAYSIZE(c.szName) + 1] = {};
    memcpy(name, c.szName, sizeof c.szName);
    lstrcpynW(buffer, name, n);
}

}  // namespace

INT GetPaperCount(const OEMDEV *oem, const PrivateDevMode *priv) { return PaperIndex(oem, priv).Count(); }

INT GetPaperCodeByIndex(const OEMDEV *oem, const PrivateDevMode *priv, INT index)
{
    PaperIndex list(oem, priv);
    if (index >= 0 && index < list.paperCount)
        return list.papers[index].head.nId;
    index -= list.paperCount;
    if (index >= 0 && index < list.customCount)
        return list.custom.entries[index].nCode;
    index -= list.customCount;
    if (index >= 0 && index < list.formCount)
        return list.FormCode(index);
    return oem ? oem->nPaperSize : 0;
}

INT GetPaperIndexByCode(const OEMDEV *oem, const PrivateDevMode *priv, INT code)
{
    PaperIndex list(oem, priv);
    for (INT i = 0; i < list.paperCount; i++)
        if (list.papers[i].head.nId == code)
            return i;
    if (code >= PAPER_CODE_CUSTOM_FIRST && code <= PAPER_CODE_CUSTOM_LAST) {
        for (INT i = 0; i < list.customCount; i++)
            if (list.custom.entries[i].nCode == code)
                return list.paperCount + i;
    } else if (code & PAPER_CODE_FORM) {
        for (INT i = 0; i < list.formCount; i++)
            if (list.FormCode(i) == code)
                return list.paperCount + list.customCount + i;
    }
    return -1;
}

BOOL GetPaperNameByIndex(const OEMDEV *oem, const PrivateDevMode *priv, INT index, LPWSTR buffer, INT n)
{
    PaperIndex list(oem, priv);
    if (!buffer || n <= 0 || index < 0 || index >= list.Count())
        return FALSE;
    if (index < list.paperCount)
        lstrcpynW(buffer, list.papers[index].szName, n);
    else if (index < list.paperCount + list.customCount)
        CopyCustomName(list.custom.entries[index - list.paperCount], buffer, n);
    else
        lstrcpynW(buffer, list.Form(index - list.paperCount - list.customCount)->pName, n);
    return TRUE;
}

BOOL GetPaperSizeByIndex(const OEMDEV *oem, const PrivateDevMode *priv, INT index, POINT *size)
{
    PaperIndex list(oem, priv);
    if (!size || index < 0 || index >= list.Count())
        return FALSE;
    if (index < list.paperCount) {
        const PaperSizeEntry &p = list.papers[index];
        if (p.head.nId == PAPER_CODE_USER && oem) {
            size->x = oem->sizInUserDefPaperMM.cx;
            size->y = oem->sizInUserDefPaperMM.cy;
        } else {
            size->x = p.nWidth;
            size->y = p.nLength;
        }
    } else if (index < list.paperCount + list.customCount) {
        const CustomPaperEntry &c = list.custom.entries[index - list.paperCount];
        size->x = c.nWidth / MICRONS_PER_UNIT;
        size->y = c.nLength / MICRONS_PER_UNIT;
    } else {
        const FORM_INFO_1W *f = list.Form(index - list.paperCount - list.customCount);
        size->x = f->Size.cx / MICRONS_PER_UNIT;
        size->y = f->Size.cy / MICRONS_PER_UNIT;
    }
    return TRUE;
}
