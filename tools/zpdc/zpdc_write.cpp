// Laying out and encoding a data file: section headers and count blocks in the section area,
// then records, indexes and the pooled texts; every offset is resolved here.
#include "zpdc.h"

#include <iconv.h>
#include <cstring>

namespace zpdc {

namespace {

const uint32_t kFileHeader = 8;
const uint32_t kLongSection = 64;     // 52-byte header and its 12-byte count block
const uint32_t kShortSection = 48;    // 40-byte header and its 8-byte count block
// The last three words of the record, bytes 36 to 47, take the section's three range values in
// WriteSections.
const uint32_t kRangeRecord = 48;
const uint32_t kNameField = 32;
// PoolText applies this limit before it looks in the pool, so an Ansi field can't pick up a longer
// text that an LAnsi field has already pooled.
const size_t kTextMax = 290;          // the longest text a reader takes, bytes or units
const size_t kLongTextMax = 4096;     // a text stored with its length is read by that length
const uint32_t kKeyValueField = 32;

// State of one build. Place fixes the offsets of sections, blocks and indexes and sets poolEnd
// behind them; after that only PoolText moves poolEnd. BuildFile fills the members by position, so
// a new or moved member means changing its initializer too.
struct Writer {
    Source &src;
    std::string error;
    std::vector<uint8_t> out;
    // Text to file offset. The ansi pool is keyed by the encoded bytes, the wide pool by the UTF-8
    // source text.
    std::map<std::string, uint32_t> ansiPool, widePool;
    // Texts with their offsets, kept until BuildFile has grown the output far enough to copy them
    // in.
    std::vector<std::pair<uint32_t, std::string>> ansiOrder;
    std::vector<std::pair<uint32_t, std::u16string>> wideOrder;
    std::vector<uint32_t> indexAt;   // per section
    uint32_t poolEnd = 0;

    // Keeps only the first error, the one nearest the cause, and returns false so that a caller
    // can return the result directly.
    bool Fail(const std::string &where, const std::string &message)
    {
        if (error.empty())
            error = where + ": " + message;
        return false;
    }

    // Stores v low byte first over four bytes that must already exist, since nothing here grows
    // out: 0x1234 becomes 34 12 00 00.
    void Put32(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            out[at + i] = (uint8_t)(v >> (8 * i));
    }

    // Place reserves room with these two sizes and WriteBlock advances by FieldSize, so a new
    // field type must take the same number of bytes in both.
    uint32_t FieldSize(const Field &f) const;
    uint32_t BlockSize(const Block &b) const;
    bool ExpandKeyValues();
    bool Place();
    bool Resolve(const Value &v, const std::string &where, uint32_t &n);
    bool PoolText(const Field &f, const std::string &where, uint32_t &at);
    bool WriteBlock(const Block &b, uint32_t nextInList);
    bool WriteSections();
};

uint32_t Writer::FieldSize(const Field &f) const
{
    // LAnsi takes two words, length and offset. The default covers the one-word types: plain
    // 32-bit numbers, the Ansi and Wide offsets, and Next.
    switch (f.type) {
    case FieldType::U8: return 1;
    case FieldType::U16: return 2;
    case FieldType::Char: return f.width;
    case FieldType::WChar: return 2 * f.width;
    case FieldType::LAnsi: return 8;
    case FieldType::Zero: return f.width;
    default: return 4;
    }
}

uint32_t Writer::BlockSize(const Block &b) const
{
    uint32_t n = 0;
    for (const Field &f : b.fields)
        n += FieldSize(f);
    // The declared size is a minimum. Fields adding up to 40 in a block of 64 leave 24 zero bytes
    // behind them, while fields adding up to 72 widen the block to 72.
    return n > b.size ? n : b.size;
}

// "kv" rows become the table head {count, 0, first} and the records behind it: the 32-byte key,
// then the value in 32 bytes (or the section's "kvwidth").
bool Writer::ExpandKeyValues()
{
    // Must run before Place, because it appends to src.blocks and Place gives offsets only to the
    // blocks present then. Labels and sections refer to blocks by index, which stays valid when
    // the vector reallocates.
    for (size_t s = 0; s < src.sections.size(); s++) {
        Section &sec = src.sections[s];
        if (sec.keyValues.empty())
            continue;
        // The rows supply the section's one index entry themselves, so an index or a list from the
        // source would compete with it.
        if (sec.explicitIndex || !sec.list.empty())
            return Fail(sec.where, "a key-value section holds only kv rows");
        std::string head = "kv-head:" + sec.name;
        Block h;
        h.label = head;
        h.section = (int)s;
        h.where = sec.where;
        Field count;
        count.value.kind = Value::Number;
        count.value.number = (int64_t)sec.keyValues.size();
        Field zero;
        zero.value.kind = Value::Number;
        Field first;
        first.value.kind = Value::Label;
        // The label is registered further down, when the first row's block is made. That works
        // because labels are resolved only while writing.
        first.value.text = "kv-first:" + sec.name;
        h.fields = {count, zero, first};
        src.labels[head] = (int)src.blocks.size();
        sec.blocks.push_back((int)src.blocks.size());
        src.blocks.push_back(h);
        for (size_t i = 0; i < sec.keyValues.size(); i++) {
            Block r;
            r.section = (int)s;
            r.where = sec.where;
            if (i == 0) {
                r.label = first.value.text;
                src.labels[r.label] = (int)src.blocks.size();
            }
            Field key, value;
            key.type = value.type = FieldType::Char;
            key.width = kKeyValueField;
            value.width = sec.keyValueWidth;
            key.value.kind = value.value.kind = Value::Text;
            key.value.text = sec.keyValues[i].first;
            value.value.text = sec.keyValues[i].second;
            r.fields = {key, value};
            sec.blocks.push_back((int)src.blocks.size());
            src.blocks.push_back(r);
        }
        // The index gets a single entry, the table head. Readers reach the rows through the head's
        // count and first offset, so 50 rows still give one index entry.
        sec.explicitIndex = true;
        Value v;
        v.kind = Value::Label;
        v.text = head;
        sec.index = {v};
    }
    return true;
}

// Offsets: the file header and the section area first, then each section's blocks and index,
// then the text pools.
bool Writer::Place()
{
    uint32_t at = 0;
    // A Table layout has neither file header nor section area, so its blocks start at offset 0.
    if (src.layout != Layout::Table) {
        at = kFileHeader;
        for (Section &s : src.sections) {
            s.offset = at;
            at += src.layout == Layout::Long ? kLongSection : kShortSection;
            // An edit rule's body begins with the range record's layout, so that a range
            // section can carry the rule of its field.
            if (!s.editRule.empty()) {
                // The rule is encoded here, not while writing, because its length decides where
                // the next section starts. WriteSections later copies the same s.body.
                std::string why;
                if (!EncodeEditRule(s.editRule, s.hasRange ? s.range : nullptr, s.body, why))
                    return Fail(s.where, "editrule: " + why);
                at += (uint32_t)s.body.size();
            } else if (s.hasRange) {
                at += kRangeRecord;
            }
        }
        // An area end given by the source is kept; otherwise it is the offset just behind the last
        // section. BuildFile stores it in the second header word.
        if (!src.hasAreaEnd)
            src.areaEnd = at;
    }
    // Marks blocks that already have an offset. Reaching a table's first block places the whole
    // table, and its later blocks are then skipped in the loop below.
    std::vector<bool> placed(src.blocks.size(), false);
    auto placeBlock = [&](int i) {
        src.blocks[i].offset = at;
        at += BlockSize(src.blocks[i]);
        placed[i] = true;
    };
    // A table's blocks lie together, from where its first block stands in the source.
    for (size_t i = 0; i < src.blocks.size(); i++) {
        // Blocks that belong to a section wait for the second loop, which puts them directly
        // before that section's index.
        if (src.blocks[i].section >= 0 || placed[i])
            continue;
        if (src.blocks[i].table.empty())
            placeBlock((int)i);
        else
            for (int b : src.tables[src.blocks[i].table])
                placeBlock(b);
    }
    // A section without entries keeps 0 here, and that 0 goes into its header as the index offset.
    indexAt.assign(src.sections.size(), 0);
    for (size_t s = 0; s < src.sections.size(); s++) {
        for (int b : src.sections[s].blocks)
            placeBlock(b);
        // The order of these cases must match the one in WriteSections, or more entries would be
        // written than were reserved. With blocks ending at 200 and a list of 3 records, the index
        // takes 200 to 211 and the next section's blocks begin at 212.
        size_t entries = src.sections[s].explicitIndex ? src.sections[s].index.size()
                         : src.sections[s].hasRange ? 1 : src.sections[s].list.size();
        if (entries) {
            indexAt[s] = at;
            at += 4 * (uint32_t)entries;
        }
    }
    poolEnd = at;
    return true;
}

// Turns a value into the 32-bit word to be stored. Labels give block offsets, so Place must have
// run. A missing value gives 0, and a negative number wraps: -1 becomes 0xFFFFFFFF.
bool Writer::Resolve(const Value &v, const std::string &where, uint32_t &n)
{
    switch (v.kind) {
    case Value::None:
        n = 0;
        return true;
    case Value::Number:
        n = (uint32_t)v.number;
        return true;
    case Value::Label: {
        // A table's name stands for the offset of its first block.
        auto it = src.labels.find(v.text);
        auto table = src.tables.find(v.text);
        if (it == src.labels.end() && table == src.tables.end())
            return Fail(where, "unknown label @" + v.text);
        // A block label wins over a table of the same name.
        n = src.blocks[it != src.labels.end() ? it->second : table->second[0]].offset;
        return true;
    }
    // Counts a table's blocks, or only those whose owner matches when one is given. An unknown
    // owner is an error, but an unknown table simply counts as 0.
    case Value::Count: {
        if (!v.owner.empty() && !src.labels.count(v.owner))
            return Fail(where, "unknown label @" + v.owner);
        auto table = src.tables.find(v.text);
        n = 0;
        if (table != src.tables.end())
            for (int b : table->second)
                n += v.owner.empty() || src.blocks[b].owner == v.owner;
        return true;
    }
    default:
        return Fail(where, "a number or @label is wanted, not the text \"" + v.text + "\"");
    }
}

// Texts referred to by offset go to the pools, each distinct text once.
bool Writer::PoolText(const Field &f, const std::string &where, uint32_t &at)
{
    if (f.value.kind == Value::None) {
        at = 0;
        return true;
    }
    if (f.value.kind != Value::Text)
        return Fail(where, "a text is wanted");
    if (f.type == FieldType::Wide) {
        std::u16string w;
        if (!ToUtf16(f.value.text, w))
            return Fail(where, "text is not UTF-8: \"" + f.value.text + "\"");
        if (w.size() > kTextMax)
            return Fail(where, "text longer than 290 units");
        auto it = widePool.find(f.value.text);
        if (it != widePool.end()) {
            at = it->second;
            return true;
        }
        // Wide texts start on an even offset. With poolEnd at 101, the two-unit text "AB" goes to
        // 102 and, with its terminator, moves poolEnd to 108.
        poolEnd += poolEnd & 1;
        at = widePool[f.value.text] = poolEnd;
        wideOrder.emplace_back(at, w);
        poolEnd += 2 * (uint32_t)(w.size() + 1);
        return true;
    }
    std::string a;
    if (!ToAnsi(f.value.text, a))
        return Fail(where, "text has no code page 932 form: \"" + f.value.text + "\"");
    if (f.type == FieldType::LAnsi ? a.size() > kLongTextMax : a.size() > kTextMax)
        return Fail(where, f.type == FieldType::LAnsi ? "text longer than 4096 bytes" : "text longer than 290 bytes");
    auto it = ansiPool.find(a);
    if (it != ansiPool.end()) {
        at = it->second;
        return true;
    }
    // Ansi texts need no alignment. The extra byte reserved is the terminator, which stays zero
    // from the resize in BuildFile.
    at = ansiPool[a] = poolEnd;
    ansiOrder.emplace_back(at, a);
    poolEnd += (uint32_t)a.size() + 1;
    return true;
}

// Writes the fields one after another from the block's offset into output that is already zeroed,
// so unused bytes and short texts need no padding. nextInList is the value for Next fields, 0 at
// the end of a list or outside one.
bool Writer::WriteBlock(const Block &b, uint32_t nextInList)
{
    uint32_t at = b.offset;
    // Each field is copied because the kind may be changed below, and the source must keep its
    // own.
    for (Field f : b.fields) {
        bool textField = f.type == FieldType::Char || f.type == FieldType::WChar || f.type == FieldType::Ansi ||
                         f.type == FieldType::Wide || f.type == FieldType::LAnsi;
        // A bare number in a text field is taken as text, using the spelling held in value.text.
        if (textField && f.value.kind == Value::Number)
            f.value.kind = Value::Text;
        uint32_t n = 0, textAt = 0;
        switch (f.type) {
        case FieldType::U8:
        case FieldType::U16:
        case FieldType::U32:
        case FieldType::I32: {
            if (!Resolve(f.value, b.where, n))
                return false;
            // Resolve has already cut the number to 32 bits, so the check uses the full value from
            // the source. Without this, 4294967297 would pass as 1.
            int64_t v = f.value.kind == Value::Number ? f.value.number : (int64_t)n;
            // Signed and unsigned readings are both accepted: a U8 takes -128 to 255, so -1 and
            // 255 both store FF, while 256 is refused. A label's offset is checked too and must
            // fit a narrow field.
            int64_t lo = f.type == FieldType::U8 ? -128 : f.type == FieldType::U16 ? -32768 : INT32_MIN;
            int64_t hi = f.type == FieldType::U8 ? 255 : f.type == FieldType::U16 ? 65535 : UINT32_MAX;
            if (v < lo || v > hi)
                return Fail(b.where, "value " + std::to_string(v) + " does not fit its field");
            for (uint32_t i = 0; i < FieldSize(f); i++)
                out[at + i] = (uint8_t)((uint64_t)v >> (8 * i));
            break;
        }
        case FieldType::Char: {
            std::string a;
            if (f.value.kind == Value::Text && !ToAnsi(f.value.text, a))
                return Fail(b.where, "text has no code page 932 form: \"" + f.value.text + "\"");
            if (f.value.kind != Value::Text && f.value.kind != Value::None)
                return Fail(b.where, "char field wants a text");
            // A text that fills the field exactly keeps no terminator.
            if (a.size() > f.width)
                return Fail(b.where, "\"" + f.value.text + "\" does not fit char[" + std::to_string(f.width) + "]");
            memcpy(&out[at], a.data(), a.size());
            break;
        }
        case FieldType::WChar: {
            std::u16string w;
            if (f.value.kind == Value::Text && !ToUtf16(f.value.text, w))
                return Fail(b.where, "text is not UTF-8");
            if (f.value.kind != Value::Text && f.value.kind != Value::None)
                return Fail(b.where, "wchar field wants a text");
            // Width counts UTF-16 units, so a character outside the basic plane uses two of them.
            if (w.size() > f.width)
                return Fail(b.where, "\"" + f.value.text + "\" does not fit wchar[" + std::to_string(f.width) + "]");
            for (size_t i = 0; i < w.size(); i++) {
                out[at + 2 * i] = (uint8_t)w[i];
                out[at + 2 * i + 1] = (uint8_t)(w[i] >> 8);
            }
            break;
        }
        case FieldType::Ansi:
        case FieldType::Wide:
            if (!PoolText(f, b.where, textAt))
                return false;
            Put32(at, textAt);
            break;
        case FieldType::LAnsi: {
            // Length of the text with its terminator, then its offset.
            if (!PoolText(f, b.where, textAt))
                return false;
            std::string a;
            // PoolText returns only the offset, so the text is encoded again for its byte length.
            // "AB" stores length 3, and a missing text stores 0 in both words.
            if (textAt)
                ToAnsi(f.value.text, a);
            Put32(at, textAt ? (uint32_t)a.size() + 1 : 0);
            Put32(at + 4, textAt);
            break;
        }
        case FieldType::Next:
            Put32(at, nextInList);
            break;
        case FieldType::Zero:
            break;
        }
        at += FieldSize(f);
    }
    return true;
}

// Fills the section headers and indexes. Every offset used here was set by Place, so this doesn't
// depend on the pooled texts.
bool Writer::WriteSections()
{
    for (size_t s = 0; s < src.sections.size(); s++) {
        const Section &sec = src.sections[s];
        // One of the 32 bytes stays zero to end the name.
        if (sec.name.size() >= kNameField)
            return Fail(sec.where, "section name longer than 31 characters");
        uint32_t at = sec.offset;
        memcpy(&out[at], sec.name.data(), sec.name.size());
        uint32_t first = sec.list.empty() ? 0 : src.blocks[sec.list[0]].offset;
        // By default the sections chain in source order and the last one holds 0. A text value
        // picks a section by name instead, and any other value goes through Resolve.
        uint32_t next = s + 1 < src.sections.size() ? src.sections[s + 1].offset : 0;
        if (sec.next.kind == Value::Text) {
            next = 0;
            for (const Section &other : src.sections)
                if (other.name == sec.next.text)
                    next = other.offset;
            // Section offsets start behind the 8-byte file header, so 0 can stand for a name that
            // was not found.
            if (!next)
                return Fail(sec.where, "next names no section: " + sec.next.text);
        } else if (sec.next.kind != Value::None && !Resolve(sec.next, sec.where, next)) {
            return false;
        }
        // Index entries: explicit ones, the range record, or the list's records.
        std::vector<uint32_t> index;
        if (sec.explicitIndex) {
            for (const Value &v : sec.index) {
                uint32_t n;
                if (!Resolve(v, sec.where, n))
                    return false;
                index.push_back(n);
            }
        } else if (sec.hasRange) {
            // The range record lies in the section area right behind the header, not among the
            // blocks: a section at 8 gets the index entry 72.
            index.push_back(at + kLongSection);
        } else {
            for (int b : sec.list)
                index.push_back(src.blocks[b].offset);
        }
        for (size_t i = 0; i < index.size(); i++)
            Put32(indexAt[s] + 4 * (uint32_t)i, index[i]);
        uint32_t def = 0;
        if (!sec.defaultLabel.empty()) {
            Value v;
            v.kind = Value::Label;
            v.text = sec.defaultLabel;
            if (!Resolve(v, sec.where, def))
                return false;
        }
        Put32(at + 32, first);
        if (src.layout == Layout::Long) {
            Put32(at + 48, next);
            Put32(at + 52, (uint32_t)index.size());
            Put32(at + 56, def);
            Put32(at + 60, indexAt[s]);
            // The order matters: the body is copied first, then the three range values are stored
            // over its bytes 36 to 47.
            if (!sec.body.empty())
                memcpy(&out[at + kLongSection], sec.body.data(), sec.body.size());
            if (sec.hasRange)
                for (int i = 0; i < 3; i++)
                    Put32(at + kLongSection + 36 + 4 * i, (uint32_t)sec.range[i]);
        } else {
            // The short header has no word for a default record, so one given in the source is
            // refused rather than dropped.
            if (!sec.defaultLabel.empty())
                return Fail(sec.where, "short-layout sections have no default record");
            Put32(at + 36, next);
            Put32(at + 40, (uint32_t)index.size());
            Put32(at + 44, indexAt[s]);
        }
    }
    return true;
}

}  // namespace

// Decodes by the lead byte, which gives the number of continuation bytes. Returns false on a bad
// lead or continuation byte, a sequence cut off by the end, a surrogate, or a value above
// 0x10FFFF; out may then hold the part already decoded.
bool ToUtf16(const std::string &utf8, std::u16string &out)
{
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = (unsigned char)utf8[i];
        uint32_t cp;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // With continuation bytes expected, the last one must lie inside the text: a two-byte lead
        // at index 1 of a 2-byte string fails. For a plain byte the added 1 keeps the test from
        // failing.
        if (extra < 0 || i + extra >= utf8.size() + (extra ? 0 : 1))
            return false;
        cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; k++) {
            unsigned char cc = (unsigned char)utf8[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += 1 + extra;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return false;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out += (char16_t)(0xD800 + (cp >> 10));
            out += (char16_t)(0xDC00 + (cp & 0x3FF));
        } else {
            out += (char16_t)cp;
        }
    }
    return true;
}

bool ToAnsi(const std::string &utf8, std::string &out)
{
    out.clear();
    // An empty text is valid and needs no converter.
    if (utf8.empty())
        return true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1)
        return false;
    // Code page 932 uses at most two bytes per character, so twice the UTF-8 length always has
    // room.
    std::vector<char> buf(utf8.size() * 2 + 4);
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = buf.size();
    char *o = buf.data();
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // A character without a code page 932 form makes iconv fail, so the text is refused as a whole
    // instead of being stored in part.
    if (r == (size_t)-1 || inLeft != 0)
        return false;
    out.assign(buf.data(), (size_t)(o - buf.data()));
    return true;
}

// Expands, places, writes, then appends the pools. On failure out is left alone and error holds
// the first message. src is changed either way: a second call on a source with kv rows would be
// refused, because their sections now have an explicit index.
bool BuildFile(Source &src, std::vector<uint8_t> &out, std::string &error)
{
    Writer w{src, "", {}, {}, {}, {}, {}, {}, 0};
    if (!w.ExpandKeyValues() || !w.Place()) {
        error = w.error;
        return false;
    }
    // Texts are pooled while the blocks are written; the pools follow the last index.
    w.out.assign(w.poolEnd, 0);
    // List records come first, since only here is the following record known for their Next
    // fields. The loop after this one writes the remaining blocks, with 0 as next.
    for (const Section &sec : src.sections)
        for (size_t i = 0; i < sec.list.size(); i++) {
            uint32_t next = i + 1 < sec.list.size() ? src.blocks[sec.list[i + 1]].offset : 0;
            if (!w.WriteBlock(src.blocks[sec.list[i]], next)) {
                error = w.error;
                return false;
            }
        }
    for (const Block &b : src.blocks)
        if (!b.inList && !w.WriteBlock(b, 0)) {
            error = w.error;
            return false;
        }
    if (!w.WriteSections()) {
        error = w.error;
        return false;
    }
    // poolEnd has grown with each new text. The added bytes are zero, which supplies the
    // terminators and the padding before wide texts.
    w.out.resize(w.poolEnd, 0);
    for (const auto &a : w.ansiOrder)
        memcpy(&w.out[a.first], a.second.data(), a.second.size());
    for (const auto &t : w.wideOrder)
        for (size_t i = 0; i < t.second.size(); i++) {
            w.out[t.first + 2 * i] = (uint8_t)t.second[i];
            w.out[t.first + 2 * i + 1] = (uint8_t)(t.second[i] >> 8);
        }
    // The two header words exist only where Place reserved them; in a Table layout these bytes
    // belong to the first block.
    if (src.layout != Layout::Table) {
        w.Put32(0, src.word0);
        w.Put32(4, src.areaEnd);
    }
    out.swap(w.out);
    return true;
}

}  // namespace zpdc
