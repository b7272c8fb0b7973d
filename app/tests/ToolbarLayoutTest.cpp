/*
 * Checks the toolbar's geometry and button pictures by comparing calculated values with fixed
 * tables. The tests go from screen size to the docked rectangles, from mode and slide show flag to
 * one of those rectangles, and from mode and window width to a list of button places. Visible and
 * PlaceOf look into such a list by button id. The picture test replaces the global skins, so it
 * calls CreateSkins again at its end.
 */
#include <gtest/gtest.h>

#include <set>

#include "Skin.h"
#include "ToolbarLayout.h"

namespace {

using namespace toolbar;

TEST(ToolbarLayoutTest, DockRectanglesFollowTheScreen)
{
    struct Case {
        int cx, cy;
        RECT expanded, slideShow, collapsed;
    };
    // Left and right are counted from the screen's right edge; of the tops and bottoms, only the
    // collapsed ones depend on the height. At 1366 the expanded bar runs from 1366 - 120 = 1246 to
    // 1366 - 28 = 1338. The collapsed top is half the height rounded down: 767 gives 383.
    const Case cases[] = {
        {1366, 768, {1246, 30, 1338, 676}, {1306, 50, 1356, 735}, {1326, 384, 1358, 416}},
        {1920, 1080, {1800, 30, 1892, 676}, {1860, 50, 1910, 735}, {1880, 540, 1912, 572}},
        {1365, 767, {1245, 30, 1337, 676}, {1305, 50, 1355, 735}, {1325, 383, 1357, 415}},
    };
    for (const Case& c : cases) {
        const DockRects r = CalcDockRects(c.cx, c.cy);
        EXPECT_EQ(r.expanded, c.expanded) << c.cx;
        EXPECT_EQ(r.slideShow, c.slideShow) << c.cx;
        EXPECT_EQ(r.collapsed, c.collapsed) << c.cx;
        for (const RECT& w : {r.expanded, r.slideShow, r.collapsed}) {
            EXPECT_GE(w.left, 0);
            EXPECT_LE(w.right, c.cx);
            EXPECT_LE(w.bottom, c.cy);
        }
    }
}

TEST(ToolbarLayoutTest, ModeWithoutTrayCollapses)
{
    EXPECT_EQ(EffectiveMode(Tray, false), Collapsed);
    EXPECT_EQ(EffectiveMode(Tray, true), Tray);
    EXPECT_EQ(EffectiveMode(Expanded, false), Expanded);
    EXPECT_EQ(EffectiveMode(Collapsed, true), Collapsed);
    const DockRects r = CalcDockRects(1366, 768);
    EXPECT_EQ(WindowRect(r, Expanded, false), r.expanded);
    // The slide show flag picks another rectangle for Expanded but makes no difference to
    // Collapsed.
    EXPECT_EQ(WindowRect(r, Expanded, true), r.slideShow);
    EXPECT_EQ(WindowRect(r, Collapsed, true), r.collapsed);
    EXPECT_EQ(WindowRect(r, Tray, false), RECT{});
}

std::set<int> Visible(const std::vector<ButtonPlace>& places)
{
    std::set<int> ids;
    for (const ButtonPlace& p : places)
        if (p.visible)
            ids.insert(p.id);
    return ids;
}

// Takes the first entry with this id, shown or hidden; an unknown id gives an empty rectangle.
RECT PlaceOf(const std::vector<ButtonPlace>& places, int id)
{
    for (const ButtonPlace& p : places)
        if (p.id == id)
            return p.rect;
    return {};
}

TEST(ToolbarLayoutTest, ThirtySixButtons)
{
    // Ids 1 to 23, 31 to 42 and 50 make 23 + 12 + 1 = 36.
    EXPECT_EQ(ButtonIds().size(), 36u);
    EXPECT_EQ(ButtonIds().front(), 1);
    EXPECT_EQ(ButtonIds().back(), 50);
}

TEST(ToolbarLayoutTest, ExpandedNormalLayout)
{
    const auto places = LayoutButtons(Expanded, false, 92);
    std::set<int> want;
    for (int id = 1; id <= 23; ++id)
        want.insert(id);
    EXPECT_EQ(Visible(places), want);
    struct Case {
        int id;
        RECT r;
    };
    // From button 4 on there are two columns of 40 x 55 cells, with 8 extra pixels above buttons
    // 8, 12 and 20. Two rows from 27 end at 137, so button 8 starts at 145.
    const Case cases[] = {
        {1, {6, 4, 26, 19}},      {2, {48, 4, 68, 19}},    {3, {70, 4, 89, 19}},     {4, {6, 27, 46, 82}},
        {5, {46, 27, 86, 82}},    {8, {6, 145, 46, 200}},  {11, {46, 200, 86, 255}}, {12, {6, 263, 46, 318}},
        {19, {46, 428, 86, 483}}, {20, {6, 491, 46, 546}}, {23, {46, 546, 86, 601}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOf(places, c.id), c.r) << c.id;
    // Every button stays inside the 92 x 646 window.
    for (const ButtonPlace& p : places)
        if (p.visible) {
            EXPECT_LE(p.rect.right, 92) << p.id;
            EXPECT_LE(p.rect.bottom, 646) << p.id;
        }
}

TEST(ToolbarLayoutTest, SlideShowColumn)
{
    const auto places = LayoutButtons(Expanded, true, 50);
    std::set<int> want{2};
    for (int id = 31; id <= 42; ++id)
        want.insert(id);
    EXPECT_EQ(Visible(places), want);
    EXPECT_EQ(PlaceOf(places, 2), (RECT{26, 4, 46, 19}));
    // A single column without group gaps: button 38 is seven cells below 31, at 27 + 7 * 55 = 412.
    EXPECT_EQ(PlaceOf(places, 31), (RECT{6, 27, 46, 82}));
    EXPECT_EQ(PlaceOf(places, 38), (RECT{6, 412, 46, 467}));
    EXPECT_EQ(PlaceOf(places, 39), (RECT{6, 467, 46, 522}));
    EXPECT_EQ(PlaceOf(places, 42), (RECT{6, 632, 46, 687}));
}

TEST(ToolbarLayoutTest, CollapsedAndTray)
{
    const auto collapsed = LayoutButtons(Collapsed, false, 32);
    EXPECT_EQ(Visible(collapsed), std::set<int>{50});
    EXPECT_EQ(PlaceOf(collapsed, 50), (RECT{0, 0, 32, 32}));
    EXPECT_EQ(Visible(LayoutButtons(Collapsed, true, 32)), std::set<int>{50});
    EXPECT_TRUE(Visible(LayoutButtons(Tray, false, 0)).empty());
}

TEST(ToolbarLayoutTest, ButtonPictures)
{
    CreateSkins(QStringLiteral("/r/"));
    const MainDlgSkin& m = *pMainDlgSkin;
    const SecDlgSkin& s = *pSecDlgSkin;
    struct Case {
        int id;
        QString first, second, third;
    };
    const Case cases[] = {
        {4, m.Record, m.RecPause, m.RecKeepup},
        {39, m.Record, m.RecPause, m.RecKeepup},
        {5, m.Web, m.RecStop, {}},
        {6, m.VideoEdit, m.Zoom, m.Recover},
        {23, m.Desk, m.Back, m.Ppt},
        {40, m.Zoom, m.Recover, {}},
        {38, s.Camera_Camera, {}, {}},
        {50, m.Show, {}, {}},
        {36, m.Erase, {}, {}},
    };
    for (const Case& c : cases) {
        const ButtonPictures p = PicturesOf(c.id, m, s);
        EXPECT_EQ(p.first, c.first) << c.id;
        EXPECT_EQ(p.second, c.second) << c.id;
        EXPECT_EQ(p.third, c.third) << c.id;
    }
    // An id without a first picture fails here too, since an empty path lacks the prefix.
    for (int id : ButtonIds())
        EXPECT_TRUE(PicturesOf(id, m, s).first.startsWith(QStringLiteral("/r/"))) << id;
    EXPECT_EQ(PicturesOf(38, m, s).first, QStringLiteral("/r/SecDlg/Camera/Camera.bmp"));
    // A failed EXPECT does not leave the test, so this still runs and later tests do not meet the
    // /r/ paths.
    CreateSkins();
}

} // namespace
