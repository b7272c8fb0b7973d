/*
 * Checks that dragging a selection saves the picture under it as a JPEG file and lays two nodes on
 * the page, an eraser over the area and a picture showing the file. The fixture needs no window:
 * its host hands the core a page picture with known colours, which the saved file is compared
 * with. The last test uses a real DrawBoard instead and also moves the cut. The cut folder is
 * static state of Node_Choose, so tests point it at a temporary folder and reset it afterwards.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "BoardCore.h"
#include "BoardGlobals.h"
#include "BoardTestUtil.h"
#include "DrawBoard.h"
#include "NodeType.h"
#include "Node_Choose.h"
#include "Node_Picture.h"
#include "PathUtil.h"
#include "DrawTestApp.h"

namespace {

// A page whose every pixel is known: colour bands across and down.
QImage KnownPage(QSize size)
{
    // Red steps by 37 every 40 pixels across and green by 53 every 30 down, modulo 256. At (100,
    // 120) that is 2 * 37 = 74 red and 4 * 53 = 212 green. Both steps exceed the 24 the tests
    // tolerate, so a cut from the wrong band shows.
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb((x / 40) * 37 % 256, (y / 30) * 53 % 256, 128));
    return img;
}

// Largest difference of one colour channel between the cut and the page area.
int Difference(const QImage& cut, const QImage& page, QPoint at)
{
    // Stays 0 when no pixel is sampled, as with a picture that failed to load, so the size needs
    // its own check.
    int worst = 0;
    for (int y = 2; y < cut.height() - 2; y += 3)
        for (int x = 2; x < cut.width() - 2; x += 3) {
            // Away from the band edges, where JPEG blurs.
            const QPoint p = at + QPoint(x, y);
            if (p.x() % 40 < 4 || p.x() % 40 > 35 || p.y() % 30 < 4 || p.y() % 30 > 25)
                continue;
            const QRgb a = cut.pixel(x, y), b = page.pixel(p);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

// Stands in for the board's window: it reports itself visible and supplies the page's pixels.
class PageHost : public BoardHost {
public:
    bool IsBoardVisible() const override { return true; }
    const QImage* PagePicture() override { return &page; }
    QImage page = KnownPage({1920, 1080});
};

class ChooseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        SetBoardScreenSize({1920, 1080});
        Node_Choose::SetCutFolder(dir.path());
        core.SetHost(&host);
        core.BoardFunc(5);
        // The list outlasts a test, and later checks count its entries.
        PictureBoxes().clear();
    }
    // Runs before dir is destroyed and its folder removed, so the static setting does not go on
    // naming a deleted folder.
    void TearDown() override { Node_Choose::SetCutFolder({}); }

    void Cut(QPoint from, QPoint to)
    {
        // Set on each call because a finished cut leaves the core in kSelect.
        core.SetType(kChoose);
        core.OnLButtonDown(from.x(), from.y());
        core.OnMouseMove(to.x(), to.y());
        core.OnLButtonUp(to.x(), to.y());
    }
    QStringList Cuts() const { return QDir(dir.path()).entryList({"*.jpg"}, QDir::Files, QDir::Name); }
    BoardPage& Page() { return *core.CurPage(); }

    QTemporaryDir dir;
    PageHost host;
    BoardCore core;
};

TEST_F(ChooseTest, CutLaysAnEraserAndAPictureOfTheAreaAsOneStep)
{
    Cut({100, 120}, {300, 270});
    ASSERT_EQ(Page().nodes.size(), 3u);
    EXPECT_EQ(Page().nodes[1]->GetType(), kAreaEraser);
    auto* pic = dynamic_cast<Node_Picture*>(Page().nodes[2].get());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(std::make_tuple(pic->x1, pic->y1, pic->x2, pic->y2), std::make_tuple(100, 120, 300, 270));
    // Both nodes share one undo entry, so a single Undo takes back the eraser and the picture
    // together.
    EXPECT_EQ(Page().undoOps.size(), 1u);
    EXPECT_EQ(core.Style(), kSelect);
    // The selection stays current, out of the page, until the next press.
    ASSERT_NE(core.Current(), nullptr);
    EXPECT_EQ(core.Current()->GetType(), kChoose);

    ASSERT_EQ(Cuts().size(), 1);
    const QString file = dir.filePath(Cuts().first());
    EXPECT_EQ(file, pic->GetString());
    EXPECT_EQ(Cuts().first().size(), 35 + 4) << "a GUID name";
    const QImage cut(file);
    ASSERT_EQ(cut.size(), QSize(200, 150));
    EXPECT_LE(Difference(cut, host.page, {100, 120}), 24);
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // This press, far outside the selection, drops it. The Undo below hides the two nodes but
    // leaves them in the list, so their indexes still hold.
    core.OnLButtonDown(1500, 900);
    core.OnLButtonUp(1500, 900);
    EXPECT_EQ(core.Current(), nullptr);
    core.Undo();
    EXPECT_TRUE(Page().nodes[1]->hidden);
    EXPECT_TRUE(Page().nodes[2]->hidden);
    EXPECT_TRUE(Page().undoOps.empty());
}

// A drag from the lower right must still store sorted corners. The host's picture is the same for
// both cuts, so it does not matter which file comes first: Cuts() sorts by name, not by age.
TEST_F(ChooseTest, ReversedDragCutsTheSameAreaIntoAnotherFile)
{
    Cut({100, 120}, {300, 270});
    Cut({300, 270}, {100, 120});
    ASSERT_EQ(Cuts().size(), 2);
    const QImage a(dir.filePath(Cuts()[0])), b(dir.filePath(Cuts()[1]));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LE(Difference(b, host.page, {100, 120}), 24);
    auto* pic = dynamic_cast<Node_Picture*>(Page().nodes.back().get());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(std::make_tuple(pic->x1, pic->y1, pic->x2, pic->y2), std::make_tuple(100, 120, 300, 270));
}

TEST_F(ChooseTest, EmptySelectionOrUnwritableFolderLaysNothing)
{
    // A click, and drags without width or height.
    Cut({200, 200}, {200, 200});
    Cut({200, 200}, {400, 200});
    Cut({200, 200}, {200, 400});
    EXPECT_EQ(Page().nodes.size(), 1u);
    EXPECT_TRUE(Page().undoOps.empty());
    EXPECT_TRUE(PictureBoxes().isEmpty()) << "nothing to say about an empty selection";

    // A folder below a plain file cannot be made, even by root.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Here the area is good but the file cannot be saved. The page must stay as it was, and one
    // box tells the user.
    Node_Choose::SetCutFolder(dir.filePath("blocker/Temp"));
    Cut({100, 100}, {300, 300});
    EXPECT_EQ(Page().nodes.size(), 1u);
    EXPECT_TRUE(Page().undoOps.empty());
    ASSERT_EQ(PictureBoxes().size(), 1);
    EXPECT_TRUE(PictureBoxes().first().startsWith(QString::fromUtf8("提示|")));
}

TEST(ChooseFolder, CutsGoToThePrivateTempFolder)
{
    // An empty folder selects the default, GetTempDir().
    Node_Choose::SetCutFolder({});
    EXPECT_EQ(Node_Choose::CutFolder(), GetTempDir());
    const QFile::Permissions p = QFile::permissions(GetTempDir());
    EXPECT_EQ(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
}

// A move is caused by no button, so it carries NoButton while the held set has the left one; at
// the release that set is already empty. From (60, 60) to (160, 140) the middle move is at (110,
// 100).
void Drag(QWidget* w, QPoint from, QPoint to)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TEST(ChooseOnTheBoard, CutHasNoFrameAndMovingItShowsTheErasedArea)
{
    TestApp();
    QTemporaryDir dir;
    Node_Choose::SetCutFolder(dir.path());
    BoardCore core;
    core.BoardFunc(5);
    core.SetWidth(8);
    DrawBoard board(core);
    board.show();
    QApplication::processEvents();
    // A filled rectangle to cut.
    core.SetType(kRect);
    core.SetColor(RGB(0, 0, 255));
    Drag(&board, {60, 60}, {160, 140});
    core.SetType(kChoose);
    Drag(&board, {40, 40}, {200, 180});
    // In order: background, rectangle, eraser, picture of the cut.
    ASSERT_EQ(core.CurPage()->nodes.size(), 4u);
    board.FlushErase();
    // The olive frame is drawn over the board, 2 pixels outside the selection.
    EXPECT_EQ(board.Canvas().Frame().pixel(38, 100), qRgb(0x80, 0x80, 0x1E));
    const QImage cut(core.CurPage()->nodes[3]->GetString());
    ASSERT_EQ(cut.size(), QSize(160, 140));
    for (int y = 0; y < cut.height(); ++y)
        for (int x : {0, 1, cut.width() - 2, cut.width() - 1}) {
            // The olive has blue 0x1E, or 30, while white paper and the blue outline have 255, so
            // this channel alone tells the frame from the drawing. The two outermost columns on
            // each side are where a frame would leak in.
            const QRgb c = cut.pixel(x, y);
            ASSERT_GT(qBlue(c), 200) << "no olive at " << x << "," << y;
        }
    // The rectangle's edge is in the cut.
    EXPECT_LT(qRed(cut.pixel(20, 50)), 80);

    // Moved away, the picture uncovers the erased area.
    Drag(&board, {120, 100}, {620, 500});
    board.FlushErase();
    const QImage& page = board.Canvas().Page();
    EXPECT_EQ(page.pixel(60, 100), qRgb(255, 255, 255)) << "the rectangle under the cut is erased";
    EXPECT_LT(qRed(page.pixel(560, 500)), 80) << "the rectangle's edge came along in the picture";
    Node_Choose::SetCutFolder({});
}

} // namespace
