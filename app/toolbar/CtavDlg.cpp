#include "CtavDlg.h"

#include "x11/NativeWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

#include "A_Dlg.h"
#include "ConfigSection.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "PathUtil.h"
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
#include "SysMessages.h"
#include "TabletService.h"
#include "ToolbarLayout.h"
#include "x11/HotKey.h"

namespace {
constexpr plat::UINT kTrayIconId = 129;
constexpr plat::LPARAM kLButtonDown = 0x0201;
constexpr double kOpacity = 250.0 / 255.0;

const plat::MsgEntry<CtavDlg> kMessageMap[] = {
    {WM_TRAY_NOTIFY, &CtavDlg::OnTrayNotify},
    {plat::WM_TIMER, &CtavDlg::OnTimer},
    {plat::WM_HOTKEY, &CtavDlg::OnHotKey},
    {WM_TOOL_PANEL, &CtavDlg::OnToolPanel},
    {WM_RECORD_PANEL, &CtavDlg::OnRecordPanel},
    {WM_RECORD_ERROR, &CtavDlg::OnRecordError},
};

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}
} // namespace

CtavDlg::CtavDlg(QWidget* parent) : QDialog(parent), MoveDlg(this)
{
    secDlgMenu = new SecDlg_Menu(this);
    secDlgEdit = new SecDlg_Edit(this);
    secDlgTeachtool = new SecDlg_Teachtool(this);
    secDlgTool = new SecDlg_Tool(this);
    secDlgPen = new SecDlg_Pen(this);
    secDlgGraph = new SecDlg_Graph(this);
    secDlgEraser = new SecDlg_Eraser(this);
    secDlgWeb = new SecDlg_Web(this);
    secDlgMove = new SecDlg_Move(this);
    secDlgMaterial = new SecDlg_Material(this);
    secDlgBackground = new SecDlg_Background(this);
    secDlgCamera = new SecDlg_Camera(this);
    secDlgPPTPen = new SecDlg_PPT_Pen(this);
    secDlgPPTEraser = new SecDlg_PPT_Eraser(this);
    secDlgPPTColor = new SecDlg_PPT_Color(this);
    secDlgMenu->rows = 3;
    secDlgWeb->rows = 3;
    secDlgMove->rows = 3;
    secDlgCamera->rows = 2;
    secDlgPPTPen->rows = 2;
    secDlgPPTEraser->rows = 2;
    SoftSection.SetVersion(QStringLiteral("4.6.5"));
    OnInitDialog();
}

CtavDlg::~CtavDlg()
{
    plat::x11::SetNativeWindow(Hwnd(), 0);
    DetachHandle();
    ReleaseRecording();
    UnregisterHotKeys();
    RemoveTrayIcon();
}

bool CtavDlg::OnInitDialog()
{
    if (pMainDlgSkin)
        setWindowIcon(QIcon(pMainDlgSkin->Show));
    WriteLog("tav_init:start");
    // A frameless tool window above every other window that takes no focus
    // from the window under it; no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kOpacity);
    // The recorder finds the toolbar's picture through its X11 window.
    plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
    CreateButtons();
    CalcDockRects();
    Layout();
    BindModules();
    FollowScreenArea();
    OpenPens();
    StartPadHost();
    InitSecDlg();
    InitRecording();
    setWindowTitle(QStringLiteral("duda"));
    plat::SetTimer(Hwnd(), SlideShowTimerId, 500);
    RegisterHotKeys();
    WriteLog("tav_init:RegisterHotKey");
    WriteLog("tav_init:end");
    return true;
}

void CtavDlg::CreateButtons()
{
    for (int id : toolbar::ButtonIds()) {
        auto* b = new ImgButton(this, id);
        b->setGeometry(0, 0, 40, 55);
        connect(b, &QAbstractButton::clicked, this, [this, id]() { OnCommand(id); });
        buttons_[id] = b;
    }
    CreateTrayIcon();
    if (!pMainDlgSkin || !pSecDlgSkin)
        return;
    for (int id : toolbar::ButtonIds()) {
        const toolbar::ButtonPictures p = toolbar::PicturesOf(id, *pMainDlgSkin, *pSecDlgSkin);
        buttons_[id]->SetImages(p.first, p.second, p.third);
    }
}

void CtavDlg::CreateTrayIcon()
{
    trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
    tray_ = new QSystemTrayIcon(this);
    if (pMainDlgSkin)
        tray_->setIcon(QIcon(pMainDlgSkin->Show));
    trayMenu_ = new QMenu(this);
    trayMenu_->setWindowFlag(Qt::WindowStaysOnTopHint);
    trayMenu_->addAction(QStringLiteral("显示工具栏"), this,
                         [this]() { plat::SendMessage(Hwnd(), WM_TRAY_NOTIFY, kTrayIconId, kLButtonDown); });
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            plat::SendMessage(Hwnd(), WM_TRAY_NOTIFY, kTrayIconId, kLButtonDown);
    });
    tray_->show();
    TrayIconAdded = trayAvailable_;
}

void CtavDlg::RemoveTrayIcon()
{
    if (tray_)
        tray_->hide();
    TrayIconAdded = false;
}

void CtavDlg::CalcDockRects()
{
    QScreen* s = QGuiApplication::primaryScreen();
    const QSize size = s ? s->geometry().size() : QSize(1920, 1080);
    CalcDockRects(size.width(), size.height());
}

void CtavDlg::CalcDockRects(int screenWidth, int screenHeight)
{
    const toolbar::DockRects r = toolbar::CalcDockRects(screenWidth, screenHeight);
    ExpandedRect = r.expanded;
    SlideShowRect = r.slideShow;
    CollapsedRect = r.collapsed;
}

void CtavDlg::Layout()
{
    ToolbarMode = toolbar::EffectiveMode(ToolbarMode, trayAvailable_);
    const toolbar::DockRects rects{ExpandedRect, SlideShowRect, CollapsedRect};
    const RECT win = toolbar::WindowRect(rects, ToolbarMode, SlideShowLayout);
    if (ToolbarMode == toolbar::Expanded) {
        setGeometry(ToQRect(win));
        if (pMainDlgSkin)
            SetBackground(SlideShowLayout ? pMainDlgSkin->BackgroundPPT : pMainDlgSkin->Background);
    } else if (ToolbarMode == toolbar::Collapsed) {
        setGeometry(ToQRect(win));
    } else {
        hide();
    }
    for (const toolbar::ButtonPlace& p : toolbar::LayoutButtons(ToolbarMode, SlideShowLayout, win.Width())) {
        ImgButton* b = Button(p.id);
        if (!b)
            continue;
        if (p.moved)
            b->setGeometry(ToQRect(p.rect));
        b->setVisible(p.visible);
    }
    update();
}

void CtavDlg::ClosePanels()
{
    for (A_Dlg* panel : Panels())
        panel->hide();
}

std::vector<A_Dlg*> CtavDlg::Panels() const
{
    return {secDlgMenu,       secDlgEdit,   secDlgTeachtool, secDlgTool,      secDlgPen,
            secDlgGraph,      secDlgEraser, secDlgWeb,       secDlgMove,      secDlgMaterial,
            secDlgBackground, secDlgCamera, secDlgPPTPen,    secDlgPPTEraser, secDlgPPTColor};
}

void CtavDlg::SetBackground(QString path)
{
    if (!QFileInfo::exists(path))
        return;
    BackgroundImage = QImage(path);
    update();
}

void CtavDlg::SaveDockRect()
{
    const QRect g = geometry();
    const RECT r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    if (ToolbarMode == toolbar::Expanded)
        (SlideShowLayout ? SlideShowRect : ExpandedRect) = r;
    else if (ToolbarMode == toolbar::Collapsed)
        CollapsedRect = r;
}

void CtavDlg::InitSecDlg()
{
    static const char* const kLogLines[] = {"tav_init:InitSecDlg1",  "tav_init:InitSecDlg21", "tav_init:InitSecDlg22",
                                            "tav_init:InitSecDlg23", "tav_init:InitSecDlg24", "tav_init:InitSecDlg25",
                                            "tav_init:InitSecDlg26", "tav_init:InitSecDlg27", "tav_init:InitSecDlg28",
                                            "tav_init:InitSecDlg29", "tav_init:InitSecDlg30", "tav_init:InitSecDlg31",
                                            "tav_init:InitSecDlg32", "tav_init:InitSecDlg33", "tav_init:InitSecDlg34"};
    const std::vector<A_Dlg*> panels = Panels();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        WriteLog(kLogLines[i]);
        A_Dlg* panel = panels[i];
        panel->hide();
        // Placed beside the toolbar; shown later beside its current rectangle.
        panel->anchor = ExpandedRect;
        panel->Place();
    }
    WriteLog("tav_init:InitSecDlg2");
}

void CtavDlg::StartPadHost()
{
    switch (StartPadHostIn(GetExeDir())) {
    case PadHostStart::Started:
        WriteLog("tav_init:PadHost started");
        break;
    case PadHostStart::Failed:
        WriteLog("tav_init:PadHost could not be started");
        break;
    case PadHostStart::NotInstalled:
        WriteLog("tav_init:PadHost not installed");
        break;
    case PadHostStart::AlreadyRunning:
        break;
    }
}

void CtavDlg::RegisterHotKeys()
{
    HotKeyRecord = 1;
    HotKeyStop = 2;
    HotKeyShot = 101;
    struct Key {
        int id;
        plat::UINT mods, vk;
        const char* name;
    };
    const Key keys[] = {{HotKeyRecord, 0, plat::VK_F9, "F9"},
                        {HotKeyStop, 0, plat::VK_F10, "F10"},
                        {HotKeyShot, plat::MOD_CONTROL | plat::MOD_ALT, 'X', "Ctrl+Alt+X"}};
    hotKeysGrabbed_ = 0;
    for (const Key& k : keys) {
        const plat::HotKeyResult r = plat::RegisterHotKeyEx(Hwnd(), k.id, k.mods, k.vk);
        if (r == plat::HotKeyResult::Ok)
            ++hotKeysGrabbed_;
        else if (r == plat::HotKeyResult::Taken)
            WriteLog((std::string("tav_init:hot key held by another program: ") + k.name).c_str());
    }
}

void CtavDlg::UnregisterHotKeys()
{
    for (int id : {HotKeyRecord, HotKeyStop, HotKeyShot})
        if (id)
            plat::UnregisterHotKey(Hwnd(), id);
    hotKeysGrabbed_ = 0;
}

ImgButton* CtavDlg::Button(int id) const
{
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void CtavDlg::EndProgram()
{
    ending_ = true;
    FinishRecordingOnExit();
    plat::KillTimer(Hwnd(), SlideShowTimerId);
    plat::KillTimer(Hwnd(), ZoomTimerId);
    UnregisterHotKeys();
    if (isHidden()) {
        // The dialog's loop ends only when a shown dialog is hidden: a
        // toolbar hidden to the tray is first shown off the screen.
        setAttribute(Qt::WA_DontShowOnScreen, true);
        QWidget::setVisible(true);
    }
    done(QDialog::Accepted);
}

void CtavDlg::setVisible(bool visible)
{
    // The main loop runs the toolbar as a dialog, but it blocks no other
    // window of the program: the board and the modules' windows take input.
    if (visible)
        setAttribute(Qt::WA_ShowModal, false);
    if (!visible && !ending_) {
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(visible);
}

plat::LRESULT CtavDlg::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    plat::LRESULT result = 0;
    plat::DispatchMessage(this, kMessageMap, msg, wp, lp, &result);
    return result;
}

plat::LRESULT CtavDlg::OnTrayNotify(plat::WPARAM wp, plat::LPARAM lp)
{
    if (wp != kTrayIconId)
        return 1;
    if (lp == kLButtonDown && ToolbarMode == toolbar::Tray) {
        show();
        ToolbarMode = toolbar::Expanded;
        Layout();
    }
    return 0;
}

plat::LRESULT CtavDlg::OnHotKey(plat::WPARAM wp, plat::LPARAM)
{
    ++hotKeyCount_;
    lastHotKey_ = static_cast<int>(wp);
    const int id = static_cast<int>(wp);
    if (id == HotKeyRecord)
        RecordCommand();
    else if (id == HotKeyStop)
        StopCommand();
    else if (id == HotKeyShot)
        RegionShot();
    return 0;
}

plat::LRESULT CtavDlg::OnTimer(plat::WPARAM wp, plat::LPARAM)
{
    if (wp == SlideShowTimerId)
        ++slideShowPolls_;
    else if (wp == ZoomTimerId)
        ZoomTick();
    return 0;
}

void CtavDlg::paintEvent(QPaintEvent*)
{
    if (BackgroundImage.isNull())
        return;
    QPainter p(this);
    p.drawImage(rect(), BackgroundImage);
}

void CtavDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        ClosePanels();
        const QPoint pt = e->position().toPoint();
        OnLButtonDown(pt.x(), pt.y());
    }
    QDialog::mousePressEvent(e);
}

void CtavDlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    OnMouseMove(pt.x(), pt.y());
    QDialog::mouseMoveEvent(e);
}

void CtavDlg::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint pt = e->position().toPoint();
        OnLButtonUp(pt.x(), pt.y());
        QDialog::mouseReleaseEvent(e);
        SaveDockRect();
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

void CtavDlg::keyPressEvent(QKeyEvent* e)
{
    // Esc and Enter would end the toolbar's dialog, and with it the program.
    if (IsDialogEndKey(e->key())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CtavDlg::closeEvent(QCloseEvent* e)
{
    // Only the exit button (or the program's end) ends the main loop.
    if (!ending_)
        e->ignore();
    else
        QDialog::closeEvent(e);
}
