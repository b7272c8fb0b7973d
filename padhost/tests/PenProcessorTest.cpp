// The pen worker's reading of reports: soft keys, express keys with and
// without the toolbar, pen-button actions with the guard, the mouse and the
// virtual tablet, and what is released when the pen leaves or the worker ends.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "PenProcessor.h"
#include "RecordingOutput.h"
#include "VirtualKeys.h"

using namespace padhost;
using padhost::test::RecordingOutput;
using Calls = std::vector<std::string>;

namespace {

// These match the 1000 by 640 screen of the fixture at five tablet units to a pixel, so the point
// 2500,1600 is expected at pixel 500,320.
constexpr int kMaxX = 5000, kMaxY = 3200;

// Builds the same text as RecordingOutput::Key, and the two must change together or the key
// expectations stop matching.
std::string K(unsigned long keysym, bool down)
{
    return "key " + std::to_string(keysym) + (down ? " down" : " up");
}

// One processor lives through a whole test, so held keys, the touch count and proximity carry over
// from one report to the next. The output is declared before the processor because the processor's
// constructor takes it.
class Processor : public ::testing::Test {
protected:
    Processor() { screens.monitors = {{0, 0, 1000, 640}}; }
    // The context is built anew for each report, so a test can change a setting between two
    // reports and have the next one see it.
    PenContext Ctx() { return PenContext{&settings, &screens, calibrating}; }
    // Packs an eight-byte pen report: the number 7, the button bits, then x, y and pressure with
    // the low byte first. For example x = 2500 is 0x09C4 and goes out as C4, 09.
    void Pen(int x, int y, int pressure, unsigned buttons = 0)
    {
        const std::uint8_t r[8] = {7,
                                   static_cast<std::uint8_t>(buttons),
                                   static_cast<std::uint8_t>(x),
                                   static_cast<std::uint8_t>(x >> 8),
                                   static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(y >> 8),
                                   static_cast<std::uint8_t>(pressure),
                                   static_cast<std::uint8_t>(pressure >> 8)};
        proc.Report(r, 8, Ctx());
    }
    // The value 0xE0 in the second byte, where a pen report has its buttons, marks an express-key
    // report. The key bits lie in bytes 4 and 5, so key 12 (0x800) sets only byte 5.
    void Express(unsigned bits)
    {
        const std::uint8_t r[8] = {7, 0xE0, 0, 0, static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   0, 0};
        proc.Report(r, 8, Ctx());
    }
    RecordingOutput out;
    TabletSettings settings;
    ScreenLayout screens;
    bool calibrating = false;
    PenProcessor proc{out, kMaxX, kMaxY};
};

} // namespace

TEST_F(Processor, VirtualTabletGetsPixelsAndPressure)
{
    Pen(2500, 1600, 1024);
    // A pen hovering at pressure 0 is still reported; only the timeout makes it leave.
    Pen(2500, 1600, 0);
    EXPECT_EQ(out.calls, (Calls{"pen 500 320 1024", "pen 500 320 0"}));
    out.Clear();
    proc.Timeout();
    EXPECT_EQ(out.calls, (Calls{"leave"}));
    EXPECT_FALSE(proc.InProximity());
}

TEST_F(Processor, ReportsOutsideTheLimitsOrOfOtherLengthsAreDropped)
{
    // The limits themselves are outside: 0 and the maximum are dropped on either axis, even when
    // the other coordinate is valid. A dropped report does not bring the pen into proximity
    // either.
    Pen(0, 0, 500);
    Pen(0, 1600, 500);
    Pen(2500, 3200, 500);
    Pen(5000, 1600, 500);
    const std::uint8_t shortReport[6] = {7, 0, 1, 1, 1, 1};
    proc.Report(shortReport, 6, Ctx());
    EXPECT_TRUE(out.calls.empty());
    EXPECT_FALSE(proc.InProximity());
}

TEST_F(Processor, MouseModeMovesAndPressesTheLeftButtonByPressure)
{
    settings.simulateMouse = true;
    Pen(2500, 1600, 0);
    Pen(2500, 1600, 800);
    // The move comes before the button in each report, so a click lands where the pen is now.
    // Going through mouse units loses a fraction here: 2600 becomes 34078 units, and 34078 * 1000
    // / 65536 is 519, not 520.
    Pen(2600, 1600, 900);
    Pen(2600, 1600, 0);
    EXPECT_EQ(out.calls,
              (Calls{"move 500 320", "move 500 320", "button 1 down", "move 519 320", "move 519 320", "button 1 up"}));
    out.Clear();
    Pen(2500, 1600, 800);
    // No "leave" is expected after the button, since in mouse mode the virtual tablet received no
    // pen.
    proc.Timeout();
    EXPECT_EQ(out.Actions(), (Calls{"button 1 down", "button 1 up"})) << "the tip is released when the pen leaves";
}

TEST_F(Processor, CalibrationReceivesTouchesInsteadOfMotion)
{
    settings.simulateMouse = true;
    // This calibration doubles both axes, so applying it by mistake while measuring would give
    // 65536 instead of 32768.
    settings.calibration = Calibration{512, 0, 0, 0, 512, 0, 256};
    calibrating = true;
    Pen(2500, 1600, 0);
    // Two touching reports in a row are one touch: only the first is passed on, and hovering
    // before it gives nothing.
    Pen(2500, 1600, 700);
    Pen(2500, 1600, 800);
    EXPECT_EQ(out.calls, (Calls{"touch 32768 32768"})) << "measured without the stored calibration";
    calibrating = false;
    out.Clear();
    // A quarter of the tablet is 16384 units, doubled by the calibration to 32768, which is the
    // middle of the screen.
    Pen(1250, 800, 800);
    EXPECT_EQ(out.calls.front(), "move 500 320") << "then the calibration applies";
}

TEST_F(Processor, WorkAreaAndLeftHand)
{
    // The work area now starts at x = 2500, so 1000 is dropped and 3750 is its middle.
    settings.ratioLeft = 50;
    Pen(1000, 1600, 100);
    EXPECT_TRUE(out.calls.empty());
    Pen(3750, 1600, 100);
    settings.leftHand = true;
    // The middle mirrors onto itself, so this report cannot show the turn; the one at 4000,800
    // can. There x scales to 3000 and mirrors to 2000, pixel 400, and y mirrors from 800 to 2400,
    // pixel 480.
    Pen(3750, 1600, 100);
    EXPECT_EQ(out.calls, (Calls{"pen 500 320 100", "pen 500 320 100"}));
    out.Clear();
    Pen(4000, 800, 100);
    EXPECT_EQ(out.calls, (Calls{"pen 400 480 100"}));
}

// A soft key counts touching reports and acts on the 17th. The host is asked first with code 31
// plus the index, and the stored keys are emulated only if it declines. With five keys each slot
// is 1000 units wide, so x = 1500 hits index 1 (code 32) and x = 600 index 0 (code 31).
TEST_F(Processor, SoftKeyFiresOnThe17thTouchingReportOnceUntilLift)
{
    settings.softKeyNum = 5;
    settings.soft[1] = KeyRecord{'Z', true, false, false, "", true};
    settings.ratioTop = 10; // soft keys lie above the work area
    // Counts host notices alone, by prefix, so the emulated keys around them do not matter.
    const auto hosts = [&] {
        int n = 0;
        for (const auto& c : out.calls)
            n += c.rfind("host", 0) == 0;
        return n;
    };
    for (int i = 0; i < 16; ++i)
        Pen(1500, 100, 600);
    EXPECT_EQ(hosts(), 0);
    Pen(1500, 100, 600);
    EXPECT_EQ(out.calls,
              (Calls{"host 32", K(XK_Control_L, true), K(XK_z, true), K(XK_z, false), K(XK_Control_L, false)}));
    for (int i = 0; i < 40; ++i)
        Pen(1500, 100, 600);
    EXPECT_EQ(hosts(), 1) << "once until the pen lifts";
    // One report without pressure is the lift that lets the key fire again; the blocks below need
    // it too, or their touches would belong to the old press.
    Pen(1500, 100, 0);
    for (int i = 0; i < 17; ++i)
        Pen(1500, 100, 600);
    EXPECT_EQ(hosts(), 2);

    out.Clear();
    out.hostTakes = true;
    Pen(1500, 100, 0);
    for (int i = 0; i < 17; ++i)
        Pen(600, 100, 600);
    EXPECT_EQ(out.Actions(), (Calls{"host 31"})) << "the toolbar took it: nothing emulated";

    out.Clear();
    // The host would still take a key here, so a soft key that fired would at least leave a "host"
    // line.
    settings.disableSoftKey = true;
    Pen(1500, 100, 0);
    for (int i = 0; i < 30; ++i)
        Pen(1500, 100, 600);
    EXPECT_TRUE(out.Actions().empty());
}

// The host code is the bit's index plus one. Modifiers go down before the main key and come up
// after it in reverse order, all as a single stroke.
TEST_F(Processor, ExpressKeys)
{
    settings.express[0] = KeyRecord{'S', true, false, true, "", true};
    settings.express[3] = KeyRecord{kNoKey, false, true, false, "", true};
    struct Case {
        const char* name;
        // The patterns are sent in turn and end with 0, because the processor is shared and a key
        // left held would spoil the next case. With 0x1, 0x9, 0x8 the report with two bits does
        // nothing, and key 4 acts once it is the only one down.
        std::vector<unsigned> patterns;
        bool host;
        Calls actions;
    } cases[] = {
        {"one key emulated",
         {0x1, 0},
         false,
         {"host 1", K(XK_Control_L, true), K(XK_Shift_L, true), K(XK_s, true), K(XK_s, false), K(XK_Shift_L, false),
          K(XK_Control_L, false)}},
        {"one key to the toolbar", {0x1, 0}, true, {"host 1"}},
        {"key 12", {0x800, 0}, true, {"host 12"}},
        {"none stores only modifiers", {0x8, 0}, false, {"host 4", K(XK_Alt_L, true), K(XK_Alt_L, false)}},
        {"two at once", {0x3, 0}, false, {}},
        {"bits beyond the twelve keys", {0x1000, 0}, false, {}},
        {"second key while the first is held",
         {0x1, 0x9, 0x8, 0},
         false,
         {"host 1", K(XK_Control_L, true), K(XK_Shift_L, true), K(XK_s, true), K(XK_s, false), K(XK_Shift_L, false),
          K(XK_Control_L, false), "host 4", K(XK_Alt_L, true), K(XK_Alt_L, false)}},
        {"repeated report", {0x1, 0x1, 0}, true, {"host 1"}},
    };
    for (const Case& c : cases) {
        out.Clear();
        out.hostTakes = c.host;
        for (unsigned bits : c.patterns)
            Express(bits);
        EXPECT_EQ(out.calls, c.actions) << c.name;
    }
}

TEST_F(Processor, HeldExpressKeyIsReleasedAtTimeOutAndEnd)
{
    settings.express[0] = KeyRecord{'S', true, false, false, "", true};
    Express(0x1);
    // The timeout and ReleaseAll both forget the held key, so the same bits afterwards count as a
    // new press. Neither writes a key up, since the stroke was already completed at the press, and
    // the final empty report adds nothing.
    proc.Timeout();
    Express(0x1);
    proc.ReleaseAll();
    Express(0);
    EXPECT_EQ(out.calls,
              (Calls{"host 1", K(XK_Control_L, true), K(XK_s, true), K(XK_s, false), K(XK_Control_L, false), "host 1",
                     K(XK_Control_L, true), K(XK_s, true), K(XK_s, false), K(XK_Control_L, false)}));
}

// Bit 0x02 uses the first entry of penButton and pen, bit 0x04 the second. Both entries get the
// same action, so for kPenKeys the bit alone decides between C and V.
TEST_F(Processor, PenButtonActions)
{
    settings.pen[0] = KeyRecord{'C', true, false, false, "", true};
    settings.pen[1] = KeyRecord{'V', false, false, false, "", true};
    struct Case {
        int action;
        unsigned bit;
        Calls actions;
    } cases[] = {
        {kPenLeft, 0x02, {"button 1 down", "button 1 up"}},
        {kPenMiddle, 0x02, {"button 2 down", "button 2 up"}},
        {kPenRight, 0x04, {"button 3 down", "button 3 up"}},
        {kPenKeys, 0x02, {K(XK_Control_L, true), K(XK_c, true), K(XK_c, false), K(XK_Control_L, false)}},
        {kPenKeys, 0x04, {K(XK_v, true), K(XK_v, false)}},
        {kPenNone, 0x02, {}},
    };
    for (const Case& c : cases) {
        out.Clear();
        settings.penButton = {c.action, c.action};
        Pen(2500, 1600, 0, c.bit);
        // A repeated report with the button still down must not press again.
        Pen(2500, 1600, 0, c.bit);
        Pen(2500, 1600, 0, 0);
        EXPECT_EQ(out.Actions(), c.actions) << c.action << " bit " << c.bit;
    }
}

// After one combination has been sent, no other is sent while the tip stays down, even if the
// first button was released. The press at pressure 500 is swallowed, and the same press after the
// lift gives V.
TEST_F(Processor, KeyCombinationGuardWaitsForTheLift)
{
    settings.penButton = {kPenKeys, kPenKeys};
    settings.pen[0] = KeyRecord{'C', false, false, false, "", true};
    settings.pen[1] = KeyRecord{'V', false, false, false, "", true};
    Pen(2500, 1600, 500, 0x02);
    Pen(2500, 1600, 500, 0);
    Pen(2500, 1600, 500, 0x04); // still touching: guarded
    Pen(2500, 1600, 0, 0);
    Pen(2500, 1600, 0, 0x04);
    EXPECT_EQ(out.Actions(), (Calls{K(XK_c, true), K(XK_c, false), K(XK_v, true), K(XK_v, false)}));
}

TEST_F(Processor, PenButtonsAreReleasedWhenThePenLeavesOrTheWorkerEnds)
{
    settings.penButton = {kPenRight, kPenMiddle};
    // 0x06 holds both buttons, and they are released in the order they were pressed, before the
    // virtual pen leaves.
    Pen(2500, 1600, 0, 0x06);
    proc.Timeout();
    EXPECT_EQ(out.Actions(), (Calls{"button 3 down", "button 2 down", "button 3 up", "button 2 up", "leave"}));
    out.Clear();
    settings.simulateMouse = true;
    Pen(2500, 1600, 900, 0x02);
    // The release must name the button that went down, 3, not the one now set; otherwise button 3
    // would stay pressed on the desktop.
    settings.penButton = {kPenLeft, kPenLeft}; // a new setting does not change what is held
    proc.ReleaseAll();
    EXPECT_EQ(out.Actions(), (Calls{"button 1 down", "button 3 down", "button 1 up", "button 3 up"}));
    out.Clear();
    // A second release finds nothing held and writes nothing.
    proc.ReleaseAll();
    EXPECT_TRUE(out.calls.empty());
}
