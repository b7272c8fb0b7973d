// The slide-show module against a real Impress show on the test display:
// the watcher finds it, the next and previous commands turn its slides, and
// the end command ends it.
#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "ImpressRun.h"
#include "LoadedModule.h"
#include "tavPPTApi.h"
#include "tests/support/FakeInput.h"
#include "x11/NativeWindow.h"

using impress_run::kBlue;
using impress_run::kGreen;
using impress_run::kRed;
using test_support::WaitFor;

TEST(ImpressShow, WatcherFindsItAndCommandsTurnItsSlides)
{
    // A missing display skips the test, whereas a missing Impress fails it.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(impress_run::ImpressRun::Installed()) << "LibreOffice Impress is not installed";
    Display* d = fake_input::OpenClient();
    ASSERT_NE(d, nullptr);
    LoadedModule lib("libtavPPT.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    auto func = lib.Get<tavPPT_Func_t>("tavPPT_Func");
    auto getHwnd = lib.Get<tavPPT_GetHwnd_t>("tavPPT_GetHwnd");
    ASSERT_EQ(lib.Get<tavPPT_Init_t>("tavPPT_Init")(tav_token::kPPT), 0);
    {
        // The block destroys the Impress run before the display connection it was given is closed.
        impress_run::ImpressRun impress(d);
        std::string why;
        ASSERT_TRUE(impress.Start(&why)) << why;
        ASSERT_TRUE(impress.WaitForEditor(180000, &why)) << why;
        EXPECT_TRUE(impress.Running());
        int kind = -1;
        // The editor is already open here, so this checks that its window title and class do not
        // match a show pattern.
        EXPECT_EQ(getHwnd(&kind), nullptr) << "the editor taken for a show";
        const Window show = impress.StartShow(&why);
        ASSERT_NE(show, 0u) << why;

        HWND hwnd = nullptr;
        // The watcher works on its own thread, so its result is polled for up to 5 seconds; the
        // lambda keeps the handle for the check after it.
        ASSERT_TRUE(WaitFor(
            [&] { return (hwnd = getHwnd(&kind)) != nullptr && kind == static_cast<int>(SlideShowKind::Impress); },
            5000))
            << "the watcher does not see the show";
        EXPECT_EQ(plat::x11::NativeWindow(hwnd), show);

        // Next, next, previous: green, blue, green.
        const struct {
            // Code 1 types Next and code 0 types Prior. Each row starts from the colour the row
            // before ended on, beginning with the red first slide, so a lost or doubled key shows
            // at the step where it happens.
            int code;
            unsigned long from, to;
        } steps[] = {{1, kRed, kGreen}, {1, kGreen, kBlue}, {0, kBlue, kGreen}};
        for (const auto& s : steps)
            ASSERT_TRUE(impress.Turn([&] { EXPECT_EQ(func(s.code), 0); }, s.from, s.to, &why))
                << "code " << s.code << " did not bring " << std::hex << s.to << ": " << why;

        // The end command ends the show; the editor stays.
        EXPECT_EQ(func(7), 0);
        // Code 7 types Control+a and then Escape. First the window itself must go, then the
        // watcher must notice and report neither handle nor kind.
        EXPECT_TRUE(WaitFor([&] { return impress.Show() == 0; }, 10000)) << "the show did not end";
        EXPECT_TRUE(WaitFor(
            [&] { return getHwnd(&kind) == nullptr && kind == static_cast<int>(SlideShowKind::NoShow); }, 5000));
        // Shows that the Escape closed only the show and not the whole program.
        EXPECT_NE(impress.Editor(), 0u);
        impress.Stop();
        EXPECT_FALSE(impress.Running()) << "soffice was left running";
    }
    // Stops the watcher that tavPPT_Init started.
    lib.Get<tavPPT_Release_t>("tavPPT_Release")();
    XCloseDisplay(d);
}
