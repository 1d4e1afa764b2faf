// Tests of the code-page 932 glyph set of the Japanese families: its runs cover exactly the
// repertoire the renderer checks, and each glyph handle is the character's code-page code.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include "text/cp932_repertoire.h"
#include "test_support.h"
#include "xlfont_format.h"
#include "xlfont_test_util.h"

namespace {

using GlyphSet = DriverFontModule;

TEST_F(GlyphSet, CoversTheRepertoireWithCodePageCodes)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(XL_GLYPHSET_ID), XL_GLYPHSET_TYPE);
    ASSERT_NE(nullptr, info);
    const BYTE *res = (const BYTE *)LockResource(LoadResource(module, info));
    ASSERT_NE(nullptr, res);
    ASSERT_EQ(63928u, SizeofResource(module, info));
    XLGlyphSetHeader h;
    memcpy(&h, res, sizeof h);
    EXPECT_EQ(33992u, h.cjThis);
    EXPECT_EQ(0u, h.flAccel);
    EXPECT_EQ(7484u, h.cGlyphsSupported);
    ASSERT_EQ(4247u, h.cRuns);

    DWORD handleAt = h.cjThis, covered = 0, mismatches = 0;
    unsigned next = 0;   // every unit below this was accounted for
    for (DWORD r = 0; r < h.cRuns; r++) {
        XLGlyphRun run;
        memcpy(&run, res + sizeof h + r * sizeof run, sizeof run);
        ASSERT_GE(run.wcLow, next) << "run " << r << " out of order";
        for (unsigned u = next; u < run.wcLow; u++)
            if (IsCp932Char((WCHAR)u) && ++mismatches <= 10)
                ADD_FAILURE() << std::hex << "U+" << u << " is in the repertoire but in no run";
        for (unsigned k = 0; k < run.cGlyphs; k++) {
            unsigned u = run.wcLow + k;
            DWORD handle;
            memcpy(&handle, res + handleAt + 4 * (covered + k), 4);
            WCHAR w = (WCHAR)u;
            BYTE code[2] = {0, 0};
            BOOL usedDefault = FALSE;
            int n = WideCharToMultiByte(932, 0, &w, 1, (LPSTR)code, 2, NULL, &usedDefault);
            DWORD expected = n == 1 ? code[0] : (DWORD)code[0] << 8 | code[1];
            if ((!IsCp932Char(w) || usedDefault || handle != expected) && ++mismatches <= 10)
                ADD_FAILURE() << std::hex << "U+" << u << " handle " << handle << ", code " << expected;
        }
        covered += run.cGlyphs;
        next = run.wcLow + run.cGlyphs;
    }
    for (unsigned u = next; u <= 0xFFFF; u++)
        if (IsCp932Char((WCHAR)u) && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "U+" << u << " is in the repertoire but in no run";
    EXPECT_EQ(7484u, covered);
    EXPECT_EQ(0u, mismatches);
}

}  // namespace
