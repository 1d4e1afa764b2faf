// The option rules of the job header against small command tables whose every option writes its
// own name: which options an entry's rule chooses, in which order, and which it leaves out.
#include <memory>

#include "pjl/pjl_job_header.h"
#include "pjl_job_fixture.h"
#include "pjl/pjl_resolver.h"

namespace {

// An option is given as a bare name, or as "name=text" when the table is built with valuesAsText.
struct EntrySpec {
    const char *name;
    std::vector<const char *> options;
};

// A command table in test memory: each option's text is a template writing the option's name.
class CommandTable {
public:
    explicit CommandTable(const std::vector<EntrySpec> &specs, bool valuesAsText = false)
    {
        // One element more than needed, all value-initialised to zero: the empty szName of the
        // last one ends the table for readers that walk it. The option arrays below end the same
        // way.
        entries_.reset(new PjlCommandEntry[specs.size() + 1]());
        for (size_t i = 0; i < specs.size(); i++) {
            lstrcpynA(entries_[i].szName, specs[i].name, 32);
            options_.emplace_back(new PjlCommandOption[specs[i].options.size() + 1]());
            for (size_t o = 0; o < specs[i].options.size(); o++) {
                std::string option = specs[i].options[o];
                std::string name = option.substr(0, option.find('='));
                // With valuesAsText, "Img_Halftone=Img_Detail" gives the name Img_Halftone and the
                // text Img_Detail, cut at the first '='. Otherwise "StartJob" gets the quoted text
                // "StartJob\r\n", with \r\n as backslash escapes for the template code to turn
                // into a line end.
                std::string text = valuesAsText ? option.substr(option.find('=') + 1) : "\"" + name + "\\r\\n\"";
                // The limits count the terminating null, so a name keeps at most 31 characters and
                // a text 511.
                lstrcpynA(options_.back()[o].szName, name.c_str(), 32);
                lstrcpynA(options_.back()[o].szText, text.c_str(), 512);
            }
            // The entry borrows the array. It stays valid when options_ grows, because only the
            // owning pointers move, not the arrays on the heap.
            entries_[i].pOptions = options_.back().get();
        }
    }
    // Ownership stays here, so the pointer must not be used once this object is gone.
    PjlCommandEntry *get() { return entries_.get(); }

private:
    std::unique_ptr<PjlCommandEntry[]> entries_;
    std::vector<std::unique_ptr<PjlCommandOption[]>> options_;
};

}  // namespace

class PjlHeaderRulesTest : public PjlJobTest {
protected:
    // The header written with `table` as the start table.
    std::vector<std::string> Header(CommandTable &table, PjlCommandEntry *colorRows = nullptr)
    {
        // The fixture's table is put back after writing, so pdev_ does not keep a pointer into the
        // test's CommandTable. The colour rows are simply reset to null, which means each call has
        // to pass its own.
        PjlCommandEntry *saved = pdev_->commands.pStart;
        pdev_->commands.pStart = table.get();
        pdev_->pColorSettingCommands = colorRows;
        // Emptied for each call, so a test that writes several headers compares only the latest
        // one.
        out_.clear();
        WritePjlJobHeader(pdev_.get());
        pdev_->commands.pStart = saved;
        pdev_->pColorSettingCommands = nullptr;
        return Lines();
    }
    // Sets two bytes of the i-th input control, found by byte offset inside MiddleServerInput.
    // Other bytes of that record keep their values, and i must lie within the controls the
    // structure has room for.
    void SetControl(DWORD i, BYTE type, BYTE form)
    {
        BYTE *control = (BYTE *)&Oem().MiddleServerInput + INPUT_CONTROLS_AT + i * INPUT_CONTROL_SIZE;
        control[INPUT_CONTROL_TYPE_AT] = type;
        control[INPUT_CONTROL_FORM_AT] = form;
    }
};

using Names = std::vector<std::string>;

TEST_F(PjlHeaderRulesTest, FixedSequenceWithoutOneOption)
{
    CommandTable table({{"NonUI1", {"StartJob", "UserName", "VZCOE", "DriverJobId", "StringCodeSet", "DateStamp"}}});
    EXPECT_EQ((Names{"StartJob", "UserName", "VZCOE", "DriverJobId", "StringCodeSet", "DateStamp"}), Header(table));
}

TEST_F(PjlHeaderRulesTest, SecurePrintInBothEntries)
{
    // Method 3 selects SecurePrint in both entries, hence its two appearances below; only
    // OutputMethod adds the id and the password. NormalPrint is left out of both.
    Oem().nOutputMethod = 3;
    CommandTable table({{"JobRetention", {"NormalPrint", "SecurePrint"}},
                        {"OutputMethod", {"NormalPrint", "SecurePrint", "SecurePrintId", "SecPassword"}}});
    EXPECT_EQ((Names{"SecurePrint", "SecurePrint", "SecurePrintId", "SecPassword"}), Header(table));
}

TEST_F(PjlHeaderRulesTest, CollationSetsThePageCopies)
{
    Oem().bCollate = 1;
    Oem().nCopies = 5;
    CommandTable table({{"Collate", {"CollateON", "CollateOFF"}}});
    EXPECT_EQ((Names{"CollateON"}), Header(table));
    // Writing the header also changes the job: the 5 copies end up in wCopyOverride, so the order
    // of Header and this check matters.
    EXPECT_EQ(5, V(pdev_->job.wCopyOverride));
}

TEST_F(PjlHeaderRulesTest, EmbeddedEntriesWriteNothingHere)
{
    // Every entry has an option to offer, so an empty result means the entries were passed over,
    // not that they had nothing to write.
    CommandTable table({{"Embeded_2", {"A"}}, {"Embeded_11", {"A"}}, {"Embeded", {"A"}}, {"Unknown", {"A"}}});
    EXPECT_EQ(Names{}, Header(table));
}

TEST_F(PjlHeaderRulesTest, InterimServerWithInputControls)
{
    // The interim server is a device choice only of models with the interim setting.
    model_->InterimAuthenticSetting = 1;
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_NE(nullptr, file);
    FreeDevOptionDefs(defs_);
    // The old definitions are freed first, so the global and defs_ must both move to the new ones
    // before SetDevOptionValue looks the choice up. The model setting has to be in place before
    // the build.
    g_pDevOptionDefs = defs_ = BuildDevOptionDefs(file);
    PddClose(file);
    ASSERT_TRUE(SetDevOptionValue(&pdev_->dmBlock.priv.devOption, g_pDevOptionDefs, "DevUserAuthentication",
                                  "DevUserAuthentic_InterSV"));
    Oem().byUserType = 1;
    SHORT count = 3;
    // The count is a two-byte value at a byte offset; copying it avoids relying on the alignment
    // of that address.
    memcpy((BYTE *)&Oem().MiddleServerInput + INPUT_CONTROL_COUNT_AT, &count, 2);
    SetControl(0, 1, 0);
    SetControl(1, 5, 0);
    SetControl(2, 4, 3);
    CommandTable table({{"UserAuthentication",
                         {"RecipientUser", "RecipientUserName", "RecipientPassword", "Interim_SelectType_Flex",
                          "Interim_ControlCount", "Interim_ControlID", "Interim_ControlType", "Interim_String",
                          "Interim_Hour", "Interim_Minute", "Interim_ScreenID"}}});
    // Three controls are set, but only two ControlID and ControlType groups come out, one followed
    // by the string, the other by hour and minute. The count precedes the groups and the screen id
    // closes them; RecipientUserName and RecipientPassword are not written.
    EXPECT_EQ((Names{"RecipientUser", "Interim_SelectType_Flex", "Interim_ControlCount", "Interim_ControlID",
                     "Interim_ControlType", "Interim_String", "Interim_ControlID", "Interim_ControlType",
                     "Interim_Hour", "Interim_Minute", "Interim_ScreenID"}),
              Header(table));

    // The same device with the model's interim setting off: authentication is off.
    model_->InterimAuthenticSetting = 0;
    // RecipientUser is offered again to show that it is now left out, although the device option
    // still names the interim server.
    CommandTable off({{"UserAuthentication", {"UserAuthenticationOFF", "RecipientUser"}}});
    EXPECT_EQ((Names{"UserAuthenticationOFF"}), Header(off));
}

TEST_F(PjlHeaderRulesTest, FirstCommandVersionWithoutHeaderFooter)
{
    model_->VZPJLVer = 1;
    model_->HeaderFooterNumber_HF = 1;
    model_->HeaderFooterNumber_Num = 0;
    Oem().bHeadFooter = 0;
    CommandTable table({{"HeaderFooter", {"HeaderFooterON", "HeaderFooterOFF"}},
                        {"DPE_DateTime", {"DPE_DateTimeON", "DPE_DateTimeOFF"}},
                        {"HFE_TextColor", {"HFE_TextColorBlack"}},
                        {"DateStamp", {"DateStampNone", "DateStampAllPages"}},
                        {"VzDriver", {"VzDriver"}}});
    // Version 1 writes only the date stamp entry. Version 2, with the same table and settings,
    // drops it and writes the header/footer and date-time entries as OFF, plus VzDriver;
    // HFE_TextColor appears in neither.
    EXPECT_EQ((Names{"DateStampNone"}), Header(table));
    model_->VZPJLVer = 2;
    EXPECT_EQ((Names{"HeaderFooterOFF", "DPE_DateTimeOFF", "VzDriver"}), Header(table));
}

TEST_F(PjlHeaderRulesTest, ColourRowsAndCustomColour)
{
    // Here an entry is named after a colour setting, and its options pair an entry of the start
    // table with the option to choose there: Color_Auto picks Img_Detail for Img_Halftone.
    CommandTable rows({{"Color_Auto", {"Img_Halftone=Img_Detail", "Text_Edge=Text_EdgeON"}},
                       {"Color_Photo", {"Img_Halftone=Img_Smooth"}}},
                      true);
    CommandTable table({{"ColorSetting", {"Color_Auto", "Color_Web", "Color_Photo", "Color_Custom"}},
                        {"Img_Halftone", {"Img_Detail", "Img_Smooth", "Img_UltraDetail"}},
                        {"Text_Edge", {"Text_EdgeON", "Text_EdgeOFF"}}});
    // Color_Web has no row of its own, and the values that come out are those of the Color_Auto
    // row.
    Oem().nColorMatch = 5;
    EXPECT_EQ((Names{"Color_Web", "Img_Detail", "Text_EdgeON"}), Header(table, rows.get()));
    // The Color_Photo row names no Text_Edge, so that entry writes nothing rather than borrowing
    // from Color_Auto.
    Oem().nColorMatch = 2;
    EXPECT_EQ((Names{"Color_Photo", "Img_Smooth"}), Header(table, rows.get()));
    // For the custom colour the options come from the job's own settings, not from the rows:
    // screen 0 gives Img_UltraDetail and text edge 0 gives Text_EdgeOFF.
    Oem().nColorMatch = 8;
    Oem().ColorImage.nScreen = 0;
    Oem().byTextEdge = 0;
    EXPECT_EQ((Names{"Color_Custom", "Img_UltraDetail", "Text_EdgeOFF"}), Header(table, rows.get()));
    // Without colour rows the edges follow toner saving; the other entries are left out.
    Oem().nColorMatch = 0;
    Oem().bTonerSave = 1;
    EXPECT_EQ((Names{"Color_Auto", "Text_EdgeON"}), Header(table));
}

TEST_F(PjlHeaderRulesTest, FinishingChoices)
{
    CommandTable table({{"Finish", {"FinishLeft1Point", "FinishAny2Point", "CenterStaple", "FinishNone"}},
                        {"HolePunch", {"TwoHoles", "ThreeHoles", "FourHoles", "HolePunchOFF"}},
                        {"Folding", {"HalfFoldIn", "GateFoldOut", "FoldCntrFoldIn", "FoldingOFF"}},
                        {"Nup", {"2up", "4up", "6up", "9up", "16up"}}});
    // With nothing switched on, three entries write their off option, while Nup writes nothing at
    // all.
    EXPECT_EQ((Names{"FinishNone", "HolePunchOFF", "FoldingOFF"}), Header(table));
    Oem().bStaple = 1;
    Oem().nStapleMode = 6;
    Oem().bPunch = 1;
    Oem().nPunchNum = 11;
    Oem().bFolding = 1;
    Oem().nFoldingMode = 12;
    Oem().bNup = 1;
    // The value is a code, not a page count: 5 selects 16up.
    Oem().nNup = 5;
    EXPECT_EQ((Names{"FinishAny2Point", "FourHoles", "GateFoldOut", "16up"}), Header(table));
    // Settings not touched here carry over from the step above. Centre stapling with folding
    // selects both CenterStaple and FoldCntrFoldIn even with bFolding 0. Punching stays on, but 13
    // matches none of the hole options and falls to HolePunchOFF; Nup 8 writes nothing.
    Oem().bStaple = 0;
    Oem().bCenterStapleFold = 1;
    Oem().bFolding = 0;
    Oem().nPunchNum = 13;
    Oem().nNup = 8;
    EXPECT_EQ((Names{"CenterStaple", "HolePunchOFF", "FoldCntrFoldIn"}), Header(table));
}

TEST_F(PjlHeaderRulesTest, EveryTrailerEntryEndsTheJob)
{
    // Other has an EndJob option too, so its missing X shows that the entry's name decides. Both
    // entries named Trailer are written, in table order, not just the first match.
    CommandTable ends({{"Trailer", {"EndJob=\"ONE\\r\\n\""}}, {"Other", {"EndJob=\"X\\r\\n\""}},
                       {"Trailer", {"EndJob=\"TWO\\r\\n\""}}},
                      true);
    PjlCommandEntry *saved = pdev_->commands.pEnd;
    pdev_->commands.pEnd = ends.get();
    WritePjlJobTrailer(pdev_.get());
    pdev_->commands.pEnd = saved;
    EXPECT_EQ((Names{"ONE", "TWO"}), Lines());
}
