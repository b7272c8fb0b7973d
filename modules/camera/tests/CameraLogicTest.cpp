/*
 * Checks the device list, the window bookkeeping, the geometry and the recording state without a
 * camera or a real window. Devices come from Kit() as plain entries, and FakeWindow writes what
 * the list does to it into a shared log, so the order of calls is compared as well as their
 * effect. The geometry tests run tables of exact integer rectangles, which also pin the rounding.
 */
#include <gtest/gtest.h>

#include "CameraGeometry.h"
#include "CameraList.h"
#include "FrameConverter.h"
#include "RecordCycle.h"

using namespace camera_geometry;

namespace {

// The given text becomes the third field, which the list shows in lower case: "B" is expected back
// as "b".
std::vector<CameraInput> Kit(std::initializer_list<const char*> names)
{
    std::vector<CameraInput> kit;
    for (const char* n : names)
        kit.push_back({"lavfi", "color", n});
    return kit;
}

// A camera window that notes what the list does to it.
struct FakeWindow : CameraWindow {
    explicit FakeWindow(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    // Still writes to the log, so the log must outlive the window; the tests declare it before the
    // list.
    ~FakeWindow() override { log->push_back(name + " deleted"); }
    bool IsClosed() const override { return closed; }
    void CloseWindow() override
    {
        log->push_back(name + " closed");
        closed = true;
    }
    // Ends closed like CloseWindow() but logs another word, so the log tells ReleaseAll() from
    // CloseAll().
    void ReleaseWindow() override
    {
        log->push_back(name + " released");
        closed = true;
    }
    void SetShown(bool s) override { log->push_back(name + (s ? " shown" : " hidden")); }
    std::vector<std::string>* log;
    std::string name;
    bool closed = false;
};

// The device indices in list order. Position and index part once a gap exists: {0, 2} has index 2
// at position 1.
std::vector<int> Indices(const CameraList& list)
{
    std::vector<int> out;
    for (const CameraDevice& d : list.Devices())
        out.push_back(d.index);
    return out;
}

} // namespace

TEST(CameraList, RefreshGrowsFillsGapsAndShrinksAroundDevicesInUse)
{
    CameraList list;
    list.Refresh(Kit({"A", "B", "C"}));
    EXPECT_EQ(Indices(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.Devices()[1].name, QStringLiteral("b"));

    // Two of three gone: the one in use stays, the last free one goes first.
    list.SetInUse(2, true);
    // Two inputs for three devices: index 2 is held, so index 1 goes, and index 2 moves up to
    // position 1.
    list.Refresh(Kit({"X", "Y"}));
    EXPECT_EQ(Indices(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.Devices()[0].name, QStringLiteral("x"));
    EXPECT_EQ(list.Devices()[1].name, QStringLiteral("y")); // names follow the position
    EXPECT_TRUE(list.InUse(2));

    // Growth fills the gap at position 1 before appending.
    list.Refresh(Kit({"P", "Q", "R", "S"}));
    // Index 1 returns between 0 and 2, then 3 is appended; the held device keeps its index and its
    // mark.
    EXPECT_EQ(Indices(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(list.InUse(2));
    EXPECT_EQ(list.Devices()[3].name, QStringLiteral("s"));

    // No device at all keeps the list; every device in use stops the shrinking.
    list.Refresh({});
    EXPECT_EQ(list.Devices().size(), 4u);
    for (int i = 0; i < 4; ++i)
        list.SetInUse(i, true);
    // One input against four held devices: none can be dropped, yet position 0 still takes the new
    // name.
    list.Refresh(Kit({"only"}));
    EXPECT_EQ(list.Devices().size(), 4u);
    EXPECT_EQ(list.Devices()[0].name, QStringLiteral("only"));
}

TEST(CameraList, DepthCameraNodesAreOfferedOnlyForTheirColourPicture)
{
    // The names are in lower case, as the list stores them. "rgb realsense" shows that containing
    // "rgb" is not enough for a RealSense name, while names without "realsense" pass.
    const struct {
        const char* name;
        bool usable;
    } cases[] = {
        {"intel(r) realsense(tm) depth", false},
        {"intel(r) realsense(tm) rgb", true},
        {"rgb realsense", false},
        {"integrated camera", true},
        {"usb rgb camera", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsableCameraName(QString::fromLatin1(c.name)), c.usable) << c.name;

    CameraList list;
    list.Refresh(Kit({"Intel RealSense Depth", "Intel RealSense RGB", "USB Cam"}));
    // The depth node is not offered but keeps index 0, so positions among the usable devices
    // differ from device indices. UsableIndex() maps position 0 to device 1, UsablePosition() maps
    // device 2 back to position 1, and both give -1 when there is no match.
    EXPECT_EQ(list.Usable(), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Choose(), 1);
    EXPECT_EQ(list.UsableIndex(0), 1);
    EXPECT_EQ(list.UsableIndex(1), 2);
    EXPECT_EQ(list.UsableIndex(2), -1);
    EXPECT_EQ(list.UsablePosition(2), 1);
    EXPECT_EQ(list.UsablePosition(0), -1);
    list.SetInUse(1, true);
    // Choose() takes the first usable device that is not in use: 1, then 2, then -1 once both are
    // held.
    EXPECT_EQ(list.Choose(), 2);
    list.SetInUse(2, true);
    EXPECT_EQ(list.Choose(), -1);
}

TEST(CameraList, CloseAllReleaseAndTemporaryHideLeaveClosedWindowsAlone)
{
    std::vector<std::string> log;
    CameraList list;
    auto* a = new FakeWindow(&log, "a");
    auto* b = new FakeWindow(&log, "b");
    auto* c = new FakeWindow(&log, "c");
    // Add() hands the window over: the list deletes it later, so the test has no delete of its
    // own.
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // Closed before the hide, so neither the hide nor the reshow touches it.
    b->closed = true;
    list.TempHide();
    c->closed = true; // closed while hidden: not shown again
    list.TempReshow();
    EXPECT_EQ(log, (std::vector<std::string>{"a hidden", "c hidden", "a shown"}));

    log.clear();
    // Returns how many windows are left, not how many were deleted: only "a" is still open.
    EXPECT_EQ(list.PruneClosed(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b deleted", "c deleted"}));
    log.clear();
    list.Add(new FakeWindow(&log, "d"));
    list.CloseAll();
    // Each window is closed and deleted before the next one is touched.
    EXPECT_EQ(log, (std::vector<std::string>{"a closed", "a deleted", "d closed", "d deleted"}));
    EXPECT_TRUE(list.Windows().empty());

    log.clear();
    list.Add(new FakeWindow(&log, "e"));
    auto* f = new FakeWindow(&log, "f");
    f->closed = true;
    list.Add(f);
    // The open window is released and then deleted; "f" is already closed, so it is deleted
    // without a release.
    list.ReleaseAll();
    EXPECT_EQ(log, (std::vector<std::string>{"e released", "e deleted", "f deleted"}));
}

TEST(CameraGeometry, CascadeMovesBy200PerOpenWindowAndWraps)
{
    const RECT next{0, 0, 384, 216};
    // Left and top each move by 200 per window and wrap separately. With 5 windows the top is
    // 1000, still above 1080, so it stays although the bottom reaches 1216. With 6 the top would
    // be 1200 and returns to 0 while the left stays at 1200; with 10 the left would be 2000, past
    // 1920, and returns to 0 as well.
    const struct {
        int count;
        RECT expected;
    } cases[] = {
        {0, {0, 0, 384, 216}},         {2, {400, 400, 784, 616}},
        {5, {1000, 1000, 1384, 1216}}, {6, {1200, 0, 1584, 216}}, // top beyond the screen: back to 0
        {10, {0, 0, 384, 216}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cascade(next, c.count, 1920, 1080), c.expected) << c.count;
}

TEST(CameraGeometry, ZonesAndCursors)
{
    // The window is 400 x 300. The last two rows pin the border at 15 pixels: x = 14 is the left
    // edge, x = 15 already moves the window. With the strip shown, y = 10 and y = 29 belong to the
    // strip, not to the top edge.
    const struct {
        int x, y;
        bool strip;
        int zone;
        Qt::CursorShape cursor;
    } cases[] = {
        {100, 10, true, kStrip, Qt::ArrowCursor},          {100, 29, true, kStrip, Qt::ArrowCursor},
        {100, 35, true, kMove, Qt::ArrowCursor},           {5, 5, false, kTopLeft, Qt::SizeFDiagCursor},
        {395, 5, false, kTopRight, Qt::SizeBDiagCursor},   {200, 5, false, kTop, Qt::SizeVerCursor},
        {5, 295, false, kBottomLeft, Qt::SizeBDiagCursor}, {395, 295, false, kBottomRight, Qt::SizeFDiagCursor},
        {200, 295, false, kBottom, Qt::SizeVerCursor},     {5, 150, false, kLeft, Qt::SizeHorCursor},
        {395, 150, false, kRight, Qt::SizeHorCursor},      {200, 150, false, kMove, Qt::ArrowCursor},
        {14, 150, false, kLeft, Qt::SizeHorCursor},        {15, 150, false, kMove, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneAt(c.x, c.y, 400, 300, c.strip), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(CursorFor(c.zone), c.cursor) << c.zone;
    }
}

TEST(CameraGeometry, DragsMoveEdgesButKeepTheMinimumSize)
{
    const RECT start{100, 100, 400, 300};
    // The start is 300 x 200. An edge drag ignores the other axis, as kLeft does with dy 99, and
    // the opposite edge stays put when the minimum is reached: kTopLeft stops at 400 - 80 = 320
    // and 300 - 60 = 240. A drag on the strip moves the whole window like kMove.
    const struct {
        int zone, dx, dy;
        RECT expected;
    } cases[] = {
        {kBottomRight, 50, 30, {100, 100, 450, 330}},
        {kMove, -20, 10, {80, 110, 380, 310}},
        {kLeft, 30, 99, {130, 100, 400, 300}},
        {kTop, 0, -50, {100, 50, 400, 300}},
        {kTopLeft, 500, 500, {320, 240, 400, 300}},         // stops at 80 x 60
        {kBottomRight, -1000, -1000, {100, 100, 180, 160}}, // never empty or inverted
        {kRight, -290, 0, {100, 100, 180, 300}},
        {kBottom, 0, -150, {100, 100, 400, 160}},
        {kTopRight, 10, 10, {100, 110, 410, 300}},
        {kBottomLeft, 10, 10, {110, 100, 400, 310}},
        {kStrip, 5, 5, {105, 105, 405, 305}},
    };
    for (const auto& c : cases) {
        const RECT r = DragRect(start, c.zone, c.dx, c.dy);
        EXPECT_EQ(r, c.expected) << c.zone << " " << c.dx << "," << c.dy;
        EXPECT_GE(r.Width(), kMinWidth);
        EXPECT_GE(r.Height(), kMinHeight);
    }
}

TEST(CameraGeometry, LetterBoxCentresThePictureInTheArea)
{
    const RECT area{0, 0, 1000, 600};
    // The tighter axis sets the scale and the spare space is halved. For 1200 x 1600 the width is
    // 600 * 1200 / 1600 = 450, which leaves 275 each side. For 1280 x 720 the height 562.5 is cut
    // to 562. A zero width gives the whole area.
    const struct {
        int w, h;
        RECT expected;
    } cases[] = {
        {1600, 1200, {100, 0, 900, 600}}, // 4:3: 800 x 600, 100 each side
        {1200, 1600, {275, 0, 725, 600}}, // turned: portrait 450 x 600
        {2000, 600, {0, 150, 1000, 450}}, // wide: the width limits
        {1000, 600, {0, 0, 1000, 600}},   // same shape
        {0, 600, {0, 0, 1000, 600}},      // no picture yet
        {1280, 720, {0, 19, 1000, 581}},  // 1000 x 562: 38 spare, 19 each side
    };
    for (const auto& c : cases)
        EXPECT_EQ(LetterBox(area, c.w, c.h), c.expected) << c.w << "x" << c.h;
    const RECT offset{10, 30, 1010, 630};
    // The area's own origin is added: the same 800 x 600 picture shifts by 10 and 30.
    EXPECT_EQ(LetterBox(offset, 1600, 1200), (RECT{110, 30, 910, 630}));
}

TEST(CameraGeometry, ExportFramesAreClippedToThePictureThenMapped)
{
    const RECT picture{100, 0, 900, 600}; // 800 x 600 on screen
    // On 1600 x 1200 the scale is 2, after the picture's origin is taken off: left 301 becomes
    // (301 - 100) * 2 = 402. The axes scale separately, so the 1200 x 1600 row still maps the full
    // frame to the full picture.
    const struct {
        RECT frame;
        int w, h;
        RECT expected;
    } cases[] = {
        {{100, 0, 900, 600}, 1600, 1200, {0, 0, 1600, 1200}},
        {{0, -50, 500, 300}, 1600, 1200, {0, 0, 800, 600}}, // beyond the picture: clipped first
        {{500, 300, 2000, 2000}, 1600, 1200, {800, 600, 1600, 1200}},
        {{301, 151, 302, 152}, 1600, 1200, {402, 302, 404, 304}},
        {{0, 0, 50, 50}, 1600, 1200, {0, 0, 0, 0}}, // outside: empty
        {{100, 0, 900, 600}, 1200, 1600, {0, 0, 1200, 1600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapToPicture(c.frame, picture, c.w, c.h), c.expected)
            << c.frame.left << "," << c.frame.top << "," << c.frame.right << "," << c.frame.bottom;
}

TEST(CameraGeometry, RotationSwapsTheShownSizeAndFourTurnsComeBack)
{
    int rotation = 0;
    for (int press = 1; press <= 4; ++press) {
        // Adding 3 modulo 4 is one step back: 3, 2, 1, 0. The odd values are the ones that swap
        // width and height.
        rotation = (rotation + 3) % 4;
        const QSize s = RotatedSize(1600, 1200, rotation);
        EXPECT_EQ(s, press % 2 ? QSize(1200, 1600) : QSize(1600, 1200)) << press;
    }
    EXPECT_EQ(rotation, 0);
}

TEST(RecordCycle, CaptionsCycleAndStopWaitsForARunningRecording)
{
    RecordCycle c;
    EXPECT_FALSE(c.Recording());
    EXPECT_EQ(c.Stop(), 0); // disabled at start
    struct Step {
        bool stop;
        int event;
        const char* caption;
        bool stopEnabled;
    };
    // Events 6, 7, 8 and 9 are start, pause, resume and stop. The third step tries to stop while
    // paused: it gives 0 and leaves the caption alone, so the next press still resumes.
    const Step steps[] = {
        {false, 6, "暂停录制", true}, {false, 7, "继续录制", false}, {true, 0, "继续录制", false},
        {false, 8, "暂停录制", true}, {true, 9, "开始录制", false},  {false, 6, "暂停录制", true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.stop ? c.Stop() : c.Press(), s.event);
        EXPECT_EQ(c.Caption(), QString::fromUtf8(s.caption));
        EXPECT_EQ(c.StopEnabled(), s.stopEnabled);
        // Only a stop that took effect ends the recording; the pause and the refused stop leave it
        // true.
        EXPECT_EQ(c.Recording(), s.event != 9);
    }
}
