/*
 * Drives the real panels with clicks and ShowAt and compares the code and item pairs gathered in
 * toolbar->sent with fixed tables. Make is the one factory: it maps a short name to a panel and
 * sets the row count before the panel is shown. The sent list grows until it is cleared, so the
 * tests empty it just before the action they measure and then compare the whole list, which also
 * catches an extra message. Where a message carries a pointer or its timing matters, the
 * toolbar->onPanel hook looks at it during the call.
 */
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ColorButton.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "IniUser.h"
#include "PanelTestSupport.h"
#include "SecDlg_Background.h"
#include "SecDlg_Background_Color.h"
#include "SecDlg_Background_Img.h"
#include "SecDlg_Camera.h"
#include "SecDlg_Edit.h"
#include "SecDlg_Menu.h"
#include "SecDlg_Move.h"
#include "SecDlg_PPT_Color.h"
#include "SecDlg_PPT_Eraser.h"
#include "SecDlg_PPT_Pen.h"
#include "SecDlg_Teachtool.h"
#include "SecDlg_Tool.h"
#include "SecDlg_Web.h"
#include "Skin.h"
#include "tests/support/QtApp.h"
#include "ToolbarLayout.h"

#include <QFileDialog>
#include <QTimer>

// The column panels, the background panel and the web entry: what each
// entry sends, where the panels open, what they send when shown.
namespace {

class ColumnPanelsTest : public PanelTest {
protected:
    // The panel as the toolbar makes it, rows set where the toolbar sets them.
    ColumnPanel* Make(const std::string& name)
    {
        // A name without a branch here gives null, which the tests dereference straight away, so a
        // new name in a table needs its branch first.
        ColumnPanel* p = nullptr;
        if (name == "menu")
            p = new SecDlg_Menu(toolbar);
        else if (name == "move")
            p = new SecDlg_Move(toolbar);
        else if (name == "web")
            p = new SecDlg_Web(toolbar);
        else if (name == "teach")
            p = new SecDlg_Teachtool(toolbar);
        else if (name == "tool")
            p = new SecDlg_Tool(toolbar);
        else if (name == "camera")
            p = new SecDlg_Camera(toolbar);
        else if (name == "edit")
            p = new SecDlg_Edit(toolbar);
        else if (name == "pptpen")
            p = new SecDlg_PPT_Pen(toolbar);
        else if (name == "ppteraser")
            p = new SecDlg_PPT_Eraser(toolbar);
        else if (name == "pptcolor")
            p = new SecDlg_PPT_Color(toolbar);
        // The names in both row lists must have a branch above, since p is used without a null
        // check; panels not listed keep the row count they were made with.
        if (name == "menu" || name == "move" || name == "web")
            p->rows = 3;
        if (name == "camera" || name == "pptpen" || name == "ppteraser")
            p->rows = 2;
        return p;
    }
};

// The item is mostly the entry's id less one, as with teach 5 sending 4, but not by rule: web 2
// and 3 send their own id and leave items 0 and 1 to the login entry, ppteraser goes on at 2 after
// pptpen under the shared code 16, and pptcolor 11 to 18 send the colour itself.
TEST_F(ColumnPanelsTest, EveryEntrySendsItsCodeAndItem)
{
    const struct {
        const char* panel;
        int id;
        int code;
        long item;
    } cases[] = {
        {"menu", 1, 0, 0},
        {"menu", 3, 0, 2},
        {"move", 1, 8, 0},
        {"move", 3, 8, 2},
        {"teach", 1, 2, 0},
        {"teach", 5, 2, 4},
        {"tool", 1, 3, 0},
        {"tool", 4, 3, 3},
        {"tool", 6, 3, 5},
        {"web", 2, 7, 2},
        {"web", 3, 7, 3},
        {"camera", 1, 9, 0},
        {"camera", 2, 9, 1},
        {"edit", 1, 1, 0},
        {"edit", 7, 1, 6},
        {"edit", 9, 1, 8},
        {"edit", 11, 1, 10},
        {"pptpen", 1, 16, 0},
        {"pptpen", 2, 16, 1},
        {"ppteraser", 1, 16, 2},
        {"ppteraser", 2, 16, 3},
        {"pptcolor", 11, 17, 0},
        {"pptcolor", 12, 17, 0xFFFFFF},
        {"pptcolor", 14, 17, 0x8A2E03},
        {"pptcolor", 18, 17, 0x03477C},
        {"pptcolor", 19, 18, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + std::to_string(c.id));
        std::unique_ptr<ColumnPanel> p(Make(c.panel));
        ASSERT_NE(p->Entry(c.id), nullptr);
        // Emptied after the panel is made, so that only the click counts.
        toolbar->sent.clear();
        p->Entry(c.id)->click();
        EXPECT_EQ(toolbar->sent, (Sent{{c.code, c.item}}));
    }
}

TEST_F(ColumnPanelsTest, SizesAndPlacesBesideTheToolbar)
{
    // In front of :: the language looks for namespaces and types and passes over variables, so
    // this finds the namespace although a variable named toolbar is in scope.
    const RECT anchor = toolbar::CalcDockRects(1920, 1080).expanded;
    const struct {
        const char* panel;
        int entries;
        QSize size;
        QSize entry;
    } cases[] = {
        {"menu", 3, {50, 175}, {40, 55}},     {"move", 3, {50, 175}, {40, 55}},   {"web", 3, {50, 175}, {40, 55}},
        {"teach", 5, {50, 285}, {40, 55}},    {"tool", 6, {50, 340}, {40, 55}},   {"camera", 2, {50, 120}, {40, 55}},
        {"edit", 11, {50, 560}, {40, 55}},    {"pptpen", 2, {50, 120}, {40, 55}}, {"ppteraser", 2, {50, 120}, {40, 55}},
        {"pptcolor", 9, {42, 298}, {32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        std::unique_ptr<ColumnPanel> p(Make(c.panel));
        // Hidden entries count here too: edit has 11, though its height of 560 is only 10 * 55
        // plus the two borders of 5.
        ASSERT_EQ(static_cast<int>(p->entries.size()), c.entries);
        p->ShowAt(anchor.left, anchor.top, anchor.right, anchor.bottom);
        EXPECT_EQ(p->size(), c.size);
        // Left of the toolbar, overlapping it by 3 pixels, 3 below its top.
        const RECT r = p->PlaceRect(RECT{0, 0, c.size.width(), c.size.height()}, RECT{0, 0, 1920, 1080});
        EXPECT_EQ(r.right, anchor.left + 3);
        EXPECT_EQ(r.top, anchor.top + 3);
        // Stacked from (5, 5) without gaps.
        int top = 5;
        for (ImgButton* b : p->entries) {
            if (b->isHidden())
                continue;
            EXPECT_EQ(b->geometry(), QRect(QPoint(5, top), c.entry)) << b->Id();
            top += c.entry.height();
        }
        // After the last visible entry only the lower border is left: for pptcolor 5 + 9 * 32 =
        // 293, and 5 more give 298.
        EXPECT_EQ(top + 5, c.size.height());
    }
    // The editing panel's scale entry is hidden; subtitle follows the volume entry.
    std::unique_ptr<ColumnPanel> edit(Make("edit"));
    // isHidden() and not isVisible(): this panel has not been shown, so isVisible() would be false
    // for every entry.
    EXPECT_TRUE(edit->Entry(8)->isHidden());
    // Entries 1 to 7 fill seven slots and the hidden 8 takes none, so 9 starts at 5 + 385 = 390,
    // even before any ShowAt.
    EXPECT_EQ(edit->Entry(9)->y(), 5 + 7 * 55);
}

TEST_F(ColumnPanelsTest, MoveAndTeachingToolOpenings)
{
    auto* move = static_cast<SecDlg_Move*>(Make("move"));
    move->Entry(2)->click();
    toolbar->sent.clear();
    // Runs while the message is being sent, so it proves that the move panel sends before it
    // becomes visible.
    toolbar->onPanel = [&](int, plat::LPARAM) { EXPECT_FALSE(move->isVisible()); };
    move->ShowAt(700, 10, 760, 590);
    // The hook refers to this test's own variable, and the teaching panel's messages must not run
    // its check.
    toolbar->onPanel = nullptr;
    EXPECT_EQ(toolbar->sent, (Sent{{8, 0}}));
    for (ImgButton* b : move->entries)
        EXPECT_FALSE(b->selected);

    // The first opening picks entry 1 by itself and sends its item; a later one sends the last
    // choice again, here entry 5 as item 4. The move panel above comes up with no entry selected
    // instead.
    auto* teach = static_cast<SecDlg_Teachtool*>(Make("teach"));
    toolbar->sent.clear();
    teach->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(toolbar->sent, (Sent{{2, 0}}));
    EXPECT_TRUE(teach->Entry(1)->selected);
    teach->Entry(5)->click();
    teach->hide();
    toolbar->sent.clear();
    teach->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(toolbar->sent, (Sent{{2, 4}}));
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(teach->Entry(id)->selected, id == 5) << id;
}

TEST_F(ColumnPanelsTest, WebEntryFollowsTheLogin)
{
    // The web panel is not handed this object, so the token reaches it through shared storage. It
    // must be set before Make, because the login state is checked right after construction.
    IniUser user;
    const struct {
        QString token;
        bool loggedIn;
    } cases[] = {{QString(), false}, {QStringLiteral("token-abc"), true}};
    for (const auto& c : cases) {
        user.SetAccessToken(c.token);
        auto* web = static_cast<SecDlg_Web*>(Make("web"));
        EXPECT_EQ(web->LoggedIn(), c.loggedIn);
        EXPECT_EQ(web->Entry(1)->Image().isNull(), false);
        toolbar->sent.clear();
        web->Entry(1)->click();
        EXPECT_EQ(toolbar->sent, (Sent{{7, c.loggedIn ? 1 : 0}}));
        // Logged out by the toolbar, then in again.
        web->SetLoggedIn(false);
        // The switch changes the picture as well as the item sent, without the panel being made
        // anew.
        EXPECT_EQ(web->Entry(1)->Path(0), pSecDlgSkin->Web_Login);
        toolbar->sent.clear();
        web->Entry(1)->click();
        web->SetLoggedIn(true);
        web->Entry(1)->click();
        EXPECT_EQ(toolbar->sent, (Sent{{7, 0}, {7, 1}}));
        delete web;
    }
    // Leaves no login behind for the tests that follow.
    user.SetAccessToken(QString());
}

TEST_F(ColumnPanelsTest, BackgroundColoursPicturesAndTab)
{
    auto* bg = new SecDlg_Background(toolbar);
    bg->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(bg->size(), QSize(217, 167));
    // Unlike the move and teaching panels, this one sends nothing on opening.
    EXPECT_TRUE(toolbar->sent.empty());
    EXPECT_EQ(bg->tabs->currentIndex(), 0);
    EXPECT_EQ(bg->tabs->tabText(0), QStringLiteral("纯色背景"));

    bg->colorPage->swatches[4]->click();
    bg->colorPage->swatches[0]->click();
    EXPECT_EQ(toolbar->sent, (Sent{{13, 0x32501E}, {13, 0}}));
    EXPECT_FALSE(bg->colorPage->swatches[0]->IsSelected());

    QString got;
    toolbar->onPanel = [&](int code, plat::LPARAM lp) {
        // For code 14 the parameter is the address of a QString. The text is copied within the
        // call, so the test does not depend on how long the sender keeps the string.
        if (code == 14)
            got = *reinterpret_cast<const QString*>(lp);
    };
    bg->imagePage->pictures[9]->click();
    EXPECT_TRUE(got.endsWith(QStringLiteral("/res/SecDlg/Background/010A.jpg"))) << got.toStdString();

    // A cancelled file dialog sends nothing; a chosen file sends its path.
    toolbar->sent.clear();
    // The dialog runs inside click(), so the answer has to be queued: the zero timer fires once an
    // event loop runs for the dialog.
    SetFileDialogHook([](QFileDialog* d) { QTimer::singleShot(0, d, &QDialog::reject); });
    bg->imagePage->local->click();
    EXPECT_TRUE(toolbar->sent.empty());
    const QString chosen = QStringLiteral(TAV_PROGRAM_DIR "/res/SecDlg/Background/003A.jpg");
    SetFileDialogHook([chosen](QFileDialog* d) {
        QTimer::singleShot(0, d, [d, chosen] {
            d->selectFile(chosen);
            // accept() is protected in QFileDialog but public in QDialog; the cast makes the call
            // legal, and as the function is virtual the file dialog's own version still runs.
            static_cast<QDialog*>(d)->accept();
        });
    });
    bg->imagePage->local->click();
    SetFileDialogHook(nullptr);
    EXPECT_EQ(got, chosen);

    // The tab chosen stays chosen.
    bg->tabs->setCurrentIndex(1);
    bg->hide();
    bg->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(bg->tabs->currentIndex(), 1);
    EXPECT_TRUE(bg->imagePage->isVisible());
}

} // namespace
