// Run-length and delta-row row coders: hand-checked byte tables, round trips through the
// decoders of xl_raster_util.h, bounded output; and the rows of an image gathered into
// ReadImage blocks with the delta-row seed carried from block to block.
#include <gtest/gtest.h>

#include <random>

#include "pclxl/xl_compress.h"
#include "xl_raster_util.h"
#include "pclxl/xl_row_blocks.h"

namespace {

std::vector<BYTE> Repeat(BYTE b, size_t n) { return std::vector<BYTE>(n, b); }

// Values wrap modulo 256 through the cast. Neighbouring bytes differ, so a ramp holds no run and
// makes a pure literal for the run-length coder.
std::vector<BYTE> Ramp(BYTE first, size_t n)
{
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (BYTE)(first + i);
    return v;
}

// The first vector is taken by value, so appending to it leaves the caller's own vector as it was.
std::vector<BYTE> Cat(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Codes one row into a buffer of exactly the promised bound. The length is checked before the
// resize, because a count above the buffer size would otherwise be hidden by resize filling up
// with zeros.
std::vector<BYTE> Rle(const std::vector<BYTE>& row)
{
    std::vector<BYTE> out(XlRleBound((DWORD)row.size()));
    DWORD cb = CompressRowRle(out.data(), (DWORD)out.size(), row.data(), (DWORD)row.size());
    EXPECT_LE(cb, out.size());
    out.resize(cb);
    return out;
}

// A null seed selects the coder for a first row, which replaces every byte; otherwise the row is
// coded as changes against the seed, which must be at least as long as the row. The delta coders
// take the row first and the output after it, the reverse of the run-length coder.
std::vector<BYTE> Delta(const std::vector<BYTE>& row, const std::vector<BYTE>* pSeed)
{
    DWORD n = (DWORD)row.size();
    // The spare byte leaves room for a code one byte over the bound, so that the check below
    // compares a real length with it.
    std::vector<BYTE> out(XlDeltaRowBound(n) + 1);
    DWORD cb = pSeed ? CompressDeltaRow(row.data(), pSeed->data(), out.data(), (DWORD)out.size(), n)
                     : CompressFirstDeltaRow(row.data(), out.data(), (DWORD)out.size(), n);
    EXPECT_LE(cb, XlDeltaRowBound(n));
    out.resize(cb);
    return out;
}

TEST(XlCompress, RunLengthTable)
{
    // A control byte of 00 to 7F announces that many plus one literal bytes; 81 to FF announces
    // one byte repeated 257 minus the control times. B9 is 185, so it repeats 72 times, which with
    // the 128 of 81 makes the run of 200. A literal also swallows the first byte of the run that
    // ends it: 41 42 42 becomes the literal 41 42 and then a lone 42, not a literal 41 and a run
    // of two.
    struct
    {
        const char*       name;
        std::vector<BYTE> row;
        // A std::string here, unlike in the delta tables, because the long literal cases build
        // their expected text by concatenation.
        std::string       hex;
    } cases[] = {
        {"literal takes the run's first byte", Hex("41 42 43 43 43"), "02 41 42 43 FF 43"},
        {"run then single", Hex("41 41 41 42"), "FE 41 00 42"},
        {"single byte", Hex("41"), "00 41"},
        {"two different", Hex("41 42"), "01 41 42"},
        {"two equal", Hex("41 41"), "FF 41"},
        {"literal, then a pair ends it", Hex("41 42 42"), "01 41 42 00 42"},
        {"run of 128", Repeat(0x41, 128), "81 41"},
        {"run of 130: 128 and 2", Repeat(0x41, 130), "81 41 FF 41"},
        {"run of 129: 128 and a single", Repeat(0x41, 129), "81 41 00 41"},
        {"run of 200: 128 and 72", Repeat(0x41, 200), "81 41 B9 41"},
        {"literal of 130: 128 and 2", Ramp(0x00, 130),
         "7F " + HexOf(Ramp(0x00, 128)) + " 01 80 81"},
        {"literal of 129: 128 and a single", Ramp(0x00, 129), "7F " + HexOf(Ramp(0x00, 128)) + " 00 80"},
        {"literal of 128 then a run", Cat(Ramp(0x00, 128), Repeat(0x7F, 3)),
         "7F " + HexOf(Ramp(0x00, 128)) + " FE 7F"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexOf(Rle(c.row)), c.hex);
    }
}

// An empty row, a null output and a null row each answer 0. The EE filling shows that the first
// output byte is not touched in any of the three calls.
TEST(XlCompress, RunLengthNothingToCode)
{
    BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const BYTE row[2] = {1, 2};
    EXPECT_EQ(CompressRowRle(out, sizeof out, row, 0), 0u);
    EXPECT_EQ(CompressRowRle(nullptr, sizeof out, row, 2), 0u);
    EXPECT_EQ(CompressRowRle(out, sizeof out, nullptr, 2), 0u);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(XlCompress, FirstDeltaRowTable)
{
    // The top three bits of a command hold the number of replaced bytes minus one, the low five
    // the offset. 40 therefore means three bytes at offset 0, and E0 the largest group, eight
    // bytes. Ten bytes need E0 with eight and 20 with two.
    struct
    {
        size_t      n;
        const char* hex;
    } cases[] = {
        {3, "40 00 01 02"},
        {8, "E0 00 01 02 03 04 05 06 07"},
        {10, "E0 00 01 02 03 04 05 06 07 20 08 09"},
        {17, "E0 00 01 02 03 04 05 06 07 E0 08 09 0A 0B 0C 0D 0E 0F 00 10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n);
        std::vector<BYTE> code = Delta(Ramp(0, c.n), nullptr);
        EXPECT_EQ(HexOf(code), c.hex);
        // Each full group of eight costs nine bytes, and a remainder costs its own length plus one
        // command. For 17 bytes that is 9 * 2 + 2 = 20.
        EXPECT_EQ(code.size(), 9 * (c.n / 8) + (c.n % 8 ? c.n % 8 + 1 : 0));
    }
}

// A row of n zero bytes with the given bytes set, against a zero seed.
std::vector<BYTE> Changes(size_t n, std::initializer_list<std::pair<size_t, BYTE>> set)
{
    // Positions are not checked against n, so each one given must lie inside the row. A value of 0
    // would be no change, since the seed is zero as well.
    std::vector<BYTE> row(n, 0);
    for (const auto& p : set)
        row[p.first] = p.second;
    return row;
}

TEST(XlCompress, DeltaRowTable)
{
    // Offsets up to 30 fit the five low bits. The value 31 says that extension bytes follow and
    // are added to it, and an extension of FF says that another one follows, which is why an exact
    // fit needs a closing 0: 286 is 31 + 255 + 0 and 541 is 31 + 255 + 255 + 0. After a command
    // the count restarts behind the last replaced byte: with bytes 1 and 2 replaced, position 6 is
    // offset 3 from position 3.
    struct
    {
        const char*       name;
        std::vector<BYTE> row;
        const char*       hex;
    } cases[] = {
        {"equal to the seed", Changes(64, {}), ""},
        {"offset 30 fits the command", Changes(64, {{30, 0x11}}), "1E 11"},
        {"offset 31: one extension byte 0", Changes(64, {{31, 0x11}}), "1F 00 11"},
        {"offset 35", Changes(64, {{35, 0x11}}), "1F 04 11"},
        {"offset 285: the largest single extension", Changes(400, {{285, 0x11}}), "1F FE 11"},
        {"offset 286: FF then 0", Changes(400, {{286, 0x11}}), "1F FF 00 11"},
        {"offset 300", Changes(400, {{300, 0x11}}), "1F FF 0E 11"},
        {"offset 541: two FF then 0", Changes(600, {{541, 0x11}}), "1F FF FF 00 11"},
        {"bytes 2 to 10 changed", Changes(16, {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6},
                                               {8, 7}, {9, 8}, {10, 9}}),
         "E2 01 02 03 04 05 06 07 08 00 09"},
        {"offset counted from the previous command", Changes(16, {{1, 1}, {2, 2}, {6, 3}}),
         "21 01 02 03 03"},
        {"change at the last byte", Changes(8, {{7, 0x55}}), "07 55"},
        {"eight to the end", Changes(8, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}),
         "E0 01 01 01 01 01 01 01 01"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> seed(c.row.size(), 0);
        EXPECT_EQ(HexOf(Delta(c.row, &seed)), c.hex);
    }
}

// Rows of several kinds: noise, long runs, pairs, and sparse changes against the seed.
std::vector<BYTE> RandomRow(std::mt19937* pRng, size_t n, int kind, const std::vector<BYTE>& seed)
{
    std::vector<BYTE> row(n);
    std::uniform_int_distribution<int> byte(0, 255), len(1, 300), pct(0, 99);
    // The loop header has no increment; the inner loop advances i. Each run is at least one byte
    // long, so the outer loop ends, and the inner test on i cuts the last run at the row's end.
    for (size_t i = 0; i < n;)
    {
        BYTE b = (BYTE)byte(*pRng);
        // Kind 1 draws runs of up to 300 bytes, long enough to be split at the packet limit of
        // 128. Kind 3 goes byte by byte and keeps about 95 percent of the seed.
        size_t run = kind == 0 ? 1 : kind == 1 ? (size_t)len(*pRng) : kind == 2 ? 2 : 1;
        for (size_t k = 0; k < run && i < n; k++, i++)
            row[i] = kind == 3 ? (pct(*pRng) < 5 ? b : seed[i]) : b;
    }
    return row;
}

TEST(XlCompress, RandomRowsRoundTrip)
{
    // The fixed start value gives the same rows on each run with the same standard library, so a
    // failing iteration can be repeated.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> size(1, 1500);
    std::vector<BYTE> seed;
    for (int iter = 0; iter < 400; iter++)
    {
        size_t n = (size_t)size(rng);
        int kind = iter % 4;
        SCOPED_TRACE(testing::Message() << "iteration " << iter << " n " << n << " kind " << kind);
        // The seed is the previous row cut or extended with zeros to the new length, since coder
        // and decoder need both rows equally long. The first iteration starts from all zeros.
        seed.resize(n);
        std::vector<BYTE> row = RandomRow(&rng, n, kind, seed);

        std::vector<BYTE> code = Rle(row), back;
        ASSERT_TRUE(DecodeRle(code.data(), code.size(), n, &back));
        EXPECT_EQ(back, row);
        EXPECT_LE(code.size(), XlRleBound((DWORD)n));

        code = Delta(row, &seed);
        ASSERT_TRUE(DecodeDelta(code.data(), code.size(), seed, &back));
        EXPECT_EQ(back, row);
        code = Delta(row, nullptr);
        // The decoder gets a seed the coder never saw. A first row has to replace every byte, so a
        // byte left out of the code would come back as A5.
        ASSERT_TRUE(DecodeDelta(code.data(), code.size(), std::vector<BYTE>(n, 0xA5), &back));
        EXPECT_EQ(back, row);
        seed = row;
    }
}

// The worst rows reach the bounds exactly, so the bounds are no larger than needed either.
TEST(XlCompress, WorstCasesMeetTheBounds)
{
    // Pairs after a first byte: every packet is a two-byte literal.
    std::vector<BYTE> pairs = {0};
    // Gives 0 1 1 2 2 up to 100 100, 201 bytes in all. Since a literal takes the first byte of the
    // pair that ends it, the row falls into 100 literals of two bytes and one single byte: 100 * 3
    // + 2 = 302 bytes of code.
    for (BYTE b = 1; pairs.size() < 201; b++)
        pairs.insert(pairs.end(), {b, b});
    EXPECT_EQ(Rle(pairs).size(), XlRleBound(201));
    // All 203 bytes differ from the seed: 25 groups of eight at nine bytes each and a last group
    // of three at four bytes, 229 in all.
    std::vector<BYTE> seed(203, 0), row(203, 1);
    EXPECT_EQ(Delta(row, &seed).size(), XlDeltaRowBound(203));
}

// A buffer too small for the code: nothing is written past it and the answer exceeds it.
TEST(XlCompress, OutputIsBounded)
{
    // No row byte equals the seed's FF, so the delta coder has to send all 40 bytes and its code
    // is long enough to be cut at each of the sizes below.
    std::vector<BYTE> row = Ramp(0, 40), seed(40, 0xFF);
    struct
    {
        const char* name;
        // The coders take their arguments in different orders, so lambdas bring them to one
        // signature. They capture nothing, which lets them convert to plain function pointers.
        DWORD (*code)(const std::vector<BYTE>&, const std::vector<BYTE>&, BYTE*, DWORD);
    } coders[] = {
        {"run-length", [](const std::vector<BYTE>& r, const std::vector<BYTE>&, BYTE* p, DWORD cb) {
             return CompressRowRle(p, cb, r.data(), (DWORD)r.size());
         }},
        {"first delta row", [](const std::vector<BYTE>& r, const std::vector<BYTE>&, BYTE* p, DWORD cb) {
             return CompressFirstDeltaRow(r.data(), p, cb, (DWORD)r.size());
         }},
        {"delta row", [](const std::vector<BYTE>& r, const std::vector<BYTE>& s, BYTE* p, DWORD cb) {
             return CompressDeltaRow(r.data(), s.data(), p, cb, (DWORD)r.size());
         }},
    };
    for (const auto& c : coders)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> full(100);
        DWORD cbFull = c.code(row, seed, full.data(), (DWORD)full.size());
        for (DWORD cb : {0u, 1u, 10u, cbFull - 1})
        {
            // Eight guard bytes follow the cb bytes the coder is told about, and any write beyond
            // its limit would change them.
            std::vector<BYTE> out(cb + 8, 0xEE);
            // The answer on overflow is the limit plus one, however much is missing. A caller can
            // detect overflow by comparing with the limit but cannot learn the needed size from
            // it.
            EXPECT_EQ(c.code(row, seed, out.data(), cb), cb + 1);
            EXPECT_EQ(HexOf(std::vector<BYTE>(out.begin() + cb, out.end())), HexOf(Repeat(0xEE, 8)));
        }
        // A buffer of exactly the code's length is enough, with no spare byte, and yields the same
        // code as the roomy one.
        std::vector<BYTE> exact(cbFull);
        EXPECT_EQ(c.code(row, seed, exact.data(), cbFull), cbFull);
        EXPECT_EQ(exact, std::vector<BYTE>(full.begin(), full.begin() + cbFull));
    }
}

// Rows coded into blocks of at most rowsPerBlock rows; answers the stream.
std::vector<BYTE> CodeRows(XlCompressMode coding, const std::vector<std::vector<BYTE>>& rows,
                           DWORD cbData, DWORD rowsPerBlock)
{
    // The first row's size serves as the width of all rows, so there must be at least one row and
    // all must be equally long. cbData is the part of each row that is coded; what follows it is
    // padding.
    MemSink mem;
    MemSinkInit(&mem);
    XlRowBlocks blocks;
    EXPECT_TRUE(XlRowBlocksInit(&blocks, &mem.sink, xloReadImage, coding, (DWORD)rows[0].size(),
                                cbData, rowsPerBlock));
    for (const auto& row : rows)
        XlRowBlocksAddRow(&blocks, row.data());
    // Adding a row cannot tell that it is the last one, so the flush is needed to send a block
    // that is not yet full, such as the single fifth row of five at two per block.
    XlRowBlocksFlush(&blocks);
    XlRowBlocksFree(&blocks);
    EXPECT_EQ(mem.sink.dwError, 0u);
    return mem.bytes;
}

// Decodes the delta-row rows of the blocks, the seed running through all of them.
std::vector<std::vector<BYTE>> DecodeDeltaBlocks(const std::vector<RasterBlock>& blocks, size_t cbData)
{
    std::vector<std::vector<BYTE>> rows;
    // The first seed is all zeros and is set up once, outside the block loop; resetting it for
    // each block would decode the later blocks wrongly.
    std::vector<BYTE> seed(cbData, 0), row;
    for (const RasterBlock& b : blocks)
    {
        EXPECT_EQ(b.mode, eDeltaRowCompression);
        size_t i = 0;
        for (WORD r = 0; r < b.height; r++)
        {
            // Each row's code is preceded by its length in two bytes, low byte first. A row equal
            // to its seed has length 0 and takes just these two bytes.
            size_t cb = b.data[i] | b.data[i + 1] << 8;
            EXPECT_TRUE(DecodeDelta(b.data.data() + i + 2, cb, seed, &row));
            i += 2 + cb;
            rows.push_back(row);
            seed = row;
        }
        // The rows announced by the block height must use up the data exactly, without padding or
        // leftover bytes.
        EXPECT_EQ(i, b.data.size());
    }
    return rows;
}

TEST(XlRowBlocks, DeltaSeedCarriesAcrossBlocks)
{
    // Five rows of 12 data bytes in padded rows of 16; each row changes one byte of the last.
    std::vector<std::vector<BYTE>> rows;
    std::vector<BYTE> row = Ramp(0x10, 16);
    for (int r = 0; r < 5; r++)
    {
        // The row is not reset, so the changes add up and each row differs from the one before in
        // a single byte: 10 becomes EF in row 0, 12 becomes ED in row 1.
        row[(size_t)r * 2] ^= 0xFF;
        rows.push_back(row);
    }
    std::vector<BYTE> s = CodeRows(eDeltaRowCompression, rows, 12, 2);
    size_t end;
    std::vector<RasterBlock> blocks = ReadRasterBlocks(s, &end);
    EXPECT_EQ(end, s.size());
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].startLine, 0);
    EXPECT_EQ(blocks[1].startLine, 2);
    EXPECT_EQ(blocks[2].startLine, 4);
    EXPECT_EQ(blocks[2].height, 1);
    // The first row replaces everything; the third, first of its block, only its change.
    EXPECT_EQ(HexOf(blocks[0].data),
              "0E 00 E0 EF 11 12 13 14 15 16 17 60 18 19 1A 1B 02 00 02 ED");
    EXPECT_EQ(HexOf(blocks[1].data), "02 00 04 EB 02 00 06 E9");
    std::vector<std::vector<BYTE>> back = DecodeDeltaBlocks(blocks, 12);
    ASSERT_EQ(back.size(), rows.size());
    // Just the first 12 bytes can be compared, because the four padding bytes of each row are not
    // coded.
    for (size_t r = 0; r < rows.size(); r++)
        EXPECT_EQ(back[r], std::vector<BYTE>(rows[r].begin(), rows[r].begin() + 12)) << r;

    EXPECT_EQ(DumpOps(s), (std::vector<std::string>{
                              "ReadImage StartLine=0 BlockHeight=2 CompressMode=3 data=20",
                              "ReadImage StartLine=2 BlockHeight=2 CompressMode=3 data=8",
                              "ReadImage StartLine=4 BlockHeight=1 CompressMode=3 data=4",
                          }));
}

TEST(XlRowBlocks, RunLengthLongerThanTheRowGoesUncoded)
{
    std::vector<BYTE> flat = Repeat(0x41, 200);
    std::vector<BYTE> pairs = {0x01};
    for (BYTE b = 2; pairs.size() < 200; b++)
        pairs.insert(pairs.end(), {b, b});
    // The loop stops at 201 bytes, and the cut brings the row back to 200. It codes as 100
    // two-byte literals, 300 bytes, and so is longer than the row itself.
    pairs.resize(200);
    std::vector<BYTE> s = CodeRows(eRLECompression, {flat, flat, pairs, flat}, 200, 10);
    std::vector<RasterBlock> blocks = ReadRasterBlocks(s);
    // A block has one compression mode, so the uncoded row closes the block before it and the next
    // coded row opens a third, although ten rows would fit in one.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].mode, eRLECompression);
    EXPECT_EQ(HexOf(blocks[0].data), "81 41 B9 41 81 41 B9 41");
    EXPECT_EQ(blocks[1].mode, eNoCompression);
    EXPECT_EQ(blocks[1].startLine, 2);
    EXPECT_EQ(blocks[1].data, pairs);
    EXPECT_EQ(blocks[2].mode, eRLECompression);
    EXPECT_EQ(blocks[2].startLine, 3);
}

// A code exactly as long as the row stays coded; one byte longer goes uncoded.
TEST(XlRowBlocks, RunLengthAsLongAsTheRowStaysCoded)
{
    std::vector<BYTE> even = Hex("41 41 41 42 43 44 45 46");  // FE 41 04 42..46
    std::vector<BYTE> longer = Hex("41 42 43 44 45 46 47 48");  // 07 41..48
    // These lengths, eight and nine against a row of eight, are what the test rests on, so it
    // stops here if the coder's output ever changes.
    ASSERT_EQ(Rle(even).size(), 8u);
    ASSERT_EQ(Rle(longer).size(), 9u);
    std::vector<RasterBlock> blocks = ReadRasterBlocks(CodeRows(eRLECompression, {even, longer}, 8, 4));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].mode, eRLECompression);
    EXPECT_EQ(HexOf(blocks[0].data), "FE 41 04 42 43 44 45 46");
    EXPECT_EQ(blocks[1].mode, eNoCompression);
    EXPECT_EQ(blocks[1].data, longer);
}

TEST(XlRowBlocks, WideRowsStillGoOneRowPerBlock)
{
    // Zero rows per block (a row wider than half a block) still sends every row.
    std::vector<BYTE> row = Ramp(0, 40);
    std::vector<RasterBlock> blocks =
        ReadRasterBlocks(CodeRows(eDeltaRowCompression, {row, row, row}, 40, 0));
    ASSERT_EQ(blocks.size(), 3u);
    // The second row equals the first, which was sent in another block, so just a zero length
    // remains of it.
    EXPECT_EQ(HexOf(blocks[1].data), "00 00");
}

TEST(XlRowBlocks, DeltaRowsTooLongForTheirLengthAreCodedRunLength)
{
    MemSink mem;
    MemSinkInit(&mem);
    XlRowBlocks blocks;
    ASSERT_TRUE(XlRowBlocksInit(&blocks, &mem.sink, xloReadImage, eDeltaRowCompression, 60000,
                                60000, 1));
    // The length before each row has 16 bits. A wholly changed row of 60000 bytes takes 7500 * 9 =
    // 67500 bytes of code, more than 65535, so the mode changes. A row of 58252 takes 7281 * 9 + 5
    // = 65534 and still fits.
    EXPECT_EQ(blocks.coding, eRLECompression);
    // The same structure is initialised again below, so what the first call set up has to be
    // released before that.
    XlRowBlocksFree(&blocks);
    ASSERT_TRUE(XlRowBlocksInit(&blocks, &mem.sink, xloReadImage, eDeltaRowCompression, 58252,
                                58252, 1));
    EXPECT_EQ(blocks.coding, eDeltaRowCompression);
    XlRowBlocksFree(&blocks);

    // The marker value proves that the error code read afterwards was set by the refused call and
    // is not left from earlier.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(XlRowBlocksInit(&blocks, &mem.sink, xloReadImage, eJPEGCompression, 8, 8, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(blocks.pBlock, nullptr);
}

}  // namespace
