/*
 * Turns the subtitles' start and end times into steps with a fixed set shown in each, and draws
 * the cell of a step. Plan sweeps once through the sorted times, keeping the set of active
 * subtitles up to date. Cell places pictures by the same even rounding and the same canvas as
 * Plan, so the two have to change together.
 */
#include "SubtitleTrack.h"

#include <QPainter>

#include <algorithm>
#include <set>

namespace subtitle_track {

int Even(int v)
{
    // Clears the lowest bit, which rounds down for negative values too: 7 gives 6 and -3 gives -4.
    return v & ~1;
}

Track Plan(const std::vector<Shown>& shown, int vw, int vh, size_t maxTogether)
{
    const QRect video(0, 0, std::max(vw, 0), std::max(vh, 0));
    Track track;
    // Starts and ends in time order, each with the subtitles it concerns.
    std::vector<std::pair<long long, size_t>> starts;
    std::vector<std::pair<long long, size_t>> ends;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        const QRect r = QRect(Even(s.x), Even(s.y), s.size.width(), s.size.height()) & video;
        if (s.size.isEmpty() || s.startMs > s.endMs || r.isEmpty())
            continue;
        // Joins only the parts inside the video, so the canvas never reaches beyond it and its
        // corner is even or 0.
        track.canvas |= r;
        starts.emplace_back(s.startMs, i);
        ends.emplace_back(s.endMs, i);
    }
    if (starts.empty())
        return {};
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    std::vector<long long> times;
    for (const auto& [t, i] : starts)
        times.push_back(t);
    for (const auto& [t, i] : ends)
        times.push_back(t);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::set<size_t> active;
    // The set iterates by rising index, so the earliest in the list win; one held back appears as
    // soon as there is room.
    auto firstOnes = [&] {
        std::vector<size_t> set;
        for (size_t i : active) {
            if (set.size() >= maxTogether)
                break;
            set.push_back(i);
        }
        return set;
    };
    // Times before the video's start all fall on its start.
    auto add = [&](long long fromUs, std::vector<size_t> set) {
        // A time at or before the last step's replaces that step's set, and an unchanged set adds
        // no step. A subtitle from -500 to 2000 ms thus takes over the empty step at 0.
        std::vector<Step>& st = track.steps;
        if (st.empty()) {
            st.push_back({0, std::move(set)});
        } else if (st.back().fromUs >= fromUs) {
            st.back().shown = std::move(set);
            if (st.size() >= 2 && st[st.size() - 2].shown == st.back().shown)
                st.pop_back();
        } else if (st.back().shown != set) {
            st.push_back({fromUs, std::move(set)});
        }
    };
    add(0, {});
    size_t s = 0;
    size_t e = 0;
    for (long long t : times) {
        // At the instant t: everything that starts by t and ends at t or later.
        while (s < starts.size() && starts[s].first == t)
            active.insert(starts[s++].second);
        add(t * 1000, firstOnes());
        // After it (up to the next time): what has not ended at t.
        while (e < ends.size() && ends[e].first == t)
            active.erase(ends[e++].second);
        // An end is included, so the change comes one microsecond later. Subtitles at 1000-2000
        // and 2000-3000 ms give {0} at 1000000, {0, 1} at 2000000, {1} at 2000001 and nothing at
        // 3000001.
        add(t * 1000 + 1, firstOnes());
    }
    return track;
}

QImage Cell(const Track& track, const Step& step, const std::vector<Shown>& shown,
            const std::function<QImage(size_t)>& picture)
{
    QImage cell(track.canvas.size(), QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    for (size_t i : step.shown) {
        const QImage pic = picture(i);
        // Video positions become canvas positions: x = 101 on a canvas starting at 40 is drawn at
        // 60. Later subtitles cover earlier ones, and what lies outside the canvas is cut off.
        p.drawImage(Even(shown[i].x) - track.canvas.x(), Even(shown[i].y) - track.canvas.y(), pic);
    }
    p.end();
    return cell;
}

} // namespace subtitle_track
