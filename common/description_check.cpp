// The whole-file check of the printer description. The container is measured by the data-file
// reader; this file follows the records each section lists, in the shapes their readers read
// them, and the texts those records name.
#include "description_check.h"

#include <stdint.h>
#include <string.h>
#include <memory>
#include "device_option_defs.h"
#include "key_index.h"
#include "model_info.h"
#include "option_list.h"

namespace {

enum RecordShape : BYTE {
    SHAPE_TEXT,        // PddTextRecord: key, value, display, the next record of the chain
    SHAPE_OPTION,      // key, value and display, then the kind's fields, among them UTF-16 texts
    SHAPE_BLOCK,       // fixed bytes without texts
    SHAPE_MACHINE,     // PddMachineHead with the run of its attributes
    SHAPE_KEY_VALUE,   // a table head behind the first index entry, then the key/value rows
    SHAPE_COMMANDS,    // command records {name[32], option count, option array}
};

struct SectionShape {
    const char *key;   // the section's name
    RecordShape shape;
    WORD size;         // record bytes; SHAPE_KEY_VALUE: the bytes of a row's value
    WORD wide[3];      // offsets of further UTF-16 text offsets in an option record (0: none)
};

// What the option readers take of a record that holds no more than its id.
const WORD kOptionHead = offsetof(PddBasicRecord, szText);
// An OutPaperSize record: a paper record's first fields, its alternative name, two values.
const WORD kOutPaperRecord = offsetof(PddPaperRecord, szDeviceName) + 2 * sizeof(INT32);
const WORD kEasySetEntry = 12;           // key, a word not read, the settings file's name
const WORD kCountryRecord = 8;           // language id, a word not read
const WORD kUserDeviceFont = 36;         // family name[32], offered flag
const WORD kFontSubstitute = 64;         // TrueType name[32], printer font name[32]
const WORD kShopRecord = 20;             // consumables shop: its flag at byte 16
const WORD kShortValue = sizeof(PddKeyValueRecord) - PDD_KEY_FIELD;
const WORD kColorCommand = 40;           // name[32], option count, offset of the option array
const WORD kColorOption = 64;            // name[32], value[32]
const WORD kCommandCountAt = 32, kCommandOptionsAt = 36;

const WORD kAltName = offsetof(PddPaperRecord, dwAltName);

// The sections whose records are not text records, as their readers read them; every other
// section lists text records.
const SectionShape kShapes[] = {
    {"PaperSize", SHAPE_OPTION, sizeof(PddPaperRecord), {kAltName}},
    {"OutPaperSize", SHAPE_OPTION, kOutPaperRecord, {kAltName}},
    {"Watermark", SHAPE_OPTION, sizeof(PddWatermarkRecord),
     {offsetof(PddWatermarkRecord, dwTitle), offsetof(PddWatermarkRecord, dwText),
      offsetof(PddWatermarkRecord, dwFontName)}},
    {"InTray", SHAPE_OPTION, sizeof(PddMediaRecord), {}},
    {"ALL_InTray", SHAPE_OPTION, sizeof(PddMediaRecord), {}},
    {"MediaType", SHAPE_OPTION, sizeof(PddMediaRecord), {}},
    {"Collate", SHAPE_OPTION, sizeof(PddMediaRecord), {}},
    {"PaperOption1", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"PaperOption2", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"RectOutMode", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"MediaWeight", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"MediaColor", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"MediaPrePunched", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"OutputTray", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"OutputOrder", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"Staple", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"HolePunch", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"Folding", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"Combination", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"PerPageListPrintType", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"PerPageListStaple", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"OutputMethod", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"OHP_Interleave", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"PaperArrangement", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"Prof_Location", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"OvlForm_Location", SHAPE_OPTION, sizeof(PddBasicRecord), {}},
    {"Resolution", SHAPE_OPTION, sizeof(PddResolutionRecord), {}},
    {"TabPaperPaperSize", SHAPE_OPTION, sizeof(PddTabPaperRecord), {}},
    {"DeviceOption", SHAPE_OPTION, sizeof(PddDeviceOptionRecord), {}},
    {"Img_Edge", SHAPE_OPTION, kOptionHead, {}},
    {"Text_Edge", SHAPE_OPTION, kOptionHead, {}},
    {"Graph_Edge", SHAPE_OPTION, kOptionHead, {}},
    {"EdgeType", SHAPE_OPTION, kOptionHead, {}},
    {"AutoAcquisition", SHAPE_OPTION, kOptionHead, {}},
    {"EMFSpool", SHAPE_OPTION, kOptionHead, {}},
    {"EncryptionKey", SHAPE_OPTION, kOptionHead, {}},
    {"EasySet", SHAPE_OPTION, kEasySetEntry, {}},
    {"Country", SHAPE_BLOCK, kCountryRecord, {}},
    {"XLUserDeviceFont", SHAPE_BLOCK, kUserDeviceFont, {}},
    {"XLFontSubList", SHAPE_BLOCK, kFontSubstitute, {}},
    {"Tradix", SHAPE_BLOCK, kShopRecord, {}},
    {"MachineInfo", SHAPE_MACHINE, sizeof(PddMachineHead), {}},
    {"FeatureSetting", SHAPE_KEY_VALUE, kShortValue, {}},
    {"DevInfo", SHAPE_KEY_VALUE, kShortValue, {}},
    {"PaperSizeFigure", SHAPE_KEY_VALUE, kShortValue, {}},
    {"UI_Encryption", SHAPE_KEY_VALUE, kShortValue, {}},
    {"EncryptionKeyTable", SHAPE_KEY_VALUE, kShortValue, {}},
    {"RegistryKeySetting", SHAPE_KEY_VALUE, PDD_KEY_VALUE_LONG, {}},
    {"ConsumSetting", SHAPE_KEY_VALUE, PDD_KEY_VALUE_LONG, {}},
    {"DLManagerSetting", SHAPE_KEY_VALUE, PDD_KEY_VALUE_LONG, {}},
    {"ColorSettingCommand", SHAPE_COMMANDS, kColorCommand, {}},
};

const SectionShape kTextShape = {"", SHAPE_TEXT, sizeof(PddTextRecord), {}};

const SectionShape &ShapeOf(LPCSTR name)
{
    static const KeyIndex<ARRAYSIZE(kShapes)> index(kShapes);
    WORD row = index.First(name);
    return row != index.kNone ? kShapes[row] : kTextShape;
}

DWORD GetU32(const BYTE *p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// The offsets inside the file that a check has found sound, each with what was found there (a
// text of either kind, or a text record a chain reached). The first few are kept in the check's
// own slots (open addressing over keys offset * 4 + kind, never 0); a check that finds more takes
// one bit map of three bits an offset of the file. A small or damaged file's check, which finds a
// few, so allocates nothing: bit maps as long as the file, allocated and cleared for every check,
// cost more than all the rest of such a check.
class Visited {
public:
    enum Kind { ANSI_TEXT = 1, WIDE_TEXT = 2, CHAINED = 3 };

    explicit Visited(DWORD fileSize) : size_(fileSize) {}
    Visited(const Visited &) = delete;
    Visited &operator=(const Visited &) = delete;

    bool Has(DWORD at, Kind kind) const
    {
        if (at >= size_)
            return false;
        if (bits_)
            return (bits_[Bit(at, kind) / 64] >> (Bit(at, kind) % 64)) & 1;
        return slots_[Place(Key(at, kind))] != 0;
    }

    // Marks the offset; false when it was marked before. An offset beyond the end is never kept.
    bool Mark(DWORD at, Kind kind)
    {
        if (at >= size_)
            return true;
        if (bits_) {
            uint64_t &word = bits_[Bit(at, kind) / 64], bit = (uint64_t)1 << (Bit(at, kind) % 64);
            bool first = !(word & bit);
            word |= bit;
            return first;
        }
        uint64_t key = Key(at, kind);
        uint64_t &slot = slots_[Place(key)];
        if (slot == key)
            return false;
        slot = key;
        // At most half the slots are taken, so a search ends soon at an empty one.
        if (++used_ * 2 > ARRAYSIZE(slots_))
            ToBits();
        return true;
    }

private:
    static uint64_t Key(DWORD at, Kind kind) { return (uint64_t)at << 2 | kind; }
    static uint64_t Bit(DWORD at, Kind kind) { return (uint64_t)at * 3 + kind - 1; }

    // The slot holding `key`, or the empty one where it would go.
    size_t Place(uint64_t key) const
    {
        const size_t mask = ARRAYSIZE(slots_) - 1;
        for (size_t i = (size_t)((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; i = (i + 1) & mask)
            if (slots_[i] == 0 || slots_[i] == key)
                return i;
    }

    void ToBits()
    {
        size_t words = ((uint64_t)size_ * 3 + 63) / 64;
        bits_.reset(new uint64_t[words]);
        memset(bits_.get(), 0, words * sizeof(uint64_t));
        for (uint64_t key : slots_)
            if (key != 0)
                Mark((DWORD)(key >> 2), (Kind)(key & 3));
    }

    DWORD size_;
    uint64_t slots_[256] = {};
    size_t used_ = 0;
    std::unique_ptr<uint64_t[]> bits_;
};

// The walk over one file. Texts and chained records are shared between records and sections;
// each offset is followed once, so that a damaged index naming one record many times costs no
// more than the file is long.
class Checker {
public:
    explicit Checker(PddFile *file) : file_(file), visited_(PddBoundCount(file, 0, 0xFFFFFFFFu, 1)) {}

    bool Span(DWORD at, DWORD count, DWORD size) { return PddSpanInFile(file_, at, count, size) != FALSE; }

    // A fixed part of a record, whole, into dest.
    bool Read(DWORD at, DWORD size, BYTE *dest)
    {
        return at != 0 && PddRead(file_, dest, size, at) == (int)size;
    }

    bool AnsiText(DWORD at) { return Text(at, Visited::ANSI_TEXT, PddAnsiTextInFile); }
    bool WideText(DWORD at) { return Text(at, Visited::WIDE_TEXT, PddWideTextInFile); }

    // Whether a chain reaches the text record at `at` for the first time (marks it).
    bool FirstVisit(DWORD at) { return visited_.Mark(at, Visited::CHAINED); }

    bool Record(const SectionShape &shape, DWORD at);
    bool Section(DWORD section, LPCSTR name, DWORD count, DWORD index);

private:
    // Offset 0 names no text.
    bool Text(DWORD at, Visited::Kind kind, BOOL (*inFile)(PddFile *, DWORD))
    {
        if (at == 0 || visited_.Has(at, kind))
            return true;
        if (!inFile(file_, at))
            return false;
        visited_.Mark(at, kind);
        return true;
    }

    bool TextChain(DWORD first, DWORD count);

    PddFile *file_;
    Visited visited_;
};

bool Checker::Record(const SectionShape &shape, DWORD at)
{
    if (!Span(at, 1, shape.size))
        return false;
    BYTE head[kColorCommand];
    switch (shape.shape) {
    case SHAPE_TEXT:
    case SHAPE_OPTION:
        if (!Read(at, 12, head) || !AnsiText(GetU32(head)) || !AnsiText(GetU32(head + 4)) || !WideText(GetU32(head + 8)))
            return false;
        for (WORD field : shape.wide)
            if (field != 0 && (!Read(at + field, 4, head) || !WideText(GetU32(head))))
                return false;
        return true;
    case SHAPE_MACHINE: {
        PddMachineHead machine;
        // A machine without attributes has none to read, wherever its run would begin.
        return Read(at, sizeof machine, (BYTE *)&machine) &&
               ((INT32)machine.dwAttrCount <= 0 || Span(machine.dwFirstAttr, machine.dwAttrCount, sizeof(MachineAttr)));
    }
    case SHAPE_COMMANDS:
        return Read(at, kColorCommand, head) &&
               Span(GetU32(head + kCommandOptionsAt), GetU32(head + kCommandCountAt), kColorOption);
    default:
        return true;
    }
}

// The records a text section's chain reaches, as the list walkers follow it.
bool Checker::TextChain(DWORD first, DWORD count)
{
    DWORD at = first;
    for (DWORD i = 0; i < count && at != 0; i++) {
        if (!FirstVisit(at))
            return true;   // the rest of the chain was followed from here before
        BYTE record[sizeof(PddTextRecord)];
        if (!Record(kTextShape, at) || !Read(at, sizeof record, record))
            return false;
        at = GetU32(record + offsetof(PddTextRecord, dwNext));
    }
    return true;
}

bool Checker::Section(DWORD section, LPCSTR name, DWORD count, DWORD index)
{
    const SectionShape &shape = ShapeOf(name);
    PddSection header;
    PddCountBlock counts;
    if (!Read(section, sizeof header, (BYTE *)&header) ||
        !Read(section + PDD_COUNT_BLOCK_AT, sizeof counts, (BYTE *)&counts))
        return false;
    // A range section's one entry is its range record, behind the count block.
    const DWORD body = section + PDD_SECTION_BODY_AT;
    if (shape.shape != SHAPE_KEY_VALUE && counts.dwDefaultRecord != 0 && counts.dwDefaultRecord != body &&
        !Record(shape, counts.dwDefaultRecord))
        return false;
    // A count the list walkers read as 0 or less lists nothing.
    if ((INT32)count <= 0)
        return true;
    if (shape.shape == SHAPE_KEY_VALUE) {
        BYTE entry[4];
        PddKeyValueHead table;
        if (!Read(index, sizeof entry, entry) || !Read(GetU32(entry), sizeof table, (BYTE *)&table))
            return false;
        return (INT32)table.dwCount <= 0 || Span(table.dwFirst, table.dwCount, PDD_KEY_FIELD + shape.size);
    }
    for (DWORD i = 0; i < count; i++) {
        BYTE entry[4];
        if (!Read(index + 4 * i, sizeof entry, entry))
            return false;
        DWORD at = GetU32(entry);
        if (at == body ? !Span(at, 1, sizeof(PddRangeRecord)) : !Record(shape, at))
            return false;
    }
    return shape.shape != SHAPE_TEXT || TextChain(header.dwFirstRecord, count);
}

BOOL SectionWhole(PddFile *, DWORD section, LPCSTR name, DWORD count, DWORD index, void *context)
{
    return ((Checker *)context)->Section(section, name, count, index);
}

}  // namespace

BOOL PddDescriptionWhole(PddFile *file)
{
    if (file == NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Checker checker(file);
    if (!PddSectionsInFile(file, FALSE, SectionWhole, &checker)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return TRUE;
}
