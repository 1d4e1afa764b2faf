// The preset band's rules without windows: when Save may be offered, the preset state the
// settings carry after a save or a change, the comments of the combo's items and the apply owner.
#include <gtest/gtest.h>
#include <string.h>
#include "es_band_rules.h"
#include "test_support.h"

namespace {

EsPreset *Preset(const char *name, INT32 scope, INT32 kind = 0)
{
    EsPresetHeader h = {};
    h.dwMagic = ES_PRESET_MAGIC;
    h.dwVersion = ES_PRESET_VERSION;
    std::u16string n = W(name);
    lstrcpynW(h.szName, WP(n), 32);
    EsPreset *p = EsAllocPreset(&h, NULL, 0);
    p->nKind = kind;
    p->nScope = scope;
    return p;
}

struct List {
    EsPresetList *list = EsNewPresetList();
    List(int shared, int personal)
    {
        EsAddPreset(list, Preset("Default", ES_SCOPE_SHARED, ES_KIND_DEFAULT), ES_SCOPE_SHARED);
        for (int i = 1; i < shared; i++)
            EsAddPreset(list, Preset(("s" + std::to_string(i)).c_str(), 0), ES_SCOPE_SHARED);
        for (int i = 0; i < personal; i++)
            EsAddPreset(list, Preset(("p" + std::to_string(i)).c_str(), 1), ES_SCOPE_PERSONAL);
    }
    ~List()
    {
        ComboItemTipFreeNodes(&list->tip);
        EsFreePresetList(list);
        LocalFree(list);
    }
};

}  // namespace

TEST(EsBand, SaveFollowsTheLimitsOfTheUser)
{
    struct Case {
        int shared, personal;
        BOOL followsNone, admin, locked, allowed;
    } cases[] = {
        {30, 19, TRUE, TRUE, FALSE, TRUE},    // an administrator below 50 in all
        {30, 20, TRUE, TRUE, FALSE, FALSE},   // 50 presets
        {1, 19, TRUE, FALSE, FALSE, TRUE},    // a user below 20 personal
        {1, 20, TRUE, FALSE, FALSE, FALSE},
        {40, 0, TRUE, FALSE, FALSE, TRUE},    // shared presets do not count for a user
        {1, 0, FALSE, TRUE, FALSE, FALSE},    // the settings follow a preset
        {1, 0, TRUE, TRUE, TRUE, FALSE},      // a remote printer's document sheet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shared << "/" << c.personal << " admin " << c.admin);
        List l(c.shared, c.personal);
        EXPECT_EQ(c.allowed, EsSaveAllowed(l.list, c.followsNone, c.admin, c.locked));
    }
    EXPECT_FALSE(EsSaveAllowed(NULL, TRUE, TRUE, FALSE));
}

// The state a save leaves, and a change after it; PSM_CHANGED only when something changed.
TEST(EsBand, PresetStateFollowsTheCurrentPreset)
{
    List l(2, 1);
    OEMDEV oem = {};
    oem.byPresetState = ES_STATE_MODIFIED;
    l.list->current = l.list->last;   // the personal one
    EXPECT_TRUE(EsSyncPresetState(l.list, &oem));
    EXPECT_EQ(ES_STATE_PERSONAL, oem.byPresetState);
    EXPECT_EQ("p0", U8(oem.szPresetName));
    EXPECT_FALSE(EsSyncPresetState(l.list, &oem));
    l.list->current = l.list->first;   // Default: state 0 with its name
    EXPECT_TRUE(EsSyncPresetState(l.list, &oem));
    EXPECT_EQ(ES_STATE_DEFAULT, oem.byPresetState);
    EXPECT_EQ("Default", U8(oem.szPresetName));

    // A name filling the whole field, unterminated, is compared and then replaced whole.
    for (WCHAR &c : oem.szPresetName)
        c = L'x';
    l.list->current = l.list->first->next;
    EXPECT_TRUE(EsSyncPresetState(l.list, &oem));
    EXPECT_EQ(ES_STATE_SHARED, oem.byPresetState);
    EXPECT_EQ("s1", U8(oem.szPresetName));
    EXPECT_EQ(0, oem.szPresetName[31]);

    EsMarkPresetModified(l.list, &oem);
    EXPECT_EQ(ES_STATE_MODIFIED, oem.byPresetState);
    EXPECT_EQ(nullptr, l.list->current);
    static const WCHAR zero[32] = {};
    EXPECT_EQ(0, memcmp(zero, oem.szPresetName, sizeof zero));
    EXPECT_FALSE(EsSyncPresetState(l.list, &oem));

    EXPECT_EQ(l.list->first->next, EsPresetAt(l.list, 1));
    EXPECT_EQ(nullptr, EsPresetAt(l.list, 3));   // "Untitled" behind the last preset
    EXPECT_EQ(nullptr, EsPresetAt(l.list, -1));
}

TEST(EsBand, CommentTipsKeepTheirOwnCopies)
{
    ComboItemTipState state = {};
    state.nItem = -1;
    std::u16string longer(300, u'c');
    WCHAR comment[16];
    lstrcpynW(comment, L"first", 16);
    ASSERT_TRUE(ComboItemTipAdd(&state, 0, comment));
    ASSERT_TRUE(ComboItemTipAdd(&state, 1, WP(longer)));
    ASSERT_TRUE(ComboItemTipAdd(&state, 2, NULL));
    lstrcpynW(comment, L"changed", 16);
    EXPECT_EQ("first", U8(ComboItemTipText(&state, 0)));
    EXPECT_EQ(255, lstrlenW(ComboItemTipText(&state, 1)));
    EXPECT_EQ("", U8(ComboItemTipText(&state, 2)));
    EXPECT_EQ(nullptr, ComboItemTipText(&state, 3));
    ComboItemTipFreeNodes(&state);
    EXPECT_EQ(nullptr, state.pTips);
}
