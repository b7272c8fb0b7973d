/*
 * Carries out the choices made in the tool panels. OnToolPanel looks up the panel's code in a
 * table and calls that panel's handler with the message value, which is an item number, a colour,
 * a width or the address of a path. Handlers check the value where it selects an entry or must be
 * a colour, and then act on the toolbar view, the board, the recorder, the tool windows or a
 * module. Pen style, width and colour pass through three setters that also remember the last value
 * sent.
 */
#include "PanelDispatch.h"

#include <QFileInfo>
#include <QProcess>

#include <iterator>
#include <map>
#include <type_traits>

#include "BoardNumbers.h"
#include "IniUser.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "RecordStates.h"
#include "SlideShowNumbers.h"
#include "Skin.h"
#include "BoardControl.h"
#include "RecordControl.h"
#include "ScreenSettle.h"
#include "ToolWindows.h"
#include "ToolbarShape.h"
#include "UpdateControl.h"
#include "ToolbarIds.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
// Tested before the cast to COLORREF, because a negative message value would become a large
// unsigned colour.
bool IsColor(plat::LPARAM value)
{
    return value >= 0 && value <= 0xFFFFFF;
}

using Handler = void (PanelDispatch::*)(plat::LPARAM);

// A panel's table holds one entry per item of its list.
template <class Table> constexpr bool Covers(int count)
{
    // Used in static_assert, so adding a panel item without a table entry stops the build instead
    // of leaving an item that does nothing.
    return std::extent_v<Table> == static_cast<std::size_t>(count);
}
} // namespace

// Keeps references to its collaborators, so they must outlive this object. It reads update_ and
// shape_ but cannot change them.
PanelDispatch::PanelDispatch(ToolbarView& view, ModuleFacade& modules, BoardControl& board, RecordControl& record,
                             ToolWindows& windows, const UpdateControl& update, ScreenSettle& settle,
                             const ToolbarShape& shape)
    : view_(view), modules_(modules), board_(board), record_(record), windows_(windows), update_(update),
      settle_(settle), shape_(shape)
{
}

plat::LRESULT PanelDispatch::OnToolPanel(plat::WPARAM wp, plat::LPARAM lp)
{
    static const std::map<int, Handler> kTable = {
        {panel_code::Menu, &PanelDispatch::MenuChoice},
        {panel_code::Edit, &PanelDispatch::EditChoice},
        {panel_code::TeachTool, &PanelDispatch::TeachToolChoice},
        {panel_code::Tool, &PanelDispatch::ToolChoice},
        {panel_code::Pen, &PanelDispatch::PenChoice},
        {panel_code::Shape, &PanelDispatch::ShapeChoice},
        {panel_code::Eraser, &PanelDispatch::EraserChoice},
        {panel_code::Web, &PanelDispatch::WebChoice},
        {panel_code::Move, &PanelDispatch::MoveChoice},
        {panel_code::Camera, &PanelDispatch::CameraChoice},
        {panel_code::PenColor, &PanelDispatch::PenColorChoice},
        {panel_code::PenWidth, &PanelDispatch::PenWidthChoice},
        {panel_code::BoardColor, &PanelDispatch::BoardColorChoice},
        {panel_code::BoardImage, &PanelDispatch::BoardImageChoice},
        {panel_code::Material, &PanelDispatch::MaterialChoice},
        {panel_code::ShowPen, &PanelDispatch::ShowPenChoice},
        {panel_code::ShowPenColor, &PanelDispatch::ShowPenColorChoice},
        {panel_code::ShowColorButton, &PanelDispatch::ShowColorButton},
    };
    // Compared at full width before the cast to int, which could cut a large value down to a valid
    // panel code. ShowColorButton has to stay the highest code in the table, or later entries
    // would never be reached.
    if (wp <= static_cast<plat::WPARAM>(panel_code::ShowColorButton)) {
        const auto it = kTable.find(static_cast<int>(wp));
        if (it != kTable.end())
            (this->*(it->second))(lp);
    }
    return 0;
}

// Calls the action at the item's position, counted from 0. With three actions, items 0 to 2 run
// and -1 or 3 does nothing, so handlers built on it need no range check of their own.
void PanelDispatch::RunItem(std::span<void (PanelDispatch::*const)()> actions, plat::LPARAM item)
{
    if (item >= 0 && static_cast<std::size_t>(item) < actions.size())
        (this->*actions[static_cast<std::size_t>(item)])();
}

void PanelDispatch::MenuChoice(plat::LPARAM item)
{
    // The order is the order of the items in the panel. The assertion checks the number of
    // entries, not their order.
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::ShowSettings, &PanelDispatch::ShowHelp,
                                                      &PanelDispatch::FeedBack};
    static_assert(Covers<decltype(kItems)>(panel_item::MenuCount));
    RunItem(kItems, item);
}

void PanelDispatch::ToolChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::RegionShot,    &PanelDispatch::FullScreenShot,
                                                      &PanelDispatch::ShowTimer,     &PanelDispatch::StartCalculator,
                                                      &PanelDispatch::ShowSpotLight, &PanelDispatch::ShowCurtains};
    static_assert(Covers<decltype(kItems)>(panel_item::ToolCount));
    RunItem(kItems, item);
}

// The screenshots belong to the recording control.
void PanelDispatch::RegionShot()
{
    record_.RegionShot();
}

void PanelDispatch::FullScreenShot()
{
    record_.FullScreenShot();
}

void PanelDispatch::EraserChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::SelectPointEraser,
                                                      &PanelDispatch::SelectAreaEraser, &PanelDispatch::EraseAll};
    static_assert(Covers<decltype(kItems)>(panel_item::EraserCount));
    RunItem(kItems, item);
}

void PanelDispatch::WebChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::Login, &PanelDispatch::Logout,
                                                      &PanelDispatch::UploadVideo, &PanelDispatch::ShowMyVideos};
    static_assert(Covers<decltype(kItems)>(panel_item::WebCount));
    RunItem(kItems, item);
}

void PanelDispatch::MoveChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::SelectMove, &PanelDispatch::SelectPan,
                                                      &PanelDispatch::SelectArea};
    static_assert(Covers<decltype(kItems)>(panel_item::MoveCount));
    RunItem(kItems, item);
}

void PanelDispatch::CameraChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::OpenCamera, &PanelDispatch::OpenDocCamera};
    static_assert(Covers<decltype(kItems)>(panel_item::CameraCount));
    RunItem(kItems, item);
}

// No range check is needed at this point: RunEditTool, like the teaching tool, pen and shape
// functions, refuses an item outside its table.
void PanelDispatch::EditChoice(plat::LPARAM item)
{
    RunEditTool(static_cast<int>(item));
}

void PanelDispatch::TeachToolChoice(plat::LPARAM item)
{
    SelectTeachTool(static_cast<int>(item));
}

void PanelDispatch::PenChoice(plat::LPARAM item)
{
    SelectPen(static_cast<int>(item));
}

void PanelDispatch::ShapeChoice(plat::LPARAM item)
{
    SelectShape(static_cast<int>(item));
}

void PanelDispatch::PenColorChoice(plat::LPARAM value)
{
    if (IsColor(value))
        SetPenColor(static_cast<COLORREF>(value));
}

void PanelDispatch::PenWidthChoice(plat::LPARAM value)
{
    SetPenWidth(static_cast<int>(value));
}

void PanelDispatch::BoardColorChoice(plat::LPARAM value)
{
    if (IsColor(value))
        SetBoardColor(static_cast<COLORREF>(value));
}

// The path travels as the address of a string valid during the send.
void PanelDispatch::BoardImageChoice(plat::LPARAM value)
{
    if (value)
        SetBoardImage(*reinterpret_cast<const QString*>(value));
}

void PanelDispatch::MaterialChoice(plat::LPARAM value)
{
    // The address follows the same rule as for the board image: it must be valid during the send,
    // and zero means no path. True marks the insertion as deferred.
    if (value)
        InsertMedia(*reinterpret_cast<const QString*>(value), true);
}

void PanelDispatch::ShowPenChoice(plat::LPARAM item)
{
    using namespace tav_show;
    // Indexed by the panel's item, so item 2 selects kEraser. The panels close only for a valid
    // item.
    static const Func kFuncs[] = {kPen, kHighlighter, kEraser, kEraseInk};
    static_assert(Covers<decltype(kFuncs)>(panel_item::ShowPenCount));
    if (item >= 0 && static_cast<std::size_t>(item) < std::size(kFuncs)) {
        view_.ClosePanels();
        modules_.tavPPT_Func(kFuncs[item]);
    }
}

void PanelDispatch::ShowPenColorChoice(plat::LPARAM value)
{
    if (IsColor(value))
        modules_.tavPPT_SetColor(static_cast<COLORREF>(value));
}

void PanelDispatch::ShowColorButton(plat::LPARAM)
{
    modules_.tavPPT_Func(tav_show::kColorMenu);
}

void PanelDispatch::FeedBack()
{
    view_.ClosePanels();
    modules_.tavWeb_FeedBack();
}

void PanelDispatch::Login()
{
    view_.ClosePanels();
    modules_.tavWeb_Login();
}

void PanelDispatch::EraseAll()
{
    view_.ClosePanels();
    modules_.tavDraw_BoardFunc(tav_board::kClearPage);
}

// The third action of the move panel, beside SelectMove and SelectPan; the three differ just in
// the style they send.
void PanelDispatch::SelectArea()
{
    view_.ClosePanels();
    SetPenStyle(tav_board::kChoose);
}

void PanelDispatch::OpenCamera()
{
    view_.ClosePanels();
    modules_.tavCamera_OpenCamera();
}

// Style changes belong here rather than in a direct module call, because currentStyle_ would
// otherwise no longer match the board. The same holds for the width and colour setters.
void PanelDispatch::SetPenStyle(int style)
{
    modules_.tavDraw_SetPenStyle(style);
    currentStyle_ = style;
}

void PanelDispatch::SetPenWidth(int width)
{
    modules_.tavDraw_SetPenWidth(width);
    currentWidth_ = width;
}

void PanelDispatch::SetPenColor(COLORREF color)
{
    modules_.tavDraw_SetPenColor(color);
    currentColor_ = color;
}

// The extension decides the receiver: bmp, jpg and png go to the board, which is shown first, and
// the four video types go to the player. Anything else, and an empty path, is dropped silently.
void PanelDispatch::InsertMedia(QString path, bool deferred)
{
    if (path.isEmpty())
        return;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // Takes the text after the last dot, so "a.b.PNG" gives "png". A path with no dot is compared
    // as a whole.
    const QString ext = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    if (ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("png")) {
        board_.ShowBoard();
        modules_.tavDraw_InsertFile(path, deferred);
    } else if (ext == QLatin1String("mp4") || ext == QLatin1String("avi") || ext == QLatin1String("swf") ||
               ext == QLatin1String("flv")) {
        // Paths cross modules as UTF-8.
        const std::string utf8 = path.toStdString();
        // utf8 owns the bytes the player reads, so it must not be replaced by a temporary that
        // ends before the call.
        modules_.tavPlayer_PlayFile(utf8.c_str());
    }
}

void PanelDispatch::ShowSettings()
{
    view_.ClosePanels();
    windows_.ShowSettings();
}

void PanelDispatch::ShowHelp()
{
    view_.ClosePanels();
    // The update state is asked for each time help opens, so the window gets the values of that
    // moment.
    windows_.ShowHelp(update_.UpdateAvailable(), update_.UpdateUrl());
}

// Hides toolbar and board and closes the cameras before the tool starts, then shows the toolbar
// again unless it is in the tray. Nothing here brings the board back.
void PanelDispatch::RunEditTool(int item)
{
    // The item is cast to EditTool below, so the panel's order must match that enumeration. During
    // a recording no tool starts.
    if (item < 0 || item >= ModuleFacade::EditToolCount || record_.Recording())
        return;
    ToolbarView& v = view_;
    v.ClosePanels();
    v.Hide();
    modules_.tavDraw_Show(false);
    modules_.tavCamera_CloseAllCamera();
    modules_.EditCtrlRun(static_cast<ModuleFacade::EditTool>(item));
    if (!shape_.InTray())
        v.Show();
}

void PanelDispatch::SelectTeachTool(int item)
{
    using namespace tav_board;
    // Styles and pictures are both indexed by item, so they must be reordered together. The
    // assertion guards the length of the styles.
    static const int kStyles[] = {kRuler, kProtractor, kTriangular30, kTriangular45, kCompasses};
    static_assert(Covers<decltype(kStyles)>(panel_item::TeachToolCount));
    if (item < 0 || static_cast<std::size_t>(item) >= std::size(kStyles))
        return;
    // Without a skin only the button keeps its old picture; the board and the style are still set.
    if (pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Teachtool_Ruler, pSecDlgSkin->Teachtool_Protractor,
                                    pSecDlgSkin->Teachtool_30Tricorn, pSecDlgSkin->Teachtool_45Tricorn,
                                    pSecDlgSkin->Teachtool_Compasses};
        view_.SetButtonPicture(button::TeachTool, pictures[item]);
    }
    board_.ShowBoard();
    SetPenStyle(kStyles[item]);
}

void PanelDispatch::ShowTimer()
{
    view_.ClosePanels();
    windows_.ShowTimer();
}

// Tries the programs in order and starts the first executable one, detached from the toolbar. With
// none installed, only the log records it.
void PanelDispatch::StartCalculator()
{
    view_.ClosePanels();
    // A known calculator by absolute path, never looked up through PATH.
    for (const char* program : {"/usr/bin/galculator", "/usr/bin/qalculate-gtk", "/usr/bin/gnome-calculator",
                                "/usr/bin/kcalc", "/usr/bin/xcalc"}) {
        if (QFileInfo(QString::fromLatin1(program)).isExecutable()) {
            QProcess::startDetached(QString::fromLatin1(program), {});
            return;
        }
    }
    WriteLog("no calculator installed");
}

void PanelDispatch::ShowSpotLight()
{
    view_.ClosePanels();
    windows_.ShowSpotLight();
}

void PanelDispatch::ShowCurtains()
{
    view_.ClosePanels();
    windows_.ShowCurtains();
}

// Applies a pen in a fixed order: button picture, width and colour, board, and the style last. The
// item is checked before anything is changed, so a bad one has no effect at all.
void PanelDispatch::SelectPen(int item)
{
    using namespace tav_board;
    static const int kStyles[] = {kPencil, kFlour, kDash, kBrush};
    static_assert(Covers<decltype(kStyles)>(panel_item::PenCount));
    if (item < 0 || static_cast<std::size_t>(item) >= std::size(kStyles))
        return;
    if (pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Pen_Pencil, pSecDlgSkin->Pen_Mask, pSecDlgSkin->Pen_Dash,
                                    pSecDlgSkin->Pen_Brush};
        view_.SetButtonPicture(button::Pen, pictures[item]);
    }
    // Width and colour come from the panel's own state, not from item. A caller that sends an item
    // directly, as ModuleEvents does after an export, has to pass the one that fits the panel's
    // kind.
    const ToolbarView::PenChoice pen = view_.PenPanelChoice();
    SetPenWidth(pen.width);
    SetPenColor(pen.color);
    board_.ShowBoard();
    SetPenStyle(kStyles[item]);
}

void PanelDispatch::SelectShape(int item)
{
    using namespace tav_board;
    static const int kStyles[] = {kLine, kDashLine, kEllipse, kRect, kPolygon, kArrow, kCylinder, kCube};
    static_assert(Covers<decltype(kStyles)>(panel_item::ShapeCount));
    if (item < 0 || static_cast<std::size_t>(item) >= std::size(kStyles))
        return;
    // Line, polygon and arrow are not offered over a slide show.
    if (shape_.SlideShowLayout &&
        (item == panel_item::Line || item == panel_item::Polygon || item == panel_item::Arrow))
        return;
    if (pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Graph_Line,     pSecDlgSkin->Graph_Dashline,
                                    pSecDlgSkin->Graph_Circle,   pSecDlgSkin->Graph_Rect,
                                    pSecDlgSkin->Graph_Trigon,   pSecDlgSkin->Graph_Arrowhead,
                                    pSecDlgSkin->Graph_Cylinder, pSecDlgSkin->Graph_Cublic};
        view_.SetButtonPicture(button::Shape, pictures[item]);
    }
    ToolbarView::PenChoice shape{};
    // When the panel reports no choice, the width and colour already in force are kept and only
    // the style changes.
    if (view_.ShapePanelChoice(&shape)) {
        SetPenWidth(shape.width);
        SetPenColor(shape.color);
    }
    board_.ShowBoard();
    SetPenStyle(kStyles[item]);
}

void PanelDispatch::SelectPointEraser()
{
    if (pSecDlgSkin)
        view_.SetButtonPicture(button::Eraser, pSecDlgSkin->Eraser_Point);
    // The eraser shares the pen's width, so currentWidth_ now holds the eraser size. Choosing a
    // pen sets the width again from its panel.
    SetPenWidth(view_.EraserSize());
    SetPenStyle(tav_board::kPointEraser);
}

void PanelDispatch::SelectAreaEraser()
{
    view_.ClosePanels();
    if (pSecDlgSkin)
        view_.SetButtonPicture(button::Eraser, pSecDlgSkin->Eraser_Area);
    SetPenStyle(tav_board::kAreaEraser);
}

void PanelDispatch::Logout()
{
    view_.ClosePanels();
    // A refusal leaves the login as it is, though the panels are already closed.
    if (!view_.AskYesNo(QStringLiteral("是否退出登录？"), QStringLiteral("提示")))
        return;
    modules_.tavWeb_Logout();
    // Done here because OnLoginState reacts to a login only; without this line the web panel would
    // go on showing a logged-in user.
    view_.SetWebLoggedIn(false);
}

// With no stored token the login is called first and the token is then read again. An upload
// follows only if the token is there when the login call returns, so a cancelled login ends
// quietly. A null argument names no particular file.
void PanelDispatch::UploadVideo()
{
    view_.ClosePanels();
    IniUser user;
    if (user.GetAccessToken().isEmpty())
        modules_.tavWeb_Login();
    if (!user.GetAccessToken().isEmpty())
        modules_.tavWeb_UploadVideo(nullptr);
}

// Uses the same two token checks as UploadVideo, so the list is not requested without a login.
void PanelDispatch::ShowMyVideos()
{
    view_.ClosePanels();
    IniUser user;
    if (user.GetAccessToken().isEmpty())
        modules_.tavWeb_Login();
    if (!user.GetAccessToken().isEmpty())
        modules_.tavWeb_MyVideo();
}

void PanelDispatch::SelectMove()
{
    view_.ClosePanels();
    SetPenStyle(tav_board::kSelect);
}

void PanelDispatch::SelectPan()
{
    view_.ClosePanels();
    SetPenStyle(tav_board::kPan);
}

// Hides toolbar and board, waits 100 ms for the screen to settle, then shows the record frame and
// opens the camera. The toolbar stays hidden until the camera reports that it closed or exported a
// picture.
void PanelDispatch::OpenDocCamera()
{
    // The flag refuses a second choice that arrives before the first has finished, for instance
    // during the wait. It has to be set before the first step and cleared after the last.
    if (record_.Recording() || openingCamera_)
        return;
    openingCamera_ = true;
    view_.ClosePanels();
    view_.Hide();
    modules_.tavDraw_Show(false);
    settle_.Wait(100);
    record_.ShowRecordFrame(true);
    modules_.tavCamera_OpenGpy();
    openingCamera_ = false;
}

// A black board switches the pen to white and a white board to black, so that strokes stay
// visible. For other colours, such as 0x008000, the pen keeps its colour.
void PanelDispatch::SetBoardColor(COLORREF color)
{
    modules_.tavDraw_SetBgColor(color);
    if (color == 0x000000)
        SetPenColor(0xFFFFFF);
    else if (color == 0xFFFFFF)
        SetPenColor(0x000000);
}

void PanelDispatch::SetBoardImage(QString path)
{
    modules_.tavDraw_SetBgImg(path);
}
