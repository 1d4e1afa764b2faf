// pxldump: decodes the PCL XL binary stream (low byte first) into operator lines.
#include "pxldump.h"

#include <stdio.h>
#include <string.h>

#include "pclxl/pclxl_vocab.h"

namespace {

// Turns a PCL XL byte stream into text lines in one forward pass. PxlDump runs a Decoder, which
// finds the stream header and then takes one item per Step, choosing the handler by the tag byte.
// Values collect in m_items, an attribute identifier names the value before it, and an operator
// joins the list into a line and empties it. The first failure is kept in the shared PxlDumpResult
// and ends the loop, so the lines decoded before it remain. Data of ReadStream operators is
// gathered and decoded by a second Decoder at EndStream.
struct TypeInfo
{
    const char* name;   // null for a byte that is not a data-type tag
    unsigned    size;   // bytes per element
    unsigned    shape;  // 1 scalar, 2 xy, 4 box, 0 array
};

// Tables indexed directly by the tag or identifier byte; an entry the vocabulary lists leave out
// stays null, which is how Step and Attribute recognise an unknown one.
struct Vocabulary
{
    TypeInfo    types[256] = {};
    const char* attrs[256] = {};
    const char* ops[256] = {};

    Vocabulary()
    {
// Each list macro expands to one assignment per entry, with the entry's own identifier turned into
// the printed name.
#define PXL_TYPE(name, tag, size, shape) types[tag] = {#name, size, shape};
        XL_DATA_TYPES(PXL_TYPE)
#undef PXL_TYPE
#define PXL_ATTR(name, id) attrs[id] = #name;
        XL_ATTRIBUTES(PXL_ATTR)
#undef PXL_ATTR
#define PXL_OP(name, tag) ops[tag] = #name;
        XL_OPERATORS(PXL_OP)
#undef PXL_OP
    }
};

const Vocabulary& Vocab()
{
    static const Vocabulary s_vocab;
    return s_vocab;
}

// The name is matched from the byte after the binding character, so that FindHeader can tell
// another binding from a missing header.
const char kHeaderName[] = " HP-PCL XL;";
const char kUel[] = "\x1b%-12345X";

// The stream is low byte first; this is the one place that reads multi-byte values.
unsigned long ReadLe(const unsigned char* p, unsigned size)
{
    // Starts at the highest byte: 34 12 with size 2 gives 0x12, then 0x1234.
    unsigned long v = 0;
    for (unsigned i = size; i > 0; i--)
        v = (v << 8) | p[i - 1];
    return v;
}

std::string FormatElement(const unsigned char* p, unsigned char tag, unsigned size)
{
    unsigned long raw = ReadLe(p, size);
    char sz[40];
    bool isSigned = tag == xlt_sint16 || tag == xlt_sint32 || tag == xlt_sint16_xy ||
                    tag == xlt_sint32_xy || tag == xlt_sint16_box || tag == xlt_sint32_box ||
                    tag == xlt_sint16_array || tag == xlt_sint32_array;
    bool isReal = tag == xlt_real32 || tag == xlt_real32_xy;
    if (isReal)
    {
        // The bits are copied, not converted: a cast of the integer would give its numeric value
        // instead of the float it encodes.
        unsigned int bits = (unsigned int)raw;
        float f;
        memcpy(&f, &bits, sizeof f);
        snprintf(sz, sizeof sz, "%g", (double)f);
    }
    else if (isSigned && size == 2)
        snprintf(sz, sizeof sz, "%d", (int)(short)raw);
    else if (isSigned)
        snprintf(sz, sizeof sz, "%d", (int)raw);
    else
        snprintf(sz, sizeof sz, "%lu", raw);
    return sz;
}

// Quotes and backslashes count as unprintable, so a quoted text needs no escapes. Bytes 41 42 give
// "AB" in quotes, 41 00 gives <41 00>, and an empty array gives a pair of quotes.
std::string FormatBytes(const unsigned char* p, size_t count)
{
    bool printable = true;
    for (size_t i = 0; i < count; i++)
        printable = printable && p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\';
    if (printable)
        return "\"" + std::string((const char*)p, count) + "\"";
    std::string s = "<";
    char sz[4];
    for (size_t i = 0; i < count; i++)
    {
        snprintf(sz, sizeof sz, i ? " %02X" : "%02X", p[i]);
        s += sz;
    }
    return s + ">";
}

class Decoder
{
public:
    Decoder(const unsigned char* pb, size_t cb, bool streams, bool data, PxlDumpResult* pOut)
        : m_p(pb), m_n(cb), m_streams(streams), m_data(data), m_out(pOut) {}

    void Run()
    {
        if (!FindHeader())
            return;
        while (m_pos < m_n && m_out->ok)
            Step();
        if (!m_out->ok)
            return;
        // Reached with open items or an open session only when the data ran out without a
        // universal exit; EndOfStream makes the same checks itself.
        if (!m_items.empty())
            Fail(m_itemsStart, "the stream ends inside an attribute list");
        else if (m_sessionOpen)
            Fail(m_n, "the stream ends before EndSession");
    }

private:
    struct Item
    {
        std::string text;
        bool        isValue;  // a value still waiting for its attribute identifier
        size_t      offset, size;  // the value's bytes
    };

    // Keeps the first error only, so a later one cannot hide the cause. Returns false so that
    // callers can return its result directly.
    bool Fail(size_t offset, const std::string& message)
    {
        if (m_out->ok)
        {
            m_out->ok = false;
            m_out->errorOffset = offset;
            m_out->error = message;
        }
        return false;
    }

    bool Need(size_t start, size_t cb)
    {
        // Subtracting keeps a huge length from wrapping the sum; it cannot underflow, as m_pos
        // passes no byte that was not checked first. The error points at the item's start, not at
        // the end of the data.
        return m_n - m_pos >= cb || Fail(start, "an item is cut short by the end of the data");
    }

    // The header line, after any PJL: ") HP-PCL XL;class;revision;[comment]" at a line start.
    bool FindHeader()
    {
        const size_t cchName = sizeof kHeaderName - 1;
        // Starts at 1 because the binding character stands before the name. A match must have that
        // character at the start of the data or right after a newline, so the name inside a PJL
        // line is passed over.
        for (size_t i = 1; i + cchName <= m_n; i++)
        {
            if (memcmp(m_p + i, kHeaderName, cchName) != 0 || (i > 1 && m_p[i - 2] != '\n'))
                continue;
            if (m_p[i - 1] != ')')
                return Fail(i - 1, "only the low-byte-first binding is supported");
            const unsigned char* pEnd = (const unsigned char*)memchr(m_p + i, '\n', m_n - i);
            if (pEnd == nullptr)
                return Fail(m_n, "the stream header has no line end");
            m_out->lines.push_back(std::string((const char*)m_p + i - 1, (const char*)pEnd));
            m_pos = (size_t)(pEnd - m_p) + 1;
            return true;
        }
        return Fail(0, "no PCL XL stream header");
    }

    void Step()
    {
        // The order matters: white space and escape are taken before the tables are asked, and a
        // data type wins over an operator of the same tag.
        const Vocabulary& vocab = Vocab();
        unsigned char tag = m_p[m_pos];
        if (tag == 0x00 || (tag >= 0x09 && tag <= 0x0D) || tag == 0x20)
            m_pos++;  // white space between items
        else if (tag == 0x1B)
            EndOfStream();
        else if (vocab.types[tag].name != nullptr)
            Value(tag);
        else if (tag == xlt_attr_ubyte || tag == xlt_attr_uint16)
            Attribute(tag);
        else if (tag == xlt_embedded_data || tag == xlt_embedded_data_byte)
            Embedded(tag);
        else if (vocab.ops[tag] != nullptr)
            Operator(tag);
        else
        {
            char sz[40];
            snprintf(sz, sizeof sz, "unknown tag 0x%02X", tag);
            Fail(m_pos, sz);
        }
    }

    // Only a universal exit ends the PCL XL part; the PJL behind it is not read.
    void EndOfStream()
    {
        const size_t cchUel = sizeof kUel - 1;
        if (m_n - m_pos < cchUel || memcmp(m_p + m_pos, kUel, cchUel) != 0)
        {
            Fail(m_pos, "unknown tag 0x1B");
            return;
        }
        if (!m_items.empty())
            Fail(m_itemsStart, "the stream ends inside an attribute list");
        else if (m_sessionOpen)
            Fail(m_pos, "the stream ends before EndSession");
        // Moving to the end stops the loop in Run, whatever follows the exit.
        m_pos = m_n;
    }

    // Reads one value, with its count if it is an array, and queues it as text until an attribute
    // or operator takes it.
    void Value(unsigned char tag)
    {
        const TypeInfo& type = Vocab().types[tag];
        size_t start = m_pos;
        std::string text;
        m_pos++;
        size_t valueSize = type.size * type.shape;
        if (type.shape == 0)
        {
            // Arrays: the element count is a ubyte or uint16 item.
            if (!Need(start, 1))
                return;
            unsigned char countTag = m_p[m_pos];
            if (countTag != xlt_ubyte && countTag != xlt_uint16)
            {
                Fail(m_pos, "an array count must be a ubyte or uint16");
                return;
            }
            unsigned countSize = countTag == xlt_ubyte ? 1 : 2;
            if (!Need(start, 1 + countSize))
                return;
            size_t count = ReadLe(m_p + m_pos + 1, countSize);
            m_pos += 1 + countSize;
            if (!Need(start, count * type.size))
                return;
            // Elements only, without the count, so that the offset stored below is the first
            // element's. For a ubyte array at 100 with a ubyte count of 5, the count item takes
            // 101 and 102, the elements 103 to 107, and m_pos ends at 108: 108 - 5 = 103.
            valueSize = count * type.size;
            if (tag == xlt_ubyte_array)
                text = FormatBytes(m_p + m_pos, count);
            else
            {
                text = "[";
                for (size_t i = 0; i < count; i++)
                    text += (i ? "," : "") + FormatElement(m_p + m_pos + i * type.size, tag,
                                                           type.size);
                text += "]";
            }
            m_pos += count * type.size;
        }
        else
        {
            if (!Need(start, type.size * type.shape))
                return;
            for (unsigned i = 0; i < type.shape; i++)
                text += (i ? "," : "") + FormatElement(m_p + m_pos + i * type.size, tag,
                                                       type.size);
            m_pos += type.size * type.shape;
        }
        // Remembered so that an unfinished list is reported where it begins.
        if (m_items.empty())
            m_itemsStart = start;
        m_items.push_back({text, true, m_pos - valueSize, valueSize});
        m_afterOperator = false;
    }

    void Attribute(unsigned char tag)
    {
        size_t start = m_pos;
        unsigned cbId = tag == xlt_attr_ubyte ? 1 : 2;
        if (!Need(start, 1 + cbId))
            return;
        unsigned id = (unsigned)ReadLe(m_p + m_pos + 1, cbId);
        if (m_items.empty() || !m_items.back().isValue)
        {
            Fail(start, "an attribute identifier without a value");
            return;
        }
        // A two-byte identifier can exceed the 256 entries of the table, so it is checked before
        // indexing; without a name it prints as a number, such as attr#0x1F4 for 500.
        const char* name = id < 256 ? Vocab().attrs[id] : nullptr;
        char sz[16];
        if (name == nullptr)
        {
            snprintf(sz, sizeof sz, "attr#0x%02X", id);
            name = sz;
        }
        // Must come before the item is replaced, which drops its offset and size.
        m_out->values.push_back({id, m_items.back().offset, m_items.back().size});
        m_items.back() = {std::string(name) + "=" + m_items.back().text, false, 0, 0};
        m_pos += 1 + cbId;
    }

    void Embedded(unsigned char tag)
    {
        size_t start = m_pos;
        unsigned cbLength = tag == xlt_embedded_data ? 4 : 1;
        // Holds only straight after an operator, white space aside: a value or an earlier block
        // clears the flag. It also ensures that the last line is the operator the data belongs to.
        if (!m_afterOperator)
        {
            Fail(start, "embedded data that follows no operator");
            return;
        }
        if (!Need(start, 1 + cbLength))
            return;
        size_t cb = ReadLe(m_p + m_pos + 1, cbLength);
        m_pos += 1 + cbLength;
        if (!Need(start, cb))
            return;
        // Appended, as a stream's data may be spread over several ReadStream operators.
        if (m_streams && m_lastOp == xloReadStream)
            m_stream.insert(m_stream.end(), m_p + m_pos, m_p + m_pos + cb);
        if (m_data)
            m_out->data.push_back({m_out->lines.size() - 1, std::string((const char*)m_p + m_pos, cb)});
        m_pos += cb;
        m_out->lines.back() += " data=" + std::to_string(cb);
        m_afterOperator = false;
    }

    // The stream's own operators, indented, from the data its ReadStream operators gave it.
    void StreamLines()
    {
        PxlDumpResult inner;
        // Passing false for streams keeps the decoding one level deep. The inner decoder tracks
        // its own session, so the stream needs no EndSession of its own.
        Decoder(m_stream.data(), m_stream.size(), false, m_data, &inner).Run();
        // The stream's lines follow its header line here: line i of the stream is line base + i.
        size_t base = m_out->lines.size() - 1;
        for (size_t i = 1; i < inner.lines.size(); i++)
            m_out->lines.push_back("  " + inner.lines[i]);
        for (PxlData& block : inner.data)
            m_out->data.push_back({base + block.line, std::move(block.bytes)});
        // A bad stream adds a line but leaves the outer result ok, so the job's decoding goes on.
        // The offset counts within the gathered stream data, not the job.
        if (!inner.ok)
            m_out->lines.push_back("  ! offset " + std::to_string(inner.errorOffset) + ": " + inner.error);
        m_stream.clear();
    }

    void Operator(unsigned char tag)
    {
        std::string line = Vocab().ops[tag];
        for (const Item& item : m_items)
            line += " " + item.text;
        m_items.clear();
        // Runs before the operator's own line is added, which puts the stream's lines ahead of
        // EndStream.
        if (m_streams && tag == xloBeginStream)
            m_stream.clear();
        else if (m_streams && tag == xloEndStream)
            StreamLines();
        m_out->lines.push_back(line);
        m_lastOp = tag;
        m_pos++;
        m_afterOperator = true;  // embedded data may follow this operator directly
        if (tag == xloBeginSession)
            m_sessionOpen = true;
        else if (tag == xloEndSession)
            m_sessionOpen = false;
    }

    const unsigned char* m_p;
    size_t               m_n;
    bool                 m_streams;
    bool                 m_data;
    PxlDumpResult*       m_out;
    unsigned char        m_lastOp = 0;
    std::vector<unsigned char> m_stream;  // the data of the stream being defined
    size_t               m_pos = 0;
    std::vector<Item>    m_items;
    // Meaningful only while m_items is not empty.
    size_t               m_itemsStart = 0;
    bool                 m_afterOperator = false;
    bool                 m_sessionOpen = false;
};

}  // namespace

PxlDumpResult PxlDump(const unsigned char* pb, size_t cb, bool streams, bool data)
{
    PxlDumpResult result;
    Decoder(pb, cb, streams, data, &result).Run();
    return result;
}
