// libFuzzer target: arbitrary bytes as a settings document (the file's UTF-8 when the first byte
// is odd, else the UTF-16 text that presets keep in printer data) read either through the
// [OEMDEV] and header schema as a preset is, or as a whole settings document with its list and
// device sections (bit 5 of the first byte), with bit 6 also as a document from outside is: its
// text checked, read whole or refused, its values checked, a refusal put in words. Checks besides
// the sanitizers: a record read from any document, written and read back, is the same record;
// counts stay within the system's limits; a document written, parsed and written again is the
// same text; what the reading of a document from outside takes, the driver's own reading takes.
// Each input takes one of the two readings: a round trip writes and reads back every key of the
// record (some 700), and doing both for every input cost four fifths of the target's time. For
// the same reason a round trip runs once per record read (FirstSeen below).
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <memory>
#include <vector>
#include "fuzz_support.h"
#include "oemdev_table.h"
#include "sdoc_schema.h"
#include "settings_doc.h"

namespace {

std::vector<WCHAR> Serialized(const IniDoc *doc)
{
    size_t cb = 0;
    LPWSTR text = IniDocSerialize(doc, &cb);
    if (!text)
        abort();
    std::vector<WCHAR> v(text, text + cb / sizeof(WCHAR));
    GlobalFree(text);
    return v;
}

// A seed: the selector byte, then the document as UTF-8 (odd selector) or UTF-16.
bool PutDoc(const char *name, BYTE how, const IniDoc *doc)
{
    std::vector<WCHAR> text = Serialized(doc);
    std::vector<uint8_t> seed(1, how);
    if (how & 1) {
        int cb = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
        seed.resize(1 + (size_t)cb);
        WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), (char *)&seed[1], cb, NULL, NULL);
    } else {
        seed.resize(1 + text.size() * sizeof(WCHAR));
        if (!text.empty())
            memcpy(&seed[1], text.data(), text.size() * sizeof(WCHAR));
    }
    return TqFuzzPutSeed(name, seed.data(), seed.size());
}

// The lists, rows and records two expanded documents hold are the same.
bool SameDocData(const SettingsDocData &a, const SettingsDocData &b)
{
    for (int n = 0; n < INTER_SHEET_LISTS; n++) {
        const InterSheetListRec *x = a.pInterSheet[n], *y = b.pInterSheet[n];
        if (!x || !y || x->ISPerPageNum != y->ISPerPageNum ||
            memcmp(x->InterSheetListName, y->InterSheetListName, sizeof x->InterSheetListName) != 0 ||
            memcmp(&x->TabPaper, &y->TabPaper, sizeof x->TabPaper) != 0 ||
            (x->ISPerPageNum && memcmp(x->pEntries, y->pEntries, x->ISPerPageNum * sizeof(PerPageEntry)) != 0))
            return false;
    }
    return a.nFormRows == b.nFormRows && a.nWmPublic == b.nWmPublic && a.nWmPrivate == b.nWmPrivate &&
           a.nWmOrder == b.nWmOrder &&
           (!a.nFormRows || memcmp(a.pFormRows, b.pFormRows, a.nFormRows * sizeof(OvlFormRow)) == 0) &&
           (!a.nWmPublic || memcmp(a.pWmPublic, b.pWmPublic, a.nWmPublic * sizeof(WMInfo)) == 0) &&
           (!a.nWmPrivate || memcmp(a.pWmPrivate, b.pWmPrivate, a.nWmPrivate * sizeof(WMInfo)) == 0) &&
           (!a.nWmOrder || memcmp(a.pWmOrder, b.pWmOrder, a.nWmOrder * sizeof(WMOrder)) == 0) &&
           memcmp(&a.devOption, &b.devOption, sizeof a.devOption) == 0 &&
           memcmp(&a.customPaper, &b.customPaper, sizeof a.customPaper) == 0;
}

// The records whose round trip was checked, by a 64-bit digest of what was read and of how it is
// written. A round trip is a function of those, not of the text they came from, and most inputs
// the fuzzer makes differ from an earlier one only where the record keeps nothing (a comment, a
// key the schema does not know, a value the reader refuses or saturates): writing and reading
// back some 700 keys for them again exercised nothing new and was most of the target's time.
// The digests lie in a fixed table (a block kept from one input to the next would be taken for
// a leak), emptied when half full. The hashing is built without coverage feedback: it is the
// harness's, and its loop's comparison hooks cost more than the hashing.
#if defined(__clang__)
#define HARNESS_ONLY __attribute__((noinline, no_sanitize("coverage")))
#else
#define HARNESS_ONLY
#endif

struct Digest {
    uint64_t h = 0x9E3779B97F4A7C15ULL;

    HARNESS_ONLY void Add(const void *p, size_t cb)
    {
        const BYTE *b = (const BYTE *)p;
        for (; cb >= 8; b += 8, cb -= 8) {
            uint64_t w;
            memcpy(&w, b, 8);
            Mix(w);
        }
        uint64_t tail = 0;
        if (cb)
            memcpy(&tail, b, cb);
        Mix(tail ^ ((uint64_t)cb << 56));
    }
    template <class T>
    void Add(const T &v)
    {
        Add(&v, sizeof v);
    }
    void Mix(uint64_t w)
    {
        h ^= w;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
};

// True the first time a digest is offered.
HARNESS_ONLY bool FirstSeen(const Digest &d)
{
    static uint64_t slots[1 << 17];
    static size_t count = 0;
    const size_t mask = ARRAYSIZE(slots) - 1;
    const uint64_t key = d.h ? d.h : 1;
    size_t i = key & mask;
    for (; slots[i]; i = (i + 1) & mask)
        if (slots[i] == key)
            return false;
    if (++count > ARRAYSIZE(slots) / 2) {
        memset(slots, 0, sizeof slots);
        count = 1;
        i = key & mask;
    }
    slots[i] = key;
    return true;
}

// What a full settings document's round trip writes: the record, the header and every list and
// device section's data (the lists' entries, not their addresses).
Digest FullDigest(const SettingsDocData &a)
{
    Digest d;
    d.Add(*a.pOEMDEV);
    d.Add(a.header);
    for (const InterSheetListRec *list : a.pInterSheet) {
        d.Add(list != NULL);
        if (!list)
            continue;
        // The name and count, then the tab paper (packed: added by their bytes).
        const BYTE *bytes = (const BYTE *)list;
        d.Add(bytes, offsetof(InterSheetListRec, pEntries));
        d.Add(bytes + offsetof(InterSheetListRec, TabPaper), sizeof(TabPaperInfo));
        d.Add(list->pEntries, list->ISPerPageNum * sizeof(PerPageEntry));
    }
    d.Add(a.nFormRows);
    d.Add(a.pFormRows, a.nFormRows * sizeof(OvlFormRow));
    d.Add(a.nWmPublic);
    d.Add(a.pWmPublic, a.nWmPublic * sizeof(WMInfo));
    d.Add(a.nWmPrivate);
    d.Add(a.pWmPrivate, a.nWmPrivate * sizeof(WMInfo));
    d.Add(a.nWmOrder);
    d.Add(a.pWmOrder, a.nWmOrder * sizeof(WMOrder));
    d.Add(a.devOption);
    d.Add(a.customPaper);
    return d;
}

// A list's entries past the last one with anything in it, but one: the entries the document named
// no key of. Each writes and reads back as the one kept does (all its keys zero or empty), and a
// count of hundreds of them made the round trip below write and read thousands of identical keys
// per input. The empty entries at the end are counted from the end, each compared once (comparing
// the last two for each one dropped was a tenth of the target's time).
void DropSurplusEmptyEntries(InterSheetListRec *list)
{
    static const PerPageEntry kEmpty = {};
    auto kept = list->ISPerPageNum;
    while (kept > 0 && memcmp(&list->pEntries[kept - 1], &kEmpty, sizeof kEmpty) == 0)
        kept--;
    if (list->ISPerPageNum > kept + 1)
        list->ISPerPageNum = kept + 1;
}

// The whole document read as a full settings document: its counts within the limits, and the
// record written and read back the same.
void CheckFullSettings(IniDoc *doc)
{
    static OEMDEV oemA, oemB;
    OemDevFillTemplate(&oemA);
    SettingsDocData *a = new SettingsDocData(), *b = new SettingsDocData();
    a->pOEMDEV = &oemA;
    SdocFullSettings(SDOC_READ, doc, a);
    for (InterSheetListRec *list : a->pInterSheet) {
        if (list && list->ISPerPageNum > INTER_SHEET_ENTRIES_MAX)
            abort();
        if (list)
            DropSurplusEmptyEntries(list);
    }
    if (a->nWmPublic > SDOC_PUBLIC_WM_MAX || a->nWmPrivate > SDOC_USER_WM_MAX || a->nWmOrder > SDOC_WM_ORDER_MAX ||
        a->devOption.OptionCount > DEVICE_OPTION_MAX || a->customPaper.PaperCount < 0 ||
        a->customPaper.PaperCount > CUSTOM_PAPER_MAX)
        abort();
    if (FirstSeen(FullDigest(*a))) {
        IniDoc *out = IniDocCreate();
        if (!out || !SdocFullSettings(SDOC_WRITE, out, a))
            abort();
        oemB = oemA;
        b->pOEMDEV = &oemB;
        if (!SdocFullSettings(SDOC_READ, out, b) || memcmp(&oemA, &oemB, sizeof oemA) != 0 || !SameDocData(*a, *b))
            abort();
        IniDocFree(out);
    }
    SettingsDocDataFree(a);
    SettingsDocDataFree(b);
    delete a;
    delete b;
}

// The text as a document from outside: whole or refused with a reason, its values checked. A
// document taken whole is one the lenient reading takes too.
void CheckAsImported(const WCHAR *text, size_t cch)
{
    SdocCheck check = {};
    check.bWhole = TRUE;
    char words[512];
    IniDoc *doc = SdocParseWholeText(text, cch, &check.refusal);
    if (!doc) {
        SdocRefusalText(&check.refusal, words, sizeof words);
        if (check.refusal.fault != SDF_NONE && !words[0])
            abort();
        return;
    }
    static OEMDEV oem;
    OemDevFillTemplate(&oem);
    SettingsDocData *data = new SettingsDocData();
    data->pOEMDEV = &oem;
    data->check = &check;
    static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
    BOOL whole = SdocFullSettings(SDOC_READ, doc, data);
    SettingCheckSources sources = {};
    if (whole)
        SdocCheckValues(doc, data, TRUE, kAll, &sources, &check.refusal);
    SdocRefusalText(&check.refusal, words, sizeof words);
    if ((check.refusal.fault != SDF_NONE) != (words[0] != 0))
        abort();
    SettingsDocDataFree(data);
    if (whole) {
        *data = SettingsDocData();
        data->pOEMDEV = &oem;
        if (!SdocFullSettings(SDOC_READ, doc, data))
            abort();
        SettingsDocDataFree(data);
    }
    delete data;
    IniDocFree(doc);
}

// The text of a document parses to a document of the same text.
void CheckSerialisingIsStable(const IniDoc *doc)
{
    std::vector<WCHAR> first = Serialized(doc);
    IniDoc *again = first.empty() ? NULL : IniDocParse(first.data(), first.size());
    if (!first.empty() && (!again || Serialized(again) != first))
        abort();
    IniDocFree(again);
}

}  // namespace

// A whole document of the template record in both encodings, and a short one of edge cases.
bool TqFuzzWriteSeeds()
{
    static OEMDEV oem;
    OemDevFillTemplate(&oem);
    EsPresetHeader header = {};
    header.dwVersion = ES_PRESET_VERSION;
    lstrcpynW(header.szName, L"\x4f1a\x8b70\x8cc7\x6599", 32);
    lstrcpynW(header.szComment, L"two\r\nlines \"quoted\"", 256);
    IniDoc *doc = IniDocCreate();
    bool ok = doc && SdocDriverInfo(SDOC_WRITE, doc, NULL, &header, NULL) &&
              SdocOEMDEV(SDOC_WRITE, doc, TRUE, &oem, NULL) && PutDoc("full-utf8.zsf", 0x1F, doc) &&
              PutDoc("full-utf16.zsf", 0x3E, doc);
    IniDocFree(doc);
    static const WCHAR kEdges[] = L"; c\r\n[OEMDEV]\r\nnCopies=-1\r\nbCollate=300\r\nnOutPaperSize=356\r\n"
                                  L"szVZUserName=\"a\\qb\\\r\nSubTTFontName[27]=\"x\"\r\n[]\r\nk = v\rz\n\r\n"
                                  L"[EasySetName]\r\nname=\"\"\r\nnCopies=99999999999\r";
    IniDoc *edges = IniDocParse(kEdges, ARRAYSIZE(kEdges) - 1);
    ok = ok && edges && PutDoc("edges.zsf", 0x0F, edges);
    IniDocFree(edges);
    // The list and device sections, with counts beyond what the system keeps.
    static const WCHAR kLists[] = L"[InterSheet1]\r\nInterSheetListName=\"L1\"\r\nISPerPageNum=2\r\n"
                                  L"ISPerPage1.szPageNumber=\"1-3\"\r\nISPerPage1.TabText.szText=\"a\\r\\nb\"\r\n"
                                  L"ISPerPage2.nStaple=255\r\nTabPaper.nNumberOfTab=5\r\n[InterSheet2]\r\nISPerPageNum=257\r\n"
                                  L"[Overlay]\r\nFormListNum=1000000000\r\nForm1.szFname=\"F\"\r\nForm1.nNumber=-1\r\n"
                                  L"[Watermark_Private]\r\nWMInfoCnt=-1\r\n[Watermark_Public]\r\nWMInfoCnt=31\r\n"
                                  L"WMInfo1.szWmkTitle=\"T\"\r\n[Watermark_Order]\r\nWMOrderCnt=2\r\nWMOrder1.bPublic=1\r\n"
                                  L"[DeviceOption]\r\nOptionCount=65\r\nOption64=3\r\n[SourceTraySetting]\r\nPaperSize10=9\r\n"
                                  L"[AcquistionSetting]\r\nIPAddress=\"\"\r\n[CustomPaper]\r\nPaperCount=70000\r\nname1=\"P\"\r\n";
    IniDoc *lists = IniDocParse(kLists, ARRAYSIZE(kLists) - 1);
    ok = ok && lists && PutDoc("lists.zsf", 0x3E, lists);
    IniDocFree(lists);
    // A whole settings document of the template record and built-in lists, as one from outside.
    SettingsDocData *whole = new SettingsDocData();
    whole->header = header;
    whole->pOEMDEV = &oem;
    IniDoc *full = IniDocCreate();
    ok = ok && full && SdocFullSettings(SDOC_WRITE, full, whole) && PutDoc("imported-utf16.zsf", 0x7E, full);
    IniDocFree(full);
    delete whole;
    return ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const BYTE how = data[0];
    data++;
    size--;
    IniDoc *doc;
    if (how & 1) {
        doc = IniDocParseUtf8(data, size);
    } else {
        // The units copied to an aligned buffer (not cleared first: every unit is written).
        const size_t cch = size / sizeof(WCHAR);
        std::unique_ptr<WCHAR[]> text(new WCHAR[cch + 1]);
        memcpy(text.get(), data, cch * sizeof(WCHAR));
        text[cch] = 0;
        doc = IniDocParse(text.get(), cch);
        if (((how >> 5) & 1) && ((how >> 6) & 1))
            CheckAsImported(text.get(), cch);
    }
    if (!doc)
        return 0;

    if ((how >> 5) & 1) {
        CheckFullSettings(doc);
        CheckSerialisingIsStable(doc);
        IniDocFree(doc);
        return 0;
    }

    // Restore flags and the full-document flag from the selector byte.
    BYTE restore[ES_RESTORE_FLAGS] = {};
    for (int i = 0; i < 3; i++)
        restore[i] = (how >> (i + 1)) & 1;
    BOOL full = (how >> 4) & 1;

    static OEMDEV a, b;
    OemDevFillTemplate(&a);
    SdocOEMDEV(SDOC_READ, doc, full, &a, restore);
    EsFactoryName fallback = {};
    lstrcpynW(fallback.szName, L"Factory", 32);
    EsPresetHeader header = {};
    BOOL replaced = FALSE;
    SdocDriverInfo(SDOC_READ, doc, &fallback, &header, &replaced);

    // The record as read survives a write and a read with the same flags, checked once per record
    // and flags.
    Digest digest;
    digest.Add(BYTE(how & 0x1E));
    digest.Add(a);
    bool roundTrip = FirstSeen(digest);
    IniDoc *out = IniDocCreate();
    if (!out || (roundTrip && !SdocOEMDEV(SDOC_WRITE, out, full, &a, restore)) ||
        !SdocDriverInfo(SDOC_WRITE, out, NULL, &header, NULL))
        abort();
    if (roundTrip) {
        b = a;
        memset(&b.WmkInfo, 0x5A, sizeof b.WmkInfo);   // keyed fields must all come back from the document
        if (!SdocOEMDEV(SDOC_READ, out, full, &b, restore) || memcmp(&a, &b, sizeof a) != 0)
            abort();
    }
    IniDocFree(out);
    CheckSerialisingIsStable(doc);
    IniDocFree(doc);
    return 0;
}
