/*
 * Turns a clicked button's id into its action. OnCommand first lets the board drop its selection
 * for certain ids, then runs the member function the table holds for the id. Those functions open
 * or close a tool panel, or pass the click on to the board, the recorder, the slide show or the
 * panel actions. What a click does can depend on the moment: on the toolbar's layout, a running
 * recording, a button's state or the kind of slide show.
 */
#include "ToolbarCommands.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "BoardNumbers.h"
#include "ConfigSection.h"
#include "FileDialogs.h"
#include "ModuleFacade.h"
#include "RecordStates.h"
#include "BoardControl.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "ToolbarShape.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
// Buttons that make the board drop its selection before their command (the
// whiteboard button too, but only outside the slide-show layout).
bool DropsSelection(int id)
{
    using namespace button;
    // Pen, Shape, TeachTool, Material and Text are left out, so their clicks do not drop the
    // selection here. Of the slide-show buttons just ShowRecord is listed.
    static constexpr Id kIds[] = {Menu,   Minimize,   Exit, Record,       WebOrStop, EditOrZoom,
                                  Camera, Undo,       Redo, PreviousPage, NextPage,  Eraser,
                                  Insert, Background, Move, Tool,         Desk,      ShowRecord};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}
} // namespace

ToolbarCommands::ToolbarCommands(ToolbarView& view, ModuleFacade& modules, ToolbarShape& shape, BoardControl& board,
                                 RecordControl& record, PanelDispatch& panels, const SlideShow& show)
    : view_(view), modules_(modules), shape_(shape), board_(board), record_(record), panels_(panels), show_(show)
{
}

void ToolbarCommands::OnCommand(int id)
{
    using Command = void (ToolbarCommands::*)();
    // Built once, on the first click, and shared by later calls. It holds member pointers and no
    // object, so it stays right for whichever object runs it. Record and ShowRecord lead to the
    // same function.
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
    // Done before the table lookup, so the command starts with the selection already dropped.
    if (DropsSelection(id) || (id == button::WhiteBoard && !shape_.SlideShowLayout))
        modules_.tavDraw_ClickTavDlg();
    // An id outside the table, such as 24, runs no command.
    const auto it = kTable.find(id);
    if (it != kTable.end())
        (this->*(it->second))();
}

void ToolbarCommands::TogglePanel(Panel panel)
{
    // Must be read before ClosePanels. Read afterwards, the panel would count as hidden, and a
    // second click would open it again instead of closing it.
    const bool wasVisible = view_.PanelShown(panel);
    view_.ClosePanels();
    if (!wasVisible)
        view_.PlacePanel(panel, shape_.ExpandedRect);
}

void ToolbarCommands::ToggleSlideShowPanel(Panel panel, tav_show::Func func)
{
    const bool wasVisible = view_.PanelShown(panel);
    view_.ClosePanels();
    // The click that closes the panel sends nothing to the show; the function goes out just when
    // the panel is about to open.
    if (wasVisible)
        return;
    modules_.tavPPT_Func(func);
    view_.PlacePanel(panel, shape_.SlideShowRect);
}

void ToolbarCommands::Minimize()
{
    // Tray mode needs the stored value 1. A missing setting reads as -1 and, like 0, gives the
    // collapsed toolbar.
    shape_.ToolbarMode = TavSection.ReadInt(QStringLiteral("tray"), -1) == 1 ? toolbar::Tray : toolbar::Collapsed;
    view_.ClosePanels();
    view_.Layout();
}

void ToolbarCommands::ExitProgram()
{
    if (!view_.AskYesNo(QStringLiteral("是否退出程序？"), QStringLiteral("提示")))
        return;
    view_.EndProgram();
}

void ToolbarCommands::InsertFile()
{
    view_.ClosePanels();
    const QString path = OpenFileDlg(QStringLiteral("媒体文件:bmp/jpg/png/mp4/avi/swf/flv"),
                                     QStringLiteral("*.bmp;*.jpg;*.png;*.mp4;*.avi;*.swf;*.flv"));
    // False means the insertion is not deferred. The panels were closed before the dialog opened,
    // so they are gone while the user picks a file.
    panels_.InsertMedia(path, false);
}

void ToolbarCommands::BoardFuncWhenShown(int code)
{
    // Undo, redo and next page come through here, and their clicks have no effect while the
    // drawing module reports that it is not shown.
    if (modules_.tavDraw_GetShow())
        modules_.tavDraw_BoardFunc(code);
}

void ToolbarCommands::MenuButton()
{
    TogglePanel(Panel::Menu);
}

void ToolbarCommands::RecordButton()
{
    record_.RecordCommand();
}

void ToolbarCommands::WebOrStopButton()
{
    // One button with two meanings: it stops a running recording, and otherwise toggles the web
    // panel.
    if (!record_.Recording())
        TogglePanel(Panel::Web);
    else
        record_.StopButton();
}

void ToolbarCommands::EditOrZoomButton()
{
    // The button's state picks the meaning. State 0, the first picture, or -1, no such button,
    // toggles the edit panel; state 1, the second picture, goes to the recorder as a zoom click.
    if (view_.ButtonState(button::EditOrZoom) <= 0)
        TogglePanel(Panel::Edit);
    else
        record_.ZoomButton(button::EditOrZoom);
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
    // Goes through BoardControl, unlike next page, which is sent straight to the drawing module
    // after the shown check.
    board_.PreviousPage();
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
    // Without a shown board the click is ignored, and a panel that is already open is left alone.
    if (board_.BoardShown())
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
    // Leaves before anything is touched, so during the slide-show layout the panels, the board and
    // the pen style stay as they are.
    if (shape_.SlideShowLayout)
        return;
    view_.ClosePanels();
    board_.ShowBoard();
    panels_.SetPenStyle(tav_board::kText);
}

void ToolbarCommands::BackgroundButton()
{
    // Eraser and Move need a board that is already shown, while this button brings it up itself.
    // That happens on each click, also on the one that closes the panel.
    board_.ShowBoard();
    TogglePanel(Panel::Background);
}

void ToolbarCommands::MoveButton()
{
    if (board_.BoardShown())
        TogglePanel(Panel::Move);
}

void ToolbarCommands::ToolButton()
{
    TogglePanel(Panel::Tool);
}

void ToolbarCommands::WhiteBoardButton()
{
    board_.OnWhiteBoardButton();
}

void ToolbarCommands::DeskButton()
{
    board_.OnDeskButton();
}

void ToolbarCommands::ShowPreviousButton()
{
    modules_.tavPPT_Func(tav_show::kPrevious);
}

void ToolbarCommands::ShowNextButton()
{
    modules_.tavPPT_Func(tav_show::kNext);
}

void ToolbarCommands::ShowPenButton()
{
    ToggleSlideShowPanel(Panel::PPTPen, tav_show::kPen);
}

void ToolbarCommands::ShowColorButton()
{
    // For Impress the colours come from the toolbar's own panel, and the show is put into pen mode
    // first. Other kinds get the colour menu function, and the toolbar's panels are not touched.
    if (show_.kind == SlideShowKind::Impress)
        ToggleSlideShowPanel(Panel::PPTColor, tav_show::kPen);
    else
        modules_.tavPPT_Func(tav_show::kColorMenu);
}

void ToolbarCommands::ShowPointerButton()
{
    view_.ClosePanels();
    modules_.tavPPT_Func(tav_show::kArrow);
}

void ToolbarCommands::ShowEraserButton()
{
    ToggleSlideShowPanel(Panel::PPTEraser, tav_show::kEraser);
}

void ToolbarCommands::ShowWhiteBoardButton()
{
    board_.OnWhiteBoardFromShow();
}

void ToolbarCommands::ShowCameraButton()
{
    view_.ClosePanels();
    modules_.tavCamera_OpenCamera();
}

void ToolbarCommands::ShowZoomButton()
{
    // Passes its own id, as EditOrZoomButton does, so the recorder knows which of the two zoom
    // buttons was clicked.
    record_.ZoomButton(button::ShowZoom);
}

void ToolbarCommands::ShowStopButton()
{
    record_.SlideShowStopButton();
}

void ToolbarCommands::ShowEndButton()
{
    modules_.tavPPT_Func(tav_show::kEnd);
}

void ToolbarCommands::ExpandButton()
{
    // Tray mode is not changed here; the layout is redone in either case.
    if (shape_.ToolbarMode == toolbar::Collapsed)
        shape_.ToolbarMode = toolbar::Expanded;
    view_.Layout();
}
