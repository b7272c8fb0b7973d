/*
 * Drives the record button as a small state machine whose state is the caption itself: Press()
 * reads it, picks the event and writes the next caption, and Stop() puts the first one back.
 */
#include "RecordCycle.h"

tav_camera::Event RecordCycle::Press()
{
    // Set on a pause too, so a paused recording still counts as recording until Stop().
    recording_ = true;
    tav_camera::Event event;
    if (caption_ == QStringLiteral("开始录制")) {
        caption_ = QStringLiteral("暂停录制");
        event = tav_camera::kRecordStart;
    } else if (caption_ == QStringLiteral("暂停录制")) {
        caption_ = QStringLiteral("继续录制");
        event = tav_camera::kRecordPause;
    } else {
        caption_ = QStringLiteral("暂停录制");
        event = tav_camera::kRecordResume;
    }
    stopEnabled_ = caption_ == QStringLiteral("暂停录制");
    return event;
}

int RecordCycle::Stop()
{
    if (!stopEnabled_)
        return 0;
    stopEnabled_ = false;
    caption_ = QStringLiteral("开始录制");
    recording_ = false;
    return tav_camera::kRecordStop;
}
