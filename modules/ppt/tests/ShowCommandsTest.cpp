#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "CallerTokens.h"
#include "LoadedModule.h"
#include "StandIns.h"
#include "tavPPTApi.h"
#include "tests/support/Wait.h"
#include "x11/ForeignWindow.h"
#include "x11/NativeWindow.h"

namespace {

using Keys = std::vector<std::string>;

// "Control_L+a" pressed in order and released in reverse.
Keys Events(const std::vector<std::string>& chords)
{
    Keys out;
    for (const std::string& chord : chords) {
        std::vector<std::string> keys;
        for (std::size_t start = 0;;) {
            const std::size_t plus = chord.find('+', start);
            keys.push_back(chord.substr(start, plus - start));
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
        for (const std::string& k : keys)
            out.push_back("+" + k);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            out.push_back("-" + *it);
    }
    return out;
}

// The module loaded and its watcher running, as the program has it.
class ShowCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d_.Ok()) << "no display";
        ASSERT_TRUE(lib_.IsOpen()) << dlerror();
        func_ = lib_.Get<tavPPT_Func_t>("tavPPT_Func");
        color_ = lib_.Get<tavPPT_SetColor_t>("tavPPT_SetColor");
        getHwnd_ = lib_.Get<tavPPT_GetHwnd_t>("tavPPT_GetHwnd");
        setMain_ = lib_.Get<tavPPT_SetMainHwnd_t>("tavPPT_SetMainHwnd");
        ASSERT_EQ(lib_.Get<tavPPT_Init_t>("tavPPT_Init")(tav_token::kPPT), 0);
        d_.FocusRoot();
    }
    void TearDown() override
    {
        if (setMain_)
            setMain_(nullptr);
        if (auto release = lib_.Get<tavPPT_Release_t>("tavPPT_Release"))
            release();
        d_.FocusRoot();
    }

    // Waits until the watcher reports the kind (and the window, when given).
    bool Sees(SlideShowKind kind, xcb_window_t window = 0)
    {
        return test_support::WaitFor(
            [&] {
                int k = -1;
                const HWND h = getHwnd_(&k);
                return k == static_cast<int>(kind) && (!window || plat::x11::NativeWindow(h) == window);
            },
            5000);
    }

    // The keys recorded by the stand-ins once `count` of them have come (or
    // a while has passed).
    Keys KeysAfter(std::size_t count)
    {
        Keys keys;
        test_support::WaitFor(
            [&] {
                keys = d_.TakeKeys();
                return keys.size() >= count;
            },
            count ? 3000 : 300);
        return d_.TakeKeys();
    }

    standin::Display d_;
    LoadedModule lib_{"libtavPPT.so"};
    tavPPT_Func_t* func_ = nullptr;
    tavPPT_SetColor_t* color_ = nullptr;
    tavPPT_GetHwnd_t* getHwnd_ = nullptr;
    tavPPT_SetMainHwnd_t* setMain_ = nullptr;
};

struct KeyCase {
    int code;
    std::vector<std::string> impress;
    std::vector<std::string> wps;
};

const KeyCase kKeyCases[] = {
    {0, {"Prior"}, {"Prior"}},
    {1, {"Next"}, {"Next"}},
    {2, {"Control_L+a", "Control_L+p"}, {"Control_L+p"}},
    {3, {"Control_L+a", "Shift_L+F10", "o", "h"}, {"Shift_L+F10", "o", "h"}},
    {4, {"Control_L+a", "Control_L+e"}, {"Control_L+e"}},
    {5, {"e"}, {"Shift_L+F10", "o", "e"}},
    {6, {"Control_L+a"}, {"Shift_L+F10", "o", "a"}},
    {7, {"Control_L+a", "Escape"}, {"Control_L+a", "Escape"}},
    {8, {}, {}},
    {9, {"Control_L+a", "Shift_L+F10", "o", "c"}, {"Shift_L+F10", "o", "c"}},
};

} // namespace

// Each code types its keys, in order, into the show that has been given the
// focus; code 8 only brings the show forward.
TEST_F(ShowCommands, KeysPerCodeAndKind)
{
    for (const SlideShowKind kind : {SlideShowKind::Impress, SlideShowKind::Wps}) {
        const bool impress = kind == SlideShowKind::Impress;
        const standin::Window show(d_, impress ? standin::ImpressX11() : standin::WpsShow());
        ASSERT_TRUE(Sees(kind, show.Id())) << "impress " << impress;
        for (const KeyCase& c : kKeyCases) {
            d_.FocusRoot();
            d_.ClearKeys();
            EXPECT_EQ(func_(c.code), 0);
            const Keys expected = Events(impress ? c.impress : c.wps);
            EXPECT_EQ(KeysAfter(expected.size()), expected) << "impress " << impress << " code " << c.code;
            EXPECT_EQ(d_.Focus(), show.Id()) << "impress " << impress << " code " << c.code;
        }
        // The colour: WPS opens its ink colour menu; Impress cannot be told.
        d_.ClearKeys();
        EXPECT_EQ(color_(RGB(255, 0, 0)), impress ? 0 : 1);
        const Keys menu = !impress ? Events({"Shift_L+F10", "o", "c"}) : Keys{};
        EXPECT_EQ(KeysAfter(menu.size()), menu) << "colour, impress " << impress;
    }
}

// Keys never reach a window that is not the show: none when there is no
// show, when the show vanished before the command, or when the show did not
// get the focus (a window manager that refuses to activate it).
TEST_F(ShowCommands, NoKeysWithoutTheShowFocused)
{
    // A window of another program that has the focus and records keys.
    const standin::Window editor(d_, standin::Titled("notes.txt - Editor", 300, 200));
    const auto focusEditor = [&] {
        xcb_set_input_focus(d_.Conn(), XCB_INPUT_FOCUS_POINTER_ROOT, editor.Id(), XCB_CURRENT_TIME);
        d_.Sync();
        d_.ClearKeys();
    };

    ASSERT_TRUE(Sees(SlideShowKind::NoShow));
    focusEditor();
    EXPECT_EQ(func_(1), 0);
    EXPECT_EQ(func_(10), 10);
    EXPECT_EQ(func_(-1), -1);
    EXPECT_EQ(color_(RGB(0, 0, 255)), 0);
    EXPECT_EQ(KeysAfter(0), Keys{});
    EXPECT_EQ(d_.Focus(), editor.Id());

    auto show = std::make_unique<standin::Window>(d_, standin::ImpressX11());
    ASSERT_TRUE(Sees(SlideShowKind::Impress, show->Id()));
    show->Destroy();
    focusEditor();
    func_(1);
    EXPECT_EQ(KeysAfter(0), Keys{}) << "show vanished";

    // A window manager says it runs, and leaves the active window alone.
    const standin::Window wm(d_, standin::Titled("wm", 1, 1));
    const xcb_atom_t check = d_.Atom("_NET_SUPPORTING_WM_CHECK");
    const std::uint32_t wmId = wm.Id();
    xcb_change_property(d_.Conn(), XCB_PROP_MODE_REPLACE, wm.Id(), check, XCB_ATOM_WINDOW, 32, 1, &wmId);
    xcb_change_property(d_.Conn(), XCB_PROP_MODE_REPLACE, d_.Root(), check, XCB_ATOM_WINDOW, 32, 1, &wmId);
    d_.Sync();
    const standin::Window managed(d_, standin::WpsShow());
    ASSERT_TRUE(Sees(SlideShowKind::Wps, managed.Id()));
    focusEditor();
    func_(1);
    const Keys refused = KeysAfter(0);
    xcb_delete_property(d_.Conn(), d_.Root(), check);
    d_.Sync();
    EXPECT_EQ(refused, Keys{}) << "activation refused";
    EXPECT_EQ(d_.Focus(), editor.Id());
}

// The toolbar stays above the show: a show brought forward goes directly
// below it, frame and all; without a toolbar the show goes on top.
TEST_F(ShowCommands, ShowGoesBelowTheToolbar)
{
    for (const bool framed : {false, true}) {
        const standin::Window show(d_, framed ? standin::ImpressGtk() : standin::ImpressX11());
        const standin::Window toolbar(d_, standin::Titled("tav", 600, 60));
        const standin::Window other(d_, standin::Titled("other", 100, 100));
        ASSERT_TRUE(Sees(SlideShowKind::Impress, show.Id()));
        const auto indexOf = [&](xcb_window_t w) {
            const std::vector<xcb_window_t> stack = d_.Stack();
            return std::find(stack.begin(), stack.end(), w) - stack.begin();
        };

        setMain_(plat::x11::HandleForWindow(toolbar.Id()));
        func_(8);
        EXPECT_EQ(indexOf(show.Top()) + 1, indexOf(toolbar.Id())) << "framed " << framed;
        EXPECT_EQ(d_.Focus(), show.Id());

        setMain_(nullptr);
        func_(8);
        EXPECT_EQ(d_.Stack().back(), show.Top()) << "framed " << framed;
    }
}
