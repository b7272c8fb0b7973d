// The program under a real X display, driven with XTest as a teacher would:
// open the pen panel, pick red, draw on the desktop annotation, switch to the
// whiteboard, draw, undo, next and previous page, back to the desk; insert a
// picture through the file dialog, stretch it, type a text, undo them.
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MediaClips.h"
#include "ToolbarIds.h"
#include "ToolbarLayout.h"
#include "VerDlg.h"
#include "process/Process.h"
#include "ProgramOnDisplay.h"
#include "sound/PulseCapture.h"
#include "tests/support/FakeInput.h"
#include "tests/support/Wait.h"

namespace fs = std::filesystem;

namespace {

const std::string kDir = TAV_E2E_DIR;
constexpr int kW = 1920, kH = 1080;
constexpr unsigned long kTeal = 0x208080;

using test_support::WaitFor;

std::string LastLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

class TeacherPath : public program_x11::ProgramOnDisplay {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDisplay::SetUp());
        ASSERT_TRUE(fs::exists(kDir + "/tav"));
        fs::remove(kDir + "/record_targets.txt");
        fs::remove_all(kDir + "/Temp");
        shots = fs::path(kDir).parent_path() / "x11";
    }
    void TearDown() override
    {
        EndProgram();
        if (d && desktop)
            XDestroyWindow(d, desktop);
        ProgramOnDisplay::TearDown();
    }
    // A plain window of a known colour standing for what is on the desktop.
    void MakeDesktopContent()
    {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = kTeal;
        desktop = XCreateWindow(d, root, 100, 150, 500, 300, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel, &a);
        XMapWindow(d, desktop);
        XSync(d, False);
        ASSERT_TRUE(WaitFor([&] { return Pixel(200, 200) == kTeal; }));
    }
    unsigned long Pixel(int x, int y)
    {
        XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return ~0ul;
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }
    // Red pixels on the row band y-4..y+4 between x0 and x1.
    int RedOnRow(int y, int x0 = 300, int x1 = 900) { return RedIn(QRect(x0, y - 4, x1 - x0, 9)); }
    bool Viewable(int w, int h) { return WindowOf(w, h).has_value(); }
    // The program's viewable top-level windows, the bottom of the stack first.
    std::vector<program_x11::TopLevel> Windows()
    {
        std::vector<program_x11::TopLevel> all = program_x11::ViewableTopLevels(d);
        std::erase_if(all, [this](const program_x11::TopLevel& t) { return t.id == desktop; });
        return all;
    }
    // The top-left corner of the uppermost viewable window of that size, if
    // there is one.
    std::optional<QPoint> WindowOf(int w, int h)
    {
        std::optional<QPoint> at;
        for (const auto& [id, a] : Windows())
            if (a.width == w && a.height == h)
                at = QPoint(a.x, a.y);
        return at;
    }
    // The first point of a rectangle of the screen that shows the pixel, or (-1, -1).
    QPoint FindPixel(QRect r, unsigned long pixel)
    {
        XImage* img = XGetImage(d, root, r.x(), r.y(), r.width(), r.height(), AllPlanes, ZPixmap);
        QPoint at(-1, -1);
        if (!img)
            return at;
        for (int yy = 2; yy < r.height() - 2 && at.x() < 0; ++yy)
            for (int xx = 2; xx < r.width() - 2 && at.x() < 0; ++xx)
                if ((XGetPixel(img, xx, yy) & 0xFFFFFF) == pixel &&
                    (XGetPixel(img, xx + 2, yy + 2) & 0xFFFFFF) == pixel)
                    at = QPoint(r.x() + xx + 2, r.y() + yy + 2);
        XDestroyImage(img);
        return at;
    }
    void Click(QPoint p)
    {
        fake_input::Click(d, p.x(), p.y());
        Handled("a click");
    }
    // A stroke along the row y, in steps of 20 pixels.
    void Drag(int y, int x0 = 320, int x1 = 880) { DragPath(QPoint(x0, y), QPoint(x1, y), (x1 - x0) / 20); }
    QPoint PenPanelOrigin() const { return PanelOrigin(216, 245); }
    // Where a panel of that size opens beside the expanded toolbar.
    QPoint PanelOrigin(int w, int h) const
    {
        VerDlg place(nullptr);
        place.anchor = toolbar::CalcDockRects(kW, kH).expanded;
        const RECT r = place.PlaceRect(RECT{0, 0, w, h}, RECT{0, 0, kW, kH});
        return QPoint(r.left, r.top);
    }
    // A press at one point, moves in steps to the other, the release. Each
    // step is handled before the next comes, so none is folded into the next.
    void DragPath(QPoint from, QPoint to, int steps = 20)
    {
        XTestFakeMotionEvent(d, -1, from.x(), from.y(), 0);
        XTestFakeButtonEvent(d, 1, True, 0);
        Handled("the press of a drag");
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            XTestFakeMotionEvent(d, -1, p.x(), p.y(), 0);
            Handled("a step of a drag");
        }
        XTestFakeButtonEvent(d, 1, False, 0);
        Handled("the release of a drag");
    }
    // Red pixels in a rectangle of the screen.
    int RedIn(QRect r)
    {
        return Count(r, [](int red, int g, int b) { return red > 120 && red - g > 70 && red - b > 70; });
    }
    // Starts the program and waits for its toolbar.
    void StartProgram()
    {
        ASSERT_NO_FATAL_FAILURE(program_x11::StartProgram(d, kDir, kW, kH, child));
        Handled("its start");
    }
    // The lowest viewable top-level window of that size, or 0.
    Window FindWindow(int w, int h)
    {
        for (const auto& [id, a] : Windows())
            if (a.width == w && a.height == h)
                return id;
        return 0;
    }
    // The uppermost viewable top-level window of none of the known sizes (a
    // dialog), or 0.
    Window FindDialog(const std::vector<std::pair<int, int>>& known)
    {
        Window found = 0;
        for (const auto& [id, a] : Windows())
            if (std::find(known.begin(), known.end(), std::make_pair(a.width, a.height)) == known.end() &&
                a.width > 200 && a.height > 150)
                found = id;
        return found;
    }
    // Types ASCII text as key presses, with shift where the character needs
    // it, each key handled before the next.
    void Type(const std::string& text)
    {
        for (char c : text) {
            fake_input::TypeText(d, std::string(1, c), 0);
            Handled("a typed key");
        }
    }
    // Gives w the keyboard and waits until the server says w has it, asking
    // again while it does not (a window that is still coming up refuses).
    bool GiveKeyboard(Window w)
    {
        return WaitFor(
            [&] {
                Window has = 0;
                int revert = 0;
                XGetInputFocus(d, &has, &revert);
                if (has == w)
                    return true;
                XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
                XSync(d, False);
                return false;
            },
            5000);
    }
    void DragBox(QPoint from, QPoint to) { DragPath(from, to, 10); }
    // Pixels of a colour inside a rectangle of the screen.
    int Count(QRect r, const std::function<bool(int, int, int)>& is)
    {
        XImage* img = XGetImage(d, root, r.x(), r.y(), r.width(), r.height(), AllPlanes, ZPixmap);
        if (!img)
            return 0;
        int n = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const unsigned long p = XGetPixel(img, x, y);
                if (is((p >> 16) & 255, (p >> 8) & 255, p & 255))
                    ++n;
            }
        XDestroyImage(img);
        return n;
    }
    void Shot(const char* name) { program_x11::Shot((shots / name).string()); }
    std::string Targets() { return LastLine(kDir + "/record_targets.txt"); }

    Window desktop = 0;
    fs::path shots;
};

TEST_F(TeacherPath, DrawOnDesktopAndWhiteboardThenBackToTheDesk)
{
    MakeDesktopContent();
    const QPoint toolbarCentre = ButtonCentre(12) + QPoint(0, 80);
    const unsigned long underToolbar = Pixel(toolbarCentre.x(), toolbarCentre.y());
    const QPoint panel = PenPanelOrigin();
    const unsigned long underPanel = Pixel(panel.x() + 100, panel.y() + 180);

    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // The pen button opens the panel and the annotation board over a fresh
    // picture of the desktop.
    Click(ButtonCentre(12));
    ASSERT_TRUE(WaitFor([&] { return Viewable(kW, kH) && Viewable(216, 245); })) << "no board or pen panel";
    EXPECT_EQ(Targets(), "1 1 0");
    ASSERT_TRUE(WaitFor([&] { return Pixel(200, 200) == kTeal; })) << "the board does not show the desktop";
    std::vector<fs::path> pictures;
    for (const auto& e : fs::directory_iterator(kDir + "/Temp"))
        if (e.path().extension() == ".bmp")
            pictures.push_back(e.path());
    ASSERT_EQ(pictures.size(), 1u);
    const QImage picture(QString::fromStdString(pictures[0].string()));
    ASSERT_EQ(picture.size(), QSize(kW, kH));
    EXPECT_EQ(picture.pixel(200, 200) & 0xFFFFFF, kTeal);
    // Neither the toolbar nor the panel is in the picture.
    EXPECT_EQ(picture.pixel(toolbarCentre.x(), toolbarCentre.y()) & 0xFFFFFF, underToolbar);
    EXPECT_EQ(picture.pixel(panel.x() + 100, panel.y() + 180) & 0xFFFFFF, underPanel);

    // Red from the swatches (second swatch of the first row), then a stroke.
    Click(panel + QPoint(68, 93));
    Drag(800);
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(800) > 300; })) << "no red stroke on the annotation page";
    Shot("teacher_1_annotation.png");

    // The whiteboard: its own page, the same red pencil.
    Click(ButtonCentre(22));
    ASSERT_TRUE(WaitFor([&] { return Pixel(200, 200) != kTeal && RedOnRow(800) == 0; })) << "no whiteboard";
    EXPECT_EQ(Targets(), "1 1 0");
    Drag(600);
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600) > 300; })) << "no stroke on the whiteboard";
    Shot("teacher_2_whiteboard.png");
    Click(ButtonCentre(8));
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600) == 0; })) << "undo left the stroke";

    // Next page is blank; the previous page holds the stroke drawn again.
    Drag(600);
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600) > 300; }));
    Click(ButtonCentre(11));
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600) == 0; })) << "next page not blank";
    Click(ButtonCentre(10));
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600) > 300; })) << "previous page lost its stroke";
    Shot("teacher_3_previous_page.png");

    // Back to the desk: the board leaves, the recorder captures the desktop.
    Click(ButtonCentre(23));
    ASSERT_TRUE(WaitFor([&] { return !Viewable(kW, kH); })) << "the board stayed";
    EXPECT_TRUE(WaitFor([&] { return Pixel(200, 200) == kTeal && RedOnRow(600) == 0 && RedOnRow(800) == 0; }));
    EXPECT_EQ(Targets(), "0 0 0");
    Shot("teacher_4_desk.png");
}

// The shape panel's shapes and the eraser panel's erasers on the whiteboard.
TEST_F(TeacherPath, ShapesAndErasersOnTheWhiteboard)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Click(ButtonCentre(22));
    ASSERT_TRUE(WaitFor([&] { return Viewable(kW, kH) && Pixel(960, 540) == 0xFFFFFF; })) << "no whiteboard";
    // Opens a panel from its button unless it is open already.
    const auto open = [&](int button, int w, int h) {
        if (!Viewable(w, h))
            Click(ButtonCentre(button));
        return WaitFor([&] { return Viewable(w, h); });
    };
    const QPoint shapes = PanelOrigin(216, 310);
    const auto shapeButton = [&](int k) {
        return shapes + QPoint(13 + ((k - 1) % 4) * 50 + 20, 13 + ((k - 1) / 4) * 65 + 27);
    };
    const QRect rectLeft(296, 260, 9, 100);
    const QRect rectRight(596, 260, 9, 100);

    // A rectangle: red outline by default, white inside.
    ASSERT_TRUE(open(14, 216, 310)) << "no shape panel";
    Click(shapeButton(4));
    DragPath(QPoint(300, 200), QPoint(600, 400));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectLeft) > 50 && RedIn(rectRight) > 50; })) << "no red outline";
    EXPECT_EQ(Pixel(450, 300), 0xFFFFFFu) << "the rectangle is not empty inside";
    Click(ButtonCentre(8));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectLeft) == 0; })) << "undo left the rectangle";
    Click(ButtonCentre(9));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectLeft) > 50; })) << "redo lost the rectangle";

    // Every other shape once, the polygon closed by clicks.
    const struct {
        int shape;
        QPoint from, to;
    } drags[] = {{1, {700, 200}, {1000, 300}}, {2, {700, 350}, {1000, 450}}, {3, {1100, 200}, {1350, 400}},
                 {6, {300, 500}, {600, 560}},  {7, {700, 500}, {850, 650}},  {8, {900, 500}, {1050, 650}}};
    for (const auto& sh : drags) {
        ASSERT_TRUE(open(14, 216, 310)) << sh.shape;
        Click(shapeButton(sh.shape));
        DragPath(sh.from, sh.to);
    }
    ASSERT_TRUE(open(14, 216, 310));
    Click(shapeButton(5));
    for (QPoint p : {QPoint(1150, 680), QPoint(1350, 700), QPoint(1300, 840), QPoint(1155, 685)})
        Click(p);
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(1245, 680, 10, 30)) > 10; })) << "no polygon side";
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(700, 195, 300, 110)) > 100; })) << "no line";
    Shot("teacher_5_shapes.png");

    // A red pencil stroke, then the point eraser across it at two sizes.
    ASSERT_TRUE(open(12, 216, 245));
    Click(PenPanelOrigin() + QPoint(68, 93));
    Click(PenPanelOrigin() + QPoint(33, 40));
    Drag(850, 300, 1350);
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(850, 300, 1350) > 1000; })) << "no stroke";
    const QPoint eraser = PanelOrigin(140, 96);
    ASSERT_TRUE(open(13, 140, 96)) << "no eraser panel";
    Click(eraser + QPoint(25, 32));
    DragPath(QPoint(500, 780), QPoint(500, 920));
    // Size 8 clears a band 16 pixels wide; ink beside it stays.
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(494, 845, 13, 11)) == 0; })) << "the eraser left ink";
    EXPECT_GT(RedIn(QRect(470, 845, 10, 11)), 5);
    EXPECT_GT(RedIn(QRect(520, 845, 10, 11)), 5);
    // Larger: page steps of the slider towards its right end.
    ASSERT_TRUE(open(13, 140, 96));
    for (int i = 0; i < 10; ++i)
        Click(eraser + QPoint(105, 72));
    Click(eraser + QPoint(25, 32));
    DragPath(QPoint(900, 700), QPoint(900, 1000));
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(860, 845, 80, 11)) == 0; })) << "the large eraser left ink";
    EXPECT_GT(RedIn(QRect(1100, 845, 20, 11)), 5);
    Shot("teacher_6_point_eraser.png");
    Click(ButtonCentre(8));
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(860, 845, 80, 11)) > 100; })) << "undo did not bring the ink back";
    Click(ButtonCentre(9));
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(860, 845, 80, 11)) == 0; })) << "redo did not erase again";

    // The area eraser clears a rectangle over the rectangle's left side.
    ASSERT_TRUE(open(13, 140, 96));
    Click(eraser + QPoint(70, 32));
    DragPath(QPoint(280, 180), QPoint(350, 420));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectLeft) == 0; })) << "the area eraser left ink";
    EXPECT_GT(RedIn(rectRight), 20);
    Shot("teacher_7_area_eraser.png");
    Click(ButtonCentre(8));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectLeft) > 20; })) << "undo kept the area cleared";
    Click(ButtonCentre(9));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectLeft) == 0; }));

    // The third button clears the page; undo brings it back.
    ASSERT_TRUE(open(13, 140, 96));
    Click(eraser + QPoint(115, 32));
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(300, 180, 1100, 700)) == 0; })) << "the page was not cleared";
    Click(ButtonCentre(8));
    ASSERT_TRUE(WaitFor([&] { return RedIn(rectRight) > 20; })) << "undo did not bring the page back";
    Click(ButtonCentre(9));
    ASSERT_TRUE(WaitFor([&] { return RedIn(QRect(300, 180, 1100, 700)) == 0; }));
}

// Every panel opens beside the toolbar from its button and closes with a
// second press; a background colour reaches the board; a library picture
// clicked in the material panel opens the board.
TEST_F(TeacherPath, PanelsFromTheirButtons)
{
    const std::string media = kDir + "/media";
    fs::remove_all(media);
    fs::create_directories(media + "/Lib");
    QImage pic(200, 150, QImage::Format_RGB32);
    pic.fill(QColor(200, 0, 200));
    ASSERT_TRUE(pic.save(QString::fromStdString(media + "/Lib/pic.png")));
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    const struct {
        int button;
        int w, h;
    } panels[] = {{1, 50, 175},   {5, 50, 175},   {6, 50, 560},  {7, 50, 120},   {21, 50, 340},
                  {12, 216, 245}, {14, 216, 310}, {15, 50, 285}, {16, 318, 432}, {19, 217, 167}};
    const auto openAndClose = [&](int button, int w, int h) {
        SCOPED_TRACE("button " + std::to_string(button));
        Click(ButtonCentre(button));
        ASSERT_TRUE(WaitFor([&] { return WindowOf(w, h) == PanelOrigin(w, h); })) << "not beside the toolbar";
        Click(ButtonCentre(button));
        ASSERT_TRUE(WaitFor([&] { return !Viewable(w, h); })) << "a second press left it open";
    };
    for (const auto& p : panels)
        openAndClose(p.button, p.w, p.h);
    // Eraser and move panels open over a shown board.
    Click(ButtonCentre(22));
    ASSERT_TRUE(WaitFor([&] { return Viewable(kW, kH) && Pixel(960, 540) == 0xFFFFFF; })) << "no whiteboard";
    openAndClose(13, 140, 96);
    openAndClose(20, 50, 175);

    // A plain colour of the background panel (30, 80, 50) becomes the page's.
    Click(ButtonCentre(19));
    ASSERT_TRUE(WaitFor([&] { return Viewable(217, 167); }));
    const QPoint bg = PanelOrigin(217, 167);
    QPoint swatch;
    ASSERT_TRUE(WaitFor([&] { return (swatch = FindPixel(QRect(bg, QSize(217, 167)), 0x1E5032)).x() >= 0; }))
        << "no swatch of that colour";
    Click(swatch);
    ASSERT_TRUE(WaitFor([&] { return Pixel(960, 540) == 0x1E5032; })) << "the board did not take the colour";
    Shot("teacher_8_background.png");
    Click(ButtonCentre(23));
    ASSERT_TRUE(WaitFor([&] { return !Viewable(kW, kH); })) << "the board stayed";

    // The library's first folder is shown; its picture opens the board.
    Click(ButtonCentre(16));
    ASSERT_TRUE(WaitFor([&] { return Viewable(318, 432); }));
    const QPoint cell = PanelOrigin(318, 432) + QPoint(130 + 38, 50 + 34);
    ASSERT_TRUE(WaitFor([&] { return Pixel(cell.x(), cell.y()) == 0xC800C8; })) << "no picture in the browser";
    Shot("teacher_9_material.png");
    Click(cell);
    EXPECT_TRUE(WaitFor([&] { return Viewable(kW, kH); })) << "the board did not open for the picture";
    fs::remove_all(media);
}

TEST_F(TeacherPath, InsertAPictureAndTypeATextOnTheWhiteboard)
{
    // An orange picture in the media folder, where the dialog opens.
    fs::create_directories(kDir + "/media");
    const std::string picture = kDir + "/media/x11_orange.png";
    QImage orange(400, 300, QImage::Format_RGB32);
    orange.fill(QColor(255, 128, 0));
    ASSERT_TRUE(orange.save(QString::fromStdString(picture)));
    auto isOrange = [](int r, int g, int b) { return r > 230 && g > 100 && g < 160 && b < 40; };
    auto isInk = [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; };

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const toolbar::DockRects rects = toolbar::CalcDockRects(kW, kH);
    const std::pair<int, int> toolbarSize{rects.expanded.Width(), rects.expanded.Height()};
    Click(ButtonCentre(button::WhiteBoard));
    ASSERT_TRUE(WaitFor([&] { return Viewable(kW, kH); })) << "no whiteboard";

    // The insert button's dialog takes the path typed into its name field.
    Click(ButtonCentre(button::Insert));
    Window dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindDialog({{kW, kH}, toolbarSize})) != 0; })) << "no file dialog";
    ASSERT_TRUE(GiveKeyboard(dialog)) << "the file dialog does not take the keyboard";
    Type(picture);
    Type("\n");
    ASSERT_TRUE(WaitFor([&] { return FindDialog({{kW, kH}, toolbarSize}) != dialog; })) << "the file dialog stays";
    const QRect centre(960 - 150, 540 - 100, 300, 200);
    ASSERT_TRUE(WaitFor([&] { return Count(centre, isOrange) == 300 * 200; })) << "the picture is not in the middle";
    Shot("teacher_5_picture.png");
    // Its bottom-right handle, 10 pixels outside the picture, stretches it.
    DragBox({960 + 200 + 10, 540 + 150 + 10}, {960 + 300 + 10, 540 + 250 + 10});
    EXPECT_TRUE(WaitFor([&] { return Count(QRect(1170, 700, 80, 80), isOrange) == 80 * 80; })) << "not stretched";
    Click(ButtonCentre(button::Undo));
    EXPECT_TRUE(WaitFor([&] { return Count(QRect(1170, 700, 80, 80), isOrange) == 0; })) << "stretch not undone";
    Click(ButtonCentre(button::Undo));
    EXPECT_TRUE(WaitFor([&] { return Count(centre, isOrange) == 0; })) << "insert not undone";

    // A text box dragged open, typed into, committed by a click away.
    Click(ButtonCentre(button::Text));
    const QRect box(300, 700, 500, 120);
    DragBox(box.topLeft(), box.bottomRight());
    const Window board = FindWindow(kW, kH);
    ASSERT_TRUE(board && GiveKeyboard(board)) << "the board does not take the keyboard";
    Type("Hello teacher");
    Click({1500, 300});
    ASSERT_TRUE(WaitFor([&] { return Count(box, isInk) > 100; })) << "no committed text";
    Shot("teacher_6_text.png");
    Click(ButtonCentre(button::Undo));
    EXPECT_TRUE(WaitFor([&] { return Count(box, isInk) == 0; })) << "text not undone";
}

// The camera panel with a plain-colour camera: its first entry gives a
// camera window in the source's colour, its second the document camera with
// the picture letterboxed in the work area; "导出" lays the picture on a
// white board page.
TEST_F(TeacherPath, CameraWindowThenDocumentCameraExport)
{
    const auto isOrange = [](int r, int g, int b) {
        return std::abs(r - 0xE0) < 24 && std::abs(g - 0x70) < 24 && std::abs(b - 0x20) < 24;
    };
    const auto isWhite = [](int r, int g, int b) { return r > 245 && g > 245 && b > 245; };
    setenv("TAV_CAMERA_INPUTS", "lavfi:color=c=0xE07020:size=640x480:rate=30", 1);
    StartProgram();
    unsetenv("TAV_CAMERA_INPUTS");
    ASSERT_FALSE(HasFatalFailure());

    // The camera panel: the one small window that the camera button brings.
    const auto panelEntry = [&](int entry) {
        const std::vector<program_x11::TopLevel> before = Windows();
        Click(ButtonCentre(button::Camera));
        std::optional<QPoint> panel;
        WaitFor([&] {
            for (const auto& [id, a] : Windows())
                if (a.width < 100 && a.height >= 110 &&
                    std::none_of(before.begin(), before.end(), [&](const auto& t) { return t.id == id; }))
                    panel = QPoint(a.x, a.y);
            return panel.has_value();
        });
        EXPECT_TRUE(panel.has_value()) << "no camera panel";
        if (panel)
            Click(*panel + QPoint(25, 5 + 55 * entry + 27));
    };

    panelEntry(0);
    const int cw = kW / 5, ch = kH / 5;
    ASSERT_TRUE(WaitFor([&] { return Viewable(cw, ch); })) << "no camera window";
    ASSERT_TRUE(WaitFor([&] { return Count(QRect(cw / 4, ch / 4, cw / 2, ch / 2), isOrange) == cw * ch / 4; }))
        << "the camera window does not show the camera's picture";
    Shot("camera_1_window.png");

    // The document camera: the camera window goes, the picture fills the
    // height of the picture area (10, 30, 1790, 1070) at 4:3.
    panelEntry(1);
    ASSERT_TRUE(WaitFor([&] { return !Viewable(cw, ch) && Viewable(kW, kH); })) << "no document camera";
    const QRect picture(207, 30, 1386, 1040);
    ASSERT_TRUE(WaitFor([&] {
        return Count(picture.adjusted(20, 20, -20, -20), isOrange) == (picture.width() - 40) * (picture.height() - 40);
    })) << "the document camera does not show the picture";
    EXPECT_EQ(Count(QRect(20, 300, 150, 400), isOrange), 0) << "the picture is not letterboxed";
    Shot("camera_2_document_camera.png");

    // "导出" at the right of the column of buttons.
    Click(QPoint(kW - 120 + 50, 360 + 17));
    ASSERT_TRUE(WaitFor([&] {
        return Count(QRect(0, 0, kW, kH), isOrange) > 100000 && Count(QRect(0, 0, kW, kH), isWhite) > 100000;
    })) << "no picture on a white page";
    Shot("camera_3_exported.png");
}

// An MP4 chosen in the insert button's dialog plays in the video window: its
// picture moves and the sound server's null sink hears it; the close button
// takes the window away.
TEST_F(TeacherPath, InsertAVideoThatPlaysWithItsSound)
{
    fs::create_directories(kDir + "/media");
    const std::string clip = kDir + "/media/x11 lesson clip.mp4";
    ASSERT_TRUE(clips::Ffmpeg({"-f",        "lavfi",    "-i",      "testsrc2=size=320x240:rate=25:duration=8",
                               "-f",        "lavfi",    "-i",      "sine=frequency=440:sample_rate=44100:duration=8",
                               "-af",       "volume=4", "-ac",     "2",
                               "-c:v",      "libx264",  "-preset", "ultrafast",
                               "-pix_fmt",  "yuv420p",  "-c:a",    "aac",
                               "-shortest", clip}));
    std::atomic<long> loud{0};
    plat::PulseCapture monitor;
    std::string error;
    ASSERT_TRUE(monitor.Open(
        plat::PulseCapture::Device::SystemSound, 44100, 2,
        [&](const void* data, std::size_t bytes, std::chrono::steady_clock::time_point) {
            const auto* s = static_cast<const int16_t*>(data);
            for (std::size_t i = 0; i < bytes / 2; i += 2)
                loud += std::abs(s[i]) > 3000 ? 1 : 0;
        },
        &error))
        << error;

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const toolbar::DockRects rects = toolbar::CalcDockRects(kW, kH);
    const std::pair<int, int> toolbarSize{rects.expanded.Width(), rects.expanded.Height()};
    Click(ButtonCentre(button::Insert));
    Window dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindDialog({{kW, kH}, toolbarSize})) != 0; })) << "no file dialog";
    ASSERT_TRUE(GiveKeyboard(dialog)) << "the file dialog does not take the keyboard";
    Type(clip);
    Type("\n");
    ASSERT_TRUE(WaitFor([&] { return FindDialog({{kW, kH}, toolbarSize}) != dialog; })) << "the file dialog stays";

    // The video window, 640 x 480 in the middle of the screen.
    std::optional<QPoint> at;
    ASSERT_TRUE(WaitFor([&] { return (at = WindowOf(640, 480)).has_value(); })) << "no video window";
    const QRect video(at->x() + 6 + 20, at->y() + 24 + 20, 628 - 40, 403 - 40);
    auto signature = [&] {
        std::vector<int> out;
        XImage* img = XGetImage(d, root, video.x(), video.y(), video.width(), video.height(), AllPlanes, ZPixmap);
        if (!img)
            return out;
        for (int y = 4; y < video.height(); y += 12)
            for (int x = 4; x < video.width(); x += 12) {
                const unsigned long p = XGetPixel(img, x, y);
                out.push_back(static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)));
            }
        XDestroyImage(img);
        return out;
    };
    std::vector<int> first;
    ASSERT_TRUE(WaitFor([&] {
        first = signature();
        return std::count_if(first.begin(), first.end(), [](int v) { return v > 60; }) > int(first.size()) / 4;
    })) << "no picture in the video window";
    EXPECT_TRUE(WaitFor([&] { return signature() != first; })) << "the picture does not move";
    EXPECT_TRUE(WaitFor([&] { return loud.load() > 44100; })) << "nothing heard: " << loud.load();
    Shot("player_1_video.png");

    // The close button at the right end of the title bar.
    Click(*at + QPoint(640 - 7 - 10, 3 + 8));
    EXPECT_TRUE(WaitFor([&] { return !WindowOf(640, 480).has_value(); })) << "the close button left the window";
    Shot("player_2_closed.png");
}

} // namespace
