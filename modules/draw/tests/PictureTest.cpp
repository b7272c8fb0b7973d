/*
 * Follows pictures from file to screen: first the size and angle arithmetic, then inserting,
 * resizing, turning, closing and pasting through the board, and last the drawn pixels. The fixture
 * sets up a 1920 x 1080 board with one page and a temporary folder for files. The page already
 * holds its background, so the first picture makes the node count two. Messages to the user are
 * collected in PictureBoxes, a list shared by the tests, which has to be cleared before its
 * entries are counted.
 */
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Picture.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "DrawTestApp.h"

namespace pf = picture_files;

namespace {

// The limit here is 960 x 540. Both sides shrink by the same factor and a smaller picture is not
// enlarged: 400 x 900 is scaled by 0.6 to 240 x 540. A side that would round to nothing stays 1
// pixel, as with 1 x 10000, but an empty size stays empty.
TEST(PictureNode, DisplaySizeFitsHalfTheScreen)
{
    const QSize screen(1920, 1080);
    struct Case {
        QSize picture, display;
    } cases[] = {
        {{2000, 1000}, {960, 480}}, {{400, 900}, {240, 540}}, {{1, 10000}, {1, 540}},
        {{300, 200}, {300, 200}},   {{0, 0}, {0, 0}},         {{10000, 3}, {960, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Node_Picture::DisplaySize(c.picture, screen), c.display)
            << c.picture.width() << "x" << c.picture.height();
}

// The angle runs from the centre to the mouse, positive upwards although y grows downwards. One
// right and 100 up gives 89, 100 right and 100 down gives -45. On the centre's own column the
// passed angle, 33, comes back unchanged.
TEST(PictureNode, RotateHandleTurnsTheRightEdgeTowardsTheMouse)
{
    const QPoint c(500, 400);
    struct Case {
        QPoint mouse;
        int angle;
    } cases[] = {
        {{300, 400}, 180}, {{501, 300}, 89}, {{500, 100}, 33}, {{600, 400}, 0}, {{600, 500}, -45},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Node_Picture::TurnAngle(c, k.mouse, 33), k.angle) << k.mouse.x() << "," << k.mouse.y();
}

// A visible board whose page picture the test paints.
class PageHost : public BoardHost {
public:
    bool IsBoardVisible() const override { return true; }
    const QImage* PagePicture() override { return page.isNull() ? nullptr : &page; }
    QImage page;
};

class PictureBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        core.SetHost(&host);
        SetBoardScreenSize(QSize(1920, 1080));
        core.BoardFunc(5);
        // Starts from a tool other than select or picture, so a test can tell whether an insert
        // switched it.
        core.SetType(kPencil);
        PictureBoxes().clear();
    }
    QString File(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    BoardPage& Page() { return *core.CurPage(); }
    // Null when the last node is not a picture.
    Node_Picture* Last() { return dynamic_cast<Node_Picture*>(Page().nodes.back().get()); }
    // The rotate handle of the last picture taken straight to a point.
    void Turn(QPoint to)
    {
        // Copied before the press, because the handle moves with the picture during the turn.
        const QPoint from = Last()->rightMiddle;
        core.OnLButtonDown(from.x(), from.y());
        core.OnMouseMove(to.x(), to.y());
        core.OnLButtonUp(to.x(), to.y());
    }
    // A press, moves and a release with the select tool.
    void Drag(QPoint from, QPoint to)
    {
        core.OnLButtonDown(from.x(), from.y());
        core.OnMouseMove((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        core.OnMouseMove(to.x(), to.y());
        core.OnLButtonUp(to.x(), to.y());
    }

    // Members are destroyed in reverse order, so the board goes before its host, and the files
    // outlast both.
    QTemporaryDir dir;
    PageHost host;
    BoardCore core;
};

TEST_F(PictureBoardTest, InsertedPictureIsCentredAndSelected)
{
    ASSERT_TRUE(pf::Solid(File("wide.png"), {2000, 1000}, Qt::red));
    core.InsertPicture(File("wide.png"), false);
    ASSERT_EQ(Page().nodes.size(), 2u);
    Node_Picture* pic = Last();
    ASSERT_NE(pic, nullptr);
    // Shown at 960 x 480 and centred: left (1920 - 960) / 2 = 480, top (1080 - 480) / 2 = 300.
    EXPECT_EQ(QRect(QPoint(pic->x1, pic->y1), QPoint(pic->x2, pic->y2)), QRect(QPoint(480, 300), QPoint(1440, 780)));
    EXPECT_EQ(core.Selected(), pic);
    EXPECT_EQ(core.Style(), kSelect);
    EXPECT_EQ(pic->OwnSize(), QSize(2000, 1000));
    // Decoded no larger than the screen.
    EXPECT_LE(pic->Picture()->width(), 1920);
    EXPECT_TRUE(PictureBoxes().isEmpty());

    // A deferred insert waits for the press, and a thin picture still gets placed.
    ASSERT_TRUE(pf::Solid(File("thin.png"), {1, 10000}, Qt::blue));
    core.InsertPicture(File("thin.png"), true);
    EXPECT_EQ(Page().nodes.size(), 2u);
    core.OnLButtonDown(100, 600);
    ASSERT_EQ(Page().nodes.size(), 3u);
    // Shown at 1 x 540 and centred on the press in height: 600 - 270 = 330. Half of a width of 1
    // is 0 in whole pixels, so the left edge lies at the press.
    EXPECT_EQ(QRect(QPoint(Last()->x1, Last()->y1), QPoint(Last()->x2, Last()->y2)),
              QRect(QPoint(100, 330), QPoint(101, 870)));
    EXPECT_EQ(core.Style(), kSelect);
}

TEST_F(PictureBoardTest, ResizeTurnAndCloseAreUndoneStepByStep)
{
    ASSERT_TRUE(pf::Solid(File("p.png"), {400, 200}, Qt::green));
    core.InsertPicture(File("p.png"), false);
    Node_Picture* pic = Last();
    ASSERT_EQ(QRect(QPoint(pic->x1, pic->y1), QPoint(pic->x2, pic->y2)), QRect(QPoint(760, 440), QPoint(1160, 640)));
    // The bottom-right corner handle dragged past the top-left corner.
    Drag({1170, 650}, {700, 400});
    EXPECT_EQ(std::make_tuple(pic->x1, pic->y1, pic->x2, pic->y2), std::make_tuple(690, 390, 760, 440))
        << "normalised on release";
    // The rotate handle on the right edge, dragged straight above the centre
    // (centre 725, 415), then onto the centre's row left of it.
    const size_t before = Page().undoOps.size();
    Turn({725, 100});
    EXPECT_EQ(pic->angle, 0) << "a point on the centre's column keeps the angle";
    EXPECT_EQ(Page().undoOps.size(), before) << "a turn that changed nothing is no step";
    // Level with the centre and left of it, so the right edge now points left: 180 degrees.
    Turn({600, 415});
    EXPECT_EQ(pic->angle, 180);
    // The frame turned with it: the rotate handle now lies left of the picture.
    EXPECT_LT(pic->rightMiddle.x(), 700);
    const size_t steps = Page().undoOps.size();

    core.Undo();
    EXPECT_EQ(pic->angle, 0);
    // The second undo takes back the resize and restores the corners as they were inserted, not
    // the swapped ones.
    core.Undo();
    EXPECT_EQ(std::make_tuple(pic->x1, pic->y1, pic->x2, pic->y2), std::make_tuple(760, 440, 1160, 640));
    EXPECT_EQ(Page().undoOps.size(), steps - 2);
    core.Redo();
    core.Redo();
    EXPECT_EQ(pic->angle, 180);
    EXPECT_EQ(pic->x2, 760);

    // The close handle removes it; undo brings it back.
    core.Select(pic);
    // Undo and redo have just changed corners and angle, so the geometry is rebuilt before the
    // handle's place is read.
    pic->UpdateGeometry();
    const QPoint close = pic->topMiddle;
    core.OnLButtonDown(close.x(), close.y());
    core.OnLButtonUp(close.x(), close.y());
    EXPECT_TRUE(pic->hidden);
    core.Undo();
    EXPECT_FALSE(pic->hidden);
}

TEST_F(PictureBoardTest, UndoOfTheCreationDropsTheSelection)
{
    ASSERT_TRUE(pf::Solid(File("p.png"), {100, 100}, Qt::green));
    core.InsertPicture(File("p.png"), false);
    ASSERT_EQ(core.Selected(), Last());
    core.Undo();
    // Undoing the creation hides the node but keeps it in the list, so the selection must be
    // dropped explicitly or it would name an invisible picture.
    EXPECT_TRUE(Last()->hidden);
    EXPECT_EQ(core.Selected(), nullptr);
}

TEST_F(PictureBoardTest, NodesOfOneFileShareTheDecodedPicture)
{
    ASSERT_TRUE(pf::Solid(File("p.jpg"), {300, 300}, Qt::yellow, "JPEG"));
    std::unique_ptr<NodeBase> a(CreateNode(0, File("p.jpg"), kPicture, 5));
    std::unique_ptr<NodeBase> b(CreateNode(0, File("p.jpg"), kPicture, 5));
    // Compares the pointers and not the pixels: both nodes must use one decoded image.
    EXPECT_EQ(static_cast<Node_Picture*>(a.get())->Picture(), static_cast<Node_Picture*>(b.get())->Picture());
}

TEST_F(PictureBoardTest, BadFilesAreRefusedWithABoxAndChangeNothing)
{
    ASSERT_TRUE(pf::Bytes(File("empty.png"), QByteArray()));
    ASSERT_TRUE(pf::Bytes(File("text.png"), QByteArray("not a picture at all\n")));
    ASSERT_TRUE(pf::Bytes(File("noise.jpg"), QByteArray(4096, '\x5a')));
    // The header claims 10 000 megapixels over 64 bytes of data, so it has to be refused without a
    // buffer of that size being needed.
    ASSERT_TRUE(pf::LyingBmp(File("huge.bmp"), 100000, 100000));
    const QString cases[] = {File("empty.png"), File("text.png"), File("noise.jpg"), File("huge.bmp"),
                             File("missing.png")};
    for (const QString& path : cases) {
        // A deferred insert must refuse at once as well, rather than switch tools and fail at the
        // press.
        for (bool deferred : {false, true}) {
            PictureBoxes().clear();
            core.InsertPicture(path, deferred);
            EXPECT_EQ(core.Style(), kPencil) << path.toStdString();
            EXPECT_EQ(Page().nodes.size(), 1u) << path.toStdString();
            ASSERT_EQ(PictureBoxes().size(), 1) << path.toStdString();
            EXPECT_TRUE(PictureBoxes().first().startsWith(QString::fromUtf8("提示|"))) << path.toStdString();
        }
    }
    // A copied picture that cannot be read pastes nothing.
    PictureBoxes().clear();
    core.SetCopyImage(File("text.png"));
    core.PasteCopyImage(200, 200);
    EXPECT_EQ(Page().nodes.size(), 1u);
    EXPECT_EQ(core.Style(), kPencil);
    // Copying and pasting together raise one box, not one each.
    EXPECT_EQ(PictureBoxes().size(), 1);
}

TEST_F(PictureBoardTest, AJpegCutShortIsPlacedWithANotice)
{
    QImage img(400, 300, QImage::Format_RGB32);
    // Varied pixels make the compressed data much longer than the headers, so half the file still
    // has its full header and part of the picture.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    ASSERT_TRUE(img.save(File("whole.jpg"), "JPEG", 90));
    QFile whole(File("whole.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_TRUE(pf::Bytes(File("cut.jpg"), bytes.left(bytes.size() / 2)));
    // Whole: no box; cut short: what was read is placed, and a box says so.
    core.InsertPicture(File("whole.jpg"), false);
    ASSERT_EQ(Page().nodes.size(), 2u);
    EXPECT_TRUE(PictureBoxes().isEmpty());
    core.SetType(kPencil);
    // The second round shows that the notice appears again for a file that was loaded before.
    for (int twice = 0; twice < 2; ++twice) {
        PictureBoxes().clear();
        core.InsertPicture(File("cut.jpg"), false);
        ASSERT_EQ(Page().nodes.size(), 3u + twice);
        // The size comes from the header, so the missing part does not make the picture smaller.
        EXPECT_EQ(Last()->OwnSize(), QSize(400, 300));
        ASSERT_EQ(PictureBoxes().size(), 1);
        EXPECT_TRUE(
            PictureBoxes().first().startsWith(QString::fromUtf8("提示|图片文件不完整，只能显示其中一部分：cut.jpg")))
            << PictureBoxes().first().toStdString();
        core.SetType(kPencil);
    }
}

TEST_F(PictureBoardTest, HugePicturesAreDecodedAtScreenSizeOrRefused)
{
    // 36 megapixels here and 54 in the JPEG, both below the limit. The JPEG's data covers only 64
    // x 64 pixels, and it must still load.
    ASSERT_TRUE(pf::HugePng(File("big.png"), 6000, 6000));
    ASSERT_TRUE(pf::LyingJpeg(File("big.jpg"), 9000, 6000));
    // Under the limit, truecolour PNG and JPEG scale while decoding.
    for (const char* name : {"big.png", "big.jpg"}) {
        const LoadedPicture p = PictureLoader::Load(File(name), QSize(1920, 1080));
        ASSERT_TRUE(p.Ok()) << name << " " << p.error.toStdString();
        EXPECT_LE(p.image->width(), 1920) << name;
        EXPECT_LE(p.image->height(), 1080) << name;
    }
    // The height decides: 6000 to 1080 is a factor of 0.18, applied to both sides.
    EXPECT_EQ(PictureLoader::Load(File("big.png"), QSize(1920, 1080)).image->size(), QSize(1080, 1080));
    core.InsertPicture(File("big.jpg"), false);
    ASSERT_EQ(Page().nodes.size(), 2u);
    // The node is sized by the claimed 9000 x 6000, not by the decoded image: 540 / 6000 = 0.09
    // gives 810 x 540.
    EXPECT_EQ(Last()->GetDisplaySize(), QSize(810, 540));

    // Over 64 megapixels every format is refused before decoding, also those
    // whose reader scales (a 30000x30000 PNG took the board 37 s).
    ASSERT_TRUE(pf::HugePng(File("huge.png"), 30000, 30000));
    // At one bit per pixel this is only about 12.5 MB unpacked, but its 100 megapixels are over
    // the limit, which counts pixels and not bytes.
    ASSERT_TRUE(pf::HugePng(File("grey.png"), 10000, 10000, true));
    ASSERT_TRUE(pf::LyingJpeg(File("huge.jpg"), 30000, 20000));
    for (const char* name : {"huge.png", "grey.png", "huge.jpg"}) {
        PictureBoxes().clear();
        core.InsertPicture(File(name), false);
        EXPECT_EQ(Page().nodes.size(), 2u) << name;
        ASSERT_EQ(PictureBoxes().size(), 1) << name;
        EXPECT_TRUE(PictureBoxes().first().contains(QString::fromUtf8("图片太大"))) << name;
    }
}

TEST_F(PictureBoardTest, PathsWithChineseAndSpacesAndAFileGoneBeforePlacement)
{
    const QString path = File("课件 图片 1.png");
    ASSERT_TRUE(pf::Solid(path, {200, 100}, Qt::red));
    core.InsertPicture(path, true);
    ASSERT_EQ(core.Style(), kPicture);
    // The file was readable when the insert was accepted; it disappears while the board waits for
    // the press, so placing has to cope with a failed load.
    ASSERT_TRUE(QFile::remove(path));
    core.OnLButtonDown(500, 500);
    core.OnLButtonUp(500, 500);
    EXPECT_EQ(Page().nodes.size(), 1u);
    EXPECT_EQ(PictureBoxes().size(), 1);
    EXPECT_EQ(core.Style(), kSelect) << "the picture that went away is no longer placed";

    // The same path is readable again, so the earlier failure must not be remembered.
    ASSERT_TRUE(pf::Solid(path, {200, 100}, Qt::red));
    core.SetCopyImage(path);
    core.PasteCopyImage(500, 500);
    ASSERT_EQ(Page().nodes.size(), 2u);
    EXPECT_EQ(QRect(QPoint(Last()->x1, Last()->y1), QPoint(Last()->x2, Last()->y2)),
              QRect(QPoint(400, 450), QPoint(600, 550)));
}

TEST_F(PictureBoardTest, TurnedPictureIsDrawnOntoItsTurnedCorners)
{
    ASSERT_TRUE(pf::Solid(File("bar.png"), {300, 60}, Qt::red));
    std::unique_ptr<NodeBase> node(CreateNode(0, File("bar.png"), kPicture, 5));
    auto* pic = static_cast<Node_Picture*>(node.get());
    // Spans a 300 x 60 box around the centre (400,400), the picture's own size, so the drawing is
    // not scaled.
    pic->MouseStart(250, 370);
    pic->MouseMove(550, 430);
    pic->MouseEnd(550, 430);
    EXPECT_FALSE(pic->Selected()) << "on no board: drawn without its frame";
    auto render = [&] {
        QImage img(800, 800, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        pic->Draw(p, DrawContext{});
        return img;
    };
    QImage flat = render();
    EXPECT_EQ(flat.pixel(500, 400), qRgb(255, 0, 0));
    EXPECT_EQ(flat.pixel(400, 520), qRgb(255, 255, 255));
    pic->angle = 90;
    // The angle was set directly, so the corners and the hit region must be recomputed before
    // drawing and hit testing. Upright, the bar covers x 370 to 430 and y 250 to 550, which takes
    // in (400,520) and leaves out (500,400).
    pic->UpdateGeometry();
    QImage turned = render();
    EXPECT_EQ(turned.pixel(400, 520), qRgb(255, 0, 0)) << "the bar now stands upright";
    EXPECT_EQ(turned.pixel(500, 400), qRgb(255, 255, 255));
    EXPECT_EQ(pic->HitTest(400, 520), 1);
    EXPECT_EQ(pic->HitTest(500, 400), 0);
}

} // namespace
