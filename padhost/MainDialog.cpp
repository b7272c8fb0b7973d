/*
 * Shows and edits the tablet settings kept by the host object. Each edit takes a copy of them,
 * changes some fields and hands it back with SetSettings; the file is written at once after the
 * hot key and work area dialogs, and for the other controls on Apply or Ok. Host signals bring log
 * lines, the connection state and pressure back into the window. Start must follow construction:
 * it fills the controls, connects the tablet and shows the tray icon or, without a tray, the
 * window. Closing the window just puts it away, while Quit ends the program.
 */
#include "MainDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "CalibrationDialog.h"
#include "ExpressKeyDialog.h"
#include "Strings.h"
#include "WorkAreaDialog.h"

namespace padhost {
namespace {

// The tray and window icon: a tablet with a pen, green when connected.
QIcon MakeIcon(bool connected)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(50, 50, 60));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 6, 28, 20, 3, 3);
    p.setBrush(connected ? QColor(60, 200, 90) : QColor(170, 170, 170));
    p.drawRect(6, 10, 20, 12);
    p.setPen(QPen(QColor(230, 120, 30), 3));
    p.drawLine(24, 2, 14, 18);
    return QIcon(pm);
}

} // namespace

// An empty or refused address leaves link_ an invalid QUrl, which also turns off the click in
// mouseReleaseEvent.
void LogoLabel::SetLink(const QString& url)
{
    const QUrl u(url);
    // Only web addresses: the settings file must not make the logo start other programs.
    link_ =
        !url.isEmpty() && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http")) ? u : QUrl();
    setCursor(link_.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LogoLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && link_.isValid())
        QDesktopServices::openUrl(link_);
}

PressureStrip::PressureStrip(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(160, 12);
}

void PressureStrip::SetPressure(int p)
{
    pressure_ = p;
    update();
}

void PressureStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    if (pressure_ > 0) {
        const int y = height() / 2;
        p.setPen(QPen(Qt::red, 2));
        // A pressure of 2048 fills the whole width: 1024 on a strip 160 wide draws 80 pixels.
        p.drawLine(0, y, width() * pressure_ / 2048, y);
    }
}

MainDialog::MainDialog(TabletHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setWindowTitle(QStringLiteral("PadHost"));
    setWindowIcon(MakeIcon(false));
    state_ = new QLabel(this);
    logo_ = new LogoLabel(this);
    logo_->setPixmap(MakeIcon(true).pixmap(32, 32));
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    // The oldest lines drop out, so the log cannot grow without end in a program that runs for
    // long.
    log_->setMaximumBlockCount(500);

    auto* penBox = new QGroupBox(Str(kStrPenSetting), this);
    pen0_ = new QComboBox(penBox);
    pen1_ = new QComboBox(penBox);
    // The order of the entries is part of the stored settings: Start and Apply pass the box index
    // straight from and to penButton, and PenComboChanged compares it with kPenKeys. A new entry
    // in the middle would shift saved choices.
    for (QComboBox* c : {pen0_, pen1_})
        for (int id : {kStrLeftButton, kStrMiddleButton, kStrRightButton, kStrKeyboardKeys, kStrNoneButton})
            c->addItem(Str(id));
    auto* penGrid = new QGridLayout(penBox);
    penGrid->addWidget(new QLabel(Str(kStrFirstButton), penBox), 0, 0);
    penGrid->addWidget(pen0_, 0, 1);
    penGrid->addWidget(new QLabel(Str(kStrSecondButton), penBox), 1, 0);
    penGrid->addWidget(pen1_, 1, 1);

    auto* screenBox = new QGroupBox(Str(kStrScreenSetting), this);
    monitors_ = new QComboBox(screenBox);
    calibration_ = new QPushButton(Str(kStrCalibration), screenBox);
    auto* screenLay = new QVBoxLayout(screenBox);
    screenLay->addWidget(monitors_);
    screenLay->addWidget(calibration_);

    auto* advBox = new QGroupBox(Str(kStrAdvanced), this);
    simulate_ = new QCheckBox(Str(kStrSimulateMouse), advBox);
    leftHand_ = new QCheckBox(Str(kStrLeftHand), advBox);
    pressure_ = new QSlider(Qt::Horizontal, advBox);
    pressure_->setRange(-3, 3);
    pressure_->setTickPosition(QSlider::TicksBelow);
    strip_ = new PressureStrip(advBox);
    hotKeys_ = new QPushButton(Str(kStrHotkeySetting), advBox);
    workArea_ = new QPushButton(Str(kStrWorkScope), advBox);
    auto* admin = new QPushButton(Str(kStrRequireAdmin), advBox);
    admin->setEnabled(false); // no elevation: the service runs as the user
    auto* advGrid = new QGridLayout(advBox);
    advGrid->addWidget(simulate_, 0, 0);
    advGrid->addWidget(leftHand_, 0, 1);
    advGrid->addWidget(new QLabel(Str(kStrPressureSensitive), advBox), 1, 0);
    advGrid->addWidget(pressure_, 1, 1);
    advGrid->addWidget(new QLabel(Str(kStrCurrentPressure), advBox), 2, 0);
    advGrid->addWidget(strip_, 2, 1);
    advGrid->addWidget(hotKeys_, 3, 0);
    advGrid->addWidget(workArea_, 3, 1);
    advGrid->addWidget(admin, 4, 0);

    auto* ok = new QPushButton(Str(kStrOk), this);
    auto* cancel = new QPushButton(Str(kStrCancel), this);
    auto* apply = new QPushButton(Str(kStrApply), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);

    auto* lay = new QGridLayout(this);
    lay->addWidget(logo_, 0, 0);
    lay->addWidget(state_, 0, 1);
    lay->addWidget(penBox, 1, 0);
    lay->addWidget(screenBox, 1, 1);
    lay->addWidget(advBox, 2, 0, 1, 2);
    lay->addWidget(log_, 3, 0, 1, 2);
    lay->addLayout(buttons, 4, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, [this] {
        Apply();
        HideAway();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        log_->clear();
        HideAway();
    });
    connect(apply, &QPushButton::clicked, this, &MainDialog::Apply);
    // clicked comes from the user and not from setChecked, so filling the boxes in Start does not
    // write settings back.
    connect(simulate_, &QCheckBox::clicked, this, [this](bool on) {
        TabletSettings s = host_.Settings();
        s.simulateMouse = on;
        host_.SetSettings(s);
    });
    connect(leftHand_, &QCheckBox::clicked, this, [this](bool on) {
        TabletSettings s = host_.Settings();
        s.leftHand = on;
        host_.SetSettings(s);
    });
    // valueChanged also fires for setValue, which is why Start blocks the slider's signals.
    connect(pressure_, &QSlider::valueChanged, this, [this](int v) {
        TabletSettings s = host_.Settings();
        s.pressureSensitive = v;
        host_.SetSettings(s);
    });
    // activated also fires when the current entry is picked again, so the user can reopen the key
    // dialog without choosing something else first. setCurrentIndex does not fire it, so Start
    // opens no dialog.
    connect(pen0_, &QComboBox::activated, this, [this](int i) { PenComboChanged(0, i); });
    connect(pen1_, &QComboBox::activated, this, [this](int i) { PenComboChanged(1, i); });
    connect(hotKeys_, &QPushButton::clicked, this, &MainDialog::OpenHotKeys);
    connect(workArea_, &QPushButton::clicked, this, &MainDialog::OpenWorkArea);
    connect(calibration_, &QPushButton::clicked, this, &MainDialog::OpenCalibration);
    connect(&host_, &TabletHost::LogLine, this, &MainDialog::AppendLog);
    connect(&host_, &TabletHost::ConnectionChanged, this, &MainDialog::UpdateState);
    connect(&host_, &TabletHost::PressureChanged, strip_, &PressureStrip::SetPressure);
    connect(qApp, &QGuiApplication::screenAdded, this, &MainDialog::FillMonitors);
    connect(qApp, &QGuiApplication::screenRemoved, this, &MainDialog::FillMonitors);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(MakeIcon(false), this);
        auto* menu = new QMenu(this);
        menu->addAction(Str(kStrExit), this, &MainDialog::Quit);
        tray_->setContextMenu(menu);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick)
                ShowFromTray();
        });
    }
}

void MainDialog::Start()
{
    const TabletSettings& s = host_.Settings();
    logo_->SetLink(s.webVisitAllow ? QString::fromStdString(s.website) : QString());
    // Runs before Connect, so the host has the screen layout by the time the tablet connects.
    FillMonitors();
    const bool ok = host_.Connect();
    UpdateState(ok);
    AppendLog(QStringLiteral("Tablet Connect:%1\r\n").arg(ok ? 1 : 0));
    pen0_->setCurrentIndex(s.penButton[0]);
    pen1_->setCurrentIndex(s.penButton[1]);
    simulate_->setChecked(s.simulateMouse);
    leftHand_->setChecked(s.leftHand);
    pressure_->blockSignals(true);
    pressure_->setValue(s.pressureSensitive);
    pressure_->blockSignals(false);
    hotKeysGrab_ = std::make_unique<HotKeys>([this] { setWindowTitle(windowTitle() + QStringLiteral("TOVAK")); });
    if (tray_) {
        tray_->setToolTip(s.penMonitor ? QStringLiteral("Pen Display") : QStringLiteral("Graphic Tablet"));
        tray_->show();
    } else {
        show();
    }
}

// Rebuilds the list and the host's layout together, so that an index in the list is also an index
// into layout.monitors. Runs at start, when a screen comes or goes, and when the window returns
// from the tray.
void MainDialog::FillMonitors()
{
    ScreenLayout layout;
    const auto screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    monitors_->clear();
    for (int i = 0; i < screens.size() && i < 3; ++i) {
        const QRect g = screens[i]->geometry();
        // Right and bottom are exclusive; QRect::right() would be one less. A 1920x1080 screen at
        // x 1920 gives {1920, 0, 3840, 1080}.
        layout.monitors.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        QString text = Str(kStrMonitorFormat).arg(i + 1).arg(g.width()).arg(g.height());
        if (screens[i] == primary) {
            layout.primary = i;
            text += QStringLiteral(" (") + Str(kStrMain) + QStringLiteral(")");
        }
        monitors_->addItem(text);
    }
    // With no screen reported, the host still gets one monitor to compute with.
    if (layout.monitors.empty())
        layout.monitors.push_back({0, 0, 1024, 768});
    host_.SetScreens(layout);
    const int sel = host_.Settings().screenSel;
    // clear() dropped the selection, so the stored one is restored; an index past the end, as
    // after unplugging a monitor, falls back to the first entry. A choice not yet applied is lost
    // here.
    monitors_->setCurrentIndex(sel < monitors_->count() ? sel : 0);
}

// The host gets the settings before the file is written, so a failed Save leaves them with the
// host and a line in the log.
void MainDialog::Apply()
{
    TabletSettings s = host_.Settings();
    s.penButton = {pen0_->currentIndex(), pen1_->currentIndex()};
    // An empty list has index -1, which is stored as 0.
    s.screenSel = std::max(monitors_->currentIndex(), 0);
    s.pressureSensitive = pressure_->value();
    host_.SetSettings(s);
    if (!host_.Save())
        AppendLog(
            QStringLiteral("Settings could not be saved to %1\r\n").arg(QString::fromStdString(host_.SettingsFile())));
    host_.ReloadCalibration();
}

void MainDialog::PenComboChanged(int which, int index)
{
    if (index != kPenKeys)
        return;
    ExpressKeyDialog dlg(ExpressKeyDialog::Mode::Pen, 2, which, this);
    dlg.pen = host_.Settings().pen;
    dlg.ShowTarget();
    // The result of exec is not looked at, as records applied before a Cancel count too. The
    // settings are read again afterwards, since other signals may have changed them while the
    // dialog ran its event loop.
    dlg.exec();
    TabletSettings s = host_.Settings();
    s.pen = dlg.pen;
    // This reaches just the host; the file follows with Apply or Ok.
    host_.SetSettings(s);
}

void MainDialog::OpenHotKeys()
{
    const TabletSettings& cur = host_.Settings();
    ExpressKeyDialog dlg(ExpressKeyDialog::Mode::Express, cur.expressKeyCount, 0, this);
    dlg.express = cur.express;
    dlg.ShowTarget();
    dlg.exec();
    TabletSettings s = host_.Settings();
    s.express = dlg.express;
    host_.SetSettings(s);
    host_.Save();
}

void MainDialog::OpenWorkArea()
{
    // The dialog's values are taken over however it was closed, and saved at once.
    WorkAreaDialog dlg(host_.Settings(), this);
    dlg.exec();
    TabletSettings s = host_.Settings();
    const Ratios r = dlg.GetRatios();
    s.ratioLeft = r.left;
    s.ratioRight = r.right;
    s.ratioTop = r.top;
    s.ratioBottom = r.bottom;
    s.disableSoftKey = dlg.SoftKeysDisabled();
    s.express = dlg.express;
    s.soft = dlg.soft;
    host_.SetSettings(s);
    host_.Save();
}

void MainDialog::OpenCalibration()
{
    CalibrationDialog dlg(host_.Screens(), std::max(monitors_->currentIndex(), 0), host_.SettingsFile());
    // The touch is queued, so it is handled in the event loop that exec runs and not inside the
    // emitting call. The connection ends when dlg is destroyed.
    connect(&host_, &TabletHost::CalibrationTouched, &dlg, &CalibrationDialog::Touch, Qt::QueuedConnection);
    // The flag is set only while the dialog runs. The reload afterwards picks up what the dialog
    // wrote to the settings file or cleared from it.
    host_.SetCalibrating(true);
    dlg.exec();
    host_.SetCalibrating(false);
    host_.ReloadCalibration();
}

void MainDialog::UpdateState(bool connected)
{
    state_->setText(Str(connected ? kStrConnected : kStrDisconnected));
    setWindowIcon(MakeIcon(connected));
    if (tray_)
        tray_->setIcon(MakeIcon(connected));
    UpdateEnabling();
}

// Calibration is offered for pen displays; left-hand use, the work area and the hot keys are
// offered for the other tablets.
void MainDialog::UpdateEnabling()
{
    const bool penMonitor = host_.Settings().penMonitor;
    calibration_->setEnabled(penMonitor);
    leftHand_->setEnabled(!penMonitor);
    workArea_->setEnabled(!penMonitor);
    hotKeys_->setEnabled(!penMonitor);
}

QString MainDialog::StateText() const
{
    return state_->text();
}

QString MainDialog::LogText() const
{
    return log_->toPlainText();
}

void MainDialog::AppendLog(const QString& line)
{
    QString text = line;
    // appendPlainText starts a new paragraph by itself, so line ends left on the text would show
    // as blank lines.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    log_->appendPlainText(text);
}

void MainDialog::ShowFromTray()
{
    FillMonitors();
    showNormal();
    raise();
    activateWindow();
    UpdateState(host_.Connected());
}

// Without a tray icon the user could not bring a hidden window back, so it is minimized instead.
void MainDialog::HideAway()
{
    if (tray_)
        hide();
    else
        showMinimized();
}

void MainDialog::reject()
{
    // Escape hides like the window's close.
    HideAway();
}

void MainDialog::closeEvent(QCloseEvent* e)
{
    if (quitting_) {
        e->accept();
        return;
    }
    e->ignore();
    HideAway();
}

void MainDialog::Quit()
{
    // Set first: quit() may close the windows on its way, and closeEvent would otherwise ignore
    // that close and hold up the exit.
    quitting_ = true;
    host_.Disconnect();
    if (tray_)
        tray_->hide();
    QApplication::quit();
}

} // namespace padhost
