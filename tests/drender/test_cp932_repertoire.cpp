// Tests of the code-page 932 repertoire check used before Japanese device-font substitution.
#include <gtest/gtest.h>

#include <set>
#include <windows.h>

#include "text/cp932_repertoire.h"

namespace {

// One row of the table below. The unit is a single UTF-16 code unit rather than a whole character,
// so the surrogate halves can have rows of their own.
struct Case {
    WCHAR unit;
    int expected;
    const char *what;
};

// Several rows sit on both sides of a border, such as U+FF9F and U+FFA0, so a limit moved by one
// unit fails here. The "best fit" units are ones that a conversion to the code page replaces by a
// similar character; no code decodes back to them, hence 0.
const Case kCases[] = {
    {0x0020, 1, "space, the first unit"},
    {0x005C, 1, "0x5C decodes to the backslash"},
    {0x007E, 1, "0x7E decodes to the tilde"},
    {0x00A7, 1, "section sign, JIS row 1"},
    {0x00B6, 1, "pilcrow, JIS row 2"},
    {0x2225, 1, "parallel, the decoding of 0x8161"},
    {0xFF0D, 1, "full-width hyphen-minus, the decoding of 0x817C"},
    {0xFF5E, 1, "full-width tilde, the decoding of 0x8160"},
    {0x3042, 1, "hiragana a"},
    {0x4E00, 1, "first JIS X 0208 kanji"},
    {0x9ED1, 1, "IBM extension kanji, last code 0xFC4B"},
    {0x7E8A, 1, "IBM extension kanji below U+8000 (0xFA5C, NEC-selected 0xED40)"},
    {0x2460, 1, "circled one, NEC row 13"},
    {0x2170, 1, "small roman numeral one, IBM extension and NEC-selected row"},
    {0x8000, 1, "first unit the upper half decides"},
    {0xF929, 1, "compatibility ideograph of the IBM extensions"},
    {0xFA10, 1, "compatibility ideograph of the NEC-selected rows"},
    {0xFF61, 1, "first half-width katakana"},
    {0xFF9F, 1, "last half-width katakana"},
    {0xFFE0, 1, "full-width cent, the decoding of 0x8191"},
    {0xFFE5, 1, "full-width yen, the last unit"},
    {0x0000, 0, "NUL"},
    {0x001F, 0, "last C0 control"},
    {0x007F, 0, "DEL"},
    {0x0080, 0, "C1 control"},
    {0x00A2, 0, "cent sign: reached by best fit only"},
    {0x00A3, 0, "pound sign: best fit only"},
    {0x00AC, 0, "not sign: best fit only"},
    {0x00A5, 0, "yen sign"},
    {0x00E9, 0, "Latin small e with acute"},
    {0x2016, 0, "double vertical line: best fit only"},
    {0x2212, 0, "minus sign: best fit only"},
    {0x301C, 0, "wave dash: best fit only"},
    {0x203E, 0, "overline"},
    {0x20AC, 0, "euro sign"},
    {0x4E02, 0, "CJK ideograph outside JIS X 0208"},
    {0x7FFF, 0, "last unit the lower half decides"},
    {0xAC00, 0, "Hangul syllable"},
    {0xD800, 0, "high surrogate"},
    {0xDC00, 0, "low surrogate"},
    {0xE000, 0, "first user-defined character"},
    {0xE757, 0, "last user-defined character"},
    {0xF8F0, 0, "private use, single byte 0xA0 of the code page"},
    {0xF8F3, 0, "private use, single byte 0xFF of the code page"},
    {0xFF5F, 0, "full-width white parenthesis"},
    {0xFFA0, 0, "half-width Hangul filler"},
    {0xFFFD, 0, "replacement character"},
    {0xFFFF, 0, "last unit"},
};

TEST(Cp932Repertoire, AnswersTheTableOfCases)
{
    for (const Case &c : kCases)
        EXPECT_EQ(c.expected, IsCp932Char(c.unit)) << std::hex << "U+" << (unsigned)c.unit << ": " << c.what;
}

TEST(Cp932Repertoire, LowerHalfAnswersOneFromU8000Up)
{
    // A 1 from the helper is no sign of membership: U+FFFF gets 1 here, while the table above
    // expects 0 for it from IsCp932Char.
    EXPECT_EQ(1, IsCp932CharLow(0x8000));
    EXPECT_EQ(1, IsCp932CharLow(0xE000));   // excluded, but not the helper's to decide
    EXPECT_EQ(1, IsCp932CharLow(0xFFFF));
    EXPECT_EQ(0, IsCp932CharLow(0x7FFF));
}

// The units that some code of the code page decodes to, controls and private use removed: taken
// here from the platform's own code-page conversion, which the check itself never consults.
std::set<unsigned> DecodedRepertoire()
{
    // A set, because several codes can decode to one unit: 0xFA5C and 0xED40 both give U+7E8A,
    // which must count once.
    std::set<unsigned> units;
    auto decode = [&](const char *bytes, int n) {
        WCHAR out[2];
        // The flag makes an undefined code fail with 0 instead of yielding a default character.
        // The buffer has room for two units so that a pair read as two characters returns 2 and is
        // dropped as well.
        if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, n, out, 2) == 1)
            units.insert((WORD)out[0]);
    };
    for (int b = 0x00; b <= 0xDF; b++) {
        // Bytes 0x81 to 0x9F are lead bytes and mean nothing alone; the single bytes that remain
        // above 0x7F are the half-width katakana, 0xA1 to 0xDF.
        if (b >= 0x80 && b <= 0xA0)
            continue;
        char s[1] = {(char)b};
        if (b != 0)
            decode(s, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            if (trail == 0x7F)
                continue;
            char s[2] = {(char)lead, (char)trail};
            decode(s, 2);
        }
    }
    for (unsigned u = 0; u < 0x20; u++)
        units.erase(u);
    units.erase(0x7F);
    units.erase(0x80);
    // The user-defined area is ten lead bytes, 0xF0 to 0xF9, of 188 trail bytes each: 1,880 units,
    // U+E000 to U+E757.
    for (unsigned u = 0xE000; u <= 0xE757; u++)
        units.erase(u);
    for (unsigned u = 0xF8F0; u <= 0xF8F3; u++)
        units.erase(u);
    return units;
}

TEST(Cp932Repertoire, IsExactlyTheDecodedCodePage)
{
    std::set<unsigned> decoded = DecodedRepertoire();
    ASSERT_EQ(7484u, decoded.size());   // the platform's tables agree with the repertoire's size
    unsigned count = 0, mismatches = 0;
    // The counter is wider than a WCHAR, which would wrap after 0xFFFF and keep the loop from
    // ending.
    for (unsigned u = 0; u <= 0xFFFF; u++) {
        int in = IsCp932Char((WCHAR)u);
        count += in;
        // Each mismatch is counted, but the first ten alone are printed, so a wrong table doesn't
        // flood the log.
        if (in != (decoded.count(u) ? 1 : 0) && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "U+" << u << " answered " << in;
    }
    EXPECT_EQ(7484u, count);
    EXPECT_EQ(0u, mismatches);
}

}  // namespace
