// The toolbar's button commands and the choices its tool panels send.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include "A_Dlg.h"
#include "ConfigSection.h"
#include "CtavDlg.h"
#include "ExModule.h"
#include "ModuleCall.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "IniUser.h"
#include "LogWriter.h"
#include "SecDlg_Background.h"
#include "SecDlg_Camera.h"
#include "SecDlg_Edit.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "SecDlg_Material.h"
#include "SecDlg_Menu.h"
#include "SecDlg_Move.h"
#include "SecDlg_PPT_Color.h"
#include "SecDlg_PPT_Eraser.h"
#include "SecDlg_PPT_Pen.h"
#include "SecDlg_Pen.h"
#include "SecDlg_Teachtool.h"
#include "SecDlg_Tool.h"
#include "SecDlg_Web.h"
#include "Skin.h"
#include "ToolbarLayout.h"

namespace {
// RecordState has this value while no recording is in progress. The web button, the edit tools and
// the document camera test for it before they start.
constexpr int kIdle = 4;

bool AskWithBox(QWidget* owner, const QString& text, const QString& caption)
{
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TavDrawLoader& Draw()
{
    return theExModule.tavDrawLoad;
}

// OnCommand calls this ahead of the buttons named in DropsSelection, so that the board has let go
// of its selection by the time their command runs.
void ClickTavDlg()
{
    Call(Draw().tavDraw_ClickTavDlg);
}

// Both exports are tested before use because the result of tavDraw_GetShow decides whether the
// code is sent. A page button pressed while the board is hidden therefore does nothing.
void BoardFuncWhenShown(int code)
{
    if (Draw().tavDraw_GetShow && Draw().tavDraw_GetShow() && Draw().tavDraw_BoardFunc)
        Draw().tavDraw_BoardFunc(code);
}

void PPTFunc(int code)
{
    Call(theExModule.tavPPTLoad.tavPPT_Func, code);
}

// Sleeps while the toolbar keeps serving its window messages.
void WaitServing(int ms)
{
    QElapsedTimer t;
    t.start();
    // Each pass handles pending events for at most about 20 ms and then looks at the clock again.
    // One long event handler can still carry the wait past ms.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Guards the casts to COLORREF in OnToolPanel. The range is tested on the signed message value,
// since a negative number would turn into a large unsigned one once cast.
bool IsColor(plat::LPARAM value)
{
    return value >= 0 && value <= 0xFFFFFF;
}

// Buttons that make the board drop its selection before their command.
bool DropsSelection(int id)
{
    // Button 22 is missing here because its case depends on the layout, which OnCommand tests
    // itself. Buttons such as 12, 14 and 15 leave the selection alone.
    return (id >= 1 && id <= 11) || id == 13 || id == 17 || (id >= 19 && id <= 21) || id == 23 || id == 39;
}

} // namespace

// Held in a replaceable pointer, so the questions of ExitProgram and Logout can be answered
// without opening a message box.
bool (*CtavDlg::AskYesNo)(QWidget*, const QString&, const QString&) = &AskWithBox;

// Style, width and colour changes go through these three setters, which keep the Current values in
// step with what was last sent to the board. Calling the export directly would leave them stale.
void CtavDlg::SetPenStyle(int style)
{
    Call(Draw().tavDraw_SetPenStyle, style);
    CurrentStyle = style;
}

void CtavDlg::SetPenWidth(int width)
{
    Call(Draw().tavDraw_SetPenWidth, width);
    CurrentWidth = width;
}

void CtavDlg::SetPenColor(COLORREF color)
{
    Call(Draw().tavDraw_SetPenColor, color);
    CurrentColor = color;
}

void CtavDlg::TogglePanel(A_Dlg* panel)
{
    // Visibility must be read before ClosePanels, which may hide this very panel. Read afterwards,
    // a second press would open the panel again instead of closing it.
    const bool wasVisible = panel->isVisible();
    ClosePanels();
    if (!wasVisible)
        panel->ShowAt(ExpandedRect.left, ExpandedRect.top, ExpandedRect.right, ExpandedRect.bottom);
}

// Works like TogglePanel, but places the panel by SlideShowRect and first sends func to the
// slide-show module. The press that closes the panel sends nothing, so the show's tool stays as it
// was.
void CtavDlg::ToggleSlideShowPanel(A_Dlg* panel, int func)
{
    const bool wasVisible = panel->isVisible();
    ClosePanels();
    if (wasVisible)
        return;
    PPTFunc(func);
    panel->ShowAt(SlideShowRect.left, SlideShowRect.top, SlideShowRect.right, SlideShowRect.bottom);
}

// Runs one button press. The selection is dropped first, then the id picks the command; an unknown
// id does nothing.
void CtavDlg::OnCommand(int id)
{
    // Button 22 drops the selection in the normal layout but not during a slide show.
    if (DropsSelection(id) || (id == 22 && !SlideShowLayout))
        ClickTavDlg();
    // The result can be null, which is why case 6 tests it before reading the state.
    ImgButton* button = Button(id);
    switch (id) {
    case 1:
        TogglePanel(secDlgMenu);
        break;
    case 2:
        Minimize();
        break;
    case 3:
        ExitProgram();
        break;
    case 4:
    case 39:
        RecordCommand();
        break;
    // The button has two jobs: while idle it opens the web panel, and in any other record state it
    // goes to StopButton.
    case 5:
        if (RecordState == kIdle)
            TogglePanel(secDlgWeb);
        else
            StopButton();
        break;
    // A missing button counts as state 0 and opens the edit panel. Any other state means the
    // button currently serves as the zoom button.
    case 6:
        if (!button || button->state == 0)
            TogglePanel(secDlgEdit);
        else
            ZoomButton(6);
        break;
    case 7:
        TogglePanel(secDlgCamera);
        break;
    case 8:
        BoardFuncWhenShown(0);
        break;
    case 9:
        BoardFuncWhenShown(1);
        break;
    case 10:
        PreviousPage();
        break;
    case 11:
        BoardFuncWhenShown(3);
        break;
    case 12:
        TogglePanel(secDlgPen);
        break;
    // Eraser and move panels need a visible board, so with the board hidden the press has no
    // effect beyond dropping the selection.
    case 13:
        if (BoardShown())
            TogglePanel(secDlgEraser);
        break;
    case 14:
        TogglePanel(secDlgGraph);
        break;
    case 15:
        TogglePanel(secDlgTeachtool);
        break;
    case 16:
        TogglePanel(secDlgMaterial);
        break;
    case 17:
        InsertFile();
        break;
    // Ignored in the slide-show layout. Otherwise the board is shown first and style 22 is sent
    // last.
    case 18:
        if (!SlideShowLayout) {
            ClosePanels();
            ShowBoard();
            SetPenStyle(22);
        }
        break;
    // Unlike the eraser and move buttons, this one shows the board itself instead of requiring it
    // to be visible.
    case 19:
        ShowBoard();
        TogglePanel(secDlgBackground);
        break;
    case 20:
        if (BoardShown())
            TogglePanel(secDlgMove);
        break;
    case 21:
        TogglePanel(secDlgTool);
        break;
    case 22:
        OnWhiteBoardButton();
        break;
    case 23:
        OnDeskButton();
        break;
    case 31:
        PPTFunc(0);
        break;
    case 32:
        PPTFunc(1);
        break;
    case 33:
        ToggleSlideShowPanel(secDlgPPTPen, 2);
        break;
    // Kind 1 gets the toolbar's own colour panel, and opening it also sends 2, as the pen button
    // does. For other kinds the slide-show module is sent 9 and no panel opens here.
    case 34:
        if (SlideShowKind == 1)
            ToggleSlideShowPanel(secDlgPPTColor, 2);
        else
            PPTFunc(9);
        break;
    case 35:
        ClosePanels();
        PPTFunc(6);
        break;
    case 36:
        ToggleSlideShowPanel(secDlgPPTEraser, 4);
        break;
    case 37:
        OnWhiteBoardFromShow();
        break;
    case 38:
        ClosePanels();
        Call(theExModule.tavCameraLoad.tavCamera_OpenCamera);
        break;
    case 40:
        ZoomButton(40);
        break;
    case 41:
        SlideShowStopButton();
        break;
    case 42:
        PPTFunc(7);
        break;
    // Only the collapsed toolbar is expanded. In another mode the mode stays and the layout is
    // merely computed again.
    case 50:
        if (ToolbarMode == toolbar::Collapsed)
            ToolbarMode = toolbar::Expanded;
        Layout();
        break;
    default:
        break;
    }
}

// The stored value 1 sends the toolbar to the tray. Any other value, including the default -1 for
// a missing entry, collapses it. The mode is set before Layout runs, so that the layout can follow
// it.
void CtavDlg::Minimize()
{
    ToolbarMode = TavSection.ReadInt(QStringLiteral("tray"), -1) == 1 ? toolbar::Tray : toolbar::Collapsed;
    ClosePanels();
    Layout();
}

void CtavDlg::ExitProgram()
{
    if (!AskYesNo(this, QStringLiteral("是否退出程序？"), QStringLiteral("提示")))
        return;
    EndProgram();
}

void CtavDlg::InsertFile()
{
    ClosePanels();
    const QString path = OpenFileDlg(QStringLiteral("媒体文件:bmp/jpg/png/mp4/avi/swf/flv"),
                                     QStringLiteral("*.bmp;*.jpg;*.png;*.mp4;*.avi;*.swf;*.flv"));
    // An empty path is dropped by InsertMedia, so it needs no test here. False marks an insertion
    // that is not deferred, in contrast to the material panel's choice.
    InsertMedia(path, false);
}

// Sends pictures to the board and videos to the player, judged by the extension alone. "Photo.PNG"
// gives "png" and goes to the board, "clip.mp4" goes to the player, and an extension in neither
// list is ignored without a message.
void CtavDlg::InsertMedia(QString path, bool deferred)
{
    if (path.isEmpty())
        return;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // Without a dot the whole path stands in for the extension, so "/home/clip" matches nothing.
    // Lower case makes "JPG" and "jpg" equal.
    const QString ext = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    if (ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("png")) {
        ShowBoard();
        Call(Draw().tavDraw_InsertFile, path, deferred);
    } else if (ext == QLatin1String("mp4") || ext == QLatin1String("avi") || ext == QLatin1String("swf") ||
               ext == QLatin1String("flv")) {
        // Paths cross modules as UTF-8.
        const std::string utf8 = path.toStdString();
        // The player gets a pointer into utf8, so the string has to stay alive until the call
        // returns.
        Call(theExModule.tavPlayerLoad.tavPlayer_PlayFile, utf8.c_str());
    }
}

void CtavDlg::ShowSettings()
{
    ClosePanels();
}

void CtavDlg::ShowHelp()
{
    ClosePanels();
}

// Clears the screen of toolbar, board and cameras, runs the chosen tool, and brings the toolbar
// back when the call returns. The board is not shown again here.
void CtavDlg::RunEditTool(int item)
{
    auto& e = theExModule.tavEditCtrlLoad;
    using Tool = void();
    // The position in this table is the item number the edit panel sends, so the order must match
    // the panel's. The table is not static: the export pointers are read afresh on each call.
    Tool* const tools[] = {e.tavEditCtrl_VideoCover,     e.tavEditCtrl_VideoDub,      e.tavEditCtrl_VideoDelete,
                           e.tavEditCtrl_VideoCut,       e.tavEditCtrl_VideoMerge,    e.tavEditCtrl_VideoWaterMark,
                           e.tavEditCtrl_VideoAudioZoom, e.tavEditCtrl_VideoScale,    e.tavEditCtrl_VideoSubtitle,
                           e.tavEditCtrl_VideoDenoise,   e.tavEditCtrl_VideoTranscode};
    // The upper bound 10 belongs to the eleven entries above and must change with them. A
    // recording in any state but idle also blocks the tools.
    if (item < 0 || item > 10 || RecordState != kIdle)
        return;
    ClosePanels();
    hide();
    Call(Draw().tavDraw_Show, false);
    Call(theExModule.tavCameraLoad.tavCamera_CloseAllCamera);
    Call(tools[item]);
    // A toolbar in the tray stays hidden.
    if (ToolbarMode != toolbar::Tray)
        show();
}

// One item number indexes both the styles and the pictures: item 2 gives style 19 and the
// Teachtool_30Tricorn picture. Both lists must keep the same order.
void CtavDlg::SelectTeachTool(int item)
{
    static const int kStyles[] = {17, 18, 19, 20, 21};
    if (item < 0 || item > 4)
        return;
    // Without a button or a skin only the picture is skipped; the board still gets the tool.
    if (ImgButton* b = Button(15); b && pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Teachtool_Ruler, pSecDlgSkin->Teachtool_Protractor,
                                    pSecDlgSkin->Teachtool_30Tricorn, pSecDlgSkin->Teachtool_45Tricorn,
                                    pSecDlgSkin->Teachtool_Compasses};
        b->SetImages(pictures[item], QString(), QString());
    }
    ShowBoard();
    SetPenStyle(kStyles[item]);
}

void CtavDlg::ShowTimer()
{
    ClosePanels();
}

// The first executable program in the list is started and the rest are not tried. It runs
// detached, so it does not end with the toolbar. If none is found, a log line is the only sign.
void CtavDlg::StartCalculator()
{
    ClosePanels();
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

void CtavDlg::ShowSpotLight()
{
    ClosePanels();
}

void CtavDlg::ShowCurtains()
{
    ClosePanels();
}

void CtavDlg::SelectPen(int item)
{
    // The styles do not follow the item order: item 1 gives 3, item 2 gives 4 and item 3 gives 2.
    static const int kStyles[] = {1, 3, 4, 2};
    if (item < 0 || item > 3)
        return;
    if (ImgButton* b = Button(12); b && pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Pen_Pencil, pSecDlgSkin->Pen_Mask, pSecDlgSkin->Pen_Dash,
                                    pSecDlgSkin->Pen_Brush};
        b->SetImages(pictures[item], QString(), QString());
    }
    // Kinds count from 1 while the arrays count from 0, so kind 1 reads entry 0. Width and colour
    // follow the panel's current kind, whereas item decides style and picture.
    const int kind = secDlgPen->currentKind;
    SetPenWidth(secDlgPen->kindWidths[kind - 1]);
    SetPenColor(secDlgPen->kindColors[kind - 1]);
    ShowBoard();
    SetPenStyle(kStyles[item]);
}

void CtavDlg::SelectShape(int item)
{
    // The numbers skip 11, so item 2 gives 10 but item 3 gives 12. Computing the style as 8 + item
    // would be wrong from item 3 on.
    static const int kStyles[] = {8, 9, 10, 12, 13, 14, 15, 16};
    if (item < 0 || item > 7)
        return;
    // Line, polygon and arrow are not offered over a slide show.
    if (SlideShowLayout && (item == 0 || item == 4 || item == 5))
        return;
    if (ImgButton* b = Button(14); b && pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Graph_Line,     pSecDlgSkin->Graph_Dashline,
                                    pSecDlgSkin->Graph_Circle,   pSecDlgSkin->Graph_Rect,
                                    pSecDlgSkin->Graph_Trigon,   pSecDlgSkin->Graph_Arrowhead,
                                    pSecDlgSkin->Graph_Cylinder, pSecDlgSkin->Graph_Cublic};
        b->SetImages(pictures[item], QString(), QString());
    }
    // Shapes count from 1. A value outside 1 to 8 leaves the previous width and colour in force,
    // and the style is still set.
    const int shape = secDlgGraph->currentShape;
    if (shape >= 1 && shape <= 8) {
        SetPenWidth(secDlgGraph->shapeWidth[shape - 1]);
        SetPenColor(secDlgGraph->shapeColor[shape - 1]);
    }
    ShowBoard();
    SetPenStyle(kStyles[item]);
}

// The eraser's size travels as the pen width, so CurrentWidth holds it until a pen or shape choice
// sets the width again. The panel is not closed here, unlike for the area eraser.
void CtavDlg::SelectPointEraser()
{
    if (ImgButton* b = Button(13); b && pSecDlgSkin)
        b->SetImages(pSecDlgSkin->Eraser_Point, QString(), QString());
    SetPenWidth(secDlgEraser->size);
    SetPenStyle(5);
}

void CtavDlg::SelectAreaEraser()
{
    ClosePanels();
    if (ImgButton* b = Button(13); b && pSecDlgSkin)
        b->SetImages(pSecDlgSkin->Eraser_Area, QString(), QString());
    SetPenStyle(6);
}

void CtavDlg::Logout()
{
    ClosePanels();
    if (!AskYesNo(this, QStringLiteral("是否退出登录？"), QStringLiteral("提示")))
        return;
    Call(theExModule.tavWebLoad.tavWeb_Logout);
}

// Asks for a login when no access token is stored, then reads the token again. The upload goes
// ahead only if the login has left a token by the time its call returns; otherwise nothing more
// happens.
void CtavDlg::UploadVideo()
{
    ClosePanels();
    IniUser user;
    if (user.GetAccessToken().isEmpty())
        Call(theExModule.tavWebLoad.tavWeb_Login);
    if (!user.GetAccessToken().isEmpty())
        Call(theExModule.tavWebLoad.tavWeb_UploadVideo, static_cast<const char*>(nullptr));
}

// Follows the same login sequence as UploadVideo.
void CtavDlg::ShowMyVideos()
{
    ClosePanels();
    IniUser user;
    if (user.GetAccessToken().isEmpty())
        Call(theExModule.tavWebLoad.tavWeb_Login);
    if (!user.GetAccessToken().isEmpty())
        Call(theExModule.tavWebLoad.tavWeb_MyVideo);
}

void CtavDlg::SelectMove()
{
    ClosePanels();
    SetPenStyle(0);
}

void CtavDlg::SelectPan()
{
    ClosePanels();
    SetPenStyle(24);
}

void CtavDlg::OpenDocCamera()
{
    if (RecordState != kIdle)
        return;
    ClosePanels();
    hide();
    Call(Draw().tavDraw_Show, false);
    // The toolbar and the board were just told to hide. Serving events for 100 ms lets that take
    // effect before the frame appears and the camera opens.
    WaitServing(100);
    ShowRecordFrame(true);
    Call(theExModule.tavCameraLoad.tavCamera_OpenGpy);
}

// Keeps the pen visible on the two extreme backgrounds: black gets a white pen and white gets a
// black one. On any other colour the pen colour stays, even if it is close to the background.
void CtavDlg::SetBoardColor(COLORREF color)
{
    Call(Draw().tavDraw_SetBgColor, color);
    if (color == 0x000000)
        SetPenColor(0xFFFFFF);
    else if (color == 0xFFFFFF)
        SetPenColor(0x000000);
}

void CtavDlg::SetBoardImage(QString path)
{
    Call(Draw().tavDraw_SetBgImg, path);
}

// Receives the panels' choices as a message: wp names the panel, and lp carries an item number, a
// colour, a width or the address of a QString, depending on wp. Unknown codes and items are
// ignored, and the result is 0 either way.
plat::LRESULT CtavDlg::OnToolPanel(plat::WPARAM wp, plat::LPARAM lp)
{
    const int item = static_cast<int>(lp);
    switch (wp) {
    case 0:
        if (lp == 0) {
            ShowSettings();
        } else if (lp == 1) {
            ShowHelp();
        } else if (lp == 2) {
            ClosePanels();
            Call(theExModule.tavWebLoad.tavWeb_FeedBack);
        }
        break;
    case 1:
        RunEditTool(item);
        break;
    case 2:
        SelectTeachTool(item);
        break;
    case 3:
        switch (lp) {
        case 0:
            RegionShot();
            break;
        case 1:
            FullScreenShot();
            break;
        case 2:
            ShowTimer();
            break;
        case 3:
            StartCalculator();
            break;
        case 4:
            ShowSpotLight();
            break;
        case 5:
            ShowCurtains();
            break;
        default:
            break;
        }
        break;
    case 4:
        SelectPen(item);
        break;
    case 5:
        SelectShape(item);
        break;
    case 6:
        if (lp == 0) {
            SelectPointEraser();
        } else if (lp == 1) {
            SelectAreaEraser();
        } else if (lp == 2) {
            ClosePanels();
            Call(Draw().tavDraw_BoardFunc, 4);
        }
        break;
    case 7:
        if (lp == 0) {
            ClosePanels();
            Call(theExModule.tavWebLoad.tavWeb_Login);
        } else if (lp == 1) {
            Logout();
        } else if (lp == 2) {
            UploadVideo();
        } else if (lp == 3) {
            ShowMyVideos();
        }
        break;
    case 8:
        if (lp == 0) {
            SelectMove();
        } else if (lp == 1) {
            SelectPan();
        } else if (lp == 2) {
            ClosePanels();
            SetPenStyle(25);
        }
        break;
    case 9:
        if (lp == 0) {
            ClosePanels();
            Call(theExModule.tavCameraLoad.tavCamera_OpenCamera);
        } else if (lp == 1) {
            OpenDocCamera();
        }
        break;
    case 11:
        if (IsColor(lp))
            SetPenColor(static_cast<COLORREF>(lp));
        break;
    case 12:
        SetPenWidth(item);
        break;
    case 13:
        if (IsColor(lp))
            SetBoardColor(static_cast<COLORREF>(lp));
        break;
    // Here and in case 15, lp is the address of the sender's QString, which must live until this
    // call returns. Zero means no path and is skipped.
    case 14:
        if (lp)
            SetBoardImage(*reinterpret_cast<const QString*>(lp));
        break;
    case 15:
        if (lp)
            InsertMedia(*reinterpret_cast<const QString*>(lp), true);
        break;
    // The four items map to slide-show functions 2 to 5, so item 3 sends 5. The range is tested
    // first because the sum would otherwise reach unrelated functions.
    case 16:
        if (lp >= 0 && lp <= 3) {
            ClosePanels();
            PPTFunc(2 + item);
        }
        break;
    case 17:
        if (IsColor(lp))
            Call(theExModule.tavPPTLoad.tavPPT_SetColor, static_cast<COLORREF>(lp));
        break;
    case 18:
        PPTFunc(9);
        break;
    default:
        break;
    }
    return 0;
}
