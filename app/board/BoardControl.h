#pragma once

class ToolbarControl;

// When and over what the drawing board shows, and what the recorder captures
// meanwhile: the annotation page over the desktop, the whiteboard, the desk
// and the way back to the board or the slide show.
class BoardControl {
public:
    explicit BoardControl(ToolbarControl& t);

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

private:
    ToolbarControl& t_;
    // True while ShowBoard waits for the screen: a second entry returns.
    bool opening_ = false;
};
