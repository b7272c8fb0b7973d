#pragma once
#include <QString>

// The document camera's recording buttons: the record button's caption
// cycles start, pause, resume, and the stop button may be pressed only
// while recording runs (a paused recording is not stopped from here).
class RecordCycle {
public:
    // The record button was pressed: the event to send (6 start, 7 pause,
    // 8 resume).
    int Press();
    // The stop button was pressed: 9, or 0 when it is not enabled.
    int Stop();

    const QString& Caption() const { return caption_; }
    bool Recording() const { return recording_; }
    bool StopEnabled() const { return stopEnabled_; }

private:
    QString caption_ = QStringLiteral("开始录制");
    bool recording_ = false;
    bool stopEnabled_ = false;
};
