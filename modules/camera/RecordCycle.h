#pragma once
#include <QString>

#include "CameraEventCodes.h"

// The document camera's recording buttons: the record button's caption
// cycles start, pause, resume, and the stop button may be pressed only
// while recording runs (a paused recording is not stopped from here).
class RecordCycle {
public:
    // The record button was pressed: the event to send (start, pause or
    // resume).
    tav_camera::Event Press();
    // The stop button was pressed: tav_camera::kRecordStop, or 0 when it is
    // not enabled.
    int Stop();

    const QString& Caption() const { return caption_; }
    bool Recording() const { return recording_; }
    bool StopEnabled() const { return stopEnabled_; }

private:
    QString caption_ = QStringLiteral("开始录制");
    bool recording_ = false;
    bool stopEnabled_ = false;
};
