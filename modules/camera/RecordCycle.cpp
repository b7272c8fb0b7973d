#include "RecordCycle.h"

int RecordCycle::Press()
{
    recording_ = true;
    int event;
    if (caption_ == QStringLiteral("开始录制")) {
        caption_ = QStringLiteral("暂停录制");
        event = 6;
    } else if (caption_ == QStringLiteral("暂停录制")) {
        caption_ = QStringLiteral("继续录制");
        event = 7;
    } else {
        caption_ = QStringLiteral("暂停录制");
        event = 8;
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
    return 9;
}
