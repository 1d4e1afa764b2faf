// PCL XL stream header, session, data-source, stream and page-transform operators against
// their expected bytes.
#include <gtest/gtest.h>

#include "pclxl/pclxl_page.h"
#include "pclxl/pclxl_session.h"
#include "xl_test_sink.h"

namespace {

// Pins the wire encoding of the small PCL XL emitters one call at a time. A table pairs emitter
// lambdas with hex strings and goes to ExpectEmitCases; the other two tests write into a MemSink
// and look at its write sizes or its collected text. kOrigin is the page state for the
// SetPageOrigin row: its last two numbers, -100 and 250, come out as 9C FF and FA 00.
const XlPageState kOrigin = {0, 0, 0, 0, 0, 0, {0, 0, 0}, 0, 0, -100, 250};

// A value comes before its attribute identifier, and the operator ends the sequence. In the first
// row D1 tags a pair of 16-bit numbers, 58 02 is 600 with the low byte first, F8 89 is the
// identifier and 41 the operator. Scales are passed in millionths: 500000 becomes 0.5, the float
// 00 00 00 3F.
const EmitCase kOpCases[] = {
    // name                emitter                                                  bytes
    {"BeginSession 600",   [](XlSink* s) { XlBeginSession(s, 600, 600); },
                           "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41"},
    {"BeginSession 1200x600", [](XlSink* s) { XlBeginSession(s, 1200, 600); },
                           "D1 B0 04 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41"},
    {"EndSession",         [](XlSink* s) { XlEndSession(s); },                     "42"},
    {"OpenDataSource",     [](XlSink* s) { XlOpenDataSource(s); },
                           "C0 00 F8 88 C0 01 F8 82 48"},
    {"CloseDataSource",    [](XlSink* s) { XlCloseDataSource(s); },                "49"},
    {"BeginStream",        [](XlSink* s) { XlBeginStream(s, "TABPROC"); },
                           "C8 C1 07 00 54 41 42 50 52 4F 43 F8 8B 5B"},
    {"ReadStream",         [](XlSink* s) { XlReadStream(s, (const BYTE*)"ab", 2); },
                           "C2 02 00 00 00 F8 8C 5C FA 02 00 00 00 61 62"},
    {"EndStream",          [](XlSink* s) { XlEndStream(s); },                      "5D"},
    {"ExecStream",         [](XlSink* s) { XlExecStream(s, "TABPROC"); },
                           "C8 C1 07 00 54 41 42 50 52 4F 43 F8 8B 5E"},
    {"RemoveStream",       [](XlSink* s) { XlRemoveStream(s, "P1"); },
                           "C8 C1 02 00 50 31 F8 8B 5F"},
    {"PushGS",             [](XlSink* s) { XlPushGS(s); },                         "61"},
    {"PopGS",              [](XlSink* s) { XlPopGS(s); },                          "60"},
    {"SetPageOrigin",      [](XlSink* s) { XlSetPageOrigin(s, &kOrigin); },
                           "D3 9C FF FA 00 F8 2A 75"},
    {"SetPageRotation 90", [](XlSink* s) { XlSetPageRotation(s, 90); },
                           "C3 5A 00 F8 29 76"},
    {"SetPageRotation -90", [](XlSink* s) { XlSetPageRotation(s, -90); },
                           "C3 A6 FF F8 29 76"},
    {"SetPageRotation 180", [](XlSink* s) { XlSetPageRotation(s, 180); },
                           "C3 B4 00 F8 29 76"},
    {"SetPageScale 100%",  [](XlSink* s) { XlSetPageScale(s, 1000000, 1000000); },
                           "D5 00 00 80 3F 00 00 80 3F F8 2B 77"},
    {"SetPageScale 50/25%", [](XlSink* s) { XlSetPageScale(s, 500000, 250000); },
                           "D5 00 00 00 3F 00 00 80 3E F8 2B 77"},
    {"SetPageDefaultCTM",  [](XlSink* s) { XlSetPageDefaultCTM(s); },              "74"},
};

TEST(PclXlSession, OperatorsWriteTheirBytes)
{
    ExpectEmitCases(kOpCases);
}

// Fixed attribute sequences reach the sink in one write.
TEST(PclXlSession, FixedSequenceIsOneWrite)
{
    MemSink mem;
    MemSinkInit(&mem);
    XlBeginSession(&mem.sink, 600, 600);
    XlOpenDataSource(&mem.sink);
    XlSetPageScale(&mem.sink, 1, 1);
    // The 16 bytes of BeginSession are a 5-byte pair, its 2-byte identifier, two 4-byte attributes
    // and the operator; the others are 4 + 4 + 1 and 9 + 2 + 1. Writing piece by piece would leave
    // more and smaller entries here.
    EXPECT_EQ(mem.writes, (std::vector<DWORD>{16, 9, 12}));
}

TEST(PclXlSession, StreamHeader)
{
    // The last case has two-digit numbers, so an emitter that writes one digit per number fails.
    struct { INT nClass; INT nRevision; const char* text; } cases[] = {
        {3, 0, ") HP-PCL XL;3;0;\n"},
        {2, 1, ") HP-PCL XL;2;1;\n"},
        {10, 12, ") HP-PCL XL;10;12;\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        MemSink mem;
        MemSinkInit(&mem);
        XlWriteStreamHeader(&mem.sink, c.nClass, c.nRevision);
        // The string is built from the whole byte range, so a terminator written behind the
        // newline would also fail the comparison.
        EXPECT_EQ(std::string(mem.bytes.begin(), mem.bytes.end()), c.text);
    }
}

}  // namespace
