/*
 * Creates the toolbar's tool windows on demand and keeps them in QPointers, which turn null when
 * Qt deletes a window together with its owner. A Show method therefore tests its pointer first and
 * builds a new window if it is null; the typed getters cast the same pointers back.
 */
#include "ToolWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include "ThiDlg_Curtain.h"
#include "ThiDlg_Help.h"
#include "ThiDlg_Set.h"
#include "ThiDlg_SpotLight.h"
#include "ThiDlg_Timer.h"
#include "ToolbarView.h"

ToolWindows::ToolWindows(ToolbarView& view) : view_(view) {}

ToolWindows::~ToolWindows()
{
    // A window its owner has already destroyed reads as null here, and deleting null does nothing.
    delete settings_;
    delete help_;
    delete timer_;
    delete spot_;
    delete curtains_[0];
    delete curtains_[1];
}

ThiDlg_Set* ToolWindows::Settings() const
{
    return static_cast<ThiDlg_Set*>(settings_.data());
}
ThiDlg_Help* ToolWindows::Help() const
{
    return static_cast<ThiDlg_Help*>(help_.data());
}
ThiDlg_Timer* ToolWindows::Timer() const
{
    return static_cast<ThiDlg_Timer*>(timer_.data());
}
ThiDlg_SpotLight* ToolWindows::SpotLight() const
{
    return static_cast<ThiDlg_SpotLight*>(spot_.data());
}
ThiDlg_Curtain* ToolWindows::Curtain(int i) const
{
    // i must be 0 or 1; it is not checked.
    return static_cast<ThiDlg_Curtain*>(curtains_[i].data());
}

QWidget* ToolWindows::Owner() const
{
    return view_.Owner();
}

namespace {
void ShowFramed(QWidget* w)
{
    w->show();
    w->raise();
}
} // namespace

void ToolWindows::ShowSettings()
{
    if (!settings_)
        settings_ = new ThiDlg_Set(Owner());
    ShowFramed(settings_);
}

void ToolWindows::ShowHelp(bool updateAvailable, const QString& updateUrl)
{
    if (!help_)
        help_ = new ThiDlg_Help(Owner());
    Help()->ShowUpdateLink(updateAvailable, updateUrl);
    ShowFramed(help_);
}

void ToolWindows::ShowTimer()
{
    if (!timer_)
        timer_ = new ThiDlg_Timer(Owner());
    ShowFramed(timer_);
}

void ToolWindows::ShowSpotLight()
{
    if (!spot_)
        spot_ = new ThiDlg_SpotLight(Owner());
    // Not shown here: Open takes the screen's picture first and the window appears afterwards.
    SpotLight()->Open();
}

void ToolWindows::ShowCurtains()
{
    QSize s(1920, 1080);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        s = screen->geometry().size();
    // On 1080 rows the curtains cover 0 to 270 and 810 to 1080.
    const RECT first[2] = {{0, 0, s.width(), s.height() / 4},
                           {0, static_cast<int>(s.height() * 0.75), s.width(), s.height()}};
    for (int i = 0; i < 2; ++i) {
        if (!curtains_[i])
            curtains_[i] = new ThiDlg_Curtain(Owner());
        Curtain(i)->ShowAt(first[i]);
    }
}
