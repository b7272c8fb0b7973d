/*
 * Builds the toolbar window and passes window messages, mouse input and button clicks on to the
 * controllers held in control_. The constructor creates the panels, then OnInitDialog makes the
 * buttons, works out the rectangles, lays the window out and only then starts the timer, hot keys,
 * socket and update worker. Messages enter at WindowProc, which may hold some of them while the
 * screen settles and otherwise looks the handler up in kMessageMap. Shape() is the shared state:
 * CalcDockRects fills its rectangles, Layout applies them and SaveDockRect writes a dragged
 * position back.
 */
#include "CtavDlg.h"

#include "ipc/ToolbarServer.h"
#include "x11/NativeWindow.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

#include <QContextMenuEvent>
#include "A_Dlg.h"
#include "CAboutDlg.h"
#include "ConfigSection.h"
#include "ExModule.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "ModuleEvents.h"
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
// Sent as wp with WM_TRAY_NOTIFY; OnTrayNotify turns away any other id.
constexpr plat::UINT kTrayIconId = 129;
constexpr plat::LPARAM kLButtonDown = 0x0201;
constexpr double kOpacity = 250.0 / 255.0;

// Most of these handlers are one-line forwards in the header to a controller in control_. A new
// message needs its entry here, and also one in HoldDuringSettle if it must wait for the screen.
const plat::MsgEntry<CtavDlg> kMessageMap[] = {
    {WM_TRAY_NOTIFY, &CtavDlg::OnTrayNotify},     {plat::WM_TIMER, &CtavDlg::OnTimer},
    {plat::WM_HOTKEY, &CtavDlg::OnHotKey},        {WM_TOOL_PANEL, &CtavDlg::OnToolPanel},
    {WM_RECORD_PANEL, &CtavDlg::OnRecordPanel},   {WM_RECORD_ERROR, &CtavDlg::OnRecordError},
    {WM_DEVICE_KEY, &CtavDlg::OnDeviceKey},       {WM_BOARD_CLICKED, &CtavDlg::OnBoardClicked},
    {WM_LOGIN_STATE, &CtavDlg::OnLoginState},     {WM_CAMERA_EVENT, &CtavDlg::OnCameraEvent},
    {WM_PLAYER_EVENT, &CtavDlg::OnPlayerEvent},   {WM_SLIDESHOW_STATE, &CtavDlg::OnSlideShowState},
    {WM_UPDATE_RESULT, &CtavDlg::OnUpdateResult}, {CtavDlg::kSysCommand, &CtavDlg::OnSysCommand},
};

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Closing the box without a choice counts as No. The box runs its own event loop, so timers and
// messages still reach the toolbar while it is open.
bool AskWithBox(QWidget* owner, const QString& text, const QString& caption)
{
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void ShowAboutBox(QWidget* owner)
{
    CAboutDlg about(owner);
    about.exec();
}
} // namespace

// control_ is built before buttons_ and panels_, so its constructor may keep the reference to this
// view but must not call back through it.
CtavDlg::CtavDlg(ModuleFacade* modules, QWidget* parent)
    : QWidget(parent), MoveDlg(this), askYesNo(&AskWithBox), showAbout(&ShowAboutBox),
      control_(*this, modules ? *modules : ProgramModules())
{
    // The order must match the values of Panel, because PanelWindow uses the value as an index and
    // the typed getters cast the result without a check. The panels are children of the toolbar,
    // so Qt deletes them.
    panels_ = {new SecDlg_Menu(this),     new SecDlg_Edit(this),       new SecDlg_Teachtool(this),
               new SecDlg_Tool(this),     new SecDlg_Pen(this),        new SecDlg_Graph(this),
               new SecDlg_Eraser(this),   new SecDlg_Web(this),        new SecDlg_Move(this),
               new SecDlg_Material(this), new SecDlg_Background(this), new SecDlg_Camera(this),
               new SecDlg_PPT_Pen(this),  new SecDlg_PPT_Eraser(this), new SecDlg_PPT_Color(this)};
    for (Panel p : {Panel::Menu, Panel::Web, Panel::Move})
        PanelWindow(p)->rows = 3;
    for (Panel p : {Panel::Camera, Panel::PPTPen, Panel::PPTEraser})
        PanelWindow(p)->rows = 2;
    // Set before OnInitDialog, whose last steps start the update worker.
    SoftSection.SetVersion(QStringLiteral(TAV_VERSION));
    OnInitDialog();
}

CtavDlg::~CtavDlg()
{
    // Before the modules go: the worker may be in a module call.
    control_.update.Stop();
    // The server was given Hwnd(), so it goes before DetachHandle gives that handle up.
    socket_.reset();
    plat::x11::SetNativeWindow(Hwnd(), 0);
    control_.record.ReleaseRecording();
    DetachHandle();
    UnregisterHotKeys();
    RemoveTrayIcon();
}

// The order matters. The window flags are set before winId() creates the native window, since
// changing them later can replace it. CreateButtons also finds out whether there is a tray, which
// Layout needs along with the dock rectangles, and InitSecDlg reads ExpandedRect once it has been
// set.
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
    control_.FollowScreenArea();
    control_.OpenPens();
    StartPadHost();
    InitSecDlg();
    control_.record.InitRecording();
    setWindowTitle(QStringLiteral("duda"));
    // Twice a second OnTimer hands this tick to the slide-show check in control_.events.
    StartTimer(ModuleEvents::kSlideShowTimer, 500);
    RegisterHotKeys();
    WriteLog("tav_init:RegisterHotKey");
    // Key presses reach the board while it is shown.
    qApp->installEventFilter(new BoardKeyFilter(control_.modules, this));
    // Tablet keys and slide-show notices of other programs.
    socket_ =
        std::make_unique<plat::ipc::ToolbarServer>(Hwnd(), [](const std::string& line) { WriteLog(line.c_str()); });
    // The update check, then the start-up usage record, on the worker.
    control_.update.StartupRun();
    WriteLog("tav_init:end");
    return true;
}

void CtavDlg::BindModules()
{
    control_.BindModules();
}

void CtavDlg::CreateButtons()
{
    // Every button reports its click with its id, and control_.commands decides what the id does.
    buttons_.Create(this, [this](int id) { OnCommand(id); });
    CreateTrayIcon();
    buttons_.LoadPictures();
}

// Must run before the first Layout, which uses trayAvailable_ to settle the toolbar's mode.
void CtavDlg::CreateTrayIcon()
{
    trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
    tray_ = new QSystemTrayIcon(this);
    if (pMainDlgSkin)
        tray_->setIcon(QIcon(pMainDlgSkin->Show));
    trayMenu_ = new QMenu(this);
    trayMenu_->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Sends the same message as a click on the icon, so OnTrayNotify is the one place that brings
    // the toolbar back.
    trayMenu_->addAction(QStringLiteral("显示工具栏"), this,
                         [this]() { plat::SendMessage(Hwnd(), WM_TRAY_NOTIFY, kTrayIconId, kLButtonDown); });
    // The About item of the window's system menu: a frameless toolbar has no
    // such menu here, so it stands in the tray's menu and the toolbar's own.
    ownMenu_ = new QMenu(this);
    ownMenu_->setWindowFlag(Qt::WindowStaysOnTopHint);
    for (QMenu* menu : {trayMenu_, ownMenu_}) {
        // The tray menu already holds an entry and gets a separator; the toolbar's own menu is
        // still empty and gets none.
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addAction(QStringLiteral("关于 tav(&A)..."), this,
                        [this]() { plat::SendMessage(Hwnd(), kSysCommand, kAboutCommand, 0); });
    }
    tray_->setContextMenu(trayMenu_);
    // A double click may report both reasons. The second message does no harm, because
    // OnTrayNotify acts only while the toolbar is in the tray.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            plat::SendMessage(Hwnd(), WM_TRAY_NOTIFY, kTrayIconId, kLButtonDown);
    });
    tray_->show();
}

// Only hides the icon; the object belongs to the toolbar and is deleted with it.
void CtavDlg::RemoveTrayIcon()
{
    if (tray_)
        tray_->hide();
}

void CtavDlg::CalcDockRects()
{
    QScreen* s = QGuiApplication::primaryScreen();
    // The whole screen counts, including space taken by desktop panels. With no screen, 1920 x
    // 1080 is assumed.
    const QSize size = s ? s->geometry().size() : QSize(1920, 1080);
    CalcDockRects(size.width(), size.height());
}

// Overwrites all three rectangles, including positions that SaveDockRect kept after a drag. The
// window does not move until Layout runs.
void CtavDlg::CalcDockRects(int screenWidth, int screenHeight)
{
    const toolbar::DockRects r = toolbar::CalcDockRects(screenWidth, screenHeight);
    Shape().ExpandedRect = r.expanded;
    Shape().SlideShowRect = r.slideShow;
    Shape().CollapsedRect = r.collapsed;
}

// Applies the mode and rectangles in Shape() to the window and its buttons. The effective mode is
// written back, so the stored mode can change here when there is no tray. Layout hides the window
// for the tray mode but never shows it: a caller that leaves the tray must call show() itself.
void CtavDlg::Layout()
{
    ToolbarShape& s = Shape();
    s.ToolbarMode = toolbar::EffectiveMode(s.ToolbarMode, trayAvailable_);
    const toolbar::DockRects rects{s.ExpandedRect, s.SlideShowRect, s.CollapsedRect};
    const RECT win = toolbar::WindowRect(rects, s.ToolbarMode, s.SlideShowLayout);
    if (s.ToolbarMode == toolbar::Expanded) {
        setGeometry(ToQRect(win));
        if (pMainDlgSkin)
            SetBackground(s.SlideShowLayout ? pMainDlgSkin->BackgroundPPT : pMainDlgSkin->Background);
    } else if (s.ToolbarMode == toolbar::Collapsed) {
        setGeometry(ToQRect(win));
    } else {
        hide();
    }
    for (const toolbar::ButtonPlace& p : toolbar::LayoutButtons(s.ToolbarMode, s.SlideShowLayout, win.Width())) {
        ImgButton* b = Button(p.id);
        if (!b)
            continue;
        // The rectangle is applied only when the place is marked as moved; otherwise the button
        // keeps its geometry and only its visibility is set.
        if (p.moved)
            b->setGeometry(ToQRect(p.rect));
        b->setVisible(p.visible);
    }
    update();
}

void CtavDlg::ClosePanels()
{
    for (A_Dlg* panel : panels_)
        panel->hide();
}

A_Dlg* CtavDlg::PanelWindow(Panel panel) const
{
    return panels_[static_cast<std::size_t>(panel)];
}

std::vector<A_Dlg*> CtavDlg::Panels() const
{
    return {panels_.begin(), panels_.end()};
}

SecDlg_Pen* CtavDlg::PenPanel() const
{
    return static_cast<SecDlg_Pen*>(PanelWindow(Panel::Pen));
}

SecDlg_Graph* CtavDlg::ShapePanel() const
{
    return static_cast<SecDlg_Graph*>(PanelWindow(Panel::Graph));
}

SecDlg_Eraser* CtavDlg::EraserPanel() const
{
    return static_cast<SecDlg_Eraser*>(PanelWindow(Panel::Eraser));
}

bool CtavDlg::PanelShown(Panel panel) const
{
    return PanelWindow(panel)->isVisible();
}

void CtavDlg::PlacePanel(Panel panel, const RECT& a)
{
    PanelWindow(panel)->ShowAt(a.left, a.top, a.right, a.bottom);
}

// Kinds count from 1 and the arrays from 0: kind 3 reads entry 2.
ToolbarView::PenChoice CtavDlg::PenPanelChoice() const
{
    const SecDlg_Pen* pen = PenPanel();
    const int kind = pen->currentKind;
    return {pen->kindWidths[kind - 1], pen->kindColors[kind - 1]};
}

int CtavDlg::PenPanelKind() const
{
    return PenPanel()->currentKind;
}

ToolbarView::PenChoice CtavDlg::PenKindChoice(int kind) const
{
    const SecDlg_Pen* pen = PenPanel();
    // A kind outside 1 to 4, such as 0 or 5, falls back to the panel's current kind, which keeps
    // the index inside the arrays.
    if (kind < 1 || kind > 4)
        kind = pen->currentKind;
    return {pen->kindWidths[kind - 1], pen->kindColors[kind - 1]};
}

bool CtavDlg::ShapePanelChoice(PenChoice* out) const
{
    const SecDlg_Graph* graph = ShapePanel();
    const int shape = graph->currentShape;
    // Shapes run from 1 to 8. For any other value the result is false and *out is left untouched,
    // so callers must check before using it.
    if (shape < 1 || shape > 8)
        return false;
    *out = {graph->shapeWidth[shape - 1], graph->shapeColor[shape - 1]};
    return true;
}

int CtavDlg::EraserSize() const
{
    return EraserPanel()->size;
}

void CtavDlg::SetWebLoggedIn(bool loggedIn)
{
    static_cast<SecDlg_Web*>(PanelWindow(Panel::Web))->SetLoggedIn(loggedIn);
}

// A missing file keeps the former picture. A file that exists but cannot be read as an image gives
// a null picture, and paintEvent then draws nothing.
void CtavDlg::SetBackground(QString path)
{
    if (!QFileInfo::exists(path))
        return;
    background_ = QImage(path);
    update();
}

// Stores the window's position under the rectangle of the current mode, so the next Layout puts it
// back where it was dragged. In the tray mode nothing is stored.
void CtavDlg::SaveDockRect()
{
    ToolbarShape& s = Shape();
    const QRect g = geometry();
    // The right and bottom edges are one past the last pixel: left 100 and width 50 give 150,
    // where QRect::right() would say 149.
    const RECT r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    if (s.ToolbarMode == toolbar::Expanded)
        (s.SlideShowLayout ? s.SlideShowRect : s.ExpandedRect) = r;
    else if (s.ToolbarMode == toolbar::Collapsed)
        s.CollapsedRect = r;
}

void CtavDlg::InitSecDlg()
{
    // One line for each panel, in the order of panels_. Adding a panel needs another entry, or the
    // loop below reads past the end.
    static const char* const kLogLines[] = {"tav_init:InitSecDlg1",  "tav_init:InitSecDlg21", "tav_init:InitSecDlg22",
                                            "tav_init:InitSecDlg23", "tav_init:InitSecDlg24", "tav_init:InitSecDlg25",
                                            "tav_init:InitSecDlg26", "tav_init:InitSecDlg27", "tav_init:InitSecDlg28",
                                            "tav_init:InitSecDlg29", "tav_init:InitSecDlg30", "tav_init:InitSecDlg31",
                                            "tav_init:InitSecDlg32", "tav_init:InitSecDlg33", "tav_init:InitSecDlg34"};
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        WriteLog(kLogLines[i]);
        A_Dlg* panel = panels_[i];
        panel->hide();
        // Placed beside the toolbar; shown later beside its current rectangle.
        panel->anchor = Shape().ExpandedRect;
        panel->Place();
    }
    WriteLog("tav_init:InitSecDlg2");
}

// The outcome is only logged, and a host that is already running is not even that; start-up goes
// on in every case.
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

// The ids come back as wp in OnHotKey. A key that cannot be grabbed does not stop the others;
// hotKeysGrabbed_ counts those that succeeded.
void CtavDlg::RegisterHotKeys()
{
    HotKeyIds& s = hotKeys_;
    s = {1, 2, 101};
    struct Key {
        int id;
        plat::UINT mods, vk;
        const char* name;
    };
    const Key keys[] = {{s.record, 0, plat::VK_F9, "F9"},
                        {s.stop, 0, plat::VK_F10, "F10"},
                        {s.shot, plat::MOD_CONTROL | plat::MOD_ALT, 'X', "Ctrl+Alt+X"}};
    hotKeysGrabbed_ = 0;
    for (const Key& k : keys) {
        const plat::HotKeyResult r = plat::RegisterHotKeyEx(Hwnd(), k.id, k.mods, k.vk);
        if (r == plat::HotKeyResult::Ok)
            ++hotKeysGrabbed_;
        else if (r == plat::HotKeyResult::Taken)
            WriteLog((std::string("tav_init:hot key held by another program: ") + k.name).c_str());
    }
}

// Runs from EndProgram and again from the destructor. The ids are not cleared, so the same ids are
// released twice and plat::UnregisterHotKey has to accept that.
void CtavDlg::UnregisterHotKeys()
{
    const HotKeyIds& s = hotKeys_;
    for (int id : {s.record, s.stop, s.shot})
        if (id)
            plat::UnregisterHotKey(Hwnd(), id);
    hotKeysGrabbed_ = 0;
}

void CtavDlg::StartTimer(plat::UINT_PTR id, unsigned ms)
{
    plat::SetTimer(Hwnd(), id, ms);
}

void CtavDlg::StopTimer(plat::UINT_PTR id)
{
    plat::KillTimer(Hwnd(), id);
}

bool CtavDlg::AskYesNo(const QString& text, const QString& caption)
{
    // With no function set, the answer is No.
    return askYesNo && askYesNo(this, text, caption);
}

void CtavDlg::EndProgram()
{
    if (ending_)
        return;
    // Set before anything else, so a second call returns at once and closeEvent lets the window
    // close from here on.
    ending_ = true;
    control_.update.Abort();
    // The recording is finished while the program is still whole; quit() below only asks the main
    // loop to end.
    control_.record.FinishRecordingOnExit();
    StopTimer(ModuleEvents::kSlideShowTimer);
    StopTimer(RecordControl::kZoomTimer);
    UnregisterHotKeys();
    hide();
    QCoreApplication::quit();
}

// A held message answers 0 to its sender at once, before its handler has run.
plat::LRESULT CtavDlg::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (control_.settle.Waiting() && HoldDuringSettle(msg, wp, lp))
        return 0;
    plat::LRESULT result = 0;
    plat::DispatchMessage(this, kMessageMap, msg, wp, lp, &result);
    return result;
}

// Hot keys and the socket's keys and show notices wait for the screen's
// settle (the recording panel's messages wait in the recording control).
bool CtavDlg::HoldDuringSettle(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (msg != plat::WM_HOTKEY && msg != WM_DEVICE_KEY && msg != WM_SLIDESHOW_STATE)
        return false;
    // The message is replayed through WindowProc, so it is checked again and can be held again.
    // Only the values are copied: anything wp or lp refers to must outlive the wait.
    control_.settle.Hold([this, msg, wp, lp] { WindowProc(msg, wp, lp); });
    return true;
}

plat::LRESULT CtavDlg::OnTrayNotify(plat::WPARAM wp, plat::LPARAM lp)
{
    if (wp != kTrayIconId)
        return 1;
    if (lp == kLButtonDown && Shape().InTray()) {
        // Layout does not show the window, so this has to.
        show();
        Shape().ToolbarMode = toolbar::Expanded;
        Layout();
    }
    return 0;
}

plat::LRESULT CtavDlg::OnSysCommand(plat::WPARAM wp, plat::LPARAM)
{
    // The low four bits of a system command are reserved for the system and masked off: 0x13
    // becomes 0x10, which is the About command, 16.
    if ((wp & 0xFFF0) == kAboutCommand && showAbout)
        showAbout(this);
    return 0;
}

void CtavDlg::contextMenuEvent(QContextMenuEvent* e)
{
    if (ownMenu_)
        ownMenu_->popup(e->globalPos());
    e->accept();
}

plat::LRESULT CtavDlg::OnHotKey(plat::WPARAM wp, plat::LPARAM)
{
    const int id = static_cast<int>(wp);
    const HotKeyIds& s = hotKeys_;
    if (id == s.record)
        control_.record.RecordCommand();
    else if (id == s.stop)
        control_.record.StopCommand();
    else if (id == s.shot)
        control_.record.RegionShot();
    // Emitted for an unknown id too, although no action ran for it.
    emit HotKeyHandled(id);
    return 0;
}

plat::LRESULT CtavDlg::OnTimer(plat::WPARAM wp, plat::LPARAM)
{
    if (wp == ModuleEvents::kSlideShowTimer) {
        control_.events.SlideShowTimer();
        emit SlideShowPolled();
    } else if (wp == RecordControl::kZoomTimer)
        control_.record.ZoomTick();
    return 0;
}

void CtavDlg::paintEvent(QPaintEvent*)
{
    if (background_.isNull())
        return;
    QPainter p(this);
    // Stretches the picture to the window without keeping its proportions.
    p.drawImage(rect(), background_);
}

void CtavDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Open panels are hidden before a drag can start, as they were placed beside the toolbar's
        // old position.
        ClosePanels();
        const QPoint pt = e->position().toPoint();
        OnLButtonDown(pt.x(), pt.y());
    }
    QWidget::mousePressEvent(e);
}

void CtavDlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    OnMouseMove(pt.x(), pt.y());
    QWidget::mouseMoveEvent(e);
}

void CtavDlg::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint pt = e->position().toPoint();
        OnLButtonUp(pt.x(), pt.y());
        QWidget::mouseReleaseEvent(e);
        // Saved last, once OnLButtonUp has finished with the drag. The return keeps the base
        // handler from running twice.
        SaveDockRect();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void CtavDlg::closeEvent(QCloseEvent* e)
{
    // Only the exit button (or the program's end) ends the program.
    if (!ending_)
        e->ignore();
    else
        QWidget::closeEvent(e);
}
