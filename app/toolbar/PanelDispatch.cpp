#include "PanelDispatch.h"

#include <QFileInfo>
#include <QProcess>

#include <map>

#include "BoardNumbers.h"
#include "IniUser.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "RecordStates.h"
#include "Skin.h"
#include "ToolbarControl.h"
#include "ToolbarIds.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
bool IsColor(plat::LPARAM value)
{
    return value >= 0 && value <= 0xFFFFFF;
}

using Handler = void (PanelDispatch::*)(plat::LPARAM);
} // namespace

PanelDispatch::PanelDispatch(ToolbarControl& t) : t_(t) {}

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
    if (wp <= static_cast<plat::WPARAM>(panel_code::ShowColorButton)) {
        const auto it = kTable.find(static_cast<int>(wp));
        if (it != kTable.end())
            (this->*(it->second))(lp);
    }
    return 0;
}

void PanelDispatch::RunItem(std::span<void (PanelDispatch::*const)()> actions, plat::LPARAM item)
{
    if (item >= 0 && static_cast<std::size_t>(item) < actions.size())
        (this->*actions[static_cast<std::size_t>(item)])();
}

void PanelDispatch::MenuChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::ShowSettings, &PanelDispatch::ShowHelp,
                                                      &PanelDispatch::FeedBack};
    RunItem(kItems, item);
}

void PanelDispatch::ToolChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::RegionShot,    &PanelDispatch::FullScreenShot,
                                                      &PanelDispatch::ShowTimer,     &PanelDispatch::StartCalculator,
                                                      &PanelDispatch::ShowSpotLight, &PanelDispatch::ShowCurtains};
    RunItem(kItems, item);
}

// The screenshots belong to the recording control.
void PanelDispatch::RegionShot()
{
    t_.record.RegionShot();
}

void PanelDispatch::FullScreenShot()
{
    t_.record.FullScreenShot();
}

void PanelDispatch::EraserChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::SelectPointEraser,
                                                      &PanelDispatch::SelectAreaEraser, &PanelDispatch::EraseAll};
    RunItem(kItems, item);
}

void PanelDispatch::WebChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::Login, &PanelDispatch::Logout,
                                                      &PanelDispatch::UploadVideo, &PanelDispatch::ShowMyVideos};
    RunItem(kItems, item);
}

void PanelDispatch::MoveChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::SelectMove, &PanelDispatch::SelectPan,
                                                      &PanelDispatch::SelectArea};
    RunItem(kItems, item);
}

void PanelDispatch::CameraChoice(plat::LPARAM item)
{
    static void (PanelDispatch::*const kItems[])() = {&PanelDispatch::OpenCamera, &PanelDispatch::OpenDocCamera};
    RunItem(kItems, item);
}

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
    if (value)
        InsertMedia(*reinterpret_cast<const QString*>(value), true);
}

void PanelDispatch::ShowPenChoice(plat::LPARAM item)
{
    if (item >= 0 && item <= 3) {
        t_.view.ClosePanels();
        t_.modules.tavPPT_Func(2 + static_cast<int>(item));
    }
}

void PanelDispatch::ShowPenColorChoice(plat::LPARAM value)
{
    if (IsColor(value))
        t_.modules.tavPPT_SetColor(static_cast<COLORREF>(value));
}

void PanelDispatch::ShowColorButton(plat::LPARAM)
{
    t_.modules.tavPPT_Func(9);
}

void PanelDispatch::FeedBack()
{
    t_.view.ClosePanels();
    t_.modules.tavWeb_FeedBack();
}

void PanelDispatch::Login()
{
    t_.view.ClosePanels();
    t_.modules.tavWeb_Login();
}

void PanelDispatch::EraseAll()
{
    t_.view.ClosePanels();
    t_.modules.tavDraw_BoardFunc(tav_board::kClearPage);
}

void PanelDispatch::SelectArea()
{
    t_.view.ClosePanels();
    SetPenStyle(tav_board::kChoose);
}

void PanelDispatch::OpenCamera()
{
    t_.view.ClosePanels();
    t_.modules.tavCamera_OpenCamera();
}

void PanelDispatch::SetPenStyle(int style)
{
    t_.modules.tavDraw_SetPenStyle(style);
    t_.state.CurrentStyle = style;
}

void PanelDispatch::SetPenWidth(int width)
{
    t_.modules.tavDraw_SetPenWidth(width);
    t_.state.CurrentWidth = width;
}

void PanelDispatch::SetPenColor(COLORREF color)
{
    t_.modules.tavDraw_SetPenColor(color);
    t_.state.CurrentColor = color;
}

void PanelDispatch::InsertMedia(QString path, bool deferred)
{
    if (path.isEmpty())
        return;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    if (ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("png")) {
        t_.board.ShowBoard();
        t_.modules.tavDraw_InsertFile(path, deferred);
    } else if (ext == QLatin1String("mp4") || ext == QLatin1String("avi") || ext == QLatin1String("swf") ||
               ext == QLatin1String("flv")) {
        // Paths cross modules as UTF-8.
        const std::string utf8 = path.toStdString();
        t_.modules.tavPlayer_PlayFile(utf8.c_str());
    }
}

void PanelDispatch::ShowSettings()
{
    t_.view.ClosePanels();
    t_.windows.ShowSettings();
}

void PanelDispatch::ShowHelp()
{
    t_.view.ClosePanels();
    t_.windows.ShowHelp(t_.update.UpdateAvailable != 0, t_.update.UpdateUrl);
}

void PanelDispatch::RunEditTool(int item)
{
    if (item < 0 || item >= ModuleFacade::EditToolCount || t_.state.RecordState != tav_record::kIdle)
        return;
    ToolbarView& v = t_.view;
    v.ClosePanels();
    v.Hide();
    t_.modules.tavDraw_Show(false);
    t_.modules.tavCamera_CloseAllCamera();
    t_.modules.EditCtrlRun(static_cast<ModuleFacade::EditTool>(item));
    if (t_.state.ToolbarMode != toolbar::Tray)
        v.Show();
}

void PanelDispatch::SelectTeachTool(int item)
{
    using namespace tav_board;
    static const int kStyles[] = {kRuler, kProtractor, kTriangular30, kTriangular45, kCompasses};
    if (item < 0 || item > 4)
        return;
    if (pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Teachtool_Ruler, pSecDlgSkin->Teachtool_Protractor,
                                    pSecDlgSkin->Teachtool_30Tricorn, pSecDlgSkin->Teachtool_45Tricorn,
                                    pSecDlgSkin->Teachtool_Compasses};
        t_.view.SetButtonPicture(button::TeachTool, pictures[item]);
    }
    t_.board.ShowBoard();
    SetPenStyle(kStyles[item]);
}

void PanelDispatch::ShowTimer()
{
    t_.view.ClosePanels();
    t_.windows.ShowTimer();
}

void PanelDispatch::StartCalculator()
{
    t_.view.ClosePanels();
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
    t_.view.ClosePanels();
    t_.windows.ShowSpotLight();
}

void PanelDispatch::ShowCurtains()
{
    t_.view.ClosePanels();
    t_.windows.ShowCurtains();
}

void PanelDispatch::SelectPen(int item)
{
    using namespace tav_board;
    static const int kStyles[] = {kPencil, kFlour, kDash, kBrush};
    if (item < 0 || item > 3)
        return;
    if (pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Pen_Pencil, pSecDlgSkin->Pen_Mask, pSecDlgSkin->Pen_Dash,
                                    pSecDlgSkin->Pen_Brush};
        t_.view.SetButtonPicture(button::Pen, pictures[item]);
    }
    const ToolbarView::PenChoice pen = t_.view.PenPanelChoice();
    SetPenWidth(pen.width);
    SetPenColor(pen.color);
    t_.board.ShowBoard();
    SetPenStyle(kStyles[item]);
}

void PanelDispatch::SelectShape(int item)
{
    using namespace tav_board;
    static const int kStyles[] = {kLine, kDashLine, kEllipse, kRect, kPolygon, kArrow, kCylinder, kCube};
    if (item < 0 || item > 7)
        return;
    // Line, polygon and arrow are not offered over a slide show.
    if (t_.state.SlideShowLayout && (item == 0 || item == 4 || item == 5))
        return;
    if (pSecDlgSkin) {
        const QString pictures[] = {pSecDlgSkin->Graph_Line,     pSecDlgSkin->Graph_Dashline,
                                    pSecDlgSkin->Graph_Circle,   pSecDlgSkin->Graph_Rect,
                                    pSecDlgSkin->Graph_Trigon,   pSecDlgSkin->Graph_Arrowhead,
                                    pSecDlgSkin->Graph_Cylinder, pSecDlgSkin->Graph_Cublic};
        t_.view.SetButtonPicture(button::Shape, pictures[item]);
    }
    ToolbarView::PenChoice shape{};
    if (t_.view.ShapePanelChoice(&shape)) {
        SetPenWidth(shape.width);
        SetPenColor(shape.color);
    }
    t_.board.ShowBoard();
    SetPenStyle(kStyles[item]);
}

void PanelDispatch::SelectPointEraser()
{
    if (pSecDlgSkin)
        t_.view.SetButtonPicture(button::Eraser, pSecDlgSkin->Eraser_Point);
    SetPenWidth(t_.view.EraserSize());
    SetPenStyle(tav_board::kPointEraser);
}

void PanelDispatch::SelectAreaEraser()
{
    t_.view.ClosePanels();
    if (pSecDlgSkin)
        t_.view.SetButtonPicture(button::Eraser, pSecDlgSkin->Eraser_Area);
    SetPenStyle(tav_board::kAreaEraser);
}

void PanelDispatch::Logout()
{
    t_.view.ClosePanels();
    if (!t_.view.AskYesNo(QStringLiteral("是否退出登录？"), QStringLiteral("提示")))
        return;
    t_.modules.tavWeb_Logout();
    t_.view.SetWebLoggedIn(false);
}

void PanelDispatch::UploadVideo()
{
    t_.view.ClosePanels();
    IniUser user;
    if (user.GetAccessToken().isEmpty())
        t_.modules.tavWeb_Login();
    if (!user.GetAccessToken().isEmpty())
        t_.modules.tavWeb_UploadVideo(nullptr);
}

void PanelDispatch::ShowMyVideos()
{
    t_.view.ClosePanels();
    IniUser user;
    if (user.GetAccessToken().isEmpty())
        t_.modules.tavWeb_Login();
    if (!user.GetAccessToken().isEmpty())
        t_.modules.tavWeb_MyVideo();
}

void PanelDispatch::SelectMove()
{
    t_.view.ClosePanels();
    SetPenStyle(tav_board::kSelect);
}

void PanelDispatch::SelectPan()
{
    t_.view.ClosePanels();
    SetPenStyle(tav_board::kPan);
}

void PanelDispatch::OpenDocCamera()
{
    if (t_.state.RecordState != tav_record::kIdle || openingCamera_)
        return;
    openingCamera_ = true;
    t_.view.ClosePanels();
    t_.view.Hide();
    t_.modules.tavDraw_Show(false);
    t_.settle.Wait(100);
    t_.record.ShowRecordFrame(true);
    t_.modules.tavCamera_OpenGpy();
    openingCamera_ = false;
}

void PanelDispatch::SetBoardColor(COLORREF color)
{
    t_.modules.tavDraw_SetBgColor(color);
    if (color == 0x000000)
        SetPenColor(0xFFFFFF);
    else if (color == 0xFFFFFF)
        SetPenColor(0x000000);
}

void PanelDispatch::SetBoardImage(QString path)
{
    t_.modules.tavDraw_SetBgImg(path);
}
