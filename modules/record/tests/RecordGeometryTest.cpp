#include <gtest/gtest.h>

#include "OverlayWindowList.h"
#include "RecordGeometry.h"

using rec::CheckRect;

TEST(CheckRect, SizesTheEncoderAccepts)
{
    struct Case {
        RECT in, want;
    } cases[] = {
        {{10, 20, 1290, 740}, {10, 20, 1290, 740}},
        {{0, 0, 1283, 723}, {0, 0, 1280, 720}},
        {{0, 0, 5, 3}, {0, 0, 0, 0}},
        {{100, 50, 107, 90}, {100, 50, 100, 90}}, // width below 8
        {{-20, -8, 1900, 1075}, {-20, -8, 1900, 1072}},
        {{0, 0, 8, 4}, {0, 0, 8, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRect(c.in), c.want) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
}

TEST(ZoomStepRect, RunsFromTheOldRegionToTheNewOne)
{
    const RECT from{0, 0, 1280, 720}, to{320, 180, 960, 540};
    struct Case {
        int step;
        RECT want;
    } cases[] = {
        {2, {21, 12, 1258, 708}},   // ((30-2)*P + 2*R) / 30 per edge
        {15, {160, 90, 1120, 630}}, // half way
        {29, {309, 174, 970, 546}},
        {30, {320, 180, 960, 540}}, // the last one is the target itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(rec::ZoomStepRect(from, to, c.step, 30), c.want) << "step " << c.step;
    // Fewer than two steps: the region changes at once.
    EXPECT_EQ(rec::ZoomStepRect(from, to, 0, 1), to);
    EXPECT_EQ(rec::ZoomStepRect(from, to, 5, 0), to);
}

TEST(FitInto, KeepsTheAspectRatioAndCentres)
{
    struct Case {
        int w, h, pw, ph;
        int x, y, fw, fh;
    } cases[] = {
        {1280, 720, 1280, 720, 0, 0, 1280, 720},   // no zoom
        {640, 360, 1280, 720, 0, 0, 1280, 720},    // same shape, scaled up
        {1000, 720, 1280, 720, 140, 0, 1000, 720}, // narrower: strips left and right
        {1280, 500, 1280, 720, 0, 110, 1280, 500}, // wider: strips above and below
        {1920, 1080, 640, 480, 0, 60, 640, 360},
    };
    for (const auto& c : cases) {
        const rec::Fit f = rec::FitInto(c.w, c.h, c.pw, c.ph);
        EXPECT_EQ(f.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(f.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(f.w, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(f.h, c.fh) << c.w << "x" << c.h;
    }
    EXPECT_EQ(rec::FitInto(0, 100, 640, 480).w, 0); // nothing to fit, no division by zero
}

TEST(PlaceOverlay, ClipsTheWindowToTheRegion)
{
    const RECT region{100, 100, 740, 580}; // 640 x 480
    const rec::Fit same = rec::FitInto(640, 480, 640, 480);
    struct Case {
        RECT win;
        bool visible;
        int srcX, srcY, srcW, srcH, dstX, dstY;
    } cases[] = {
        {{200, 150, 300, 250}, true, 0, 0, 100, 100, 100, 50}, // inside
        {{50, 80, 150, 180}, true, 50, 20, 50, 80, 0, 0},      // over the top-left corner
        {{700, 500, 900, 700}, true, 0, 0, 40, 80, 600, 400},  // over the bottom-right corner
        {{800, 100, 900, 200}, false, 0, 0, 0, 0, 0, 0},       // outside
    };
    for (const auto& c : cases) {
        const rec::OverlayPlace p = rec::PlaceOverlay(c.win, region, same);
        EXPECT_EQ(p.visible, c.visible);
        if (!c.visible)
            continue;
        EXPECT_EQ(p.srcX, c.srcX);
        EXPECT_EQ(p.srcY, c.srcY);
        EXPECT_EQ(p.srcW, c.srcW);
        EXPECT_EQ(p.srcH, c.srcH);
        EXPECT_EQ(p.dstX, c.dstX);
        EXPECT_EQ(p.dstY, c.dstY);
        EXPECT_EQ(p.w, c.srcW);
        EXPECT_EQ(p.h, c.srcH);
    }
    // During a zoom the part is scaled like the main picture.
    const rec::Fit half = rec::FitInto(1280, 960, 640, 480);
    const rec::OverlayPlace p = rec::PlaceOverlay(RECT{200, 200, 400, 300}, RECT{0, 0, 1280, 960}, half);
    EXPECT_EQ(p.dstX, 100);
    EXPECT_EQ(p.dstY, 100);
    EXPECT_EQ(p.w, 100);
    EXPECT_EQ(p.h, 50);
}

namespace {
HWND W(std::uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}
} // namespace

TEST(OverlayWindowList, InsertMoveRemove)
{
    OverlayWindowList list;
    const HWND a = W(1), b = W(2), c = W(3);
    list.Apply(a, 0);
    list.Apply(b, 0);
    list.Apply(c, 0);
    OverlayWindowList::Entries want{c, b, a};
    EXPECT_EQ(list.Snapshot(), want);
    list.Apply(a, 1);
    want = {a, c, b};
    EXPECT_EQ(list.Snapshot(), want);
    list.Apply(c, 2);
    want = {a, b};
    EXPECT_EQ(list.Snapshot(), want);
    list.Apply(W(9), 1); // not in the list
    list.Apply(W(9), 2);
    list.Apply(a, 7); // unknown operation
    EXPECT_EQ(list.Snapshot(), want);
}

TEST(OverlayWindowList, TenthEntryFallsOutAndAssignTakesTen)
{
    OverlayWindowList list;
    for (std::uintptr_t i = 1; i <= 11; ++i)
        list.Apply(W(i), 0);
    auto e = list.Snapshot();
    EXPECT_EQ(e[0], W(11));
    EXPECT_EQ(e[9], W(2)); // the first one fell out
    // Moving the last to the front: the tenth place keeps its old value.
    list.Apply(W(2), 1);
    e = list.Snapshot();
    EXPECT_EQ(e[0], W(2));
    EXPECT_EQ(e[1], W(11));
    HWND many[12];
    for (int i = 0; i < 12; ++i)
        many[i] = W(100 + i);
    list.Assign(many, 12);
    e = list.Snapshot();
    EXPECT_EQ(e[9], W(109));
    list.Assign(many, 2);
    e = list.Snapshot();
    EXPECT_EQ(e[1], W(101));
    EXPECT_EQ(e[2], nullptr);
}
