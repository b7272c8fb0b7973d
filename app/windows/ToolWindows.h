#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class ThiDlg_Curtain;
class ThiDlg_Help;
class ThiDlg_Set;
class ThiDlg_SpotLight;
class ThiDlg_Timer;
class ToolbarView;

// The toolbar's screen-tool windows: settings, help, timer, spotlight and
// the two curtains, each created on first use with the toolbar as owner and
// afterwards only shown again.
class ToolWindows {
public:
    explicit ToolWindows(ToolbarView& view);
    ~ToolWindows();
    ToolWindows(const ToolWindows&) = delete;
    ToolWindows& operator=(const ToolWindows&) = delete;

    void ShowSettings();
    // The new-version link follows the update check's finding.
    void ShowHelp(bool updateAvailable, const QString& updateUrl);
    void ShowTimer();
    void ShowSpotLight();
    // The first curtain over the top quarter of the screen, the second over
    // the bottom quarter, the first time; later where they were left.
    void ShowCurtains();

    // Null until first shown.
    ThiDlg_Set* Settings() const;
    ThiDlg_Help* Help() const;
    ThiDlg_Timer* Timer() const;
    ThiDlg_SpotLight* SpotLight() const;
    ThiDlg_Curtain* Curtain(int i) const;

private:
    QWidget* Owner() const;

    ToolbarView& view_;
    // Owned by the toolbar's window when there is one; deleted here too.
    QPointer<QWidget> settings_;
    QPointer<QWidget> help_;
    QPointer<QWidget> timer_;
    QPointer<QWidget> spot_;
    QPointer<QWidget> curtains_[2];
};
