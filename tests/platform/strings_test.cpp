// Code pages, wsprintf, strsafe and the lstr functions.
#include <gtest/gtest.h>
#include <strsafe.h>
#include <plat/platform.h>
#include "test_support.h"

namespace {

const char kJapaneseUtf8[] = "日本語のテキスト：～①ｶﾅ";
// The same text in code page 932 (with the NEC extension character and half-width kana).
const char kJapanese932[] = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x81\x46\x81\x60\x87\x40\xb6\xc5";

TEST(CodePageTest, Cp932AndUtf8RoundTripJapanese)
{
    std::u16string w = W(kJapaneseUtf8);
    for (UINT cp : {932u, (UINT)CP_ACP}) {
        SCOPED_TRACE(cp);
        int need = WideCharToMultiByte(cp, 0, WP(w), -1, NULL, 0, NULL, NULL);
        ASSERT_EQ((int)sizeof kJapanese932, need);
        char mb[64];
        BOOL usedDefault = TRUE;
        ASSERT_EQ(need, WideCharToMultiByte(cp, 0, WP(w), -1, mb, sizeof mb, NULL, &usedDefault));
        EXPECT_STREQ(kJapanese932, mb);
        EXPECT_FALSE(usedDefault);
        WCHAR back[64];
        int n = MultiByteToWideChar(cp, 0, mb, -1, back, ARRAYSIZE(back));
        ASSERT_EQ((int)w.size() + 1, n);
        EXPECT_EQ(kJapaneseUtf8, U8(back));
    }
    WCHAR u[64];
    ASSERT_GT(MultiByteToWideChar(CP_UTF8, 0, kJapaneseUtf8, -1, u, ARRAYSIZE(u)), 0);
    char back8[64];
    ASSERT_GT(WideCharToMultiByte(CP_UTF8, 0, u, -1, back8, sizeof back8, NULL, NULL), 0);
    EXPECT_STREQ(kJapaneseUtf8, back8);
    EXPECT_EQ(932u, GetACP());
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x93));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xB6));   // half-width katakana is one byte
}

TEST(CodePageTest, ShortBuffersInvalidInputAndDefaults)
{
    WCHAR w[4];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(0, MultiByteToWideChar(932, 0, "abcdef", -1, w, 4));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(3, MultiByteToWideChar(932, 0, "abcdef", 3, w, 4));   // explicit length: no terminator
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", -1, w, 4));
    EXPECT_EQ((DWORD)ERROR_NO_UNICODE_TRANSLATION, GetLastError());
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "a\xff", -1, w, 4));
    EXPECT_EQ(0xFFFD, (WORD)w[1]);
    EXPECT_EQ(0, MultiByteToWideChar(932, 0, "x", 0, w, 4));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());

    char mb[8];
    BOOL used = FALSE;
    std::u16string greek = W("aΩb");
    ASSERT_EQ(4, WideCharToMultiByte(1252, 0, WP(greek), -1, mb, sizeof mb, "_", &used));
    EXPECT_STREQ("a_b", mb);
    EXPECT_TRUE(used);
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, WP(greek), -1, mb, sizeof mb, "_", NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    ASSERT_EQ(2, WideCharToMultiByte(1252, 0, L"\x00e9", -1, mb, sizeof mb, NULL, NULL));
    EXPECT_EQ('\xe9', mb[0]);
}

// Long ASCII runs are taken eight bytes at a time: a character outside ASCII at any place of a
// run, and buffers that end inside one, give what the byte-by-byte rules give.
TEST(CodePageTest, AsciiRunsAroundOtherCharactersAndShortBuffers)
{
    for (size_t at = 0; at <= 20; at++) {
        SCOPED_TRACE(at);
        std::string text(20, 'a');
        for (size_t i = 0; i < text.size(); i++)
            text[i] = (char)('a' + i);
        text.insert(at, "\xc3\xa9");   // é: two bytes, one unit
        const int units = (int)text.size() - 1;
        for (DWORD flags : {(DWORD)0, (DWORD)MB_ERR_INVALID_CHARS})
            EXPECT_EQ(units, MultiByteToWideChar(CP_UTF8, flags, text.data(), (int)text.size(), NULL, 0));
        WCHAR w[32];
        ASSERT_EQ(units, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), w, units));
        EXPECT_EQ(text, U8(w, units));
        WCHAR short_[32];
        for (WCHAR &c : short_)
            c = L'#';
        SetLastError(0);
        EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), short_, units - 1));
        EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
        EXPECT_EQ(L'#', short_[units - 1]);   // nothing past the buffer
        // A bad byte anywhere in the run refuses the text and leaves the buffer as it was.
        std::string bad = text;
        bad[at] = '\xff';
        for (WCHAR &c : short_)
            c = L'#';
        EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad.data(), (int)bad.size(), NULL, 0));
        EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad.data(), (int)bad.size(), short_, 32));
        EXPECT_EQ((DWORD)ERROR_NO_UNICODE_TRANSLATION, GetLastError());
        EXPECT_EQ(L'#', short_[0]);
    }
}

// Code page 932 has several codes for some characters (JIS X 0208, NEC row 13, the IBM extensions
// and their NEC-selected copies): each decodes, and each character encodes to the one Windows
// chooses. Bytes that are no character decode to the katakana middle dot.
TEST(CodePageTest, Cp932DuplicateCodesUserAreaAndInvalidBytes)
{
    const struct {
        const char *bytes;
        WORD unit;
        const char *encoded;   // what the unit encodes to, when not the bytes themselves
    } kCases[] = {
        {"\x81\xe0", 0x2252, nullptr},   {"\x87\x90", 0x2252, "\x81\xe0"},   // JIS before NEC row 13
        {"\x87\x54", 0x2160, nullptr},   {"\xfa\x4a", 0x2160, "\x87\x54"},   // NEC row 13 before IBM
        {"\xfa\x40", 0x2170, nullptr},   {"\xee\xef", 0x2170, "\xfa\x40"},   // IBM before NEC-selected
        {"\xfa\x5c", 0x7E8A, nullptr},   {"\xed\x40", 0x7E8A, "\xfa\x5c"},
        {"\x81\xca", 0xFFE2, nullptr},   {"\xfa\x54", 0xFFE2, "\x81\xca"},
        {"\xfc\x4b", 0x9ED1, nullptr},   {"\xf0\x40", 0xE000, nullptr},       // last IBM kanji, user area
        {"\xf9\xfc", 0xE757, nullptr},   {"\xdf", 0xFF9F, nullptr},
        {"\\", 0x005C, nullptr},         {"~", 0x007E, nullptr},
        {"\x80", 0x30FB, nullptr},        {"\xa0", 0x30FB, nullptr},
        {"\xfd", 0x30FB, nullptr},        {"\x81\x7f", 0x30FB, nullptr},       // no trail byte 0x7F
        {"\x85\x40", 0x30FB, nullptr},   {"\x88", 0x30FB, nullptr},            // unassigned; lead alone
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.bytes);
        WCHAR w[4] = {};
        ASSERT_EQ(1, MultiByteToWideChar(932, 0, c.bytes, (int)strlen(c.bytes), w, ARRAYSIZE(w)));
        EXPECT_EQ(c.unit, (WORD)w[0]);
        EXPECT_EQ(c.unit == 0x30FB ? 0 : 1, MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, c.bytes,
                                                                 (int)strlen(c.bytes), w, ARRAYSIZE(w)));
        if (c.unit == 0x30FB)
            continue;
        char mb[4] = {};
        BOOL used = TRUE;
        ASSERT_GT(WideCharToMultiByte(932, 0, w, 1, mb, sizeof mb, NULL, &used), 0);
        EXPECT_STREQ(c.encoded ? c.encoded : c.bytes, mb);
        EXPECT_FALSE(used);
    }
    // One-way forms, characters without a code (a surrogate pair is one) and 1252's gaps.
    char mb[16] = {};
    BOOL used = FALSE;
    const WCHAR text[] = {0x00A5, 0x2014, 0x00E9, 0xD83D, 0xDE00, 'z'};
    ASSERT_EQ(6, WideCharToMultiByte(932, 0, text, ARRAYSIZE(text), mb, sizeof mb, NULL, &used));
    EXPECT_STREQ("\\\x81\x5c??z", mb);
    EXPECT_TRUE(used);
    // Lone surrogates (a low alone, highs in a row, a high before the NUL) are one default
    // character each, and the NUL stays: measuring and converting give the same count.
    const WCHAR lone[] = {'a', 0xDC00, 0xDBDB, 0xDBDB, 0xDBDB, 0};
    ASSERT_EQ(6, WideCharToMultiByte(932, 0, lone, -1, NULL, 0, NULL, NULL));
    memset(mb, 0x55, sizeof mb);
    ASSERT_EQ(6, WideCharToMultiByte(932, 0, lone, -1, mb, 6, NULL, NULL));
    EXPECT_STREQ("a????", mb);
    WCHAR w[4] = {};
    ASSERT_EQ(3, MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, "\x80\x81\x9f", 3, w, ARRAYSIZE(w)));
    EXPECT_EQ(0x20AC, (WORD)w[0]);
    EXPECT_EQ(0x0081, (WORD)w[1]);
    EXPECT_EQ(0x0178, (WORD)w[2]);
    used = FALSE;
    ASSERT_EQ(3, WideCharToMultiByte(1252, 0, w, 3, mb, sizeof mb, NULL, &used));
    EXPECT_EQ("\x80?\x9f", std::string(mb, 3));
    EXPECT_TRUE(used);
}

// With WC_NO_BEST_FIT_CHARS a character is encoded only where its code reads back as that
// character: every character code page 932 decodes encodes and decodes back unchanged, and one
// the code page stores only as a look-alike (¥ as \, ‾ as ~, — as ―) is lost and said to be.
TEST(CodePageTest, Cp932WithoutBestFitRoundTripsEveryCharacterItAccepts)
{
    size_t accepted = 0;
    for (int lead = 0; lead <= 0xFF; lead++) {
        for (int trail = 0x40; trail <= (IsDBCSLeadByteEx(932, (BYTE)lead) ? 0xFC : 0x40); trail++) {
            char bytes[3] = {(char)lead, (char)trail, 0};
            int cb = IsDBCSLeadByteEx(932, (BYTE)lead) ? 2 : 1;
            WCHAR w[2] = {};
            if (lead == 0 || MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, cb, w, 2) != 1)
                continue;
            char back[4] = {};
            BOOL lost = TRUE;
            int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w, 1, back, sizeof back, NULL, &lost);
            ASSERT_GT(n, 0) << std::hex << lead << " " << trail;
            ASSERT_FALSE(lost) << std::hex << lead << " " << trail;
            WCHAR again[2] = {};
            ASSERT_EQ(1, MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, back, n, again, 2));
            ASSERT_EQ(w[0], again[0]) << std::hex << lead << " " << trail;
            accepted++;
        }
    }
    EXPECT_GT(accepted, 7000u);
    for (WORD c : {0x00A2, 0x00A3, 0x00A5, 0x00AC, 0x2014, 0x2016, 0x203E, 0x2212, 0x301C, 0x00E9}) {
        SCOPED_TRACE(c);
        WCHAR w[] = {(WCHAR)c, 0};
        char mb[4] = {};
        BOOL lost = FALSE;
        ASSERT_EQ(2, WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w, -1, mb, sizeof mb, NULL, &lost));
        EXPECT_STREQ("?", mb);
        EXPECT_TRUE(lost);
    }
}

TEST(FormatTest, WsprintfConversionsAndTheKilobyteLimit)
{
    WCHAR out[1100];
    struct Case {
        const WCHAR *fmt;
        const char *want;
    };
    int n = wsprintfW(out, L"%s|%S|%d|%u|%05d|%-4d|%x|%08X|%c|%%|%ld", L"wide", "narrow", -42, 42u, 42, 7, 255,
                      0xBEEFu, L'Z', (LONG)-1);
    EXPECT_EQ("wide|narrow|-42|42|00042|7   |ff|0000BEEF|Z|%|-1", U8(out));
    EXPECT_EQ((int)U8(out).size(), n);

    char a[64];
    wsprintfA(a, "%s/%S/%hs/%ls", "A", L"B", "C", L"D");
    EXPECT_STREQ("A/B/C/D", a);

    std::u16string longText(2000, u'x');
    n = wsprintfW(out, L"%s", WP(longText));
    EXPECT_EQ(1023, n);
    EXPECT_EQ(1023, lstrlenW(out));
}

// Widths, precisions and null texts; text of the other width goes through the ANSI code page.
TEST(FormatTest, WidthsPrecisionsAndTextOfTheOtherWidth)
{
    WCHAR out[64];
    wsprintfW(out, L"[%6s][%-6s][%.2s][%6.2s][%s][%S]", L"abc", L"abc", L"abc", L"abc", (LPCWSTR)NULL, (LPCSTR)NULL);
    EXPECT_EQ("[   abc][abc   ][ab][    ab][(null)][(null)]", U8(out));
    wsprintfW(out, L"[%S][%4hs][%c][%C][%+d][%05d][%-5d][%#x]", kJapanese932, "\x93\xfa", L'x', 'y', 5, -42, -42, 255);
    EXPECT_EQ("[日本語のテキスト：～①ｶﾅ][   日][x][y][+5][-0042][-42  ][0xff]", U8(out));

    char a[64];
    std::u16string wide = W("日本");
    wsprintfA(a, "[%ls][%-5S][%3c][%.1s][%s]", WP(wide), WP(wide), 'q', "xyz", (LPCSTR)NULL);
    EXPECT_STREQ("[\x93\xfa\x96\x7b][\x93\xfa\x96\x7b ][  q][x][(null)]", a);
}

TEST(FormatTest, StringCchFunctionsTruncateAndTerminate)
{
    WCHAR buf[8];
    EXPECT_EQ(S_OK, StringCchCopyW(buf, ARRAYSIZE(buf), L"1234567"));
    EXPECT_EQ(STRSAFE_E_INSUFFICIENT_BUFFER, StringCchCopyW(buf, ARRAYSIZE(buf), L"123456789"));
    EXPECT_EQ("1234567", U8(buf));
    EXPECT_EQ(S_OK, StringCchCopyW(buf, ARRAYSIZE(buf), L"ab"));
    EXPECT_EQ(STRSAFE_E_INSUFFICIENT_BUFFER, StringCchCatW(buf, ARRAYSIZE(buf), L"cdefghij"));
    EXPECT_EQ("abcdefg", U8(buf));
    EXPECT_EQ(STRSAFE_E_INVALID_PARAMETER, StringCchCopyW(buf, 0, L"x"));
    EXPECT_EQ(STRSAFE_E_INSUFFICIENT_BUFFER, StringCchPrintfW(buf, ARRAYSIZE(buf), L"%d-%s", 12345, L"abc"));
    EXPECT_EQ("12345-a", U8(buf));
    EXPECT_EQ(S_OK, StringCchCopyNW(buf, ARRAYSIZE(buf), L"abcdef", 3));
    EXPECT_EQ("abc", U8(buf));

    char a[32];
    EXPECT_EQ(S_OK, StringCchPrintfA(a, sizeof a, "%.2f %I64d %lld", 3.14159, (LONGLONG)1 << 40, -5LL));
    EXPECT_STREQ("3.14 1099511627776 -5", a);
    size_t len = 99;
    EXPECT_EQ(S_OK, StringCchLengthW(L"abc", 4, &len));
    EXPECT_EQ(3u, len);
    EXPECT_EQ(STRSAFE_E_INVALID_PARAMETER, StringCchLengthW(L"abc", 3, &len));
}

TEST(StringTest, ComparisonCaseAndCopies)
{
    EXPECT_EQ(0, lstrcmpiW(L"PaperCassette1", L"papercassette1"));
    EXPECT_LT(lstrcmpW(L"a", L"B"), 0);   // word order, not code-unit order
    EXPECT_LT(lstrcmpW(L"abc", L"ABC"), 0);
    EXPECT_GT(lstrcmpiA("b", "A"), 0);
    EXPECT_EQ(0, lstrcmpiA("\x82\x60z", "\x82\x81Z"));   // full-width Ａ and ａ in code page 932
    EXPECT_LT(lstrcmpA("\x82\x81", "\x82\x60"), 0);
    EXPECT_LT(lstrcmpiA("PaperSize", "PaperSize2"), 0);
    EXPECT_EQ(CSTR_EQUAL, CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, L"Ａｂ", -1, L"ａＢ", -1));
    WCHAR buf[6];
    lstrcpynW(buf, L"truncate me", ARRAYSIZE(buf));
    EXPECT_EQ("trunc", U8(buf));
    WCHAR up[] = L"straße ä";
    CharUpperW(up);
    EXPECT_EQ("STRAßE Ä", U8(up));
    char sj[] = "\x83\x61z";   // a double-byte character whose trail byte is 'a'
    CharUpperA(sj);
    EXPECT_STREQ("\x83\x61Z", sj);
}

}  // namespace
