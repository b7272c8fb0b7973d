#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ChangeMask.h"
#include "PictureConverter.h"
#include "RecordClock.h"
#include "RecordSettings.h"
#include "FramePlanes.h"
#include "GrabberTest.h"
#include "VideoPick.h"
#include "process/Process.h"
#include "x11/ScreenDamage.h"

using plat::x11::ScreenDamage;

namespace {

using DamageGrabTest = GrabberTest;

bool Covers(const std::vector<ScreenDamage::Rect>& rects, int x, int y)
{
    for (const auto& r : rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
            return true;
    return false;
}

// A grabber's pictures as the recording thread takes them: every picture
// converted in turn, the newest kept with its frame.
struct Feed {
    Feed(VideoPick& p, int w, int h) : pick(p), conv(w, h) {}
    VideoPick& pick;
    PictureConverter conv;
    std::vector<std::uint8_t> picture;
    FramePtr frame;
    double time = -1.0;
    int fromParts = 0; // pictures that came with the parts that changed

    // Takes pictures until one grabbed after `after` (clock seconds); gives
    // up after a minute (a sanitizer's build is slow).
    bool Until(double after)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (time <= after && std::chrono::steady_clock::now() < limit) {
            if (!pick.TryTake()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const ChangeMask* changed = pick.CurrentChanges();
            fromParts += changed != nullptr;
            const std::uint8_t* p = pick.CurrentBlock();
            picture.assign(p, p + static_cast<std::size_t>(pick.Width()) * pick.Height() * 4);
            conv.Recycle(std::move(frame));
            frame = conv.Convert(p, changed);
            time = pick.CurrentTime();
            pick.Release();
        }
        return time > after && frame;
    }
};

int DifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        n += std::memcmp(&a[i], &b[i], 3) != 0; // the fourth byte is not used
    return n;
}

// An X server of the test's own, started without the DAMAGE extension; it
// names its display on its output.
class ServerWithoutDamage {
public:
    ServerWithoutDamage()
    {
        const std::vector<std::string> argv = {XVFB,         "-displayfd", "1",   "-screen",    "0",
                                               "640x480x24", "-nolisten",  "tcp", "-extension", "DAMAGE"};
        if (!plat::SpawnProcess(argv, true, &child_, &output))
            return;
        // Up to 10 s for the server to come up: a line with only a number.
        for (int i = 0; i < 100 && display.empty(); ++i) {
            pollfd p{child_.outputFd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[256];
            const ssize_t n = read(child_.outputFd, buf, sizeof buf);
            if (n <= 0)
                break;
            output.append(buf, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
                const std::string line = output.substr(start, end - start);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    display = ":" + line;
            }
        }
    }
    ~ServerWithoutDamage()
    {
        if (child_.pid > 0) {
            plat::EndProcess(child_.pid, 3000);
            plat::WaitProcess(child_.pid);
        }
        if (child_.outputFd >= 0)
            close(child_.outputFd);
    }
    std::string display;
    std::string output;

private:
    plat::ChildProcess child_;
};

// Points the X clients made in its life at another display.
class DisplayAs {
public:
    explicit DisplayAs(const std::string& display) : before_(std::getenv("DISPLAY"))
    {
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayAs() { setenv("DISPLAY", before_.c_str(), 1); }

private:
    std::string before_;
};

} // namespace

// The server tells where the screen changed, and each hand-over starts anew.
TEST_F(DamageGrabTest, ScreenDamageTellsWhereTheScreenChanged)
{
    ScreenDamage damage;
    std::string why;
    ASSERT_TRUE(damage.Open(&why)) << why;
    const auto w = windows.Create(1300, 700, 120, 90, 0x208040, false);
    std::vector<ScreenDamage::Rect> rects;
    ASSERT_TRUE(damage.Take(&rects));
    EXPECT_TRUE(Covers(rects, 1300, 700));
    EXPECT_TRUE(Covers(rects, 1419, 789));
    ASSERT_TRUE(damage.Take(&rects));
    EXPECT_TRUE(rects.empty()); // nothing happened since

    windows.Move(w, 1500, 800);
    ASSERT_TRUE(damage.Take(&rects));
    EXPECT_TRUE(Covers(rects, 1310, 710)); // where it was
    EXPECT_TRUE(Covers(rects, 1610, 880)); // where it is
    EXPECT_FALSE(Covers(rects, 100, 100)); // far from both

    windows.Recolour(w, 0x804020);
    ASSERT_TRUE(damage.Take(&rects));
    EXPECT_TRUE(Covers(rects, 1550, 850));
    EXPECT_FALSE(Covers(rects, 1310, 710));
    windows.Destroy(w);
}

// Two grabbers of one region side by side, one reading and converting only
// what changed, the other reading every picture whole: after every change
// of the screen both give the same picture and the same frame.
TEST_F(DamageGrabTest, ChangedPartsGiveTheSamePicturesAsWholeGrabs)
{
    const int w = 320, h = 240;
    const int left = 1200, top = 600;
    const auto still = windows.Create(1250, 650, 100, 80, 0x3060A0, false);
    const auto moving = windows.Create(1100, 620, 120, 90, 0xC08020, false); // partly outside
    const auto own = windows.Create(1400, 760, 60, 50, 0x00FF00, true);      // the program's: left out
    windows.WarpPointer(1300, 700);
    RecordSettings::Get().SetRect(RECT{left, top, left + w, top + h}, false);

    RecordClock clock;
    VideoPick parts(&clock, 25), whole(&clock, 25);
    whole.SetUseDamage(false);
    ASSERT_EQ(parts.StartAndWait(), 0);
    ASSERT_EQ(whole.StartAndWait(), 0);
    clock.Start();
    parts.Go();
    whole.Go();
    Feed a(parts, w, h), b(whole, w, h);

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    std::uint32_t big = 0;
    const std::vector<Step> steps = {
        {"first pictures", [] {}},
        {"nothing changes", [] {}},
        {"a window moves in", [&] { windows.Move(moving, 1230, 700); }},
        {"one pixel further", [&] { windows.Move(moving, 1231, 701); }},
        {"over the still window", [&] { windows.Move(moving, 1260, 640); }},
        {"under the program's window", [&] { windows.Move(moving, 1380, 740); }},
        {"a window repaints", [&] { windows.Recolour(still, 0xA06030); }},
        {"the cursor moves", [&] { windows.WarpPointer(1420, 800); }},
        {"the cursor moves away", [&] { windows.WarpPointer(100, 100); }},
        {"the cursor comes back", [&] { windows.WarpPointer(1210, 610); }},
        {"the program's window moves", [&] { windows.Move(own, 1300, 650); }},
        // Most of the region at once: read and converted whole, then parts again.
        {"most of the region repaints", [&] { big = windows.Create(1205, 605, 300, 220, 0x5090D0, false); }},
        {"the cursor moves over it", [&] { windows.WarpPointer(1300, 700); }},
        {"it goes again", [&] { windows.Destroy(big); }},
        {"a window leaves", [&] { windows.Move(moving, 1700, 100); }},
        {"a window goes", [&] { windows.Destroy(still); }},
    };
    for (const auto& s : steps) {
        s.change();
        const double after = clock.Now();
        ASSERT_TRUE(a.Until(after)) << s.name;
        ASSERT_TRUE(b.Until(after)) << s.name;
        EXPECT_EQ(DifferentPixels(a.picture, b.picture), 0) << s.name;
        EXPECT_EQ(FramePlanes(a.frame.get(), w, h), FramePlanes(b.frame.get(), w, h)) << s.name;
    }
    // The first grabber did build on its earlier pictures; the other never.
    EXPECT_GT(a.fromParts, 0);
    EXPECT_EQ(b.fromParts, 0);
    parts.Stop();
    whole.Stop();
    windows.Destroy(own);
    windows.Destroy(moving);
}

// A server without DAMAGE: the grabber reads and hands on every picture
// whole, and the pictures follow the screen.
TEST_F(DamageGrabTest, WithoutTheExtensionEveryPictureIsWhole)
{
    ServerWithoutDamage server;
    ASSERT_FALSE(server.display.empty()) << server.output;
    DisplayAs bare(server.display);
    ScreenDamage damage;
    std::string why;
    EXPECT_FALSE(damage.Open(&why));
    EXPECT_NE(why.find("DAMAGE"), std::string::npos) << why;

    TestWindows there;
    ASSERT_TRUE(there.Ok());
    const auto win = there.Create(100, 100, 200, 100, 0x3060A0, false);
    RecordSettings::Get().SetRect(RECT{100, 100, 300, 200}, false); // the pointer rests at the centre, outside
    RecordClock clock;
    VideoPick pick(&clock, 25);
    ASSERT_EQ(pick.StartAndWait(), 0);
    clock.Start();
    pick.Go();
    Feed feed(pick, 200, 100);
    for (const std::uint32_t colour : {0x3060A0u, 0xA06030u, 0x30A060u}) {
        there.Recolour(win, colour);
        ASSERT_TRUE(feed.Until(clock.Now()));
        EXPECT_EQ(PixelAt(feed.picture.data(), 200 * 4, 100, 50), colour);
    }
    EXPECT_EQ(feed.fromParts, 0);
    pick.Stop();
    there.Destroy(win);
}
