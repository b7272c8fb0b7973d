#include <gtest/gtest.h>

#include <memory>

#include "ShowFinder.h"
#include "StandIns.h"

using standin::Spec;

namespace {

constexpr SlideShowKind kNoShow = SlideShowKind::NoShow;
constexpr SlideShowKind kImpress = SlideShowKind::Impress;
constexpr SlideShowKind kWps = SlideShowKind::Wps;

struct Case {
    const char* name;
    // The order matters: a window made later lies above the earlier ones, so the last entry is the
    // topmost.
    std::vector<Spec> windows; // made bottom to top
    SlideShowKind kind;        // expected kind
    int window;                // index of the expected show; -1 none
};

Spec NotScreenSized(Spec s)
{
    s.width = 800;
    s.height = 600;
    return s;
}

Spec Chinese()
{
    return standin::Titled("正在演示: 课件.fodp");
}

Spec GtkWithoutFullScreen()
{
    // Keeps the 1280 by 720 size, so the case shows a non-match only on a display of another size.
    Spec s = standin::ImpressGtk();
    s.fullScreenState = false;
    return s;
}

Spec X11FormWithClass()
{
    Spec s = standin::ImpressX11();
    // The length 7 keeps the zero byte between instance and class; without it the string would end
    // after "x".
    s.wmClass = std::string("x\0Other", 7);
    return s;
}

} // namespace

// The measured forms and their neighbours, each on a display of its own
// windows (made, looked at, destroyed).
TEST(ShowFinder, FindsTheMeasuredFormsAndNothingElse)
{
    standin::Display d;
    ASSERT_TRUE(d.Ok()) << "no display";
    const Case cases[] = {
        {"nothing", {}, kNoShow, -1},
        {"X11 plug-in show", {standin::ImpressX11()}, kImpress, 0},
        {"Chinese X11 show", {Chinese()}, kImpress, 0},
        {"GTK show in a frame", {standin::ImpressGtk()}, kImpress, 0},
        {"editor only", {standin::ImpressEditor()}, kNoShow, -1},
        {"editor under the show", {standin::ImpressEditor(), standin::ImpressX11()}, kImpress, 1},
        {"show under the editor", {standin::ImpressX11(), standin::ImpressEditor()}, kImpress, 0},
        {"WPS show", {standin::WpsShow()}, kWps, 0},
        {"WPS above Impress: Impress wins", {standin::ImpressX11(), standin::WpsShow()}, kImpress, 0},
        {"Impress above WPS", {standin::WpsShow(), standin::ImpressGtk()}, kImpress, 1},
        {"two shows: the upper one", {standin::ImpressX11("a.fodp"), standin::ImpressX11("b.fodp")}, kImpress, 1},
        {"show followed by its presenter window",
         {standin::ImpressX11(), NotScreenSized(standin::ImpressX11())},
         kImpress,
         0},
        {"not screen-sized", {NotScreenSized(standin::ImpressX11())}, kNoShow, -1},
        {"managed, neither full screen nor screen-sized", {GtkWithoutFullScreen()}, kNoShow, -1},
        {"an unknown class with the title", {X11FormWithClass()}, kNoShow, -1},
        {"title in the middle", {standin::Titled("Not Presenting: x")}, kNoShow, -1},
    };
    XConnection x;
    for (const Case& c : cases) {
        // Declared inside the loop, so one case's windows are destroyed before the next case makes
        // its own.
        std::vector<std::unique_ptr<standin::Window>> windows;
        for (const Spec& s : c.windows)
            windows.push_back(std::make_unique<standin::Window>(d, s));
        const FoundShow found = FindShow(x);
        EXPECT_EQ(found.kind, c.kind) << c.name;
        // An index of -1 cannot be looked up in windows, so such a case checks for window 0
        // instead.
        if (c.window >= 0) {
            // For a framed window these two differ: window is the client and topLevel its frame.
            // Unframed, both are the same id.
            EXPECT_EQ(found.window, windows[c.window]->Id()) << c.name;
            EXPECT_EQ(found.topLevel, windows[c.window]->Top()) << c.name;
        } else {
            EXPECT_EQ(found.window, 0u) << c.name;
        }
    }
}

// A window that is gone between two looks is not found, and a title far
// longer than any show's is read only in part.
TEST(ShowFinder, VanishedAndLongTitles)
{
    standin::Display d;
    ASSERT_TRUE(d.Ok());
    XConnection x;
    auto show = std::make_unique<standin::Window>(d, standin::ImpressX11());
    EXPECT_EQ(FindShow(x).kind, kImpress);
    // The object stays alive, but its ids are now 0, so its destructor does nothing further.
    show->Destroy();
    EXPECT_EQ(FindShow(x).kind, kNoShow);

    // 65536 letters after the 12 bytes of "Presenting: " make a title of 65548 bytes, whose
    // beginning alone marks it as a show.
    const standin::Window longTitle(d, standin::ImpressX11(std::string(1 << 16, 'x')));
    const FoundShow found = FindShow(x);
    EXPECT_EQ(found.kind, kImpress);
    EXPECT_EQ(found.window, longTitle.Id());
}
