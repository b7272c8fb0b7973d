#pragma once
#include <QString>

#include <vector>

#include "tavEditApi.h"

// The subtitle tool's timeline rules: "添加" ends a new subtitle at the
// playback position, starting 1 ms after the previous one; the head and tail
// of a subtitle move only between its neighbours. Each operation gives the
// box that refuses it, or an empty text.
class SubtitleTimeline {
public:
    SubtitleTimeline(std::vector<SubtitleItem>& items, const SubtitleItem& model) : items_(items), model_(model) {}

    // The new subtitle's index in *index (-1 when none was made).
    QString Add(int t, int durationMs, int* index);
    QString MarkHead(int c, int t);
    QString MarkTail(int c, int t, int durationMs);

    // "%d:%02d:%02d.%03d" (1:02:03.004).
    static QString TimeText(int ms);

    static const QString kTooCloseToStart;
    static const QString kTooCloseToPrevious;
    static const QString kOccupied;
    static const QString kBadMark;

private:
    std::vector<SubtitleItem>& items_;
    const SubtitleItem& model_;
};
