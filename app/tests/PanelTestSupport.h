#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ColorButton.h"
#include "Skin.h"
#include "SysMessages.h"
#include "tests/support/QtApp.h"
#include "messages/Messages.h"

// What a tool panel sends, as the toolbar receives it: (panel code, lParam).
using Sent = std::vector<std::pair<int, long>>;

// A window standing for the toolbar: it notes every WM_TOOL_PANEL.
class FakeToolbar : public QWidget, public plat::MsgTarget {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override
    {
        if (msg == WM_TOOL_PANEL)
            sent.emplace_back(static_cast<int>(wp), static_cast<long>(lp));
        if (onPanel)
            onPanel(static_cast<int>(wp), lp);
        return 0;
    }
    Sent sent;
    // Runs during the send, while a string whose address is sent is alive.
    std::function<void(int, plat::LPARAM)> onPanel;
};

// The program's skins and a toolbar for each test; panels made with the
// toolbar as their parent go with it.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        toolbar = new FakeToolbar;
    }
    void TearDown() override
    {
        delete toolbar;
        CreateSkins();
    }
    FakeToolbar* toolbar = nullptr;
};

inline void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// The one marked swatch of ten (-1 for none); two marked fail the test.
inline int MarkedSwatch(ColorButton* const (&swatches)[10])
{
    int marked = -1;
    for (int j = 0; j < 10; ++j)
        if (swatches[j]->IsSelected()) {
            EXPECT_EQ(marked, -1) << "two swatches marked";
            marked = j;
        }
    return marked;
}
