#pragma once
#include "ToolbarIds.h"

class ToolbarControl;

// The toolbar's button commands, one table entry per button id.
class ToolbarCommands {
public:
    explicit ToolbarCommands(ToolbarControl& t);

    void OnCommand(int id);
    // Shows the panel beside the toolbar, or hides it when it was shown.
    void TogglePanel(Panel panel);
    // The same over a slide show, which first gets the function.
    void ToggleSlideShowPanel(Panel panel, int func);
    void Minimize();
    void ExitProgram();
    void InsertFile();

private:
    void MenuButton();
    void RecordButton();
    void WebOrStopButton();
    void EditOrZoomButton();
    void CameraButton();
    void UndoButton();
    void RedoButton();
    void PreviousPageButton();
    void NextPageButton();
    void PenButton();
    void EraserButton();
    void ShapeButton();
    void TeachToolButton();
    void MaterialButton();
    void TextButton();
    void BackgroundButton();
    void MoveButton();
    void ToolButton();
    void WhiteBoardButton();
    void DeskButton();
    void ShowPreviousButton();
    void ShowNextButton();
    void ShowPenButton();
    void ShowColorButton();
    void ShowPointerButton();
    void ShowEraserButton();
    void ShowWhiteBoardButton();
    void ShowCameraButton();
    void ShowZoomButton();
    void ShowStopButton();
    void ShowEndButton();
    void ExpandButton();
    void BoardFuncWhenShown(int code);

    ToolbarControl& t_;
};
