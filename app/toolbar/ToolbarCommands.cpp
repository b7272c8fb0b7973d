#include "ToolbarCommands.h"

#include <map>

#include "BoardNumbers.h"
#include "ConfigSection.h"
#include "FileDialogs.h"
#include "ModuleFacade.h"
#include "RecordStates.h"
#include "ToolbarControl.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
// Buttons that make the board drop its selection before their command.
bool DropsSelection(int id)
{
    return (id >= 1 && id <= 11) || id == 13 || id == 17 || (id >= 19 && id <= 21) || id == 23 || id == 39;
}
} // namespace

ToolbarCommands::ToolbarCommands(ToolbarControl& t) : t_(t) {}

void ToolbarCommands::OnCommand(int id)
{
    using Command = void (ToolbarCommands::*)();
    static const std::map<int, Command> kTable = {
        {button::Menu, &ToolbarCommands::MenuButton},
        {button::Minimize, &ToolbarCommands::Minimize},
        {button::Exit, &ToolbarCommands::ExitProgram},
        {button::Record, &ToolbarCommands::RecordButton},
        {button::WebOrStop, &ToolbarCommands::WebOrStopButton},
        {button::EditOrZoom, &ToolbarCommands::EditOrZoomButton},
        {button::Camera, &ToolbarCommands::CameraButton},
        {button::Undo, &ToolbarCommands::UndoButton},
        {button::Redo, &ToolbarCommands::RedoButton},
        {button::PreviousPage, &ToolbarCommands::PreviousPageButton},
        {button::NextPage, &ToolbarCommands::NextPageButton},
        {button::Pen, &ToolbarCommands::PenButton},
        {button::Eraser, &ToolbarCommands::EraserButton},
        {button::Shape, &ToolbarCommands::ShapeButton},
        {button::TeachTool, &ToolbarCommands::TeachToolButton},
        {button::Material, &ToolbarCommands::MaterialButton},
        {button::Insert, &ToolbarCommands::InsertFile},
        {button::Text, &ToolbarCommands::TextButton},
        {button::Background, &ToolbarCommands::BackgroundButton},
        {button::Move, &ToolbarCommands::MoveButton},
        {button::Tool, &ToolbarCommands::ToolButton},
        {button::WhiteBoard, &ToolbarCommands::WhiteBoardButton},
        {button::Desk, &ToolbarCommands::DeskButton},
        {button::ShowPrevious, &ToolbarCommands::ShowPreviousButton},
        {button::ShowNext, &ToolbarCommands::ShowNextButton},
        {button::ShowPen, &ToolbarCommands::ShowPenButton},
        {button::ShowColor, &ToolbarCommands::ShowColorButton},
        {button::ShowPointer, &ToolbarCommands::ShowPointerButton},
        {button::ShowEraser, &ToolbarCommands::ShowEraserButton},
        {button::ShowWhiteBoard, &ToolbarCommands::ShowWhiteBoardButton},
        {button::ShowCamera, &ToolbarCommands::ShowCameraButton},
        {button::ShowRecord, &ToolbarCommands::RecordButton},
        {button::ShowZoom, &ToolbarCommands::ShowZoomButton},
        {button::ShowStop, &ToolbarCommands::ShowStopButton},
        {button::ShowEnd, &ToolbarCommands::ShowEndButton},
        {button::Expand, &ToolbarCommands::ExpandButton},
    };
    if (DropsSelection(id) || (id == button::WhiteBoard && !t_.state.SlideShowLayout))
        t_.modules.tavDraw_ClickTavDlg();
    const auto it = kTable.find(id);
    if (it != kTable.end())
        (this->*(it->second))();
}

void ToolbarCommands::TogglePanel(Panel panel)
{
    const bool wasVisible = t_.view.PanelShown(panel);
    t_.view.ClosePanels();
    if (!wasVisible)
        t_.view.PlacePanel(panel, t_.state.ExpandedRect);
}

void ToolbarCommands::ToggleSlideShowPanel(Panel panel, int func)
{
    const bool wasVisible = t_.view.PanelShown(panel);
    t_.view.ClosePanels();
    if (wasVisible)
        return;
    t_.modules.tavPPT_Func(func);
    t_.view.PlacePanel(panel, t_.state.SlideShowRect);
}

void ToolbarCommands::Minimize()
{
    t_.state.ToolbarMode = TavSection.ReadInt(QStringLiteral("tray"), -1) == 1 ? toolbar::Tray : toolbar::Collapsed;
    t_.view.ClosePanels();
    t_.view.Layout();
}

void ToolbarCommands::ExitProgram()
{
    if (!t_.view.AskYesNo(QStringLiteral("是否退出程序？"), QStringLiteral("提示")))
        return;
    t_.view.EndProgram();
}

void ToolbarCommands::InsertFile()
{
    t_.view.ClosePanels();
    const QString path = OpenFileDlg(QStringLiteral("媒体文件:bmp/jpg/png/mp4/avi/swf/flv"),
                                     QStringLiteral("*.bmp;*.jpg;*.png;*.mp4;*.avi;*.swf;*.flv"));
    t_.panels.InsertMedia(path, false);
}

void ToolbarCommands::BoardFuncWhenShown(int code)
{
    if (t_.modules.tavDraw_GetShow())
        t_.modules.tavDraw_BoardFunc(code);
}

void ToolbarCommands::MenuButton()
{
    TogglePanel(Panel::Menu);
}

void ToolbarCommands::RecordButton()
{
    t_.record.RecordCommand();
}

void ToolbarCommands::WebOrStopButton()
{
    if (t_.state.RecordState == tav_record::kIdle)
        TogglePanel(Panel::Web);
    else
        t_.record.StopButton();
}

void ToolbarCommands::EditOrZoomButton()
{
    if (t_.view.ButtonState(button::EditOrZoom) <= 0)
        TogglePanel(Panel::Edit);
    else
        t_.record.ZoomButton(button::EditOrZoom);
}

void ToolbarCommands::CameraButton()
{
    TogglePanel(Panel::Camera);
}

void ToolbarCommands::UndoButton()
{
    BoardFuncWhenShown(tav_board::kUndo);
}

void ToolbarCommands::RedoButton()
{
    BoardFuncWhenShown(tav_board::kRedo);
}

void ToolbarCommands::PreviousPageButton()
{
    t_.board.PreviousPage();
}

void ToolbarCommands::NextPageButton()
{
    BoardFuncWhenShown(tav_board::kNextPage);
}

void ToolbarCommands::PenButton()
{
    TogglePanel(Panel::Pen);
}

void ToolbarCommands::EraserButton()
{
    if (t_.board.BoardShown())
        TogglePanel(Panel::Eraser);
}

void ToolbarCommands::ShapeButton()
{
    TogglePanel(Panel::Graph);
}

void ToolbarCommands::TeachToolButton()
{
    TogglePanel(Panel::Teachtool);
}

void ToolbarCommands::MaterialButton()
{
    TogglePanel(Panel::Material);
}

void ToolbarCommands::TextButton()
{
    if (t_.state.SlideShowLayout)
        return;
    t_.view.ClosePanels();
    t_.board.ShowBoard();
    t_.panels.SetPenStyle(tav_board::kText);
}

void ToolbarCommands::BackgroundButton()
{
    t_.board.ShowBoard();
    TogglePanel(Panel::Background);
}

void ToolbarCommands::MoveButton()
{
    if (t_.board.BoardShown())
        TogglePanel(Panel::Move);
}

void ToolbarCommands::ToolButton()
{
    TogglePanel(Panel::Tool);
}

void ToolbarCommands::WhiteBoardButton()
{
    t_.board.OnWhiteBoardButton();
}

void ToolbarCommands::DeskButton()
{
    t_.board.OnDeskButton();
}

void ToolbarCommands::ShowPreviousButton()
{
    t_.modules.tavPPT_Func(0);
}

void ToolbarCommands::ShowNextButton()
{
    t_.modules.tavPPT_Func(1);
}

void ToolbarCommands::ShowPenButton()
{
    ToggleSlideShowPanel(Panel::PPTPen, 2);
}

void ToolbarCommands::ShowColorButton()
{
    if (t_.state.SlideShowKind == 1)
        ToggleSlideShowPanel(Panel::PPTColor, 2);
    else
        t_.modules.tavPPT_Func(9);
}

void ToolbarCommands::ShowPointerButton()
{
    t_.view.ClosePanels();
    t_.modules.tavPPT_Func(6);
}

void ToolbarCommands::ShowEraserButton()
{
    ToggleSlideShowPanel(Panel::PPTEraser, 4);
}

void ToolbarCommands::ShowWhiteBoardButton()
{
    t_.board.OnWhiteBoardFromShow();
}

void ToolbarCommands::ShowCameraButton()
{
    t_.view.ClosePanels();
    t_.modules.tavCamera_OpenCamera();
}

void ToolbarCommands::ShowZoomButton()
{
    t_.record.ZoomButton(button::ShowZoom);
}

void ToolbarCommands::ShowStopButton()
{
    t_.record.SlideShowStopButton();
}

void ToolbarCommands::ShowEndButton()
{
    t_.modules.tavPPT_Func(7);
}

void ToolbarCommands::ExpandButton()
{
    if (t_.state.ToolbarMode == toolbar::Collapsed)
        t_.state.ToolbarMode = toolbar::Expanded;
    t_.view.Layout();
}
