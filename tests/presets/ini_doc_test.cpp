// The settings-document INI engine: a conformance table of texts, what is read from them, what
// is set into them and the exact text written back; files with and without the byte-order mark.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <plat/platform.h>
#include "ini_doc.h"
#include "test_support.h"

namespace {

// The deleter releases the document on every way out of a test, including the early return of a
// failed ASSERT. A unique_ptr holding null never calls it, so a refused parse needs no special
// handling.
struct DocFree {
    void operator()(IniDoc *d) const { IniDocFree(d); }
};
using DocPtr = std::unique_ptr<IniDoc, DocFree>;

// The length handed over counts UTF-16 units, not bytes. The converted text dies when this
// returns, while the tests go on reading and changing the document, so a document must keep its
// own copy of the characters it needs.
DocPtr Parse(const std::string &utf8)
{
    std::u16string w = W(utf8);
    return DocPtr(IniDocParse(WP(w), w.size()));
}

std::string Serialize(const IniDoc *doc)
{
    // A nonzero start value, so that the empty result expected for an empty document shows the
    // call really stored a length of 0.
    size_t cb = 12345;
    LPWSTR text = IniDocSerialize(doc, &cb);
    // ASSERT_NE cannot be used here because it returns without a value and this function returns a
    // string. The failure is recorded, and the marker text below then also differs from the texts
    // the callers compare with.
    EXPECT_NE(nullptr, text);
    if (!text)
        return "<none>";
    // The length comes back in bytes, and a UTF-16 unit takes two, hence the halving. The text
    // itself belongs to the caller and is released with GlobalFree.
    std::string s = cb ? U8(text, (int)(cb / 2)) : "";
    GlobalFree(text);
    return s;
}

// One step of a case: a read with its expected answer, or a set.
enum OpKind { GET_VALUE, GET_STRING, GET_STRING_A, GET_INT, SET_VALUE, SET_STRING, SET_STRING_A, SET_INT };
// For the ANSI kinds, arg and expect hold raw bytes in the ANSI code page; for the others they are
// UTF-8 and pass through W and U8.
struct Op {
    OpKind kind;
    const char *section;
    const char *key;
    std::string arg;        // default (GET_VALUE), prior destination (GET_STRING*), value (SET_*)
    std::string expect;     // the text read, or the decimal number read
    // The capacity includes the terminator: with 4, "abcdef" is read as "abc".
    DWORD cap = 1024;       // destination capacity
};

struct Case {
    const char *name;
    std::string input;      // UTF-8 of the UTF-16 text parsed
    std::vector<Op> ops;
    std::string output;     // the text serialised after the steps
};

// A failed ASSERT leaves only this function, so the caller still runs the later steps of the case
// and compares the final text. Expect follow-up failures after a failed set.
void RunOp(IniDoc *doc, const Op &op, const char *name)
{
    std::u16string sec = W(op.section), key = W(op.key), arg = W(op.arg);
    SCOPED_TRACE(std::string(name) + ": " + op.section + "/" + op.key);
    switch (op.kind) {
    case GET_VALUE: {
        // The filler makes the check of the last element meaningful. Reading "v" into 1024
        // elements puts the terminator at index 1, so index 1023 can be zero only if the call
        // itself cleared the rest of the buffer.
        std::vector<WCHAR> dest(op.cap, 'x');
        ASSERT_TRUE(IniGetValue(doc, WP(sec), WP(key), op.arg == "<null>" ? NULL : WP(arg), dest.data(), op.cap));
        EXPECT_EQ(op.expect, U8(dest.data()));
        EXPECT_EQ(0, dest[op.cap - 1]);
        break;
    }
    // This read has no default argument. A missing key leaves the wide destination as it was, so
    // the text placed there beforehand acts as the default: "old" stays "old", while a stored ""
    // turns it into an empty text.
    case GET_STRING: {
        std::vector<WCHAR> dest(op.cap, 0);
        // The copy stops one short of the capacity so that the zero already in the last element
        // stays as terminator. With a capacity of 1 nothing is copied.
        for (size_t i = 0; i < arg.size() && i + 1 < op.cap; i++)
            dest[i] = arg[i];
        ASSERT_TRUE(IniGetString(doc, WP(sec), WP(key), dest.data(), op.cap));
        EXPECT_EQ(op.expect, U8(dest.data()));
        break;
    }
    case GET_STRING_A: {
        // The destination is filled from the raw bytes of arg, not from the converted text. Unlike
        // the wide read, a missing key must empty it, which shows only when something was there
        // before.
        std::vector<char> dest(op.cap, 0);
        for (size_t i = 0; i < op.arg.size() && i + 1 < op.cap; i++)
            dest[i] = op.arg[i];
        ASSERT_TRUE(IniGetStringA(doc, WP(sec), WP(key), dest.data(), op.cap));
        EXPECT_EQ(op.expect, std::string(dest.data()));
        break;
    }
    case GET_INT: {
        // A start value that no case expects, so that the 0 wanted for a missing key or section
        // proves the call wrote its result.
        INT32 v = 777;
        ASSERT_TRUE(IniGetInt(doc, WP(sec), WP(key), &v));
        EXPECT_EQ(op.expect, std::to_string(v));
        break;
    }
    case SET_VALUE: ASSERT_TRUE(IniSetValue(doc, WP(sec), WP(key), WP(arg))); break;
    case SET_STRING: ASSERT_TRUE(IniSetString(doc, WP(sec), WP(key), WP(arg))); break;
    case SET_STRING_A: ASSERT_TRUE(IniSetStringA(doc, WP(sec), WP(key), op.arg.c_str())); break;
    // Parsed as 64 bits and then narrowed, because 4294967295 does not fit an INT32; it becomes
    // -1, and the case expects the line u=-1.
    case SET_INT: ASSERT_TRUE(IniSetInt(doc, WP(sec), WP(key), (INT32)std::stoll(op.arg))); break;
    }
}

// Order matters within a case, as each step sees the sets before it. Take the case with blanks:
// the line " k" has no =, so its key keeps the blank and setting " k" to v finds it. The new line
// " k=v" is split and trimmed to key k, and being above k=2 it now answers for k. Asking for " k"
// finds nothing any more, so setting it again appends " k=w", and k still reads v.
const Case kCases[] = {
    {"sections, comment, empty line, spaces around =",
     "a=1\r\n;c\r\n\r\n[S]\r\nk = v",
     {{GET_VALUE, "", "a", "", ""},   // an empty section argument is refused below
      {GET_VALUE, "S", "k", "", "v"},
      {GET_VALUE, "S", "K", "dflt", "dflt"},
      {GET_VALUE, "s", "k", "dflt", "dflt"},
      {GET_VALUE, "S", ";c", "dflt", "dflt"}},
     "a=1\r\n;c\r\n\r\n[S]\r\nk = v\r\n"},
    {"a text ending in CR LF gives no empty last line", "[S]\r\nk=v\r\n", {}, "[S]\r\nk=v\r\n"},
    {"lone CR and LF stay inside the line, a final CR too",
     "[S]\r\nk=a\rb\nc\r\nz=1\r",
     {{GET_VALUE, "S", "k", "", "a\rb\nc"}, {GET_VALUE, "S", "z", "", "1\r"}},
     "[S]\r\nk=a\rb\nc\r\nz=1\r\r\n"},
    {"[] and [ without ] are ordinary lines; text after ] is ignored",
     "[]\r\n[x\r\n  [T] tail\r\n[]=1",
     {{GET_VALUE, "T", "[]", "d", "1"}},
     "[]\r\n[x\r\n\r\n[T]\r\n[]=1\r\n"},
    {"a line without = is a key with an empty value",
     "[S]\r\nabc\r\n  \r\n=x",
     {{GET_VALUE, "S", "abc", "dflt", "dflt"}, {GET_INT, "S", "abc", "", "0"}},
     "[S]\r\nabc\r\n  \r\n=x\r\n"},
    {"duplicate keys: the first is read and replaced",
     "[S]\r\nk=1\r\nk=2",
     {{GET_VALUE, "S", "k", "", "1"}, {SET_VALUE, "S", "k", "9", ""}, {GET_VALUE, "S", "k", "", "9"}},
     "[S]\r\nk=9\r\nk=2\r\n"},
    {"duplicate sections: the first is used",
     "[S]\r\na=1\r\n[S]\r\nk=2",
     {{GET_VALUE, "S", "k", "dflt", "dflt"}, {SET_INT, "S", "k", "3", ""}},
     "[S]\r\na=1\r\nk=3\r\n\r\n[S]\r\nk=2\r\n"},
    {"a key asked with blanks finds a line kept whole; the line set in its place is split and trimmed",
     "[S]\r\n k\r\nk=2",
     {{GET_VALUE, "S", "k", "", "2"}, {SET_VALUE, "S", " k", "v", ""}, {GET_VALUE, "S", "k", "", "v"},
      {GET_VALUE, "S", " k", "d", "d"}, {SET_VALUE, "S", " k", "w", ""}, {GET_VALUE, "S", "k", "", "v"}},
     "[S]\r\n k=v\r\nk=2\r\n k=w\r\n"},
    {"setting into a new section: blank line after a key line, none after an empty line",
     "[A]\r\nx=1",
     {{SET_VALUE, "B", "y", "2", ""}, {SET_VALUE, "A", "z", "3", ""}, {SET_VALUE, "C", "w", "4", ""}},
     "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n"},
    {"a document read with blank lines is written back without more of them",
     "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
     {{SET_VALUE, "B", "n", "3", ""}},
     "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nn=3\r\n"},
    {"escapes both ways",
     "[S]\r\nq=\"\\\"\\'\\\\\\r\\n\"",
     {{SET_STRING, "S", "k", "\"'\\\r\n", ""},
      {GET_STRING, "S", "k", "", "\"'\\\r\n"},
      {GET_STRING, "S", "q", "", "\"'\\\r\n"}},
     "[S]\r\nq=\"\\\"\\'\\\\\\r\\n\"\r\nk=\"\\\"\\'\\\\\\r\\n\"\r\n"},
    {"quotes: \"\" clears, a missing key leaves a wide destination and empties an ANSI one",
     "[S]\r\ne=\"\"\r\nq=\"\r\nu=ab\"",
     {{GET_STRING, "S", "e", "old", ""},
      {GET_STRING, "S", "q", "old", ""},
      {GET_STRING, "S", "u", "", "ab"},
      {GET_STRING, "S", "missing", "old", "old"},
      {GET_STRING, "S", "e", "old", ""},
      {GET_STRING_A, "S", "missing", "old", ""},
      {SET_STRING, "S", "z", "", ""},
      {SET_STRING_A, "S", "y", "", ""}},
     "[S]\r\ne=\"\"\r\nq=\"\r\nu=ab\"\r\nz=\"\"\r\ny=\"\"\r\n"},
    {"unknown escapes drop, a trailing backslash is lost, unquoted values unescape too",
     "[S]\r\na=a\\qb\r\nb=\"ab\\\"\r\nc=x\\ny\\",
     {{GET_STRING, "S", "a", "", "ab"}, {GET_STRING, "S", "b", "", "ab"}, {GET_STRING, "S", "c", "", "x\ny"}},
     "[S]\r\na=a\\qb\r\nb=\"ab\\\"\r\nc=x\\ny\\\r\n"},
    {"values cut to capacity - 1",
     "[S]\r\nk=abcdef\r\ns=\"abcdef\"",
     {{GET_VALUE, "S", "k", "", "abc", 4}, {GET_VALUE, "S", "x", "default", "def", 4},
      {GET_STRING, "S", "s", "", "ab", 3}, {GET_STRING, "S", "s", "", "", 1}},
     "[S]\r\nk=abcdef\r\ns=\"abcdef\"\r\n"},
    {"decimal numbers as the run time reads them",
     "[S]\r\na=12ab\r\nb=ab\r\nc=-5\r\nd=99999999999\r\ne=-99999999999\r\nf= \t+7\r\ng=2147483648\r\nh=-",
     {{GET_INT, "S", "a", "", "12"}, {GET_INT, "S", "b", "", "0"}, {GET_INT, "S", "c", "", "-5"},
      {GET_INT, "S", "d", "", "2147483647"}, {GET_INT, "S", "e", "", "-2147483648"},
      {GET_INT, "S", "f", "", "7"}, {GET_INT, "S", "g", "", "2147483647"}, {GET_INT, "S", "h", "", "0"},
      {GET_INT, "S", "none", "", "0"}, {GET_INT, "none", "a", "", "0"},
      {SET_INT, "S", "u", "4294967295", ""}, {SET_INT, "S", "m", "-2147483648", ""}},
     "[S]\r\na=12ab\r\nb=ab\r\nc=-5\r\nd=99999999999\r\ne=-99999999999\r\nf= \t+7\r\ng=2147483648\r\nh=-\r\n"
     "u=-1\r\nm=-2147483648\r\n"},
    {"a replaced line is parsed like a read one; comments are not keys",
     "[S]\r\n;k=1\r\nk=old ; not a comment",
     {{GET_VALUE, "S", "k", "", "old ; not a comment"}, {SET_VALUE, "S", "k", "new", ""}},
     "[S]\r\n;k=1\r\nk=new\r\n"},
    {"Japanese through UTF-16 and the ANSI code page",
     "[S]\r\nj=\"日本語テキスト\"",
     {{GET_STRING, "S", "j", "", "日本語テキスト"},
      {GET_STRING_A, "S", "j", "", "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67"},
      {SET_STRING_A, "S", "a", "\x8e\x52\x93\x63", ""}},
     "[S]\r\nj=\"日本語テキスト\"\r\na=\"山田\"\r\n"},
};

TEST(IniDocConformance, TextsValuesAndTextsWritten)
{
    // Each case parses a fresh document, so no case can influence another. A failed parse ends the
    // whole test, since ASSERT_NE returns from the test body here.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        DocPtr doc = Parse(c.input);
        ASSERT_NE(nullptr, doc.get());
        for (const Op &op : c.ops) {
            // Such a step only marks the place for this fixed call; its own key, default and
            // expected text are not used. Lines above the first header do exist in the document,
            // in a section with an empty name, but cannot be reached by that name.
            if (!*op.section) {   // the empty section is not addressable
                WCHAR dest[8];
                // Cleared first, so that an error code left by an earlier call cannot satisfy the
                // check below. The other tests do the same.
                SetLastError(0);
                EXPECT_FALSE(IniGetValue(doc.get(), L"", L"a", NULL, dest, 8));
                EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
                continue;
            }
            RunOp(doc.get(), op, c.name);
        }
        // Compared for cases that only read as well, which shows that reading leaves the document
        // unchanged.
        EXPECT_EQ(c.output, Serialize(doc.get()));
    }
}

TEST(IniDocConformance, ParsedStructure)
{
    // Checks the lists behind the calls: sections chained through next, each with its own chain of
    // lines from first to last. The lines before [S] go to a leading section with an empty name.
    DocPtr doc = Parse("a=1\r\n;c\r\n\r\n[S]\r\nk = v\r\n  \r\n=z");
    ASSERT_NE(nullptr, doc.get());
    const IniSection *first = doc->first;
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("", U8(first->name));
    std::vector<int> kinds;
    for (const IniLine *l = first->first; l; l = l->next)
        kinds.push_back(l->kind);
    EXPECT_EQ((std::vector<int>{INI_LINE_KEY, INI_LINE_COMMENT, INI_LINE_EMPTY}), kinds);
    const IniSection *s = first->next;
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("S", U8(s->name));
    EXPECT_EQ(nullptr, s->next);
    ASSERT_NE(nullptr, s->first);
    EXPECT_EQ("k", U8(s->first->key));
    EXPECT_EQ("v", U8(s->first->value));
    // Key and value are trimmed, but the line is also kept as it was read. Writing uses that form,
    // which is why the spaces around = survive a round trip.
    EXPECT_EQ("k = v", U8(s->first->raw));
    EXPECT_EQ(INI_LINE_KEY, s->first->next->kind);   // spaces only: a key of spaces
    EXPECT_EQ("  ", U8(s->first->next->key));
    // The kind depends on the key, not on whether the line has text: "=z" counts as empty although
    // it holds a value, and such a line is still written back.
    EXPECT_EQ(INI_LINE_EMPTY, s->last->kind);         // "=z": empty key
    EXPECT_EQ("z", U8(s->last->value));
}

// Documents of the schema's size (hundreds of keys and sections): every name finds the first
// line and the first section of that name, read and set, whatever order they came in.
TEST(IniDocConformance, ManyKeysAndSectionsFindTheFirstOfEachName)
{
    // Each value encodes its place as section * 10000 + key, so k3 of S7 is 70003. Keys stay below
    // 1000, so no two of these values coincide, and a wrong number tells which line was found
    // instead.
    std::string text;
    for (int sec = 0; sec < 300; sec++) {
        text += "[S" + std::to_string(sec) + "]\r\n";
        for (int k = 0; k < (sec == 7 ? 1000 : 2); k++)
            text += "k" + std::to_string(k) + "=" + std::to_string(sec * 10000 + k) + "\r\n";
    }
    text += "[S7]\r\nk1=second\r\n[S7]\r\nk5=late\r\n";
    // Adds 334 more sections named S7, with keys running down from 999 to 0 in steps of 3.
    // Together with the two above, they offer later matches that a lookup must pass over in favour
    // of the first S7.
    for (int k = 999; k >= 0; k -= 3)
        text += "[S7]\r\nk" + std::to_string(k) + "=dup\r\n";
    DocPtr doc = Parse(text);
    ASSERT_NE(nullptr, doc.get());
    std::u16string s7 = W("S7");
    // Each key is read before it is set, so the original number is expected every time. Mixing the
    // two also shows that replacing a line does not disturb the lookup of the keys after it.
    for (int k = 0; k < 1000; k++) {
        std::u16string key = W("k" + std::to_string(k));
        INT32 v = -1;
        ASSERT_TRUE(IniGetInt(doc.get(), WP(s7), WP(key), &v));
        // Stops at the first wrong key instead of reporting up to a thousand failures of the same
        // cause.
        ASSERT_EQ(70000 + k, v) << k;
        ASSERT_TRUE(IniSetInt(doc.get(), WP(s7), WP(key), -k));
    }
    // Samples sections across the document to show that the sets in S7 did not spill over: k1 of
    // S37 must still be 370001.
    for (int sec = 0; sec < 300; sec += 37) {
        std::u16string name = W("S" + std::to_string(sec)), key = W("k1");
        INT32 v = -1;
        ASSERT_TRUE(IniGetInt(doc.get(), WP(name), WP(key), &v));
        EXPECT_EQ(sec == 7 ? -1 : sec * 10000 + 1, v);
    }
    // Set in place: the first of each key changed, the later ones and the order kept.
    std::string out = Serialize(doc.get());
    EXPECT_NE(std::string::npos, out.find("[S7]\r\nk0=0\r\nk1=-1\r\nk2=-2\r\n"));
    // The header of S8 follows k999 after one blank line, so no set appended a line to the
    // section. The input had no blank lines; writing puts one before a header that follows a key
    // line.
    EXPECT_NE(std::string::npos, out.find("k999=-999\r\n\r\n[S8]"));
    EXPECT_NE(std::string::npos, out.find("[S7]\r\nk1=second\r\n\r\n[S7]\r\nk5=late\r\n\r\n[S7]\r\nk999=dup"));
    // A key new to the section goes after its last line.
    std::u16string fresh = W("fresh");
    // Several sections named S7 stand at the end of the document, yet the new key must go to the
    // first one, just before S8.
    ASSERT_TRUE(IniSetInt(doc.get(), WP(s7), WP(fresh), 5));
    EXPECT_NE(std::string::npos, Serialize(doc.get()).find("k999=-999\r\nfresh=5\r\n\r\n[S8]"));
}

TEST(IniDocConformance, LimitsOfNamesKeysAndValues)
{
    // All three lengths exceed their limits: a section name is cut to 255 characters, a key and a
    // value to 1023 each.
    std::string longName(300, 'n'), longKey(1100, 'k'), longValue(1100, 'v');
    DocPtr doc = Parse("[" + longName + "]\r\n" + longKey + "=" + longValue);
    ASSERT_NE(nullptr, doc.get());
    EXPECT_EQ(std::string(255, 'n'), U8(doc->first->name));
    EXPECT_EQ(std::string(1023, 'k'), U8(doc->first->first->key));
    EXPECT_EQ(std::string(1023, 'v'), U8(doc->first->first->value));
    // The raw line is kept whole, the header written with the cut name.
    EXPECT_EQ("[" + std::string(255, 'n') + "]\r\n" + longKey + "=" + longValue + "\r\n", Serialize(doc.get()));
    // IniGetString reads through 1,024 characters, IniGetInt through 64.
    DocPtr nums = Parse("[S]\r\ns=" + std::string(1500, 'a') + "\r\nn=" + std::string(70, '0') + "42");
    std::u16string s = W("S"), k = W("s"), n = W("n");
    std::vector<WCHAR> big(2000, 0);
    ASSERT_TRUE(IniGetString(nums.get(), WP(s), WP(k), big.data(), 2000));
    // The destination has room for 2000 characters, so the cut to 1023 comes from the limit inside
    // the call and not from the capacity passed in.
    EXPECT_EQ(1023, lstrlenW(big.data()));
    INT32 v = 5;
    ASSERT_TRUE(IniGetInt(nums.get(), WP(s), WP(n), &v));
    // The value is 70 zeros followed by 42. Read whole it would give 42; the 63 characters kept
    // are all zeros. The start value of 5 shows that the 0 was really stored.
    EXPECT_EQ(0, v);   // the digits after the 63rd character are cut off
}

// A document's nodes share blocks: a line larger than a block, lines after it, and a key set
// again and again (each time replacing the line before) all read and write back as they were set.
TEST(IniDocConformance, LinesOfAnySizeAndKeysSetAgainAndAgain)
{
    std::string huge = "h=" + std::string(100000, 'x');
    std::string text = "[S]\r\na=1\r\n" + huge + "\r\nb=2\r\n";
    DocPtr doc = Parse(text);
    ASSERT_NE(nullptr, doc.get());
    // The text must come back identical: it ends in CR LF and has a single section, so writing has
    // neither a line end nor a blank line to add.
    EXPECT_EQ(text, Serialize(doc.get()));
    // The first round creates section T, and the later ones replace its one line. The last round
    // has i = 4999, which is odd, hence a=4999 and k=odd below.
    for (int i = 0; i < 5000; i++) {
        ASSERT_TRUE(IniSetInt(doc.get(), L"S", L"a", i));
        ASSERT_TRUE(IniSetValue(doc.get(), L"T", L"k", i % 2 ? L"odd" : L"even"));
    }
    // A value may contain = itself; the line is written as b=x=y without any quoting.
    ASSERT_TRUE(IniSetValue(doc.get(), L"S", L"b", L"x=y"));
    EXPECT_EQ("[S]\r\na=4999\r\n" + huge + "\r\nb=x=y\r\n\r\n[T]\r\nk=odd\r\n", Serialize(doc.get()));
}

TEST(IniDocConformance, RefusedArgumentsAndTexts)
{
    SetLastError(0);
    EXPECT_EQ(nullptr, IniDocParse(L"a=1", 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(nullptr, IniDocParse(NULL, 3));
    EXPECT_EQ(nullptr, IniDocParse(L"\0a=1", 4));   // nothing before the NUL
    // A stored text may count its NUL: nothing after it is read.
    DocPtr nul(IniDocParse(L"[S]\r\nk=1\0junk", 13));
    // The 13 characters passed are 8 of text, the NUL and 4 of junk, so a parser that trusted the
    // length alone would return more than the one key.
    ASSERT_NE(nullptr, nul.get());
    EXPECT_EQ("[S]\r\nk=1\r\n", Serialize(nul.get()));

    // An empty document can only come from IniDocCreate, since parsing refuses a text with nothing
    // in it. Serialising it still returns a text that is not null, of length 0.
    DocPtr doc(IniDocCreate());
    ASSERT_NE(nullptr, doc.get());
    EXPECT_EQ("", Serialize(doc.get()));
    // The unary + turns each lambda into a plain function pointer, giving the list one common
    // element type. Note the first entry: IniSetValue refuses an empty value, whereas IniSetString
    // accepts one and writes it as k="".
    for (auto set : {+[](IniDoc *d) { return IniSetValue(d, L"S", L"k", L""); },
                     +[](IniDoc *d) { return IniSetValue(d, L"S", L"", L"v"); },
                     +[](IniDoc *d) { return IniSetValue(d, L"", L"k", L"v"); },
                     +[](IniDoc *d) { return IniSetValue(d, NULL, L"k", L"v"); },
                     +[](IniDoc *d) { return IniSetString(d, L"S", L"k", NULL); }}) {
        SetLastError(0);
        EXPECT_FALSE(set(doc.get()));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    }
    EXPECT_EQ("", Serialize(doc.get()));   // nothing was added by a refused set
    WCHAR dest[4];
    // A capacity of 0, a null key and a null destination are each refused, whether or not the
    // section exists.
    EXPECT_FALSE(IniGetValue(doc.get(), L"S", L"k", NULL, dest, 0));
    EXPECT_FALSE(IniGetValue(doc.get(), L"S", NULL, NULL, dest, 4));
    EXPECT_FALSE(IniGetValue(doc.get(), L"S", L"k", NULL, NULL, 4));

    // A text whose ANSI form does not fit fails and leaves the destination whole.
    ASSERT_TRUE(IniSetString(doc.get(), L"S", L"k", L"abcd"));
    // "abcd" needs 5 bytes with its terminator, so 4 must fail and 5 succeed. The wide read
    // behaves differently: it cuts the text to the capacity and reports success.
    char a[4] = {'o', 'l', 'd', 0};
    SetLastError(0);
    EXPECT_FALSE(IniGetStringA(doc.get(), L"S", L"k", a, 4));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_STREQ("old", a);
    char b[5];
    EXPECT_TRUE(IniGetStringA(doc.get(), L"S", L"k", b, 5));
    EXPECT_STREQ("abcd", b);
}

// googletest builds a new fixture object and runs SetUp for every test, so each test gets its own
// directory from MakeTempDir and file names can repeat between tests.
class IniDocFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("inidoc"); }
    // Returns the path by value. Callers take a pointer to the temporary inside the call that uses
    // it; the temporary lives until the end of that full expression, so such a pointer must not be
    // stored. The cast relies on WCHAR being 16 bits wide.
    std::u16string WinPath(const char *name)
    {
        WCHAR w[MAX_PATH];
        EXPECT_TRUE(PlatToWindowsPath((dir_ + "/" + name).c_str(), w, MAX_PATH));
        return std::u16string((const char16_t *)w);
    }
    // Takes the length from the string, so bytes after an embedded NUL are written too. A failed
    // ASSERT returns only from this helper, and the test that called it goes on.
    void Put(const char *name, const std::string &bytes)
    {
        FILE *f = fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string Get(const char *name)
    {
        std::string s;
        FILE *f = fopen((dir_ + "/" + name).c_str(), "rb");
        // The marker keeps a missing file apart from an empty one, which would give an empty
        // string.
        if (!f)
            return "<missing>";
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        fclose(f);
        return s;
    }
    std::string dir_;
};

TEST_F(IniDocFiles, WithAndWithoutByteOrderMarkReadTheSameAndWritesCarryIt)
{
    const std::string text = "[EasySetName]\r\nname=\"プリセット\"\r\n";
    Put("bom.zsf", "\xEF\xBB\xBF" + text);
    Put("plain.zsf", text);
    // The same expected bytes serve both inputs: the mark must not end up in the first section
    // when it is read, and must be written even when the input had none.
    for (const char *name : {"bom.zsf", "plain.zsf"}) {
        SCOPED_TRACE(name);
        DocPtr doc(IniDocReadFile(WP(WinPath(name))));
        ASSERT_NE(nullptr, doc.get());
        WCHAR v[32] = {};
        ASSERT_TRUE(IniGetString(doc.get(), L"EasySetName", L"name", v, 32));
        EXPECT_EQ("プリセット", U8(v));
        ASSERT_TRUE(IniSetInt(doc.get(), L"DriverInfo", L"versionnum", 1));
        ASSERT_TRUE(IniDocWriteFile(doc.get(), WP(WinPath("out.zsf"))));
        EXPECT_EQ("\xEF\xBB\xBF" + text + "\r\n[DriverInfo]\r\nversionnum=1\r\n", Get("out.zsf"));
    }
    // Written from an empty document: the mark alone.
    DocPtr empty(IniDocCreate());
    // The result cannot be read back as a document: the next test shows that a file holding the
    // mark alone is refused.
    ASSERT_TRUE(IniDocWriteFile(empty.get(), WP(WinPath("empty-out.zsf"))));
    EXPECT_EQ("\xEF\xBB\xBF", Get("empty-out.zsf"));
}

TEST_F(IniDocFiles, EmptyMissingAndOversizedFilesGiveNoDocument)
{
    Put("empty.zsf", "");
    Put("mark.zsf", "\xEF\xBB\xBF");
    // The explicit length of 9 is needed, because without it the string would end at the leading
    // NUL and this would be just another empty file.
    Put("nul.zsf", std::string("\0[S]\r\nk=1", 9));
    for (const char *name : {"empty.zsf", "mark.zsf", "nul.zsf"}) {
        SetLastError(0);
        EXPECT_EQ(nullptr, IniDocReadFile(WP(WinPath(name)))) << name;
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError()) << name;
    }
    // A missing file reports a different error from a file without content, so callers can tell
    // the two apart.
    SetLastError(0);
    EXPECT_EQ(nullptr, IniDocReadFile(WP(WinPath("missing.zsf"))));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, IniDocReadFile(L""));

    // A sparse file of 64 GiB: refused by its size before anything is allocated (an attempt
    // would abort under the address sanitizer or fail with ERROR_NOT_ENOUGH_MEMORY).
    std::string huge = dir_ + "/huge.zsf";
    int fd = open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Extending the file this way writes no data, so it takes almost no disk space. The LL suffix
    // makes the shift a 64-bit one; 64 << 30 does not fit an int.
    ASSERT_EQ(0, ftruncate(fd, 64LL << 30));
    close(fd);
    SetLastError(0);
    EXPECT_EQ(nullptr, IniDocReadFile(WP(WinPath("huge.zsf"))));
    EXPECT_EQ(223u, GetLastError());   // ERROR_FILE_TOO_LARGE
    // Just above the cap as well.
    Put("over.zsf", "");
    // Put has created the file, as truncate does not. The cast comes before the addition, so the
    // sum is formed in off_t.
    ASSERT_EQ(0, truncate((dir_ + "/over.zsf").c_str(), (off_t)INI_DOC_MAX_BYTES + 1));
    EXPECT_EQ(nullptr, IniDocReadFile(WP(WinPath("over.zsf"))));
    EXPECT_EQ(223u, GetLastError());
    unlink(huge.c_str());
    unlink((dir_ + "/over.zsf").c_str());
}

TEST_F(IniDocFiles, InvalidUtf8IsReplacedNotFatal)
{
    // 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte but is followed by the
    // closing quote. The text around them must still be read, with U+FFFD directly after the a.
    Put("bad.zsf", "[S]\r\nk=\"a\xFF\xC3\"");
    DocPtr doc(IniDocReadFile(WP(WinPath("bad.zsf"))));
    ASSERT_NE(nullptr, doc.get());
    WCHAR v[8] = {};
    ASSERT_TRUE(IniGetString(doc.get(), L"S", L"k", v, 8));
    EXPECT_EQ('a', v[0]);
    EXPECT_EQ(0xFFFD, v[1]);
}

}  // namespace
