// A whole PCL XL job written by the encoder and read back with pxldump, and pxldump's report
// of malformed streams.
#include <gtest/gtest.h>

#include <string.h>

#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_page.h"
#include "pclxl/pclxl_session.h"
#include "pxldump.h"
#include "xl_test_sink.h"

namespace {

// Runs the encoder through a complete job and reads the result with pxldump. TwoPageJob collects
// the bytes in a MemSink, PJL text included; one test compares the decoded lines, and two others
// shorten or alter the job and check what is reported. Their positions count from BodyStart, and
// the malformed cases rely on BeginSession coming first with 16 bytes, so a change at the front of
// the body moves them.
const char kPjlHead[] = "\x1b%-12345X@PJL JOB NAME=\"test\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n";
const char kPjlTail[] = "\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";

void PutText(MemSink* pMem, const char* psz)
{
    XlSinkWrite(&pMem->sink, (const BYTE*)psz, (DWORD)strlen(psz));
}

// Two pages: a stream defined up front, a transformed first page that runs it, a two-sided
// landscape second page, then the job's end.
std::vector<BYTE> TwoPageJob()
{
    // Each list, like the table, ends with an empty entry; s_none holds nothing else and so offers
    // no choice. The second string is the printer's value: Thick reaches the dump as MediaType
    // "Thick1".
    static PjlCommandOption s_trays[] = {{"InTray1", "eUpperCassette"}, {}};
    static PjlCommandOption s_sizes[] = {{"A4", "eA4Paper"}, {}};
    static PjlCommandOption s_media[] = {{"Thick", "Thick1"}, {}};
    static PjlCommandOption s_none[] = {{}};
    static const PjlCommandEntry s_table[] = {{"BP_InTray", s_trays},
                                              {"BP_OutPaperSize", s_sizes},
                                              {"BP_MediaType", s_media},
                                              {"BP_DoubleSides", s_none},
                                              {}};
    // 300 does not fit in one byte, so the length is written as 2C 01 00 00. The contents run from
    // 0 to 255 and start again at 0, so they include operator codes such as 42, EndSession; a
    // reader must skip them by length.
    std::vector<BYTE> tab(300);
    for (size_t i = 0; i < tab.size(); i++)
        tab[i] = (BYTE)i;

    MemSink mem;
    MemSinkInit(&mem);
    XlSink* s = &mem.sink;
    XlPageState state = {};
    XlPageMedia page = {257, "InTray1", 9, "A4", FALSE, 0, 2, "Thick", 1, 0, 1, FALSE};

    PutText(&mem, kPjlHead);
    XlWriteStreamHeader(s, 3, 0);
    XlBeginSession(s, 600, 600);
    XlOpenDataSource(s);
    XlBeginStream(s, "TABPROC");
    XlReadStream(s, tab.data(), (DWORD)tab.size());
    XlEndStream(s);

    XlWriteBeginPage(s, &state, s_table, &page);
    // XlSetPageOrigin takes the position from the state, not from arguments, so both fields must
    // be set before the call.
    state.sOriginX = 120;
    state.sOriginY = -40;
    XlSetPageOrigin(s, &state);
    XlSetPageRotation(s, 90);
    XlSetPageScale(s, 500000, 1000000);
    XlExecStream(s, "TABPROC");
    XlSetPageDefaultCTM(s);
    XlEndPage(s, &state, 1, 0, FALSE);

    // The same state object goes into both XlWriteBeginPage calls. The second BeginPage is
    // expected without MediaSource and MediaType, although page still names InTray1 and Thick;
    // MediaSize is expected again.
    page.bOrientation = 2;
    page.bDuplex = 2;
    page.fDuplexLongEdge = TRUE;
    XlWriteBeginPage(s, &state, s_table, &page);
    XlPushGS(s);
    XlPopGS(s);
    XlEndPage(s, &state, 2, 0, FALSE);

    XlRemoveStream(s, "TABPROC");
    XlCloseDataSource(s);
    XlEndSession(s);
    PutText(&mem, kPjlTail);
    EXPECT_TRUE(XlSinkCheck(s));
    return mem.bytes;
}

TEST(PclXlStream, TwoPageSessionDecodes)
{
    std::vector<BYTE> job = TwoPageJob();
    PxlDumpResult dump = PxlDump(job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::vector<std::string> want = {
        ") HP-PCL XL;3;0;",
        "BeginSession UnitsPerMeasure=600,600 Measure=0 ErrorReport=2",
        "OpenDataSource SourceType=0 DataOrg=1",
        "BeginStream StreamName=\"TABPROC\"",
        "ReadStream StreamDataLength=300 data=300",
        "EndStream",
        "BeginPage MediaSource=4 Orientation=0 MediaSize=2 MediaType=\"Thick1\" "
        "SimplexPageMode=0",
        "SetPageOrigin PageOrigin=120,-40",
        "SetPageRotation PageAngle=90",
        "SetPageScale PageScale=0.5,1",
        "ExecStream StreamName=\"TABPROC\"",
        "SetPageDefaultCTM",
        "EndPage PageCopies=1",
        "BeginPage Orientation=1 MediaSize=2 DuplexPageMode=0",
        "PushGS",
        "PopGS",
        "EndPage PageCopies=2",
        "RemoveStream StreamName=\"TABPROC\"",
        "CloseDataSource",
        "EndSession",
    };
    EXPECT_EQ(dump.lines, want);
}

// Offset of the first byte of the PCL XL part behind the stream header.
size_t BodyStart(const std::vector<BYTE>& job)
{
    // The job is not a terminated string, but no zero byte stands before the header, so strstr
    // finds it before reaching binary data. The job must contain a header.
    const char* pHeader = strstr((const char*)job.data(), ") HP-PCL XL;");
    return (size_t)(strchr(pHeader, '\n') - (const char*)job.data()) + 1;
}

// Wherever the job is cut, pxldump reports an error, at an offset inside what it was given.
TEST(PclXlStream, EveryCutIsReported)
{
    std::vector<BYTE> job = TwoPageJob();
    size_t cbFull = job.size() - (sizeof kPjlTail - 1);
    // The longest cut drops only the EndSession byte, because cbFull already leaves out the PJL
    // tail. The shortest keeps one byte of the body, the tag of the first value.
    for (size_t cb = BodyStart(job) + 1; cb < cbFull; cb++)
    {
        SCOPED_TRACE(cb);
        PxlDumpResult dump = PxlDump(job.data(), cb);
        EXPECT_FALSE(dump.ok);
        EXPECT_LE(dump.errorOffset, cb);
    }
}

TEST(PclXlStream, MalformedBytesAreReportedWithTheirOffset)
{
    std::vector<BYTE> job = TwoPageJob();
    const size_t body = BodyStart(job);  // BeginSession's uint16_xy starts here
    // From body, bytes 0 to 4 are the value, 5 and 6 its identifier, 15 is the BeginSession
    // operator and 16 starts OpenDataSource. A cut at body + 3 or body + 5 is reported at body,
    // where the unfinished item or list began, not at the cut.
    struct
    {
        const char* name;
        size_t      at;     // where the job is changed
        int         byte;   // replacement byte; -1 cuts the job there
        size_t      offset;
        const char* error;
    } cases[] = {
        {"cut in a value",       body + 3,  -1,   body,      "an item is cut short by the end of the data"},
        {"cut after a value",    body + 5,  -1,   body,      "the stream ends inside an attribute list"},
        {"cut between operators", body + 16, -1,  body + 16, "the stream ends before EndSession"},
        {"unknown tag",          body + 16, 0x40, body + 16, "unknown tag 0x40"},
        {"unknown operator",     body + 15, 0x8A, body + 15, "unknown tag 0x8A"},
        {"reserved tag",         body,      0xFF, body,      "unknown tag 0xFF"},
        {"attribute alone",      body,      0xF8, body,      "an attribute identifier without a value"},
        {"stray escape",         body + 16, 0x1B, body + 16, "unknown tag 0x1B"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bad(job.begin(), job.end());
        // The field is an int so that -1 stays apart from 0xFF, which is a real replacement in the
        // reserved tag case.
        if (c.byte < 0)
            bad.resize(c.at);
        else
            bad[c.at] = (BYTE)c.byte;
        PxlDumpResult dump = PxlDump(bad.data(), bad.size());
        EXPECT_FALSE(dump.ok);
        EXPECT_EQ(dump.errorOffset, c.offset);
        EXPECT_EQ(dump.error, c.error);
    }
}

TEST(PclXlStream, NoHeaderIsReported)
{
    // The mark stands at 36: 9 bytes of escape sequence, 25 of PJL command and 2 of line end.
    const char kJob[] = "\x1b%-12345X@PJL ENTER LANGUAGE=PCLXL\r\n( HP-PCL XL;3;0;\n";
    PxlDumpResult dump = PxlDump((const unsigned char*)kJob, sizeof kJob - 1);
    EXPECT_FALSE(dump.ok);
    EXPECT_EQ(dump.errorOffset, 36u);  // the big-endian binding mark

    dump = PxlDump((const unsigned char*)"@PJL\r\n", 6);
    EXPECT_FALSE(dump.ok);
    EXPECT_EQ(dump.error, "no PCL XL stream header");
}

}  // namespace
