#pragma once
#include <QString>

#include <functional>

#include "BoardNumbers.h"
#include "WinTypes.h"

class ModuleFacade;
class RecordControl;
class ScreenSettle;
class ToolbarView;
struct SlideShow;
struct ToolbarShape;

// When and over what the drawing board shows, and what the recorder captures
// meanwhile: the annotation page over the desktop, the whiteboard, the desk
// and the way back to the board or the slide show.
class BoardControl {
public:
    BoardControl(ToolbarView& view, ModuleFacade& modules, RecordControl& record, ScreenSettle& settle,
                 ToolbarShape& shape, const SlideShow& show);

    void ShowBoard();
    void ShowWhiteBoard();
    void ShowDesk();
    void BackToBoard();
    void BackToSlideShow();
    void OnDeskButton();
    void OnWhiteBoardButton();
    void OnWhiteBoardFromShow();
    void PreviousPage();
    void TargetBoard();
    void ReturnTarget();
    bool BoardShown() const;
    // The desk button's k-th picture (0 desk, 1 back to the board, 2 back to the show).
    void ShowDeskPicture(int k);

    // The board's window, fetched from the board module at start.
    HWND BoardWindow() const { return boardWindow_; }
    void SetBoardWindow(HWND w) { boardWindow_ = w; }
    // The list the board shows, as last told to the module.
    tav_board::BoardList BoardState() const { return boardState_; }
    void SetBoardState(tav_board::BoardList list);
    bool BoardShownOnce() const { return boardShownOnce_; }
    // The whiteboard was opened from a slide show: the desk button leads back.
    bool WhiteboardFromShow() const { return whiteboardFromShow_; }
    // False once the show ended: the whiteboard no longer leads back to it.
    void SetWhiteboardFromShow(bool fromShow) { whiteboardFromShow_ = fromShow; }
    // The picture file of the last annotation page opened from hidden.
    const QString& LastDesktopPicture() const { return lastDesktopPicture_; }

    // Runs when the whiteboard opens over a hidden board (the pen is chosen).
    std::function<void()> onWhiteboardOpened;

private:
    ToolbarView& view_;
    ModuleFacade& modules_;
    RecordControl& record_;
    ScreenSettle& settle_;
    ToolbarShape& shape_;
    const SlideShow& show_;
    HWND boardWindow_ = nullptr;
    tav_board::BoardList boardState_ = tav_board::kWhiteboard;
    bool boardShownOnce_ = false;
    bool whiteboardPageMade_ = false;
    bool whiteboardFromShow_ = false;
    QString lastDesktopPicture_;
    // True while ShowBoard waits for the screen: a second entry returns.
    bool opening_ = false;
};
