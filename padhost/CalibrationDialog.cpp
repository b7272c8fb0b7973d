/*
 * Covers one monitor with a frameless window, collects five touches through CalibrationRun and
 * writes the fitted transform to the settings file. Start begins a run, Touch feeds it and
 * repaints, and the fifth accepted touch leads to the fit and closes the dialog. The buttons for
 * switching screens and resetting are disabled during a run.
 */
#include "CalibrationDialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

#include "Strings.h"
#include "TabletSettings.h"

namespace padhost {

CalibrationDialog::CalibrationDialog(const ScreenLayout& screens, int current, std::string settingsPath,
                                     QWidget* parent)
    : QDialog(parent), screens_(screens), current_(current), path_(std::move(settingsPath))
{
    setWindowTitle(QStringLiteral("PenMontiorCalibration"));
    setWindowFlag(Qt::FramelessWindowHint);
    if (screens_.monitors.empty())
        screens_.monitors = {{0, 0, 1024, 768}};
    // Comes after the fallback monitor is added, so index 0 exists whatever the caller passed.
    if (current_ < 0 || current_ >= static_cast<int>(screens_.monitors.size()))
        current_ = 0;
    reset_ = new QPushButton(Str(kStrRestoreDefault), this);
    switch_ = new QPushButton(Str(kStrSwitchScreen), this);
    start_ = new QPushButton(Str(kStrStartCalibration), this);
    connect(start_, &QPushButton::clicked, this, &CalibrationDialog::Start);
    connect(switch_, &QPushButton::clicked, this, &CalibrationDialog::SwitchScreen);
    connect(reset_, &QPushButton::clicked, this, &CalibrationDialog::Reset);
    Cover();
}

void CalibrationDialog::Cover()
{
    const Monitor& m = screens_.monitors[current_];
    hide();
    setGeometry(m.left, m.top, m.Width(), m.Height());
    const int w = m.Width(), h = m.Height();
    reset_->setGeometry(w / 2 - 60, 3 * h / 4 - 25, 120, 24);
    switch_->setGeometry(w / 2 - 60, 3 * h / 4, 120, 24);
    start_->setGeometry(w / 2 - 60, 3 * h / 4 + 25, 120, 24);
    show();
}

void CalibrationDialog::SwitchScreen()
{
    // Cycles through at most the first three monitors, the same limit as the main window's list:
    // with four monitors, 2 is followed by 0.
    current_ = (current_ + 1) % static_cast<int>(std::min<std::size_t>(screens_.monitors.size(), 3));
    Cover();
}

// The start button also cancels: a second press during a run stops it and closes the dialog
// without storing.
void CalibrationDialog::Start()
{
    if (run_.Running()) {
        run_.Stop();
        reject();
        return;
    }
    start_->setText(Str(kStrCancelCalibration));
    switch_->setEnabled(false);
    reset_->setEnabled(false);
    run_.Start();
    setCursor(Qt::BlankCursor);
    update();
}

void CalibrationDialog::Reset()
{
    ClearCalibration(path_);
    reject();
}

void CalibrationDialog::Touch(int x, int y)
{
    if (!run_.Running() || !run_.Touch(MousePoint{x, y}))
        return;
    update();
    if (!run_.Done())
        return;
    const Monitor& m = screens_.monitors[current_];
    std::array<MousePoint, kCalibrationPoints> targets{};
    // The targets are in the same absolute units as the touches, so the fit maps one directly to
    // the other.
    for (int i = 0; i < kCalibrationPoints; ++i)
        targets[i] = CalibrationTargetUnits(i, m, screens_.Primary());
    if (auto c = FitCalibration(run_.Measured(), targets))
        WriteCalibration(path_, *c);
    run_.Stop();
    accept();
}

// accept and reject both end here, so the hidden cursor comes back whichever of them closes the
// dialog.
void CalibrationDialog::done(int r)
{
    unsetCursor();
    QDialog::done(r);
}

void CalibrationDialog::paintEvent(QPaintEvent*)
{
    if (!run_.Running())
        return;
    QPainter p(this);
    // Targets up to the current one are drawn: at step 2 the first two in black and the third in
    // red.
    const int shown = std::min(run_.Step() + 1, kCalibrationPoints);
    for (int i = 0; i < shown; ++i) {
        const PixelPoint t = CalibrationTarget(i, width(), height());
        p.setPen(QPen(i == run_.Step() ? QColor(255, 0, 0) : QColor(0, 0, 0), 1));
        p.drawLine(t.x - 5, t.y + 5, t.x + 15, t.y + 5);
        p.drawLine(t.x + 5, t.y - 5, t.x + 5, t.y + 15);
    }
}

} // namespace padhost
