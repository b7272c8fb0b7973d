#pragma once
#include <QDialog>
#include <QImage>
#include <QTimer>

// Counts 3, 2, 1 in the middle of the screen between the preparation of a
// recording and its start. Esc and Enter end it early.
class ThiDlg_Record_Start : public QDialog {
    Q_OBJECT
public:
    ThiDlg_Record_Start();

    QImage background;
    unsigned timerId = 1;
    int count = 3;
    // Length of one step in milliseconds; tests shorten it.
    static int stepMs;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void OnTimer();
    QTimer timer_;
};
