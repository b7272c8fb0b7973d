#pragma once
#include <QDialog>
#include <QLabel>
#include <QUrl>

#include <memory>

#include "HotKeys.h"
#include "TabletHost.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSystemTrayIcon;

// PadHost's window: connection state and log, pen buttons, target monitor,
// mouse mode, left hand, pressure sensitivity with a pressure strip, and the
// key, work-area and calibration dialogs. It lives in the tray; without a
// tray it stays shown and closing it minimises it.
namespace padhost {

// The logo: with "webvisitallow" set it shows a hand cursor and a click
// opens the "website" address in the browser.
class LogoLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void SetLink(const QString& url);
    QUrl Link() const { return link_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QUrl link_;
};

// The strip that shows the current pressure as a red line.
class PressureStrip : public QWidget {
    Q_OBJECT
public:
    explicit PressureStrip(QWidget* parent = nullptr);
    int Pressure() const { return pressure_; }
public slots:
    void SetPressure(int p);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int pressure_ = 0;
};

class MainDialog : public QDialog {
    Q_OBJECT
public:
    explicit MainDialog(TabletHost& host, QWidget* parent = nullptr);

    // Started: monitors listed, tablet opened, hidden in the tray when there is one.
    void Start();
    void Apply();
    void FillMonitors();
    QString StateText() const;
    QString LogText() const;
    QComboBox* PenCombo(int i) { return i == 0 ? pen0_ : pen1_; }
    QComboBox* MonitorCombo() { return monitors_; }
    QSlider* PressureSlider() { return pressure_; }
    PressureStrip* Strip() { return strip_; }
    LogoLabel* Logo() { return logo_; }
    bool HasTray() const { return tray_ != nullptr; }

public slots:
    void AppendLog(const QString& line);
    void ShowFromTray();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void UpdateState(bool connected);
    void UpdateEnabling();
    void PenComboChanged(int which, int index);
    void OpenHotKeys();
    void OpenWorkArea();
    void OpenCalibration();
    void HideAway();
    void Quit();

    TabletHost& host_;
    QLabel* state_;
    LogoLabel* logo_;
    QPlainTextEdit* log_;
    QComboBox* pen0_;
    QComboBox* pen1_;
    QComboBox* monitors_;
    QCheckBox* simulate_;
    QCheckBox* leftHand_;
    QSlider* pressure_;
    PressureStrip* strip_;
    QPushButton* calibration_;
    QPushButton* hotKeys_;
    QPushButton* workArea_;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<HotKeys> hotKeysGrab_;
    bool quitting_ = false;
};

} // namespace padhost
