/*
 * Checks how pen reports become pointer motion and left button calls. Each test builds a
 * PenPointer over a Recorder, feeds it points by pen number, limits, status and position, then
 * drains the Recorder with Take and compares the text in order. Clock stands in for real time
 * where the gap between two taps matters. The last test runs two pens on two threads and checks
 * totals, since the order of their calls is not fixed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PenPointer.h"

namespace {

// Notes what the pointer was told, as text: "move x y", "down", "up".
class Recorder : public PointerOutput {
public:
    int width = 1920, height = 1080;
    // Guards calls, which the two-thread test may reach from both strokes.
    std::mutex lock;
    std::vector<std::string> calls;
    bool ScreenSize(int* w, int* h) override
    {
        *w = width;
        *h = height;
        // Setting width to 0 makes the screen query fail, which a test below uses.
        return width > 0;
    }
    void MoveTo(int x, int y) override
    {
        std::lock_guard<std::mutex> g(lock);
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void LeftButton(bool down) override
    {
        std::lock_guard<std::mutex> g(lock);
        calls.push_back(down ? "down" : "up");
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> g(lock);
        // Leaves the list empty, so the next check sees only what was sent after this one.
        return std::exchange(calls, {});
    }
};

struct Clock {
    std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
    void Advance(int ms) { now += std::chrono::milliseconds(ms); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(PenPointer, MapsPenPointsToPixels)
{
    const PenLimits pen{20000, 12000};
    // Pixels are point * screen / limit, cut down: 10417 * 1920 / 20000 is 1000.03, so 1000. The
    // far edge would give 1920, one past the last column, hence 1919.
    const struct {
        const char* what;
        PenLimits limits;
        int x, y;
        bool ok;
        int px, py;
    } cases[] = {
        {"the middle", pen, 10000, 6000, true, 960, 540},
        {"the corner", pen, 0, 0, true, 0, 0},
        {"the far edge stays on the monitor", pen, 20000, 12000, true, 1919, 1079},
        {"beyond the limits stays on the monitor", pen, 65535, 65535, true, 1919, 1079},
        {"a truncating step", pen, 10417, 1, true, 1000, 0},
        {"limit x of 0", {0, 12000}, 10, 10, false, 0, 0},
        {"limit y of 0", {20000, 0}, 10, 10, false, 0, 0},
    };
    for (const auto& c : cases) {
        int px = -1, py = -1;
        EXPECT_EQ(PenPointer::ToPixel(c.limits, 1920, 1080, c.x, c.y, &px, &py), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(px, c.px) << c.what;
            EXPECT_EQ(py, c.py) << c.what;
        }
    }
}

TEST(PenPointer, StatusesBecomeMotionAndButton)
{
    Recorder out;
    Clock clock;
    PenPointer p(out, [&] { return clock.now; });
    const PenLimits limits{20000, 12000};
    p.Point(0, limits, 0, 10000, 6000);
    p.Point(0, limits, 1, 10000, 6000);
    // 12500 of 20000 on 1920 pixels is 1200. The presses and lifts around it add no move of their
    // own.
    p.Point(0, limits, 2, 12500, 6000);
    p.Point(0, limits, 3, 12500, 6000);
    p.Point(0, limits, 4, 12500, 6000);
    p.Point(0, limits, 7, 12500, 6000);
    EXPECT_EQ(out.Take(), (Calls{"move 960 540", "down", "move 1200 540", "up"})) << "status 4 sends nothing";
    p.Point(0, {0, 0}, 0, 1, 1);
    EXPECT_TRUE(out.Take().empty()) << "no limits, no point";
    out.width = 0;
    p.Point(0, limits, 0, 1, 1);
    EXPECT_TRUE(out.Take().empty()) << "no screen, no point";
}

TEST(PenPointer, ATapNearTheLastLiftLandsOnIt)
{
    const PenLimits limits{1920, 1080}; // one unit a pixel
    // The limits are inclusive and taken per axis: (8, -8) is over 11 pixels away diagonally and
    // still counts as near, while 9 on one axis does not. A near tap first moves back to the lift
    // point.
    const struct {
        const char* what;
        int afterMs, dx, dy;
        Calls calls;
    } cases[] = {
        {"300 ms, 5 pixels", 300, 5, 0, {"move 100 100", "down"}},
        {"500 ms, 8 pixels", 500, 8, -8, {"move 100 100", "down"}},
        {"600 ms", 600, 5, 0, {"down"}},
        {"10 pixels", 300, 10, 0, {"down"}},
        {"9 pixels down", 300, 0, 9, {"down"}},
    };
    for (const auto& c : cases) {
        Recorder out;
        Clock clock;
        PenPointer p(out, [&] { return clock.now; });
        p.Point(0, limits, 1, 100, 100);
        p.Point(0, limits, 3, 100, 100);
        // Drops the first tap's calls, so only the second tap is compared.
        out.Take();
        clock.Advance(c.afterMs);
        p.Point(0, limits, 1, 100 + c.dx, 100 + c.dy);
        EXPECT_EQ(out.Take(), c.calls) << c.what;
    }
    Recorder out;
    // With the clock at zero and a press 2 units from the origin, a zeroed lift record would pass
    // for a lift just made nearby. A plain "down" shows it does not.
    PenPointer p(out, [] { return std::chrono::steady_clock::time_point{}; });
    p.Point(0, limits, 1, 2, 2);
    EXPECT_EQ(out.Take(), Calls{"down"}) << "no lift yet";
}

TEST(PenPointer, EachPenLetsGoOfItsOwnButton)
{
    Recorder out;
    PenPointer p(out);
    p.Point(0, {100, 100}, 1, 50, 50);
    // 50 of 200 is a quarter of the screen, 480 by 270; pen 0's limits would have given the
    // middle.
    p.Point(1, {200, 200}, 0, 50, 50);
    EXPECT_EQ(out.Take(), (Calls{"down", "move 480 270"})) << "each pen with its own limits";
    p.Release(1);
    EXPECT_TRUE(out.Take().empty()) << "pen 1 holds nothing";
    EXPECT_TRUE(p.Holds(0));
    p.Release(0);
    p.Release(0);
    EXPECT_EQ(out.Take(), Calls{"up"}) << "once";
    EXPECT_FALSE(p.Holds(0));
}

TEST(PenPointer, TwoPensAtOnce)
{
    Recorder out;
    PenPointer p(out);
    auto stroke = [&](int pen, PenLimits limits) {
        for (int i = 0; i < 500; ++i) {
            p.Point(pen, limits, 1, i, i);
            p.Point(pen, limits, 2, i, i);
            p.Point(pen, limits, 3, i, i);
        }
    };
    std::thread a(stroke, 0, PenLimits{1000, 1000});
    std::thread b(stroke, 1, PenLimits{2000, 2000});
    a.join();
    b.join();
    const Calls calls = out.Take();
    // Two pens with 500 strokes each make 1000 presses and 1000 lifts. Moves are not counted, as
    // they depend on timing.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "down"), 1000);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "up"), 1000);
    EXPECT_FALSE(p.Holds(0) || p.Holds(1));
}
