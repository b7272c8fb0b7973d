/*
 * Runs the material panel over a library made afresh in a temporary directory and checks its
 * widgets, the files on disk and what reaches the toolbar. SetUp writes the files before the panel
 * scans them, so a later change on disk meets either the old scan or a new one the test asks for.
 * Paths the panel sends gather in sentPaths, its messages in errors. Choose answers the file
 * dialog and has to be called before the action that opens it.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include "FileDialogs.h"
#include "MaterialLibrary.h"
#include "PanelTestSupport.h"
#include "SecDlg_Material.h"
#include "SecDlg_Material_Review.h"
#include "Skin.h"
#include "tests/support/QtApp.h"

// The material panel over a library the test makes: tree, browser, adding.
namespace {

// One flat colour lets a test compare a single pixel. A failed ASSERT leaves just this helper; the
// calling test runs on with the failure noted.
void Picture(const QString& path, QColor color, QSize size = QSize(40, 30))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    ASSERT_TRUE(img.save(path)) << path.toStdString();
}

void Bytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Gives an empty array for a file that cannot be opened, the same as for an empty file.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists direct children in tree order, so comparing the result checks the sorting too. A null
// parent stands for the top level.
QStringList Names(const QTreeWidgetItem* parent, const QTreeWidget* tree)
{
    QStringList out;
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        out << (parent ? parent->child(i) : tree->topLevelItem(i))->text(0);
    return out;
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& name)
{
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Outside the fixture because NoteError is a plain function with no object to write to.
QStringList errors;
void NoteError(QWidget*, const QString& text)
{
    errors << text;
}

class MaterialPanelTest : public PanelTest {
protected:
    // The order matters: the base sets up before toolbar is used, folders exist before files go
    // into them, and the toolbar's callback is in place before the panel is made.
    void SetUp() override
    {
        PanelTest::SetUp();
        errors.clear();
        SecDlg_Material::ErrorBoxHook = &NoteError;
        root = dir.filePath(QStringLiteral("media"));
        QDir d(dir.path());
        d.mkpath(QStringLiteral("media/A"));
        d.mkpath(QStringLiteral("media/b"));
        d.mkpath(QStringLiteral("media/v1.2"));
        d.mkpath(QStringLiteral("media/c/deep"));
        d.mkpath(QStringLiteral("media/Pics"));
        Picture(root + "/A/one.jpg", Qt::red);
        Bytes(root + "/b/clip.swf", "FWS");
        Picture(root + "/v1.2/shot.Png", Qt::green);
        Bytes(root + "/c/deep/Movie.SWF", "FWS");
        // Neither picture nor clip: the tree test expects c to list deep alone, so this file and
        // the link must both be left out.
        Bytes(root + "/c/notes.txt", "x");
        // A link back up: never followed.
        symlink("..", QFile::encodeName(root + "/c/loop").constData());
        toolbar->onPanel = [this](int code, plat::LPARAM lp) {
            // Code 15 carries a pointer to a QString; the text is copied at once, so the pointer
            // is not needed afterwards.
            if (code == 15)
                sentPaths << *reinterpret_cast<const QString*>(lp);
        };
        panel = new SecDlg_Material(toolbar);
        panel->roots = {{root, root}};
        panel->Reload();
    }
    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        SecDlg_Material::ErrorBoxHook = nullptr;
        PanelTest::TearDown();
    }
    // The answer, a path or with an empty path a cancel, stays in force until the next Choose or
    // TearDown.
    void Choose(const QString& path)
    {
        SetFileDialogHook([path](QFileDialog* d) {
            // A zero timer fires only once an event loop runs, so the dialog is answered from
            // inside that loop and not within the hook.
            QTimer::singleShot(0, d, [d, path]() {
                if (path.isEmpty()) {
                    d->reject();
                    return;
                }
                d->selectFile(path);
                // QFileDialog makes accept protected, QDialog has it public; the call is virtual,
                // so the file dialog's own checks still run.
                static_cast<QDialog*>(d)->accept();
            });
        });
    }
    QTemporaryDir dir;
    QString root;
    SecDlg_Material* panel = nullptr;
    QStringList sentPaths;
};

TEST_F(MaterialPanelTest, TreeBrowserAndClicks)
{
    QTreeWidget* tree = panel->tree;
    // The order ignores case: by character code Pics would come before b.
    EXPECT_EQ(Names(nullptr, tree), (QStringList{"A", "b", "c", "Pics", "v1.2"}));
    EXPECT_EQ(Names(Find(tree, "b"), tree), QStringList{"clip.swf"});
    EXPECT_EQ(Names(Find(tree, "c"), tree), QStringList{"deep"});
    EXPECT_EQ(Names(Find(tree, "deep"), tree), QStringList{"Movie.SWF"});
    // The first folder's pictures show at start.
    EXPECT_EQ(panel->browser->folder, root + "/A");
    EXPECT_EQ(panel->browser->pictures, QStringList{root + "/A/one.jpg"});

    // A folder without pictures keeps what is shown; a clip sends its path.
    panel->OnTreeClick(Find(tree, "b"));
    EXPECT_EQ(panel->browser->folder, root + "/A");
    panel->OnTreeClick(Find(tree, "clip.swf"));
    EXPECT_EQ(sentPaths, QStringList{root + "/b/clip.swf"});
    // A dotted folder is a folder; a suffix in mixed case is a picture.
    panel->OnTreeClick(Find(tree, "v1.2"));
    EXPECT_EQ(panel->browser->pictures, QStringList{root + "/v1.2/shot.Png"});
    // A clip removed since the scan is ignored.
    QFile::remove(root + "/b/clip.swf");
    sentPaths.clear();
    panel->OnTreeClick(Find(tree, "clip.swf"));
    EXPECT_TRUE(sentPaths.isEmpty());
    panel->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(panel->size(), QSize(318, 432));
    EXPECT_EQ(panel->browser->geometry(), QRect(130, 50, 178, 374));
}

TEST_F(MaterialPanelTest, OddNamesAndAnEmptyLibrary)
{
    const QString odd = QStringLiteral("we\\ird \"na'me\nx");
    QDir(root).mkpath(odd);
    Picture(root + "/" + odd + "/p.bmp", Qt::blue);
    // A name that is no valid UTF-8.
    const QByteArray raw = QFile::encodeName(root) + "/bad\xff\xfe.jpg";
    {
        // Opened through the C library because a QString would not carry these bytes unchanged.
        // The reload has to get past this file and still list the odd folder.
        FILE* f = fopen(raw.constData(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    panel->Reload();
    QTreeWidgetItem* item = Find(panel->tree, odd);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(panel->ItemPath(item), root + "/" + odd);
    panel->OnTreeClick(item);
    EXPECT_EQ(panel->browser->pictures, QStringList{root + "/" + odd + "/p.bmp"});
    // Both would lead to an x beside the library: the first steps up from the root, the second
    // enters a, returns to the root and then leaves it. JoinUnder answers an empty path instead.
    EXPECT_TRUE(material::JoinUnder(root, {"..", "x"}).isEmpty());
    EXPECT_TRUE(material::JoinUnder(root, {"a/../../x"}).isEmpty());

    // Folders nested deeper than the walk goes are left out.
    QString nest = dir.filePath("nest");
    for (int i = 0; i < material::kMaxDepth + 4; ++i)
        nest += QStringLiteral("/d%1").arg(i);
    QDir().mkpath(nest);
    const std::vector<material::Entry> nested = material::ScanTree(dir.filePath("nest"));
    // The chain has one folder per level, so following the front entry visits it whole. Of
    // kMaxDepth + 4 folders on disk the last four must be missing.
    int depth = 0;
    for (const std::vector<material::Entry>* level = &nested; !level->empty(); level = &level->front().children)
        ++depth;
    EXPECT_EQ(depth, material::kMaxDepth);

    panel->roots = {{dir.filePath("missing"), dir.filePath("missing")}};
    panel->Reload();
    EXPECT_EQ(panel->tree->topLevelItemCount(), 0);
}

TEST_F(MaterialPanelTest, BrowserRowsScrollHitsAndFrame)
{
    SecDlg_Material_Review* b = panel->browser;
    EXPECT_EQ(b->size(), QSize(178, 374));
    EXPECT_EQ(b->scrollBar->geometry(), QRect(160, 0, 18, 374));
    const QString three = dir.filePath("three"), eleven = dir.filePath("eleven");
    QDir().mkpath(three);
    QDir().mkpath(eleven);
    for (int i = 0; i < 3; ++i)
        Picture(three + QStringLiteral("/%1.jpg").arg(i), Qt::blue);
    // Padding to two digits makes name order equal number order; by characters p10 would come
    // before p2. The red value tells the pictures apart, from 20 for p01 to 220 for p11.
    for (int i = 1; i <= 11; ++i)
        Picture(eleven + QStringLiteral("/p%1.png").arg(i, 2, 10, QLatin1Char('0')), QColor(i * 20, 0, 0));
    // Unreadable pictures stay white and are still sent.
    Bytes(eleven + "/p12.jpg", QByteArray());
    const struct {
        QString folder;
        int count, maxScroll;
        bool bar;
    } cases[] = {{three, 3, 0, false}, {eleven, 12, 1, true}};
    // Two columns and five visible rows hold ten pictures. Three pictures need two rows and no
    // scrolling; twelve need six rows, one more than fits, so maxScroll is 1.
    for (const auto& c : cases) {
        b->Show(c.folder);
        EXPECT_EQ(b->pictures.size(), c.count);
        EXPECT_EQ(b->maxScroll, c.maxScroll);
        EXPECT_EQ(b->scrollBar->isVisibleTo(b), c.bar);
        if (c.bar) {
            EXPECT_EQ(b->scrollBar->maximum(), 1);
        }
    }
    b->scrollBar->setValue(1);
    EXPECT_EQ(b->scrollPos, 1);
    const QImage shown = b->Render();
    // At row 1 the cells show pictures 3 to 12 (p12 unreadable: white).
    for (int cell = 0; cell < 10; ++cell) {
        const QPoint mid = b->CellRect(cell).center();
        const QColor want = cell + 3 <= 11 ? QColor((cell + 3) * 20, 0, 0) : QColor(Qt::white);
        EXPECT_EQ(QColor(shown.pixel(mid)), want) << cell;
    }
    b->ScrollTo(9);
    EXPECT_EQ(b->scrollPos, 1);

    // Hit cells: (w - 18) / 2 wide, h / 5 high.
    const struct {
        QPoint at;
        int index;
    } hits[] = {{{1, 1}, 2}, {{80, 1}, 3}, {{1, 300}, 10}, {{80, 300}, 11}, {{170, 10}, -1}, {{-1, 5}, -1}};
    // The index counts from the first picture, scrolled rows included. For (80, 300): column 80 /
    // 80 = 1, row 300 / 74 = 4, cell 4 * 2 + 1 = 9, plus 2 for the row scrolled away gives 11. The
    // scroll bar's strip and a negative x give -1.
    for (const auto& h : hits)
        EXPECT_EQ(b->HitCell(h.at), h.index) << h.at.x() << "," << h.at.y();
    Click(b, QPoint(80, 300));
    EXPECT_EQ(sentPaths, QStringList{eleven + "/p12.jpg"});
    // The highlight is kept as a cell, 9, and not as the picture's index, 11, so a scroll has to
    // clear it or the frame would move to another picture.
    EXPECT_EQ(b->highlight, 9);
    const QImage framed = b->Render();
    const QRect cell = b->CellRect(9);
    // The mask drops the alpha byte; what remains is red, green, blue, so the frame is cyan.
    EXPECT_EQ(framed.pixel(cell.left() + cell.width() / 2, cell.top()) & 0xFFFFFF, 0x00FFFFu);
    b->ScrollTo(0);
    EXPECT_EQ(b->highlight, -1);
    // A picture removed after the scan leaves its cell white.
    QFile::remove(eleven + "/p01.png");
    // This scan no longer finds p01, so cell 0 is p02 and cell 1 is p03 with red 3 * 20 = 60. p02
    // goes after the scan and stays listed.
    b->Show(eleven);
    QFile::remove(eleven + "/p02.png");
    EXPECT_EQ(QColor(b->Render().pixel(b->CellRect(0).center())), QColor(Qt::white));
    EXPECT_EQ(QColor(b->Render().pixel(b->CellRect(1).center())), QColor(60, 0, 0));
}

TEST_F(MaterialPanelTest, AddingMaterial)
{
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    Picture(outside + "/New.png", Qt::yellow);
    Bytes(outside + "/small.swf", "FWS-small");

    // Cancelled: nothing.
    Choose(QString());
    panel->OnAddMaterial();
    EXPECT_TRUE(sentPaths.isEmpty());

    // Nothing selected: into 自定义 under its own name; the folder item made and selected.
    Choose(outside + "/New.png");
    // Qt keeps the current item apart from the selection, so both are cleared to leave no folder
    // chosen.
    panel->tree->clearSelection();
    panel->tree->setCurrentItem(nullptr);
    panel->OnAddMaterial();
    const QString custom = root + QStringLiteral("/自定义");
    EXPECT_EQ(Read(custom + "/New.png"), Read(outside + "/New.png"));
    ASSERT_NE(Find(panel->tree, QStringLiteral("自定义")), nullptr);
    EXPECT_TRUE(Find(panel->tree, QStringLiteral("自定义"))->isSelected());
    EXPECT_EQ(panel->browser->folder, custom);
    EXPECT_EQ(sentPaths, QStringList{custom + "/New.png"});

    // The file that already is the destination: kept, not copied, sent.
    sentPaths.clear();
    panel->tree->clearSelection();
    panel->tree->setCurrentItem(nullptr);
    Choose(custom + "/New.png");
    panel->OnAddMaterial();
    EXPECT_EQ(Read(custom + "/New.png"), Read(outside + "/New.png"));
    EXPECT_EQ(sentPaths, QStringList{custom + "/New.png"});
    EXPECT_EQ(QDir(custom).entryList(QDir::Files).size(), 1);

    // Another file of that name stays; the copy takes a free name.
    QDir().mkpath(outside + "/other");
    Picture(outside + "/other/New.png", Qt::cyan);
    sentPaths.clear();
    panel->tree->setCurrentItem(nullptr);
    panel->tree->clearSelection();
    Choose(outside + "/other/New.png");
    panel->OnAddMaterial();
    EXPECT_EQ(Read(custom + "/New.png"), Read(outside + "/New.png"));
    EXPECT_EQ(Read(custom + "/New (2).png"), Read(outside + "/other/New.png"));
    EXPECT_EQ(sentPaths, QStringList{custom + "/New (2).png"});

    // A clip into the selected folder A, in capitals, its item selected under A.
    sentPaths.clear();
    panel->tree->setCurrentItem(Find(panel->tree, "A"));
    Choose(outside + "/small.swf");
    panel->OnAddMaterial();
    // In a chosen folder the copy's name goes to capitals, small.swf to SMALL.SWF, while the
    // custom folder above kept New.png as it was.
    EXPECT_EQ(Read(root + "/A/SMALL.SWF"), QByteArray("FWS-small"));
    QTreeWidgetItem* clip = Find(panel->tree, "SMALL.SWF");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->parent(), Find(panel->tree, "A"));
    EXPECT_TRUE(Find(panel->tree, "A")->isExpanded());
    EXPECT_EQ(panel->tree->currentItem(), clip);
    EXPECT_EQ(sentPaths, QStringList{root + "/A/SMALL.SWF"});

    // A selected clip: its folder; a picture keeps the selection.
    sentPaths.clear();
    panel->tree->setCurrentItem(Find(panel->tree, "Movie.SWF"));
    Choose(outside + "/New.png");
    panel->OnAddMaterial();
    EXPECT_TRUE(QFile::exists(root + "/c/deep/NEW.PNG"));
    EXPECT_EQ(panel->tree->currentItem(), Find(panel->tree, "Movie.SWF"));
    EXPECT_EQ(sentPaths, QStringList{root + "/c/deep/NEW.PNG"});
    // Suffixes in any letter case pass the dialog.
    Picture(outside + "/Mixed.Jpg", Qt::magenta);
    sentPaths.clear();
    panel->tree->setCurrentItem(Find(panel->tree, "A"));
    Choose(outside + "/Mixed.Jpg");
    panel->OnAddMaterial();
    EXPECT_EQ(sentPaths, QStringList{root + "/A/MIXED.JPG"});
    EXPECT_EQ(panel->browser->pictures, (QStringList{root + "/A/MIXED.JPG", root + "/A/one.jpg"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MaterialPanelTest, FailedAddsLoseNothingAndSendNothing)
{
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    Picture(outside + "/x.jpg", Qt::red);
    // The custom folder cannot be made: a file holds its name.
    Bytes(root + QStringLiteral("/自定义"), "keep me");
    panel->tree->setCurrentItem(nullptr);
    panel->tree->clearSelection();
    Choose(outside + "/x.jpg");
    panel->OnAddMaterial();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(sentPaths.isEmpty());
    EXPECT_EQ(Read(root + QStringLiteral("/自定义")), QByteArray("keep me"));

    // The library functions: unreadable source, and a destination that cannot be written.
    const material::AddResult gone = material::AddFile(outside + "/none.jpg", root + "/A", "none.jpg");
    EXPECT_FALSE(gone.ok);
    EXPECT_FALSE(gone.error.isEmpty());
    EXPECT_FALSE(QFile::exists(root + "/A/none.jpg"));
    // A folder where the file would go: no partial file, the folder intact.
    QDir().mkpath(root + "/A/clash.jpg");
    // The folder counts as a taken name, so the copy goes to the next free one and the add
    // succeeds.
    const material::AddResult clash = material::AddFile(outside + "/x.jpg", root + "/A", "clash.jpg");
    EXPECT_TRUE(clash.ok);
    EXPECT_EQ(clash.path, root + "/A/clash (2).jpg");
    EXPECT_TRUE(QFileInfo(root + "/A/clash.jpg").isDir());
    // Hidden files are listed too, so a leftover with a leading dot would show up. The folder
    // clash.jpg is absent because Files leaves folders out.
    EXPECT_EQ(QDir(root + "/A").entryList(QDir::Files | QDir::Hidden), (QStringList{"clash (2).jpg", "one.jpg"}));
}

} // namespace
