// PJL template expansion: the template features from a table of template and expected text,
// the output bound at every size, unquoting, and the sample command data's templates.
#include <gtest/gtest.h>

#include <string.h>
#include <memory>
#include <string>
#include <vector>

#include "pjl/pjl_command_data.h"
#include "pjl/pjl_template.h"
#include "test_support.h"

namespace {

// Values of the test resolver by placeholder name; "Fail" fails, unknown names are empty.
struct TestValue {
    const char *name;
    // A std::string and not a char pointer, because the enciphered value contains NUL bytes and
    // needs its own length.
    std::string value;
    DWORD cipher;
};
// Sized against the command buffer: two of these leave room for a little literal text, three make
// 1,500 bytes and cannot fit.
const std::string kBig(500, 'B');
const TestValue kValues[] = {
    {"User", "alice", 0},
    {"Copies", "12", 0},
    {"Empty", "", 0},
    {"Big", kBig, 0},
    {"Des", std::string("\x00\x11\x00\x22", 4), 1},  // enciphered: NUL bytes, the first one too
};

// The placeholder's name is what stands between the first '(' and the next ')'.
BOOL TestResolve(void *pContext, LPCSTR pszText, LPSTR pValue, DWORD cbValue, DWORD *pcbValue, DWORD *pdwCipher)
{
    // The context is an optional log of the calls. Most tests pass null and record nothing.
    std::vector<std::string> *seen = (std::vector<std::string> *)pContext;
    if (seen)
        seen->push_back(std::string(pszText, strnlen(pszText, 12)));
    // The length and the markers behind the name are ignored, so User gives all of alice even
    // where the template asks for 3. Cutting is the real resolver's work and is not tested here.
    const char *open = strchr(pszText, '(');
    const char *close = open ? strchr(open, ')') : nullptr;
    if (!close)
        return FALSE;
    std::string name(open + 1, close);
    if (name == "Fail")
        return FALSE;
    *pcbValue = 0;
    for (const TestValue &v : kValues)
        if (name == v.name) {
            // The expander must offer enough room for the value, since the copy below writes it
            // whole.
            EXPECT_LE(v.value.size(), cbValue);
            memcpy(pValue, v.value.data(), v.value.size());
            *pcbValue = (DWORD)v.value.size();
            *pdwCipher = v.cipher;
        }
    // An unknown name succeeds with length 0, as the real resolver does for NoSuchName.
    return TRUE;
}

struct Expansion {
    BOOL result;
    std::string bytes;
};

// Runs one expansion and also checks what must hold for each of them: a failure reports length 0,
// and a terminator follows the bytes wherever there is room for it.
Expansion Expand(const char *text, DWORD cbOut = PJL_COMMAND_BUFFER_SIZE, void *context = nullptr)
{
    // Exactly cbOut bytes, so that a write past them is caught by the address checker.
    std::unique_ptr<BYTE[]> out(new BYTE[cbOut ? cbOut : 1]);
    // A fill other than zero, so that a missing terminator is not hidden by memory that happens to
    // be zero.
    memset(out.get(), 0xCC, cbOut ? cbOut : 1);
    DWORD cb = 0xDEAD;
    BOOL result = ExpandPjlTemplate(text, TestResolve, context, out.get(), cbOut, &cb);
    EXPECT_TRUE(result || cb == 0);
    // This covers failures too: their length is 0, so the first byte of a buffer that is not empty
    // must be a terminator.
    if (cbOut && cb < cbOut) {
        EXPECT_EQ(out[cb], 0) << "terminator";
    }
    return {result, std::string((const char *)out.get(), cb <= cbOut ? cb : 0)};
}

struct Case {
    const char *what;
    // The template as it stands in the command data, so its backslashes are doubled here: \\r in
    // this source is a backslash and an r for the expander to turn into a CR.
    const char *text;
    BOOL result;
    std::string expected;
};

// In the rows with a lone percent sign, everything from that sign on is copied as plain text,
// later placeholders included. In the row without a closing brace the test resolver would succeed,
// so the failure comes from the expander. Rows with NUL bytes give their length explicitly, for
// example 2 + 4 + 2 = 8.
const Case kCases[] = {
    {"empty text", "", TRUE, ""},
    {"quoted body", "\"@PJL SET A=1\\r\\n\"", TRUE, "@PJL SET A=1\r\n"},
    {"no opening quote", "@PJL X\\n", TRUE, "@PJL X\n"},
    {"escaped quote keeps the body open", "\"NAME=\\\"x\\\"\"", TRUE, "NAME=\"x\""},
    {"escaped backslash", "\"a\\\\b\"", TRUE, "a\\b"},
    {"hex escape, upper case", "\"\\x1B%-12345X\"", TRUE, "\x1B%-12345X"},
    {"hex escape, lower case", "\"\\x1b\\x41\"", TRUE, "\x1B" "A"},
    {"other escaped character", "\"\\q\\%\"", TRUE, "q%"},
    {"hex escape without two digits", "\"\\x4G\"", TRUE, "x4G"},
    {"backslash at the end", "\"AB\\", TRUE, "AB"},
    {"hex escape 00 ends the text", "\"A\\x00B\"", TRUE, "A"},
    {"text behind the closing quote", "\"A\"junk", TRUE, "A"},
    {"no closing quote", "\"ABC", TRUE, "ABC"},
    {"placeholder", "\"U=%s{(User),32,,}\\r\\n\"", TRUE, "U=alice\r\n"},
    {"two placeholders", "\"%s{(User),32,,}:%s{(Copies),3,,};\"", TRUE, "alice:12;"},
    {"API marker", "\"N=%s{API(User),32,UTF8,}\"", TRUE, "N=alice"},
    {"empty value without OMIT", "\"U=%s{(Empty),3,,}!\"", TRUE, "U=!"},
    {"unknown name without OMIT", "\"U=%s{(Nobody),3,,}!\"", TRUE, "U=!"},
    {"OMIT with an empty value", "\"U=%s{(Empty),3,,}\"/OMIT", TRUE, ""},
    {"OMIT, second value empty", "\"%s{(User),8,,}%s{(Empty),3,,}\"/OMIT", TRUE, ""},
    {"OMIT, first value empty", "\"%s{(Empty),3,,}%s{(User),8,,}\"/OMIT", TRUE, ""},
    {"OMIT with values", "\"U=%s{(User),8,,}\"/OMIT", TRUE, "U=alice"},
    {"OMIT behind other characters", "\"%s{(Empty),3,,}\" x /OMIT", TRUE, ""},
    {"first slash is no OMIT", "\"%s{(Empty),3,,}\"/x/OMIT", TRUE, ""},
    {"OMIT is case-sensitive", "\"%s{(Empty),3,,}\"/omit", TRUE, ""},
    {"OMIT inside the body", "\"%s{(Empty),3,,}/OMIT", TRUE, "/OMIT"},
    {"OMIT without placeholders", "\"A\"/OMIT", TRUE, "A"},
    {"failing placeholder", "\"A=%s{(Fail),3,,}\\r\\n\"", FALSE, ""},
    {"failing placeholder under OMIT", "\"A=%s{(Fail),3,,}\"/OMIT", FALSE, ""},
    {"placeholder without closing brace", "\"A=%s{(User),3,,\"", FALSE, ""},
    {"percent before a placeholder", "\"100% %s{(User),3,,}\"", TRUE, "100% %s{(User),3,,}"},
    {"percent after a placeholder", "\"%s{(User),3,,} 5% %s{(User),3,,}\"", TRUE, "alice 5% %s{(User),3,,}"},
    {"enciphered value with NUL bytes", "\"P=%s{(Des),72,,DES}\\r\\n\"", TRUE, std::string("P=\x00\x11\x00\x22\r\n", 8)},
    {"enciphered value with NUL bytes, then more", "\"%s{(Des),72,,DES}-%s{(User),8,,}\"", TRUE,
     std::string("\x00\x11\x00\x22-alice", 10)},
    {"OMIT with an enciphered value", "\"%s{(Des),72,,DES}\"/OMIT", TRUE, std::string("\x00\x11\x00\x22", 4)},
    {"values beyond the command buffer", "\"%s{(Big),-1,,}%s{(Big),-1,,}%s{(Big),-1,,}\"", FALSE, ""},
};

}  // namespace

TEST(PjlTemplate, FeaturesFromATableOfCases)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        Expansion e = Expand(c.text);
        EXPECT_EQ(e.result, c.result);
        EXPECT_EQ(e.bytes, c.expected);
    }
    // A null template fails, unlike the empty text in the table, which succeeds with nothing.
    EXPECT_FALSE(Expand(nullptr).result);
}

// A buffer too short by one byte or more drops the command whole; nothing is written at or
// past its end (the buffers are exactly as long as the size given).
TEST(PjlTemplate, ShortBuffersDropTheCommand)
{
    for (const Case &c : kCases) {
        // Cases that fail or expand to nothing have no bytes to cut short.
        if (!c.result || c.expected.empty())
            continue;
        SCOPED_TRACE(c.what);
        // One byte more for the terminator: the nine bytes of "U=alice" with CR LF need a buffer
        // of 10, and each size from 0 to 9 must fail.
        DWORD need = (DWORD)c.expected.size() + 1;
        Expansion e = Expand(c.text, need);
        EXPECT_TRUE(e.result);
        EXPECT_EQ(e.bytes, c.expected);
        for (DWORD cb = 0; cb < need; cb++) {
            SCOPED_TRACE(cb);
            e = Expand(c.text, cb);
            EXPECT_FALSE(e.result);
            EXPECT_EQ(e.bytes, "");
        }
    }
}

TEST(PjlTemplate, ValuesUpToTheCommandBuffer)
{
    // Two values of 500 and literal text: 1,023 bytes fit, one more does not.
    std::string fits = "\"%s{(Big),-1,,}%s{(Big),-1,,}" + std::string(23, 'L') + "\"";
    Expansion e = Expand(fits.c_str());
    EXPECT_TRUE(e.result);
    EXPECT_EQ(e.bytes.size(), 1023u);
    std::string over = "\"%s{(Big),-1,,}%s{(Big),-1,,}" + std::string(24, 'L') + "\"";
    // 500 + 500 + 24 bytes would fill all 1,024 and leave no place for the terminator.
    EXPECT_FALSE(Expand(over.c_str()).result);
}

TEST(PjlTemplate, ResolverSeesEachPlaceholderFromItsPercentSign)
{
    std::vector<std::string> seen;
    // The resolver logs a call before it decides, so the failing placeholder appears in the list
    // too. Its failure makes the whole expansion fail although the first two had values.
    Expansion e = Expand("\"a%s{(User),8,,}b%s{(Copies),3,,}%s{(Fail),1,,}c\"", PJL_COMMAND_BUFFER_SIZE, &seen);
    EXPECT_FALSE(e.result);
    // Each entry is the first 12 characters the resolver was handed. They start at the percent
    // sign and run on into the text behind the name.
    std::vector<std::string> expected = {"%s{(User),8,", "%s{(Copies),", "%s{(Fail),1,"};
    EXPECT_EQ(seen, expected);

    // Without a resolver a placeholder cannot be had; plain text still expands.
    DWORD cb = 1;
    BYTE out[16];
    EXPECT_FALSE(ExpandPjlTemplate("\"%s{(User),8,,}\"", nullptr, nullptr, out, sizeof out, &cb));
    EXPECT_TRUE(ExpandPjlTemplate("\"plain\"", nullptr, nullptr, out, sizeof out, &cb));
    EXPECT_EQ(std::string((char *)out, cb), "plain");
}

TEST(PjlTemplate, BodyIsCutTo511Bytes)
{
    std::string text = "\"" + std::string(600, 'a') + "\"";
    Expansion e = Expand(text.c_str());
    // Too long a body is cut and still succeeds, whereas output that is too long for its buffer
    // drops the command.
    EXPECT_TRUE(e.result);
    EXPECT_EQ(e.bytes, std::string(511, 'a'));
}

TEST(PjlTemplate, UnquoteStopsWhenTheBufferIsFull)
{
    char buf[6];
    memset(buf, '#', sizeof buf);
    // The limit counts bytes after unescaping: a, \x41 as A, the escaped quote and b make 4. The
    // buffer is really six bytes long, so the two marks left at its end show that nothing is
    // written past the limit.
    EXPECT_EQ(UnquotePjlTemplate("\"a\\x41\\\"bcdef\"", buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 6), "aA\"b##");
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(UnquotePjlTemplate("\"ab\"cd", buf, sizeof buf), 2u);
    // No terminator is written behind the text, so a caller has to go by the returned length.
    EXPECT_EQ(std::string(buf, 3), "ab#");
    EXPECT_EQ(UnquotePjlTemplate(nullptr, buf, sizeof buf), 0u);
}

// Every template of the sample command data is well formed: with every placeholder set it
// expands to PJL lines ending in CR LF, and the trailer is the end of job between two
// universal exits.
TEST(PjlTemplate, SampleCommandDataExpands)
{
    PjlCommandTables t = {};
    LoadPjlCommandTables(WP(DriverFileW("TQDRLAVM.ZPD")), &t);
    ASSERT_NE(t.pStart, nullptr);
    // Gives each placeholder a value, so that no command is dropped by its /OMIT. Two bytes are
    // copied, but only the V is reported as the value.
    auto resolveAll = [](void *, LPCSTR, LPSTR pValue, DWORD, DWORD *pcbValue, DWORD *pdwCipher) -> BOOL {
        memcpy(pValue, "V", 2);
        *pcbValue = 1;
        *pdwCipher = 0;
        return TRUE;
    };
    int commands = 0;
    // Both tables end with an entry whose name is empty. The counter advances once per option, not
    // once per command name.
    for (const PjlCommandEntry *e = t.pStart; e->szName[0]; e++)
        for (const PjlCommandOption *o = e->pOptions; o->szName[0]; o++, commands++) {
            SCOPED_TRACE(std::string(e->szName) + "/" + o->szName);
            BYTE out[PJL_COMMAND_BUFFER_SIZE];
            DWORD cb = 0;
            ASSERT_TRUE(ExpandPjlTemplate(o->szText, resolveAll, nullptr, out, sizeof out, &cb));
            std::string command((const char *)out, cb);
            EXPECT_TRUE(command.rfind("@PJL ", 0) == 0 || command.rfind("\x1B%-12345X@PJL\r\n", 0) == 0) << command;
            EXPECT_EQ(command.substr(command.size() - 2), "\r\n");
            // A placeholder still in the output would mean that a stray percent sign before it had
            // turned the rest of the template into plain text.
            EXPECT_EQ(command.find("%s{"), std::string::npos) << command;
        }
    // Keeps the test from passing on a table that loaded empty or nearly so, where the loops would
    // check little or nothing.
    EXPECT_GT(commands, 50);

    BYTE out[PJL_COMMAND_BUFFER_SIZE];
    DWORD cb = 0;
    // The trailer stands in the separate end table, which the loops above do not visit.
    const PjlCommandEntry *trailer = FindCommandEntry(t.pEnd, "Trailer");
    ASSERT_NE(trailer, nullptr);
    // The trailer has no placeholders, so it expands without a resolver.
    ASSERT_TRUE(ExpandPjlTemplate(trailer->pOptions[FindCommandOption(trailer->pOptions, "EndJob")].szText, nullptr,
                                  nullptr, out, sizeof out, &cb));
    EXPECT_EQ(std::string((const char *)out, cb), "\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X");
    FreePjlCommandTables(&t);
}
