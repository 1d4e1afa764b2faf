// Reads everything a data file offers through the reader (see pdd_walk.h).
#include "pdd_walk.h"

#include <stdint.h>
#include <string.h>
#include <vector>
#include "model_info.h"

namespace {

// The record offsets a walk has read: every reader's result depends on the offset and the file
// alone, so a record is read once however many links and index entries lead to it (in a sound
// file the chain and the index reach the same records; a damaged index may name one offset
// thousands of times). Offsets at or past the end all read alike and count as one. A bit an
// offset, in words of 64: a vector<bool>'s bit arithmetic, instrumented for coverage, took a
// fifth of the fuzz target's time, and a byte an offset made a block as long as the file. The
// words are the thread's, cleared for each walk: a block as long as the file allocated and
// released for each input was most of the bookkeeping's cost.
class ReadOnce {
public:
    explicit ReadOnce(PddFile *file) : size_(PddBoundCount(file, 0, 0xFFFFFFFFu, 1))
    {
        std::vector<uint64_t> &words = Words();
        if (words.size() < size_ / 64 + 1)
            words.resize(size_ / 64 + 1);
        seen_ = words.data();
        memset(seen_, 0, (size_ / 64 + 1) * sizeof(uint64_t));
    }
    bool First(DWORD at)
    {
        DWORD i = at < size_ ? at : size_;
        uint64_t &word = seen_[i / 64], bit = (uint64_t)1 << (i % 64);
        if (word & bit)
            return false;
        word |= bit;
        return true;
    }

private:
    static std::vector<uint64_t> &Words()
    {
        static thread_local std::vector<uint64_t> words;
        return words;
    }

    DWORD size_;
    uint64_t *seen_;
};

void ReadRecordTexts(PddFile *file, DWORD at, ReadOnce &once)
{
    if (!once.First(at))
        return;
    PddTextRecord record = {};
    PddRead(file, &record, sizeof record, at);
    char ansi[PDD_ANSI_TEXT_ROOM], ansiN[PDD_ANSI_TEXTN_ROOM];
    WCHAR wide[64], wideN[PDD_WIDE_TEXTN_ROOM];
    PddReadAnsiText(file, record.dwKey, ansi);
    PddReadAnsiText(file, record.dwValue, ansi);
    PddReadWideText(file, record.dwDisplay, wide, 64);
    PddReadAnsiTextN(file, record.dwKey, ansiN);
    PddReadWideTextN(file, record.dwDisplay, wideN);
    BYTE block[320];
    PddReadRecord32(file, at, block);
    PddReadRecord148(file, at, block);
    PddReadRecord156(file, at, block);
    PddReadRecord320(file, at, block);
}

// The section whose header lies at `at` (the one the chain walk stands on: every section is
// walked, also one whose name an earlier section has; the search by name is made by
// PddGetDefaultKey below).
void WalkSection(PddFile *file, DWORD at, const char *name, ReadOnce &once)
{
    PddSection header;
    if (!PddReadSectionHeader(file, at, &header))
        return;
    PddCountBlock counts = {};
    PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, &counts);
    DWORD count = (INT32)counts.dwCount > 0 ? PddBoundCount(file, counts.dwIndex, counts.dwCount, 4) : 0;
    // The list walk follows the chain for at most count records, as the callers do.
    DWORD next = header.dwFirstRecord;
    for (DWORD i = 0; i < count && next; i++) {
        ReadRecordTexts(file, next, once);
        PddTextRecord record = {};
        PddRead(file, &record, sizeof record, next);
        next = record.dwNext;
    }
    // The index a block of entries at a time (the count is bounded by the file, so every block
    // lies in it); one read per entry made the walk of a damaged count cost thousands of calls
    // per section.
    DWORD entries[256];
    for (DWORD done = 0; done < count;) {
        DWORD n = count - done < ARRAYSIZE(entries) ? count - done : (DWORD)ARRAYSIZE(entries);
        memset(entries, 0, n * sizeof(DWORD));
        PddReadBlock(file, counts.dwIndex + done * 4, n * 4, entries);
        for (DWORD i = 0; i < n; i++)
            ReadRecordTexts(file, entries[i], once);
        done += n;
    }
    char key[64];
    PddGetDefaultKey(file, name, key, sizeof key);
    INT32 maximum, minimum, def;
    PddReadRange(file, at + PDD_SECTION_BODY_AT, &maximum, &minimum, &def);
}

}  // namespace

void FreeMachines(ModelInfo *model)
{
    for (DWORD i = 0; model->MachineTable && i < model->MachineCount; i++)
        HeapFree(GetProcessHeap(), 0, model->MachineTable[i].pAttrs);
    if (model->MachineTable)
        HeapFree(GetProcessHeap(), 0, model->MachineTable);
    model->MachineTable = NULL;
    model->MachineCount = 0;
}

int WalkEverything(PddFile *file, int maxSections)
{
    PddFileHeader head = {};
    PddRead(file, &head, sizeof head, 0);
    int visited = 0;
    ReadOnce once(file);
    DWORD at = PDD_FIRST_SECTION;
    while (visited < maxSections) {
        PddSection header = {};
        if (PddRead(file, &header, sizeof header, at) != (int)sizeof header)
            break;
        char name[PDD_SECTION_NAME_LEN + 1] = {};
        memcpy(name, header.szName, PDD_SECTION_NAME_LEN);
        WalkSection(file, at, name, once);
        PddFindShortSection(file, name);
        visited++;
        if (header.dwNextSection >= head.dwAreaEnd || header.dwNextSection == at)
            break;
        at = header.dwNextSection;
    }
    PddSectionsInFile(file, FALSE, nullptr, nullptr);
    PddSectionsInFile(file, TRUE, nullptr, nullptr);
    ModelInfo *model = (ModelInfo *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ModelInfo));
    if (model) {
        ReadFeatureSettings(file, model, MODEL_READ_JA_LOCALE);
        ReadDevInfo(file, model);
        ReadMachineInfo(file, model);
        ReadPaperSizeFigure(file, model);
        ReadLanguageId(file, model);
        FreeMachines(model);
        HeapFree(GetProcessHeap(), 0, model);
    }
    return visited;
}
