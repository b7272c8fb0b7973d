#pragma once
#include <QObject>

#include "WinTypes.h"

class ToolbarControl;

// What the toolbar does with the modules' reports: board clicks, login
// changes, camera and document-camera events, player events, and the start
// and end of a slide show (by the 500-ms poll or by WM_SLIDESHOW_STATE),
// which switch the slide-show layout and the recorder's target.
class ModuleEvents {
public:
    explicit ModuleEvents(ToolbarControl& t);

    plat::LRESULT OnBoardClicked(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnLoginState(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnCameraEvent(plat::WPARAM code, plat::LPARAM lp);
    plat::LRESULT OnPlayerEvent(plat::WPARAM code, plat::LPARAM lp);
    plat::LRESULT OnSlideShowState(plat::WPARAM wp, plat::LPARAM lp);
    // The slide-show timer: asks the slide-show module and follows it.
    void SlideShowTimer();
    void OnSlideShowPoll(int kind, HWND show);

private:
    void EnterSlideShowLayout();
    void ShowEnded();
    void ExportDone(const QString& path);
    void HideFrameShowToolbar();

    ToolbarControl& t_;
};

// Hands every key press to the board while it is shown (the board acts on
// Ctrl+V); filters nothing.
class BoardKeyFilter : public QObject {
public:
    BoardKeyFilter(ToolbarControl& t, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolbarControl& t_;
    const QEvent* last_ = nullptr;
    unsigned long lastTime_ = 0;
};
