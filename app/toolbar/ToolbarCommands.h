#pragma once
#include "SlideShowNumbers.h"
#include "ToolbarIds.h"

class BoardControl;
class ModuleFacade;
class PanelDispatch;
class RecordControl;
class ToolbarView;
struct SlideShow;
struct ToolbarShape;

// The toolbar's button commands, one table entry per button id.
class ToolbarCommands {
public:
    ToolbarCommands(ToolbarView& view, ModuleFacade& modules, ToolbarShape& shape, BoardControl& board,
                    RecordControl& record, PanelDispatch& panels, const SlideShow& show);

    void OnCommand(int id);
    // Shows the panel beside the toolbar, or hides it when it was shown.
    void TogglePanel(Panel panel);
    // The same over a slide show, which first gets the function.
    void ToggleSlideShowPanel(Panel panel, tav_show::Func func);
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

    ToolbarView& view_;
    ModuleFacade& modules_;
    ToolbarShape& shape_;
    BoardControl& board_;
    RecordControl& record_;
    PanelDispatch& panels_;
    const SlideShow& show_;
};
