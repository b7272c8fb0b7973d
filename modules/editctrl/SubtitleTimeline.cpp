/*
 * Edits the caller's subtitle list in place from a position in milliseconds. Add puts a new
 * subtitle into a gap, while MarkHead and MarkTail move one edge of an existing one. A refusal
 * returns its box text before anything in the list has changed. The checks count on the items
 * being in time order without overlap, and the accepted changes keep them so.
 */
#include "SubtitleTimeline.h"

#include <algorithm>
#include <cstdlib>

const QString SubtitleTimeline::kTooCloseToStart = QStringLiteral("当前点 与 初始点 隔得太近");
const QString SubtitleTimeline::kTooCloseToPrevious = QStringLiteral("当前点 与 之前的标记点 隔得太近");
const QString SubtitleTimeline::kOccupied =
    QStringLiteral("当前区域已有字幕，不能添加\n若要修改当前区域\n可以点击 “标记头”或“标记尾”");
const QString SubtitleTimeline::kBadMark = QStringLiteral("当前选取的位置不合理\n标记头失败，请重新选择标记位置");

QString SubtitleTimeline::Add(int t, int durationMs, int* index)
{
    *index = -1;
    SubtitleItem s = model_;
    s.text.clear();
    if (items_.empty()) {
        t = std::min(durationMs, std::max(t, 1));
        if (std::abs(t) < 500)
            return kTooCloseToStart;
        s.startMs = 0;
        s.endMs = t;
        items_.push_back(s);
        *index = 0;
        return {};
    }
    for (const SubtitleItem& it : items_)
        if (it.startMs <= t && t <= it.endMs)
            return kOccupied;
    int before = -1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (items_[i].endMs < t)
            before = i;
    // The position lies before the first subtitle: nothing is made, and *index stays -1 with no
    // box.
    if (before < 0)
        return {};
    const int e = items_[before].endMs;
    if (std::abs(t - e) < 500)
        return kTooCloseToPrevious;
    // After a subtitle ending at 2000, a position of 3500 gives 2001 to 3500.
    s.startMs = e + 1;
    s.endMs = t;
    items_.insert(items_.begin() + before + 1, s);
    *index = before + 1;
    return {};
}

QString SubtitleTimeline::MarkHead(int c, int t)
{
    if (c < 0 || c >= static_cast<int>(items_.size()))
        return {};
    const int prev = c > 0 ? items_[c - 1].endMs : -1;
    const int end = items_[c].endMs;
    // At least 5 ms must remain on both sides: between a previous end of 2000 and an own end of
    // 3500, the head may go from 2005 to 3495.
    if (!(prev < t && t < end && std::abs(t - prev) > 4 && std::abs(t - end) > 4))
        return kBadMark;
    items_[c].startMs = t;
    return {};
}

QString SubtitleTimeline::MarkTail(int c, int t, int durationMs)
{
    if (c < 0 || c >= static_cast<int>(items_.size()))
        return {};
    const int next = c + 1 < static_cast<int>(items_.size()) ? items_[c + 1].startMs : durationMs;
    const int start = items_[c].startMs;
    if (!(start < t && t < next && std::abs(t - next) > 4 && std::abs(t - start) > 4))
        return kBadMark;
    items_[c].endMs = t;
    return {};
}

QString SubtitleTimeline::TimeText(int ms)
{
    // Seconds are what whole minutes leave over: 3723004 ms is 3723 s less 62 * 60, so 3.
    return QString::asprintf("%d:%02d:%02d.%03d", ms / 3600000, (ms / 60000) % 60, ms / 1000 - (ms / 60000) * 60,
                             ms % 1000);
}
