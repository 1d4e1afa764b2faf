// Tests of the dialog-template library TQDRLAVS as the user interface reaches it: loaded by name
// from the driver directory, each template found with FindResourceW and read as the classic
// DLGTEMPLATE the dialog functions create windows from.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>

#include "control_kinds.h"
#include "resource_ids.h"
#include "resource_list.h"
#include "test_support.h"

namespace {

// Window and dialog styles of the template header.
enum : DWORD { kWsChild = 0x40000000, kWsCaption = 0x00C00000, kDsSetFont = 0x40, kDsControl = 0x400 };

struct Item {
    WORD id;
    DWORD style;
    std::string cls;   // "Button", "Edit", "Static", "ListBox", "ComboBox" or the class name
    std::string text;
    short x = 0, y = 0, cx = 0, cy = 0;   // dialog units
};

struct Template {
    DWORD style = 0;
    WORD language = 0;
    WORD pointSize = 0;
    std::string caption, face;
    short cx = 0, cy = 0;
    std::vector<Item> items;
};

// A classic DLGTEMPLATE with its items; false when the bytes are not one.
bool ParseTemplate(const BYTE *p, DWORD size, Template &t)
{
    const BYTE *end = p + size, *q = p;
    auto word = [&](WORD &v) {
        if (end - q < 2)
            return false;
        memcpy(&v, q, 2);
        q += 2;
        return true;
    };
    auto dword = [&](DWORD &v) {
        if (end - q < 4)
            return false;
        memcpy(&v, q, 4);
        q += 4;
        return true;
    };
    auto text = [&](std::string &s) {   // a NUL-terminated UTF-16 string
        const BYTE *start = q;
        WORD c;
        do {
            if (!word(c))
                return false;
        } while (c);
        int chars = (int)((q - start) / 2) - 1;
        s = chars > 0 ? U8((LPCWSTR)start, chars) : std::string();
        return true;
    };
    auto ordOrText = [&](std::string &s, WORD &ord) {
        WORD first;
        if (!word(first))
            return false;
        ord = 0;
        if (first == 0xFFFF)
            return word(ord);
        q -= 2;
        return text(s);
    };
    auto align4 = [&]() { q = p + ((q - p + 3) & ~3); };

    DWORD exStyle;
    WORD count, coords[4], ord;
    std::string menu, cls;
    if (!dword(t.style) || !dword(exStyle) || !word(count))
        return false;
    if ((t.style & 0xFFFF0000u) == 0xFFFF0000u)   // the signature of an extended template
        return false;
    for (WORD &c : coords)
        if (!word(c))
            return false;
    t.cx = (short)coords[2];
    t.cy = (short)coords[3];
    if (!ordOrText(menu, ord) || !ordOrText(cls, ord) || !text(t.caption))
        return false;
    if (t.style & kDsSetFont)
        if (!word(t.pointSize) || !text(t.face))
            return false;
    for (WORD i = 0; i < count; i++) {
        align4();
        Item it;
        DWORD itemEx;
        WORD extra;
        if (!dword(it.style) || !dword(itemEx))
            return false;
        for (WORD &c : coords)
            if (!word(c))
                return false;
        it.x = (short)coords[0];
        it.y = (short)coords[1];
        it.cx = (short)coords[2];
        it.cy = (short)coords[3];
        if (!word(it.id) || !ordOrText(it.cls, ord))
            return false;
        if (ord) {
            static const std::map<WORD, std::string> names = {
                {0x80, "Button"}, {0x81, "Edit"}, {0x82, "Static"}, {0x83, "ListBox"}, {0x84, "ScrollBar"}, {0x85, "ComboBox"}};
            auto f = names.find(ord);
            it.cls = f == names.end() ? "#" + std::to_string(ord) : f->second;
        }
        WORD textOrd;
        if (!ordOrText(it.text, textOrd) || !word(extra) || end - q < extra)
            return false;
        q += extra;
        t.items.push_back(it);
    }
    return true;
}

std::string KindOf(const Item &it) { return controlkinds::KindOf(it.cls, it.style); }

class DialogLibrary : public ::testing::Test {
protected:
    static HMODULE module;
    static void SetUpTestSuite() { module = LoadLibraryW(WP(DriverFileW("TQDRLAVS.DLL"))); }
    static void TearDownTestSuite()
    {
        if (module)
            FreeLibrary(module);
        module = NULL;
    }
    void SetUp() override { ASSERT_NE(nullptr, module) << "TQDRLAVS.DLL not loaded: " << GetLastError(); }

    // The template through FindResourceW, LoadResource and LockResource.
    bool Load(int id, Template &t)
    {
        HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        if (!info)
            return false;
        const BYTE *p = (const BYTE *)LockResource(LoadResource(module, info));
        return p && ParseTemplate(p, SizeofResource(module, info), t);
    }
};
HMODULE DialogLibrary::module;

TEST_F(DialogLibrary, HoldsEveryTemplateInJapaneseWithItsFont)
{
    std::vector<int> ids = ExpandIds(kTemplateIds);
    ASSERT_EQ(114u, ids.size());
    std::set<int> want(ids.begin(), ids.end()), have;
    for (const auto &r : ListResources(module)) {
        if (r.first.first != 5)
            continue;
        have.insert(r.first.second);
        EXPECT_EQ(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), r.second.language) << "template " << r.first.second;
    }
    EXPECT_EQ(want, have);
    for (int id : ids) {
        Template t;
        ASSERT_TRUE(Load(id, t)) << "template " << id << " is missing or no classic DLGTEMPLATE";
        EXPECT_TRUE(t.style & kDsSetFont) << "template " << id;
        EXPECT_EQ(9, t.pointSize) << "template " << id;
        EXPECT_EQ(id == 188 ? "ＭＳ Ｐゴシック" : "MS Shell Dlg", t.face) << "template " << id;
        EXPECT_FALSE(t.items.empty()) << "template " << id;
        std::set<WORD> seen;
        for (const Item &it : t.items)
            EXPECT_TRUE(seen.insert(it.id).second) << "template " << id << " holds control " << it.id << " twice";
        // Pages are child windows with a caption (their tab's title); dialogs pop up.
        bool page = t.style & kWsChild;
        if (page && !(t.style & kDsControl)) {
            EXPECT_TRUE(t.style & kWsCaption) << "page " << id;
        }
    }
}

// The controls the user-interface code drives, with the class it drives them as.
TEST_F(DialogLibrary, TemplatesCarryTheControlsTheirProceduresDrive)
{
    struct Want {
        int templateId;
        const char *controls;   // "id kind" pairs separated by commas; "!id" for a control that must be absent
    };
    const Want wants[] = {
        {100, "1235 ostatic, 1123 ostatic, 1063 group, 1020 radio, 1023 radio, 1001 static, 1000 ocombo, "
              "1036 static, 1040 ocombo, 1227 radio, 1228 radio, 1033 edit, 1206 updown, 1006 ocombo, "
              "1003 ocombo, 1898 button, 1138 ocombo, 1285 button, 2170 button, 1011 edit, 1012 updown, "
              "1014 check, 1018 check, 1193 check, 1287 button, 1015 ostatic, 1016 romedit, 1032 button, "
              "1130 button, 1201 button, !1194, !1196"},
        {104, "2191 ostatic, 2192 ostatic, 2193 ostatic, 2194 ostatic, 2340 ostatic, 1219 ostatic"},
        {116, "1407 ostatic, 1235 obutton, 1025 ocombo, 1580 check, 1405 ocombo, 1837 check, 1578 ocombo, 1069 separator, "
              "1032 button, 1 defbutton, 2 button, 9 button"},
        {156, "1078 listbox, 1081 ocombo, 1844 olistview, 1847 button, 1062 button, 1858 button, 2187 check, "
              "2188 edit, 1841 ocombo, 1842 button, 1104 ostatic"},
        {157, "2266 check, 1106 check, 1238 check, 1864 check, 1863 check, 2189 check, 2190 check, 1232 button"},
        {167, "1900 static, 1901 edit, 1902 check, 1903 ocombo, 1904 check, 1905 static, 1906 medit, 1 defbutton, 2 button, 9 button"},
        {186, "1225 static, 1170 static, 2227 romedit, 2265 button"},
        {106, "1225 static, 1170 static, 2227 romedit, !2265"},
        {2171, "2172 group, 1871 radio, 1872 radio, 1874 edit, 2028 edit, 2174 button, 2175 group, 2177 button"},
        {188, "1 defbutton, 2 button, !999"},   // a placeholder of two controls
        {169, "1119 static, 1900 static, 1901 edit, 1905 static, 1906 medit"},
        // The other page shows no version information of its own: its button opens the dialog.
        {187, "2263 check, 2261 check, 1218 check, 1880 edit, 2527 check, 1865 button, !1224, !1225, !2227, !2265"},
        // Colour settings of the model classes without profile management or download tool.
        {123, "2509 check, 2510 check, 2511 check, 1526 check, !1528, !1393"},
        {125, "!1528, !1393"}, {2506, "!1528, !1393"}, {2508, "!1528, !1393"}, {2530, "!1528, !1393"},
        {122, "1528 button, 1393 button"},
        // The copy-protect dialog hosts its panes in its tab control; the panes carry the fields.
        {2124, "2125 tab, 1032 button, 1 defbutton, 2 button, 9 button, !2129, !2155"},
        {2126, "2127 group, 2128 check, 2129 combo, 2130 check, 2132 roedit, 2133 button, 2134 check, 2135 check, "
               "2230 ostatic, 2137 roedit, 2138 button, 2139 check, 2140 group, 2142 combo, 2144 ocombo"},
        {2145, "2146 obutton, 2147 radio, 2148 radio, 2149 group, 2151 ocombo, 2153 ocombo, 2155 combo, 2157 ocombo, "
               "2158 button, 2159 group, 2161 ocombo, 2105 ocombo, 2164 button"},
        {192, "2151 ocombo, 2153 ocombo, 2157 ocombo, 2158 button, !2155, !2161"},
        {198, "2367 static, 2129 combo, 2154 static, 2155 combo, 1032 button"},
        {2090, "2092 ocombo, 2094 trackbar, 2095 edit, 2096 updown, 2100 trackbar, 2101 edit, 2102 updown, !2105"},
        {2103, "2105 ocombo, 2108 trackbar, 2109 edit, 2110 updown, !2092"},
        {183, "2109 edit, 2110 updown, 2167 radio, 2168 radio, 2169 roedit, !999"},
        // Twelve rows of label, status, level bar and percentage; Close and no OK.
        {152, "1784 static, 1785 static, 1786 progress, 1787 static, 1828 static, 1830 progress, 1782 button, "
              "1783 button, 2 defbutton, !1"},
        {137, "1235 obutton, 1092 ocombo, 1539 olistview, 1609 listbox, 1610 ocombo, 2532 obutton, !453"},
        {146, "1740 radio, 1741 radio, 1739 listbox, 1877 tab, 1878 static, 1890 group, !1295"},
        {148, "1778 obutton, 1755 trackbar, 1756 edit, 1757 updown, 1483 trackbar, 1487 edit"},
        {182, "1258 edit, 1259 updown, 1607 check, 1032 button, !1212"},
    };
    for (const Want &w : wants) {
        Template t;
        ASSERT_TRUE(Load(w.templateId, t)) << "template " << w.templateId;
        std::map<int, std::string> kinds;
        for (const Item &it : t.items)
            kinds[it.id] = KindOf(it);
        std::stringstream list(w.controls);
        std::string entry;
        while (std::getline(list, entry, ',')) {
            std::stringstream e(entry);
            std::string id, kind;
            e >> id >> kind;
            if (id[0] == '!') {
                EXPECT_EQ(0u, kinds.count(std::stoi(id.substr(1)))) << "template " << w.templateId << " holds " << id;
                continue;
            }
            auto f = kinds.find(std::stoi(id));
            ASSERT_NE(kinds.end(), f) << "template " << w.templateId << " lacks control " << id;
            EXPECT_EQ(kind, f->second) << "template " << w.templateId << " control " << id;
        }
    }
}

// The library holds exactly the control table it is built from: every control of every template,
// with its class.
TEST_F(DialogLibrary, TemplatesMatchTheirControlTable)
{
    std::map<int, std::map<int, std::string>> table = controlkinds::ReadControlTable(TEST_TEMPLATE_TABLE);
    ASSERT_EQ(114u, table.size());
    int controls = 0;
    for (const auto &tpl : table) {
        Template t;
        ASSERT_TRUE(Load(tpl.first, t)) << "template " << tpl.first;
        std::map<int, std::string> kinds;
        for (const Item &it : t.items)
            kinds[it.id] = KindOf(it);
        EXPECT_EQ(tpl.second, kinds) << "template " << tpl.first;
        controls += (int)kinds.size();
    }
    EXPECT_GT(controls, 2000);
}

// What a user sees of the layout: every control lies inside its dialog, no two controls overlap
// (a group frame or tab control holds its controls, an up-down button sits in its edit field, a
// control the table lays over another's place shares it), and the controls indented under a group
// or tab in the table lie inside it.
TEST_F(DialogLibrary, ControlsLieInsideTheirDialogAndDoNotOverlap)
{
    std::map<int, std::map<int, std::string>> table = controlkinds::ReadControlTable(TEST_TEMPLATE_TABLE);
    std::map<int, std::map<int, int>> groupOf = controlkinds::ReadGroupMembers(TEST_TEMPLATE_TABLE);
    std::map<int, std::map<int, int>> sharedPlaces = controlkinds::ReadSharedPlaces(TEST_TEMPLATE_TABLE);
    ASSERT_EQ(114u, table.size());
    for (const auto &tpl : table) {
        Template t;
        ASSERT_TRUE(Load(tpl.first, t)) << "template " << tpl.first;
        struct Box {
            const Item *item;
            int l, tp, r, b;
        };
        std::vector<Box> boxes;
        std::map<int, Box> byId;
        for (const Item &it : t.items) {
            std::string kind = KindOf(it);
            // A drop-down list's height in the template is that of its open list.
            int h = (kind == "combo" || kind == "ocombo") ? 14 : it.cy;
            Box box = {&it, it.x, it.y, it.x + it.cx, it.y + h};
            EXPECT_TRUE(box.l >= 0 && box.tp >= 0 && box.r <= t.cx && box.b <= t.cy && it.cx > 0 && it.cy > 0)
                << "template " << tpl.first << " control " << it.id << " lies outside its " << t.cx << "x" << t.cy << " dialog";
            boxes.push_back(box);
            byId[it.id] = box;
        }
        for (size_t i = 0; i < boxes.size(); i++) {
            for (size_t j = i + 1; j < boxes.size(); j++) {
                const Box &a = boxes[i], &b = boxes[j];
                std::string ka = KindOf(*a.item), kb = KindOf(*b.item);
                // A group frame or a tab control holds the controls drawn on it.
                if (ka == "group" || kb == "group" || ka == "tab" || kb == "tab")
                    continue;
                if ((ka == "updown" && (kb == "edit" || kb == "roedit")) || (kb == "updown" && (ka == "edit" || ka == "roedit")))
                    continue;
                const std::map<int, int> &shared = sharedPlaces[tpl.first];
                auto over = [&](const Box &x, const Box &y) {
                    auto f = shared.find(x.item->id);
                    return f != shared.end() && f->second == y.item->id;
                };
                if (over(a, b) || over(b, a))
                    continue;
                bool overlap = a.l < b.r && b.l < a.r && a.tp < b.b && b.tp < a.b;
                EXPECT_FALSE(overlap) << "template " << tpl.first << ": controls " << a.item->id << " and " << b.item->id
                                      << " overlap";
            }
        }
        for (const auto &member : groupOf[tpl.first]) {
            const Box &m = byId[member.first], &g = byId[member.second];
            EXPECT_TRUE(m.l > g.l && m.r < g.r && m.tp > g.tp && m.b < g.b)
                << "template " << tpl.first << ": control " << member.first << " lies outside its group " << member.second;
        }
    }
}


// The Overlay page's marks in both its layouts: the watermark's (2215) on the watermark switch's
// row, the overlay's (1219) on the overlay switch's, right of the switch; Create Form's two (2216,
// and the remote creation's 2533 after it) on the Create Form switch's row.
TEST_F(DialogLibrary, OverlayMarksStandBesideTheirSwitches)
{
    const struct {
        int templateId, mark, control;
    } beside[] = {{104, 2215, 1208}, {104, 1219, 1205}, {104, 2216, 1276}, {104, 2533, 2216},
                  {190, 2215, 1208}, {190, 1219, 1205}, {190, 2216, 1276}, {190, 2533, 2216}};
    for (const auto &b : beside) {
        Template t;
        ASSERT_TRUE(Load(b.templateId, t)) << "template " << b.templateId;
        const Item *mark = nullptr, *control = nullptr;
        for (const Item &it : t.items) {
            if (it.id == b.mark)
                mark = &it;
            if (it.id == b.control)
                control = &it;
        }
        ASSERT_TRUE(mark && control) << "template " << b.templateId;
        EXPECT_TRUE(mark->y < control->y + control->cy && control->y < mark->y + mark->cy &&
                    mark->x >= control->x + control->cx && mark->x - (control->x + control->cx) <= 10)
            << "template " << b.templateId << ": mark " << b.mark << " at " << mark->x << "," << mark->y
            << ", control " << b.control << " at " << control->x << "," << control->y;
    }
}

}  // namespace
