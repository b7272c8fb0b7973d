#pragma once
#include <QTimer>

#include "ThiDlg_Frame.h"
#include "TimerCount.h"
#include "WinTypes.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDown;

// The classroom timer: counts down from the set minutes and seconds, or up
// to them, in large digits coloured by its state. It runs on while hidden;
// nothing is saved.
class ThiDlg_Timer : public ThiDlg_Frame {
    Q_OBJECT
public:
    explicit ThiDlg_Timer(QWidget* parent = nullptr, TimerCount::Now now = &TimerCount::Clock::now);

    // Start, pause and resume (the start button), stop (the stop button and
    // either mode button).
    void OnStart();
    void OnStop();
    // What the display shows now, and in which colour (COLORREF).
    QString TimeText() const;
    static COLORREF StateColor(TimerCount::State s);

    const TimerCount& Count() const { return count_; }
    QLineEdit* MinutesField() const { return fields_[0]; }
    QLineEdit* SecondsField() const { return fields_[1]; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QRadioButton* DownButton() const { return down_; }
    QRadioButton* UpButton() const { return up_; }
    int Minutes() const { return values_[0]; }
    int Seconds() const { return values_[1]; }
    QRect DisplayRect() const;

signals:
    // The display was repainted with this text (for tests and screenshots).
    void Shown(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void OnFieldChanged(int field);
    void OnTick();
    void Refresh();
    void Schedule();

    TimerCount count_;
    QRadioButton* down_;
    QRadioButton* up_;
    QLineEdit* fields_[2];
    UpDown* spins_[2];
    QPushButton* start_;
    QPushButton* stop_;
    int values_[2] = {0, 0};
    bool restoring_ = false;
    QTimer tick_;
    QString lastShown_;
};
