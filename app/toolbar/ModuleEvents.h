#pragma once
#include <QObject>

#include "ToolbarShape.h"
#include "WinTypes.h"

class BoardControl;
class ModuleFacade;
class PanelDispatch;
class RecordControl;
class ToolbarView;

// What the toolbar does with the modules' reports: board clicks, login
// changes, camera and document-camera events, player events, and the start
// and end of a slide show (by the 500-ms poll or by WM_SLIDESHOW_STATE),
// which switch the slide-show layout and the recorder's target.
class ModuleEvents {
public:
    ModuleEvents(ToolbarView& view, ModuleFacade& modules, ToolbarShape& shape, BoardControl& board,
                 RecordControl& record, PanelDispatch& panels);

    // The slide-show poll's timer of the toolbar window.
    static constexpr plat::UINT_PTR kSlideShowTimer = 2;
    // The show the recorder follows; none once it ended.
    const SlideShow& Show() const { return show_; }
    // Tests start from a show without the module.
    void SetShow(const SlideShow& show) { show_ = show; }

    plat::LRESULT OnBoardClicked(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnLoginState(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnCameraEvent(plat::WPARAM code, plat::LPARAM lp);
    plat::LRESULT OnPlayerEvent(plat::WPARAM code, plat::LPARAM lp);
    plat::LRESULT OnSlideShowState(plat::WPARAM wp, plat::LPARAM lp);
    // The slide-show timer: asks the slide-show module and follows it.
    void SlideShowTimer();
    void OnSlideShowPoll(SlideShowKind kind, HWND show);

private:
    void EnterSlideShowLayout();
    void ShowEnded();
    void ExportDone(const QString& path);
    void HideFrameShowToolbar();

    ToolbarView& view_;
    ModuleFacade& modules_;
    ToolbarShape& shape_;
    BoardControl& board_;
    RecordControl& record_;
    PanelDispatch& panels_;
    SlideShow show_;
};

// Hands every key press to the board while it is shown (the board acts on
// Ctrl+V); filters nothing.
class BoardKeyFilter : public QObject {
public:
    BoardKeyFilter(ModuleFacade& modules, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModuleFacade& modules_;
    const QEvent* last_ = nullptr;
    unsigned long lastTime_ = 0;
};
