// The data-file compiler: texts in the files' encodings, the list link and index over the same
// records, clear refusals of sources it cannot compile, and command data that lacks what its
// description leaves to the printer.
#include <gtest/gtest.h>
#include <stdio.h>
#include <fstream>
#include "pdd_test_util.h"
#include "test_support.h"

namespace {

TEST(Zpdc, EncodesTextsAndLinksRecords)
{
    std::string path = CompileSource(R"(layout long
word0 7
struct pair size 24 : char[8] narrow, ansi text, wide display, next, u16 small, u8 tiny
section S
  @a record pair "ページ" "ゴシック" "ページ\u{1F600}" 513 255
  @b record pair A - - -2 0
  default @b
end
)");
    ASSERT_FALSE(path.empty());
    std::vector<BYTE> f = ReadBytes(path);
    ASSERT_GE(f.size(), 8u);
    EXPECT_EQ(GetU32(f, 0), 7u);
    const DWORD section = 8, a = GetU32(f, section + 32);
    const DWORD index = GetU32(f, section + 60), b = GetU32(f, index + 4);
    EXPECT_EQ(GetU32(f, section + 52), 2u);
    EXPECT_EQ(GetU32(f, index), a);
    EXPECT_EQ(GetU32(f, section + 56), b);
    EXPECT_EQ(GetU32(f, a + 16), b);   // next
    EXPECT_EQ(GetU32(f, b + 16), 0u);

    // Code page 932 inline and pooled, UTF-16LE with a surrogate pair.
    const BYTE page932[] = {0x83, 0x79, 0x81, 0x5B, 0x83, 0x57, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(f.begin() + a, f.begin() + a + 8), std::vector<BYTE>(page932, page932 + 8));
    const BYTE gothic932[] = {0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4E, 0};
    DWORD text = GetU32(f, a + 8);
    EXPECT_EQ(std::vector<BYTE>(f.begin() + text, f.begin() + text + 9), std::vector<BYTE>(gothic932, gothic932 + 9));
    const BYTE display[] = {0xDA, 0x30, 0xFC, 0x30, 0xB8, 0x30, 0x3D, 0xD8, 0x00, 0xDE, 0, 0};
    DWORD wide = GetU32(f, a + 12);
    EXPECT_EQ(std::vector<BYTE>(f.begin() + wide, f.begin() + wide + 12), std::vector<BYTE>(display, display + 12));
    EXPECT_EQ(f[a + 20] | f[a + 21] << 8, 513);
    EXPECT_EQ(f[a + 22], 255);
    EXPECT_EQ(f[b + 20] | f[b + 21] << 8, 0xFFFE);
    EXPECT_EQ(GetU32(f, b + 8), 0u);   // "-" is no text
    EXPECT_EQ(GetU32(f, b + 12), 0u);
}

TEST(Zpdc, RefusesWhatItCannotCompile)
{
    const char *sources[] = {
        "layout long\nsection S\n  record : u32 @nowhere\nend\n",
        "layout long\nsection S\n  record : char[4] \"ABCDE\"\nend\n",
        "layout long\nsection ThisSectionNameIsLongerThan31Chars\nend\n",
        "layout long\nsection S\n  record nosuchstruct 1\nend\n",
        "layout long\nsection S\n  kv Key Value\n",
        "layout long\nsection S\n  record : u8 256\nend\n",
        "layout long\nsection S\n  record : ansi \"\xE2\x82\xAC\xE2\x82\xAC\"\nend\n",   // no CP932 form
        "layout long\nsection S\n  record : u32 \"text\"\nend\n",
        "layout short\nsection S\n  range 1 2 3\nend\n",
        "layout long\nsection S\n  @x record : u32 1\n  @x record : u32 2\nend\n",
    };
    for (const char *src : sources)
        EXPECT_EQ(CompileSource(src), "") << src;
    EXPECT_EQ(CompileSource(std::string("layout long\nsection S\n  record : ansi \"") + std::string(291, 'a') +
                            "\"\nend\n"),
              "");
}

// Command data compiled with the description it serves: a feature the description enables and
// leaves to the printer needs the header's command and every option its rule chooses from; the
// build fails naming both, and writes no file. Disabled features and those the driver makes
// need nothing.
TEST(Zpdc, CommandDataMustCarryWhatTheDescriptionLeavesToThePrinter)
{
    const std::string on = R"(  @t1 block pjlopt TandemON "\"@PJL SET TANDEM=ON\\r\\n\"")";
    const std::string off = R"(  @t2 block pjlopt TandemOFF "\"@PJL SET TANDEM=OFF\\r\\n\"" 0)";
    const std::string tandem = "  record pjlcmd Tandem 2 @t1\n" + on + " @t2\n" + off + "\n";
    const std::string halfTandem = "  record pjlcmd Tandem 1 @t1\n" + on + " 0\n";
    const struct {
        const char *features;   // kv rows of section FeatureSetting (booklets made by the driver)
        std::string commands;   // records of section PJL_StartCommand
        const char *said;       // null: it compiles
    } cases[] = {
        {"kv Tandem Enable\n kv FCoverPrint Driver\n kv BCoverPrint Driver", tandem, nullptr},
        {"kv Tandem Enable\n kv FCoverPrint Driver\n kv BCoverPrint Driver", "",
         "description.zps offers \"Tandem\" = \"Enable\" to the printer, but section \"PJL_StartCommand\" has no "
         "command \"Tandem\""},
        {"kv Tandem Enable\n kv FCoverPrint Driver\n kv BCoverPrint Driver", halfTandem,
         "has no option \"TandemOFF\" in its command \"Tandem\""},
        {"kv Tandem Disable\n kv FCoverPrint Driver\n kv BCoverPrint Driver", "", nullptr},
        {"kv Tandem Disable\n kv FCoverPrint Printer\n kv BCoverPrint Driver", "",
         "offers \"FCoverPrint\" = \"Printer\" to the printer, but section \"PJL_StartCommand\" has no command "
         "\"FrontCover\""},
        {"kv Tandem Disable\n kv FCoverPrint Driver", "", "offers \"BCoverPrint\" (not set)"},
    };
    const std::string dir = MakeTempDir("zpdc-features");
    for (const auto &c : cases) {
        std::ofstream(dir + "/description.zps")
            << "layout long\nsection FeatureSetting\n kv BookletPrint Driver\n " << c.features << "\nend\n";
        std::ofstream(dir + "/commands.zps") << "layout short\ninclude \"records.zps\"\nsection PJL_StartCommand\n"
                                             << c.commands << "end\n";
        const std::string out = dir + "/commands.zpd";
        remove(out.c_str());
        std::string cmd = std::string("'") + TQZPDC + "' -I '" + DATA_SOURCE_DIR + "' --description '" + dir +
                          "/description.zps' -o '" + out + "' '" + dir + "/commands.zps' 2>&1";
        std::string said;
        FILE *p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p != nullptr);
        char buf[512];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            said.append(buf, n);
        int status = pclose(p);
        bool written = !ReadBytes(out).empty();
        if (!c.said) {
            EXPECT_EQ(0, status) << c.features << ": " << said;
            EXPECT_TRUE(written) << c.features;
        } else {
            EXPECT_NE(0, status) << c.features;
            EXPECT_NE(std::string::npos, said.find(c.said)) << c.features << ": " << said;
            EXPECT_EQ(0u, said.rfind("commands.zps: ", 0)) << said;
            EXPECT_FALSE(written) << c.features;
        }
    }
}

}  // namespace
