/*
 * Sends panel messages to a toolbar dialog and checks that the matching tool window opens, along
 * with its owner or place where that matters. The settings path points into a temporary folder
 * meanwhile, and the windows are reached through the dialog's ToolWindows, whose getters are null
 * before first use.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "LinkStatic.h"
#include "ModuleFacade.h"
#include "SysMessages.h"
#include "ThiDlg_Curtain.h"
#include "ThiDlg_Help.h"
#include "ThiDlg_Set.h"
#include "ThiDlg_SpotLight.h"
#include "ThiDlg_Timer.h"
#include "ToolWindows.h"
#include "WindowsTestApp.h"

// The menu and tool panels' choices open the screen-tool windows through
// the toolbar's panel table.
TEST(PanelChoices, OpenTheScreenToolWindows)
{
    WindowsTestApp();
    QTemporaryDir dir;
    const QString saved = SetIniPath;
    SetIniPath = dir.path() + QStringLiteral("/set.ini");
    ModuleFacade modules;
    CtavDlg dlg(&modules);
    ToolWindows& w = dlg.Control().windows;
    // The item number counts within its panel code: code 0 with item 0 opens the settings, code 3
    // with item 2 the timer.
    const auto panel = [&](int code, plat::LPARAM item) { plat::SendMessage(dlg.Hwnd(), WM_TOOL_PANEL, code, item); };

    panel(0, 0);
    ASSERT_TRUE(w.Settings());
    EXPECT_TRUE(w.Settings()->isVisible());
    EXPECT_EQ(w.Settings()->parentWidget(), &dlg);
    // Closing only hides the window, so the same object must come back below.
    w.Settings()->close();
    ThiDlg_Set* first = w.Settings();
    panel(0, 0);
    EXPECT_EQ(w.Settings(), first); // created once, shown again
    EXPECT_TRUE(first->isVisible());

    // Set before the help is opened, since the link's visibility depends on this finding.
    dlg.Control().update.SetUpdateFound(true, QStringLiteral("https://updates.example/new.tar.gz"));
    panel(0, 1);
    ASSERT_TRUE(w.Help());
    EXPECT_TRUE(w.Help()->isVisible());
    EXPECT_TRUE(w.Help()->NewVersionLink()->isVisible());

    panel(3, 2);
    ASSERT_TRUE(w.Timer());
    EXPECT_TRUE(w.Timer()->isVisible());

    panel(3, 5);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(w.Curtain(i));
        EXPECT_TRUE(w.Curtain(i)->isVisible());
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(w.Curtain(0)->CurtainRect(), (RECT{0, 0, screen.width(), screen.height() / 4}));
    EXPECT_EQ(w.Curtain(1)->CurtainRect(),
              (RECT{0, static_cast<int>(screen.height() * 0.75), screen.width(), screen.height()}));

    panel(3, 4);
    ASSERT_TRUE(w.SpotLight());
    // Opening waits 500 ms for the picture, so right after the message the window is still hidden.
    // The spy's wait below runs the event loop in which that timer fires.
    EXPECT_TRUE(w.SpotLight()->Opening());
    EXPECT_FALSE(w.SpotLight()->isVisible());
    QSignalSpy opened(w.SpotLight(), &ThiDlg_SpotLight::Opened);
    EXPECT_TRUE(opened.wait(5000));
    EXPECT_TRUE(w.SpotLight()->isVisible());
    EXPECT_EQ(w.SpotLight()->geometry(), QRect(QPoint(0, 0), screen));
    EXPECT_TRUE(QFile::exists(ThiDlg_SpotLight::CachePath()));
    SetIniPath = saved;
}
