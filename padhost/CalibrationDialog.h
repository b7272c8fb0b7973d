#pragma once
#include <QDialog>

#include "CalibrationModel.h"
#include "PenMath.h"

class QPushButton;

// The pen-display calibration: a window over one monitor with five targets
// touched in turn; the fit from the touches is stored in the settings file.
// Touches come from the pen worker through a queued signal.
namespace padhost {

class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    // monitors: the desktop's monitors; current: the one covered first.
    CalibrationDialog(const ScreenLayout& screens, int current, std::string settingsPath, QWidget* parent = nullptr);

    void Start();
    void SwitchScreen();
    void Reset();
    int Current() const { return current_; }
    const CalibrationRun& Run() const { return run_; }

public slots:
    // A touch in absolute mouse units.
    void Touch(int x, int y);

protected:
    void paintEvent(QPaintEvent*) override;
    void done(int r) override;

private:
    void Cover();

    ScreenLayout screens_;
    int current_;
    std::string path_;
    CalibrationRun run_;
    QPushButton* start_;
    QPushButton* switch_;
    QPushButton* reset_;
};

} // namespace padhost
