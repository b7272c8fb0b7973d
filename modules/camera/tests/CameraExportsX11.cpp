// The module as the program loads it, on the X display: camera windows and
// the document camera opened through the exports, their events seen by a
// stand-in main window, their pictures read back from the X server.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CallerTokens.h"
#include "CameraGeometry.h"
#include "CameraTestKit.h"
#include "LoadedModule.h"
#include "tavCameraApi.h"
#include "tests/support/QtApp.h"
#include "tests/support/EventWait.h"
#include "x11/NativeWindow.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using camera_test::MainStandIn;
using test_support::WaitUntil;

namespace {

// The capture threads of this process, by their name.
int CaptureThreads()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            n += name == "camera-capture";
        }
        closedir(dir);
    }
    return n;
}

// The colour at the centre of an X window, as 0xRRGGBB.
unsigned long CentrePixel(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
        return ~0ul;
    XImage* img = XGetImage(d, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return ~0ul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

bool Near(unsigned long p, unsigned long colour)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((colour >> shift) & 255)) > 12)
            return false;
    return true;
}

// Answers the module's real message boxes as a person would, noting their text.
struct BoxAnswerer {
    BoxAnswerer()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    shown.push_back(box->windowTitle() + QStringLiteral(": ") + box->text());
                    box->accept();
                }
        });
        timer.start();
    }
    QTimer timer;
    std::vector<QString> shown;
};

class CameraExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        test_support::App<QApplication>(test_support::Screen::Display);
        d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        boxes = std::make_unique<BoxAnswerer>();
        ASSERT_TRUE(lib.IsOpen());
#define BIND(name, ret, args) name = lib.Get<name##_t>(#name);
        TAV_CAMERA_EXPORTS(BIND)
#undef BIND
    }
    void TearDown() override
    {
        if (d)
            XCloseDisplay(d);
    }
    Window Xid(LPARAM hwnd) const
    {
        return plat::x11::NativeWindow(reinterpret_cast<HWND>(hwnd));
    }

    LoadedModule lib{"libtavCamera.so"};
#define MEMBER(name, ret, args) name##_t* name = nullptr;
    TAV_CAMERA_EXPORTS(MEMBER)
#undef MEMBER
    Display* d = nullptr;
    MainStandIn main;
    std::unique_ptr<BoxAnswerer> boxes;
};

} // namespace

TEST_F(CameraExports, WindowsDocumentCameraAndRelease)
{
    camera_test::SetInputs(
        {"lavfi:color=c=0xE03020:size=320x240:rate=30", "lavfi:color=c=0x20A040:size=160x120:rate=30:duration=2"});
    tavCamera_OpenCamera(); // before init: nothing
    ASSERT_EQ(tavCamera_Init(tav_token::kCamera), 0);
    tavCamera_SetMainHwnd(main.Hwnd());

    tavCamera_OpenCamera();
    tavCamera_OpenCamera();
    tavCamera_OpenCamera();
    EXPECT_EQ(boxes->shown, (std::vector<QString>{QStringLiteral("提示: 没有摄像头可用")}));
    ASSERT_EQ(main.Codes(), (std::vector<int>{10, 10}));
    const Window first = Xid(main.events[0].lp), second = Xid(main.events[1].lp);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(WaitUntil([&] { return Near(CentrePixel(d, first), 0xE03020); }, 15000))
        << std::hex << CentrePixel(d, first);
    EXPECT_TRUE(WaitUntil([&] { return Near(CentrePixel(d, second), 0x20A040); }, 15000))
        << std::hex << CentrePixel(d, second);
    // The second window lies 200 pixels right and down of the first.
    XWindowAttributes a1, a2;
    Window child;
    int x1, y1, x2, y2;
    XGetWindowAttributes(d, first, &a1);
    XGetWindowAttributes(d, second, &a2);
    XTranslateCoordinates(d, first, DefaultRootWindow(d), 0, 0, &x1, &y1, &child);
    XTranslateCoordinates(d, second, DefaultRootWindow(d), 0, 0, &x2, &y2, &child);
    EXPECT_EQ(x2 - x1, 200);
    EXPECT_EQ(y2 - y1, 200);
    EXPECT_EQ(a1.width, WidthOfScreen(DefaultScreenOfDisplay(d)) / 5);
    EXPECT_EQ(CaptureThreads(), 2);

    // The second source ends after 2 s: one box, the window stays.
    EXPECT_TRUE(WaitUntil([&] { return boxes->shown.size() == 2; }, 30000));
    test_support::ServeFor(200);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[1], QStringLiteral("警告: 没有摄像头设备可用"));
    EXPECT_EQ(CentrePixel(d, second) == ~0ul, false);

    // Temporary hide and reshow.
    tavCamera_TempHideCamera();
    EXPECT_TRUE(WaitUntil([&] { return CentrePixel(d, first) == ~0ul; }));
    tavCamera_TempReshowCamera();
    EXPECT_TRUE(WaitUntil([&] { return Near(CentrePixel(d, first), 0xE03020); }, 15000));

    // The document camera closes the windows first, then shows the picture.
    main.events.clear();
    main.frame = RECT{0, 0, 100000, 100000};
    tavCamera_OpenGpy();
    std::vector<int> closed;
    for (const auto& e : main.events)
        if (e.code == 12)
            closed.push_back(static_cast<int>(Xid(e.lp)));
    EXPECT_EQ(closed.size(), 2u);
    auto last3 = std::find_if(main.events.rbegin(), main.events.rend(), [](const auto& e) { return e.code == 3; });
    ASSERT_NE(last3, main.events.rend());
    const RECT pictureRect = last3->rect;
    EXPECT_GT(pictureRect.Width(), 0);
    // The first source is free again; its picture is 4:3 in the area.
    const double aspect = static_cast<double>(pictureRect.Width()) / pictureRect.Height();
    EXPECT_NEAR(aspect, 4.0 / 3.0, 0.01);
    test_support::ServeFor(300);

    // "导出": the whole picture (the frame reaches beyond it) as a JPEG.
    QWidget* gpy = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("实物展台") && w->isVisible())
            gpy = w;
    ASSERT_NE(gpy, nullptr);
    QAbstractButton* exportButton = nullptr;
    for (auto* b : gpy->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("导出"))
            exportButton = b;
    ASSERT_NE(exportButton, nullptr);
    main.events.clear();
    exportButton->click();
    std::vector<int> codes;
    QString path;
    for (const auto& e : main.events) {
        if (e.code < 10)
            codes.push_back(e.code);
        if (e.code == 5)
            path = e.path;
    }
    EXPECT_EQ(codes, (std::vector<int>{4, 5, 1}));
    EXPECT_EQ(QImage(path).size(), QSize(320, 240));
    std::filesystem::remove(path.toStdString());

    tavCamera_Release();
    EXPECT_EQ(CaptureThreads(), 0);
    tavCamera_Release();
}
