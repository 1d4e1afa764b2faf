// The Watermark Setting dialog's rules without windows: what may be used for each kind of entry
// and user, the sheet's lists rebuilt from the dialog's items, and the sheet's installed-font list.
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "page_context.h"
#include "test_support.h"
#include "ui_core_state.h"
#include "watermark_edit.h"
#include "watermark_store.h"

namespace {

// A stored record's title: the records of a list lie at odd addresses.
std::string Title(const WMInfo &wm)
{
    WCHAR title[ARRAYSIZE(wm.szWmkTitle)];
    memcpy(title, wm.szWmkTitle, sizeof title);
    return U8(title);
}

TEST(WatermarkEdit, ControlStates)
{
    static const struct {
        DWORD cPublic, cUser;
        BOOL editPublic, builtin, admin;
        DWORD pos;
        BOOL edit, sharing, add, del, up, down, flags;
    } kRows[] = {
        // pub user  S     B      admin  pos   edit   share  add    del    up     down   flags
        {0, 0, FALSE, FALSE, TRUE, 0, FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},     // empty list
        {0, 20, FALSE, FALSE, FALSE, 0, TRUE, FALSE, FALSE, TRUE, FALSE, TRUE, TRUE},      // user at 20
        {6, 0, TRUE, TRUE, FALSE, 0, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE, TRUE},        // user, built-in
        {6, 1, FALSE, FALSE, FALSE, 6, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE},        // user's own
        {6, 1, TRUE, TRUE, TRUE, 2, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE},           // admin, built-in
        {7, 1, TRUE, FALSE, TRUE, 6, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},            // admin, made one
        {7, 20, TRUE, FALSE, TRUE, 0, TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, TRUE},         // no room per user
        {30, 1, FALSE, FALSE, TRUE, 30, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE},       // no room shared
        {30, 20, FALSE, FALSE, TRUE, 49, TRUE, FALSE, FALSE, TRUE, TRUE, FALSE, TRUE},     // both full
    };
    for (size_t i = 0; i < ARRAYSIZE(kRows); i++) {
        const auto &r = kRows[i];
        SCOPED_TRACE(i);
        WmControlState st = WmComputeControlState(r.cPublic, r.cUser, r.editPublic, r.builtin, r.admin, r.pos);
        EXPECT_EQ(st.bEdit, r.edit);
        EXPECT_EQ(st.bSharing, r.sharing);
        EXPECT_EQ(st.bAdd, r.add);
        EXPECT_EQ(st.bDelete, r.del);
        EXPECT_EQ(st.bUp, r.up);
        EXPECT_EQ(st.bDown, r.down);
        EXPECT_EQ(st.bFlags, r.flags);
    }
    EXPECT_TRUE(WmAddIsPublic(29, TRUE));
    EXPECT_FALSE(WmAddIsPublic(30, TRUE));
    EXPECT_FALSE(WmAddIsPublic(0, FALSE));
}

struct Items {
    std::vector<WmListItem> store;
    std::vector<const WmListItem *> pointers;
    void Add(BOOL isPublic, const char *key, LPCWSTR title)
    {
        WmListItem item = {};
        item.bPublic = isPublic;
        memcpy(&item.wm, &WmBlankRecord, sizeof item.wm);
        lstrcpynA(item.wm.szKey, key, sizeof item.wm.szKey);
        lstrcpynW(item.wm.szWmkTitle, title, ARRAYSIZE(item.wm.szWmkTitle));
        store.push_back(item);
    }
    const WmListItem *const *Pointers()
    {
        pointers.clear();
        for (const WmListItem &item : store)
            pointers.push_back(&item);
        return pointers.data();
    }
};

// OK's lists follow the display order: each scope's records in the order shown, one order entry per item.
TEST(WatermarkEdit, ListsRebuiltInDisplayOrder)
{
    SheetWorkArea ws = {};
    ws.pPublicWm = (WMInfo *)LocalAlloc(LPTR, sizeof(WMInfo));   // the old lists are freed
    ws.cPublicWm = 1;
    Items items;
    items.Add(FALSE, "", L"Mine");
    items.Add(TRUE, "WM_003", L"COPY");
    items.Add(TRUE, "", L"Shared");
    const WmListItem *const *p = items.Pointers();
    std::vector<const WmListItem *> withGap(p, p + 3);
    withGap.insert(withGap.begin() + 1, nullptr);   // an item without data is passed over
    ASSERT_TRUE(WmRebuildSheetLists(&ws, withGap.data(), (DWORD)withGap.size()));
    ASSERT_EQ((DWORD)ws.cPublicWm, 2u);
    ASSERT_EQ((DWORD)ws.cUserWm, 1u);
    ASSERT_EQ((DWORD)ws.cWmOrder, 3u);
    EXPECT_EQ(std::string(ws.pPublicWm[0].szKey), "WM_003");
    EXPECT_EQ(Title(ws.pPublicWm[1]), "Shared");
    EXPECT_EQ(Title(ws.pUserWm[0]), "Mine");
    EXPECT_EQ(U8(ws.pWmOrder[0].szName), "Mine");
    EXPECT_EQ(ws.pWmOrder[0].bPublic, 0);
    EXPECT_EQ(std::string(ws.pWmOrder[1].szKey), "WM_003");
    EXPECT_EQ(ws.pWmOrder[1].bPublic, 1);
    EXPECT_EQ(U8(ws.pWmOrder[2].szName), "Shared");
    // An emptied list stores empty lists, not the old ones.
    ASSERT_TRUE(WmRebuildSheetLists(&ws, NULL, 0));
    EXPECT_EQ((DWORD)(ws.cPublicWm + ws.cUserWm + ws.cWmOrder), 0u);
    EXPECT_TRUE(ws.pWmOrder != nullptr);
    LocalFree(ws.pPublicWm);
    LocalFree(ws.pUserWm);
    LocalFree(ws.pWmOrder);
}

TEST(WatermarkEdit, RebuildNeverPassesTheLimits)
{
    SheetWorkArea ws = {};
    Items items;
    for (int i = 0; i < 35; i++)
        items.Add(TRUE, "", L"p");
    for (int i = 0; i < 25; i++)
        items.Add(FALSE, "", L"u");
    ASSERT_TRUE(WmRebuildSheetLists(&ws, items.Pointers(), (DWORD)items.store.size()));
    EXPECT_EQ((DWORD)ws.cPublicWm, (DWORD)WM_PUBLIC_MAX);
    EXPECT_EQ((DWORD)ws.cUserWm, (DWORD)WM_USER_MAX);
    EXPECT_EQ((DWORD)ws.cWmOrder, (DWORD)(ws.cPublicWm + ws.cUserWm));
    LocalFree(ws.pPublicWm);
    LocalFree(ws.pUserWm);
    LocalFree(ws.pWmOrder);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WmRebuildSheetLists(NULL, NULL, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// A sheet whose work area holds a font list, as the callback finds it through the page context.
struct FontSheet {
    UiCoreState *state;
    PageContext context = {};
    FontSheet()
    {
        state = (UiCoreState *)calloc(1, sizeof(UiCoreState));
        state->pSelf = state->pSelfEnd = state;
        state->cbSize = sizeof(UiCoreState);
        context.pHost = state;
        state->WorkArea.pFontNameList = CreateFontNameList();
    }
    ~FontSheet()
    {
        FreeFontNameList(state->WorkArea.pFontNameList);
        free(state);
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const FontNameNode *n = state->WorkArea.pFontNameList->pHead; n; n = n->pNext)
            names.push_back(U8(n->szFullName));
        return names;
    }
};

TEST(WatermarkFonts, CollectedTrueTypeFaces)
{
    FontSheet sheet;
    static const struct {
        LPCWSTR face, full;
        DWORD type;
    } kFonts[] = {
        {L"Arial", L"Arial", TRUETYPE_FONTTYPE},
        {L"@MS Gothic", L"@MS Gothic", TRUETYPE_FONTTYPE},             // vertical face
        {L"&Symbols", L"&Symbols", TRUETYPE_FONTTYPE},
        {L"$Hidden", L"$Hidden", TRUETYPE_FONTTYPE},
        {L"Courier", L"Courier", RASTER_FONTTYPE},                     // not TrueType
        {L"Printer Face", L"Printer Face", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE},
        {L"Arial", L"Arial", TRUETYPE_FONTTYPE},                       // listed once
        {L"Century", L"Century Regular", TRUETYPE_FONTTYPE},           // its full name
    };
    for (const auto &f : kFonts) {
        ENUMLOGFONTEXW elf = {};
        lstrcpynW(elf.elfLogFont.lfFaceName, f.face, LF_FACESIZE);
        lstrcpynW(elf.elfFullName, f.full, LF_FULLFACESIZE);
        TEXTMETRICW tm = {};
        EXPECT_EQ(CollectTrueTypeFaceProc(&elf.elfLogFont, &tm, f.type, (LPARAM)&sheet.context), 1);
    }
    EXPECT_EQ(sheet.Names(), (std::vector<std::string>{"Arial", "Century Regular"}));
    EXPECT_EQ(U8(sheet.state->WorkArea.pFontNameList->pHead->pNext->lf.lfFaceName), "Century");
    // Without a sheet or a list nothing is added, and enumeration goes on.
    ENUMLOGFONTEXW elf = {};
    lstrcpynW(elf.elfLogFont.lfFaceName, L"Verdana", LF_FACESIZE);
    EXPECT_EQ(CollectTrueTypeFaceProc(&elf.elfLogFont, NULL, TRUETYPE_FONTTYPE, 0), 1);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(AddFontName(NULL, L"x", &elf.elfLogFont));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
