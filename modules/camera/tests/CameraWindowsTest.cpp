#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Camera.h"
#include "CameraGeometry.h"
#include "CameraGlobals.h"
#include "CameraPlayer.h"
#include "CameraTestKit.h"
#include "Gpy.h"
#include "tests/support/EventWait.h"

using camera_test::Boxes;
using camera_test::Corners;
using camera_test::MainStandIn;
using camera_test::Quadrants;
using test_support::WaitUntil;

namespace {

class CameraWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera_test::App();
        // Registered before the test body runs, because a Camera reports event 10 before it is
        // even opened.
        SetCameraMainWindow(main.Hwnd());
    }
    void TearDown() override
    {
        SetCameraMainWindow(nullptr);
        unsetenv("TAV_CAMERA_INPUTS");
    }
    // Serves events until n frames have been read; false when the wait runs out.
    static bool HasFrames(CameraPlayer* view, int n = 3)
    {
        return WaitUntil([&] { return view->FramesRead() >= n; });
    }
    MainStandIn main;
    // Hooks the message boxes for the fixture's lifetime, so none of them blocks a test waiting
    // for a click.
    Boxes boxes;
    QTemporaryDir dir;
};

// The size of a JPEG, or an invalid QSize for a file in another format, so one comparison checks
// both.
QSize JpegSize(const QString& path)
{
    QImageReader reader(path);
    return reader.format() == "jpeg" ? reader.size() : QSize();
}

} // namespace

TEST_F(CameraWindows, SnapshotAndCropFollowTheRotation)
{
    CameraPlayer view(nullptr);
    // Smaller than the 320 x 240 source: the sizes expected below show that files are written at
    // the source's size, not the view's.
    view.resize(160, 120);
    ASSERT_EQ(view.Open(0, {"lavfi", Quadrants(320, 240), "q"}), 0);
    ASSERT_TRUE(HasFrames(&view));
    // The rotation counts clockwise quarter turns. At 1 the blue lower left quadrant comes to the
    // top left, so "rgbw" reads "brwg". The crop is given in the turned picture: at 1 that is 240
    // x 320, and {10, 200, 100, 300} lies in its lower left quadrant, now white.
    const struct {
        int rotation;
        const char* corners;
        RECT crop;
        char cropColour;
    } cases[] = {
        {0, "rgbw", {200, 20, 300, 80}, 'g'},
        {1, "brwg", {10, 200, 100, 300}, 'w'},
        {2, "wbgr", {170, 130, 310, 230}, 'r'},
        {3, "gwrb", {0, 0, 60, 60}, 'g'},
    };
    for (const auto& c : cases) {
        view.SetRotation(c.rotation);
        const QString shot = dir.filePath(QStringLiteral("shot%1.jpg").arg(c.rotation));
        ASSERT_TRUE(view.Snapshot(shot));
        const QImage image(shot);
        EXPECT_EQ(image.size(), c.rotation % 2 ? QSize(240, 320) : QSize(320, 240)) << c.rotation;
        EXPECT_EQ(Corners(image), c.corners) << c.rotation;

        const QString crop = dir.filePath(QStringLiteral("crop%1.jpg").arg(c.rotation));
        ASSERT_TRUE(view.ExportCrop(c.crop, crop));
        const QImage part(crop);
        // The region is cut out without scaling, also from a turned picture.
        EXPECT_EQ(part.size(), QSize(c.crop.right - c.crop.left, c.crop.bottom - c.crop.top)) << c.rotation;
        EXPECT_EQ(camera_test::ColourAt(part, 2, 2), c.cropColour) << c.rotation;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CameraWindows, ASnapshotThatCannotBeWrittenFails)
{
    CameraPlayer view(nullptr);
    // Folders cannot be made under /proc, not even by root, so writing fails whoever runs the
    // test.
    const QString nowhere = QStringLiteral("/proc/tav-camera/x.jpg");
    EXPECT_FALSE(view.Snapshot(dir.filePath(QStringLiteral("none.jpg")))); // no device
    ASSERT_EQ(view.Open(0, {"lavfi", Quadrants(), "q"}), 0);
    ASSERT_TRUE(HasFrames(&view));
    EXPECT_FALSE(view.Snapshot(nowhere));
    EXPECT_FALSE(view.ExportCrop(RECT{0, 0, 10, 10}, nowhere));
    // An empty region is refused before a file is created.
    EXPECT_FALSE(view.ExportCrop(RECT{}, dir.filePath(QStringLiteral("empty.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.jpg"))));
    // A missing folder is made.
    EXPECT_TRUE(view.Snapshot(dir.filePath(QStringLiteral("new/folder/x.jpg"))));
    // One box for each of the four failures: no device, two unwritable paths and the empty region.
    // The last snapshot adds none.
    EXPECT_EQ(boxes.shown, std::vector<QString>(4, QStringLiteral("提示: 抓拍失败!")));
}

TEST_F(CameraWindows, TheViewPaintsTheLatestPicture)
{
    CameraPlayer view(nullptr);
    view.resize(200, 150);
    view.show();
    ASSERT_EQ(view.Open(0, {"lavfi", "color=c=red:size=320x240:rate=30", "red"}), 0);
    // Waits for paints, not just frames read, so the pictures have reached the widget.
    ASSERT_TRUE(WaitUntil([&] { return view.Paints() >= 3; }));
    EXPECT_EQ(camera_test::ColourAt(view.grab().toImage(), 100, 75), 'r');
    view.Stop();
    // Stop() also forgets the device, so -1 stands for no device.
    EXPECT_EQ(view.Device(), -1);
    EXPECT_FALSE(view.IsRunning());
}

TEST_F(CameraWindows, ACameraWindowOpensSwitchesAndCloses)
{
    // The dshow line is not offered, which leaves three devices. The third names a filter that
    // does not exist: it is listed like the others but fails when opened.
    camera_test::SetInputs(
        {"lavfi:" + Quadrants(), "lavfi:color=c=blue:size=320x240:rate=30", "lavfi:nosuchfilter", "dshow:x"});
    CameraList list;
    auto* w = new Camera(list);
    list.Add(w);
    ASSERT_EQ(main.Codes(), (std::vector<int>{10}));
    EXPECT_EQ(main.events[0].lp, reinterpret_cast<LPARAM>(w->Hwnd()));
    EXPECT_EQ(w->DeviceBox()->count(), 3);
    ASSERT_TRUE(w->Open(0));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(list.InUse(0));
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);

    // Its own device again, and a device in use, are ignored.
    list.SetInUse(1, true);
    w->OnDeviceChosen(1);
    w->OnDeviceChosen(0);
    // Past the three devices on offer, so it is ignored too.
    w->OnDeviceChosen(7);
    EXPECT_EQ(w->View()->Device(), 0);
    list.SetInUse(1, false);

    w->OnDeviceChosen(1);
    // A switch takes the new device and gives the old one back, so another window could open
    // device 0 now.
    EXPECT_EQ(w->View()->Device(), 1);
    EXPECT_FALSE(list.InUse(0));
    EXPECT_TRUE(list.InUse(1));
    EXPECT_EQ(w->DeviceBox()->currentIndex(), 1);

    // A device that will not open: the box, and the previous one again.
    w->OnDeviceChosen(2);
    EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral("警告: 没有摄像头设备可用")}));
    EXPECT_EQ(w->View()->Device(), 1);
    EXPECT_TRUE(list.InUse(1));
    EXPECT_FALSE(list.InUse(2));
    EXPECT_FALSE(w->IsClosed());

    // Rotation turns the picture, not the window.
    const QSize size = w->size();
    w->OnRotate();
    // One press steps from 0 to 3, a quarter turn anticlockwise.
    EXPECT_EQ(w->View()->Rotation(), 3);
    EXPECT_EQ(w->size(), size);

    w->ToggleStrip();
    EXPECT_TRUE(w->StripShown());
    // The strip takes the top 30 pixels and the view starts below it; once hidden, the view fills
    // the window again.
    EXPECT_EQ(w->View()->geometry().top(), 30);
    w->ToggleStrip();
    EXPECT_EQ(w->View()->geometry(), w->rect());

    w->CloseWindow();
    // Closing twice must not report event 12 a second time.
    w->CloseWindow();
    EXPECT_EQ(main.Codes(), (std::vector<int>{10, 12}));
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(list.InUse(1));
    EXPECT_FALSE(w->View()->IsRunning());
}

TEST_F(CameraWindows, ACameraThatEndsLeavesAUsableWindow)
{
    camera_test::SetInputs(
        {"lavfi:color=c=green:size=160x120:rate=30:duration=0.5", "lavfi:color=c=red:size=160x120:rate=30"});
    CameraList list;
    auto* w = new Camera(list);
    list.Add(w);
    ASSERT_TRUE(w->Open(0));
    // The source ends after half a second; the long limit leaves room for a slow machine.
    ASSERT_TRUE(WaitUntil([&] { return !boxes.shown.empty(); }, 20000));
    // Events are served a little longer, so a repeated box would be caught by the exact
    // comparison.
    test_support::ServeFor(100);
    EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral("警告: 没有摄像头设备可用")}));
    EXPECT_FALSE(list.InUse(0));
    EXPECT_FALSE(w->IsClosed());
    // The end of the source stops the player and frees the device but does not close the window,
    // which can still switch to device 1.
    EXPECT_FALSE(w->View()->IsRunning());
    // The device box still works.
    w->OnDeviceChosen(1);
    EXPECT_EQ(w->View()->Device(), 1);
    EXPECT_TRUE(list.InUse(1));
    w->CloseWindow();
}

TEST_F(CameraWindows, AWindowWhoseDeviceCannotOpenClosesWithoutReport)
{
    camera_test::SetInputs({"lavfi:nosuchfilter"});
    CameraList list;
    auto* w = new Camera(list);
    list.Add(w);
    EXPECT_FALSE(w->Open(0));
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(list.InUse(0));
    // Only the event from the window's creation. Unlike CloseWindow(), a failed first open closes
    // without event 12.
    EXPECT_EQ(main.Codes(), (std::vector<int>{10}));
    EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral("警告: 没有摄像头设备可用")}));
}

namespace {

class DocumentCamera : public CameraWindows {
protected:
    void SetUp() override
    {
        // The base comes first: the application has to exist before the Gpy is built.
        CameraWindows::SetUp();
        camera_test::SetInputs({"lavfi:" + Quadrants(1600, 1200), "lavfi:" + Quadrants(640, 480)});
        gpy = std::make_unique<Gpy>(list);
        // Keeps the pictures inside the temporary folder, which is removed with the fixture.
        gpy->SetPictureFolder(dir.path() + QStringLiteral("/media/高拍仪/"));
    }
    void TearDown() override
    {
        // Destroyed while the main window is still registered and the list it was built with is
        // still alive.
        gpy.reset();
        CameraWindows::TearDown();
    }
    // Keeps the codes below 10, which leaves out the camera windows' events 10 and 12.
    std::vector<int> CodesWithout1012() const
    {
        std::vector<int> out;
        for (int c : main.Codes())
            if (c < 10)
                out.push_back(c);
        return out;
    }
    CameraList list;
    std::unique_ptr<Gpy> gpy;
};

} // namespace

TEST_F(DocumentCamera, OpensLetterboxedAndTurns)
{
    gpy->Open();
    ASSERT_TRUE(gpy->isVisible());
    EXPECT_EQ(gpy->View()->Device(), 0);
    EXPECT_TRUE(list.InUse(0));
    EXPECT_EQ(gpy->ResolutionBox()->currentText(), QStringLiteral("1600 X 1200"));
    EXPECT_EQ(gpy->View()->Width(), 1600);
    const RECT area = gpy->PictureArea();
    // The picture's area leaves 10 pixels at the left and bottom, 30 at the top and 130 at the
    // right.
    EXPECT_EQ(area, (RECT{10, 30, gpy->width() - 130, gpy->height() - 10}));
    const RECT expected = camera_geometry::LetterBox(area, 1600, 1200);
    EXPECT_EQ(gpy->PictureRect(), expected);
    EXPECT_EQ(gpy->View()->geometry(), QRect(expected.left, expected.top, expected.Width(), expected.Height()));
    ASSERT_FALSE(main.events.empty());
    EXPECT_EQ(main.events.back().code, 3);
    // Event 3 carries the picture's rectangle, so the main window learns where the picture lies
    // after an open or a turn.
    EXPECT_EQ(main.events.back().rect, expected);

    gpy->OnRotate(false);
    EXPECT_EQ(gpy->View()->ShownWidth(), 1200);
    // A turn fits the swapped size into the same area; the dialog itself is not resized.
    EXPECT_EQ(gpy->PictureRect(), camera_geometry::LetterBox(area, 1200, 1600));
    EXPECT_LT(gpy->PictureRect().Width(), gpy->PictureRect().Height());
    EXPECT_EQ(main.events.back().code, 3);

    // Four presses of one way bring it back.
    for (int i = 0; i < 3; ++i)
        gpy->OnRotate(false);
    EXPECT_EQ(gpy->PictureRect(), expected);

    gpy->OnPick();
    EXPECT_EQ(main.events.back().code, 2);

    // The second device, then the first again.
    gpy->OnDeviceChosen(1);
    EXPECT_EQ(gpy->View()->Device(), 1);
    // Switching gives device 0 back, and closing then frees device 1 and ends with event 1.
    EXPECT_FALSE(list.InUse(0));
    gpy->CloseDlg();
    EXPECT_FALSE(gpy->isVisible());
    EXPECT_FALSE(list.InUse(1));
    EXPECT_EQ(main.Codes().back(), 1);
}

TEST_F(DocumentCamera, RecordingButtonsAndCloseWhileRecording)
{
    gpy->Open();
    // Drops the events of opening, so the later comparison sees the recording alone.
    main.events.clear();
    gpy->OnRecord();
    // Button 5 and the device box are locked while recording. Button 12 carries the record
    // caption, and button 13 is enabled only while a stop is allowed.
    EXPECT_FALSE(gpy->Button(5)->isEnabled());
    EXPECT_FALSE(gpy->DeviceBox()->isEnabled());
    EXPECT_TRUE(gpy->Button(13)->isEnabled());
    gpy->OnRecord();
    EXPECT_EQ(gpy->Button(12)->text(), QStringLiteral("继续录制"));
    EXPECT_FALSE(gpy->Button(13)->isEnabled());

    // The recording is paused here, yet it still counts as running. Both ways of closing are
    // refused, each with its own box.
    gpy->CloseDlg();
    plat::SendMessage(gpy->Hwnd(), plat::WM_CLOSE, 0, 0);
    EXPECT_TRUE(gpy->isVisible());
    EXPECT_EQ(boxes.shown, std::vector<QString>(2, QStringLiteral("提示: 正在录制中\n请先停止录制，然后退出高拍仪")));

    // A paused recording cannot be stopped, so it is resumed first; that is why 8 comes before 9.
    gpy->OnRecord();
    gpy->OnStopRecord();
    EXPECT_EQ(CodesWithout1012(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(gpy->Button(12)->text(), QStringLiteral("开始录制"));
    EXPECT_TRUE(gpy->Button(5)->isEnabled());
    EXPECT_FALSE(gpy->Recording());
    plat::SendMessage(gpy->Hwnd(), plat::WM_CLOSE, 0, 0);
    EXPECT_FALSE(gpy->isVisible());
    EXPECT_EQ(main.Codes().back(), 1);
}

TEST_F(DocumentCamera, ExportWritesTheFramedRegionAndCloses)
{
    gpy->Open();
    ASSERT_TRUE(HasFrames(gpy->View()));
    const RECT pic = gpy->PictureRect();
    // A frame over the right half and beyond the picture's bottom.
    main.frame = RECT{pic.left + pic.Width() / 2, pic.top + pic.Height() / 2, pic.right + 40, pic.bottom + 40};
    main.events.clear();
    gpy->OnExport();
    // The export asks for the frame with 4, hands over the file's path with 5 and closes with 1.
    EXPECT_EQ(CodesWithout1012(), (std::vector<int>{4, 5, 1}));
    const QString path = main.events[1].path;
    EXPECT_TRUE(path.startsWith(dir.path() + QStringLiteral("/media/高拍仪/"))) << path.toStdString();
    const QImage image(path);
    // The 40 pixels beyond the picture are clipped, which leaves the lower right quarter: about
    // 800 x 600 of the source's pixels, all of them white. The export is larger than the framed
    // region on screen whenever the picture is shown reduced.
    const RECT r = camera_geometry::MapToPicture(main.frame, pic, 1600, 1200);
    EXPECT_EQ(image.size(), QSize(r.Width(), r.Height()));
    EXPECT_EQ(camera_test::ColourAt(image, 10, 10), 'w');
    EXPECT_FALSE(gpy->isVisible());
    EXPECT_FALSE(list.InUse(0));
}

TEST_F(DocumentCamera, SnapshotSavesACopyAndAFailedOneStaysOpen)
{
    QString asked;
    // Answers in place of the save dialog and notes what it was asked for.
    camera_prompt::SetFileHook([&](bool save, const QString& description, const QString& pattern) {
        asked = QStringLiteral("%1 %2 %3").arg(save).arg(description, pattern);
        return dir.filePath(QStringLiteral("copy.jpg"));
    });
    gpy->Open();
    ASSERT_TRUE(HasFrames(gpy->View()));
    gpy->OnSnapshot();
    EXPECT_EQ(asked, QStringLiteral("1 图像 *.jpg"));
    EXPECT_EQ(JpegSize(dir.filePath(QStringLiteral("copy.jpg"))), QSize(1600, 1200));
    // The snapshot is kept in the picture folder and the chosen path receives a copy, so each
    // successful snapshot leaves one file here whatever becomes of the copy.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/media/高拍仪/")).entryList(QDir::Files).size(), 1);

    // A copy that cannot be written: a box; the snapshot stays.
    camera_prompt::SetFileHook([](bool, const QString&, const QString&) { return QStringLiteral("/proc/x/y.jpg"); });
    gpy->OnSnapshot();
    EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral("提示: 保存失败!")}));
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/media/高拍仪/")).entryList(QDir::Files).size(), 2);

    // A folder that cannot be written: no save dialog, no export, still open.
    asked.clear();
    camera_prompt::SetFileHook([&](bool, const QString&, const QString&) {
        asked = QStringLiteral("asked");
        return QString();
    });
    gpy->SetPictureFolder(QStringLiteral("/proc/tav-camera/"));
    main.events.clear();
    gpy->OnSnapshot();
    gpy->OnExport();
    EXPECT_TRUE(asked.isEmpty());
    // The frame is asked for before the file is written. The write then fails, so neither the path
    // with 5 nor the close with 1 follows.
    EXPECT_EQ(CodesWithout1012(), (std::vector<int>{4}));
    EXPECT_TRUE(gpy->isVisible());
    EXPECT_EQ(boxes.shown.back(), QStringLiteral("提示: 抓拍失败!"));
    // The hook refers to the local variable above and is not cleared by the fixture, so it must go
    // before the test returns.
    camera_prompt::SetFileHook({});
    gpy->CloseDlg();
}

TEST_F(DocumentCamera, NoFreeCameraClosesWithEventOne)
{
    camera_test::SetInputs({"dshow:x"});
    gpy->Open();
    EXPECT_FALSE(gpy->isVisible());
    EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral("提示: 没有摄像头可用")}));
    // Event 1 is sent here too, so the main window hears of the end even when no camera could be
    // opened.
    EXPECT_EQ(main.Codes().back(), 1);
}

TEST_F(CameraWindows, StripHidesAfterItsTimeUnlessTheCursorIsOver)
{
    camera_test::SetInputs({"lavfi:color=c=red:size=160x120:rate=30"});
    CameraList list;
    auto* w = new Camera(list);
    list.Add(w);
    ASSERT_TRUE(w->Open(0));
    w->setGeometry(300, 300, 320, 200);
    // Well outside the window, which starts at 300, 300.
    QCursor::setPos(10, 10);
    w->ToggleStrip();
    ASSERT_TRUE(w->StripShown());
    // Sends the timer's message by hand instead of waiting for the time to pass.
    plat::SendMessage(w->Hwnd(), plat::WM_TIMER, 1000, 0);
    EXPECT_FALSE(w->StripShown());

    w->ToggleStrip();
    // This point is 100 pixels right of and below the window's corner: under the 30 pixel strip,
    // but inside the window, and that is enough to keep the strip.
    QCursor::setPos(400, 400);
    plat::SendMessage(w->Hwnd(), plat::WM_TIMER, 1000, 0);
    EXPECT_TRUE(w->StripShown()) << "a strip under the cursor stays";
    // Toggling by hand hides the strip even with the cursor over the window.
    w->ToggleStrip();
    EXPECT_FALSE(w->StripShown());
    w->CloseWindow();
}

TEST_F(CameraWindows, DraggingTheCornerSizesTheWindowAndTheNextOne)
{
    camera_test::SetInputs({"lavfi:color=c=red:size=160x120:rate=30"});
    CameraList list;
    auto* w = new Camera(list);
    list.Add(w);
    ASSERT_TRUE(w->Open(0));
    w->setGeometry(100, 100, 320, 200);
    // Five pixels from the right and bottom edges of the 320 x 200 window, inside the 15 pixel
    // border of both.
    const QPoint corner(315, 195);
    // A move with no button held only picks the zone and the cursor; the window keeps its size.
    QMouseEvent hover(QEvent::MouseMove, corner, w->mapToGlobal(corner), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &hover);
    EXPECT_EQ(w->CurrentZone(), camera_geometry::kBottomRight);
    EXPECT_EQ(w->cursor().shape(), Qt::SizeFDiagCursor);
    const QPoint g = w->mapToGlobal(corner);
    QMouseEvent press(QEvent::MouseButtonPress, corner, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // Qt reports a move with no changed button, and the held left button marks it as a drag. Local
    // and global positions both shift by 50, 30.
    QMouseEvent move(QEvent::MouseMove, corner + QPoint(50, 30), g + QPoint(50, 30), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, corner + QPoint(50, 30), g + QPoint(50, 30), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    // 320 + 50 by 200 + 30, with the top left corner fixed.
    EXPECT_EQ(w->geometry(), QRect(100, 100, 370, 230));
    // The new rectangle, here with right and bottom edges instead of a size, becomes the start
    // from which the next camera window is placed.
    EXPECT_EQ(list.nextRect, (RECT{100, 100, 470, 330}));
    EXPECT_EQ(w->View()->geometry(), w->rect());
    w->CloseWindow();
}
