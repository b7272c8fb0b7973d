#include "SubtitleSheet.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <map>

#include "ToolPictures.h"

namespace subtitle_sheet {
namespace {

// The tool's expressions nest one level for each term added, and it refuses
// one nested about a hundred deep: a sheet's x keeps well below that.
constexpr int kMaxTerms = 64;

// A time span with one set of pictures shown: from and to in ms, each end
// included or not.
struct Run {
    long long from = 0;
    bool fromIncluded = true;
    long long to = 0;
    bool toIncluded = true;
    std::vector<size_t> shown;
};

std::vector<size_t> ShownAt(const std::vector<Shown>& s, const std::vector<bool>& visible, long long from, long long to)
{
    std::vector<size_t> set;
    for (size_t i = 0; i < s.size(); ++i)
        if (visible[i] && s[i].startMs <= from && s[i].endMs >= to)
            set.push_back(i);
    return set;
}

// The spans in time order, each as long as the same pictures are shown.
std::vector<Run> Runs(const std::vector<Shown>& s, const std::vector<bool>& visible)
{
    std::vector<long long> times;
    for (size_t i = 0; i < s.size(); ++i)
        if (visible[i])
            times.insert(times.end(), {s[i].startMs, s[i].endMs});
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<Run> runs;
    auto add = [&](Run r) {
        if (!runs.empty() && runs.back().shown == r.shown) {
            runs.back().to = r.to;
            runs.back().toIncluded = r.toIncluded;
        } else {
            runs.push_back(std::move(r));
        }
    };
    for (size_t m = 0; m < times.size(); ++m) {
        add(Run{times[m], true, times[m], true, ShownAt(s, visible, times[m], times[m])});
        if (m + 1 < times.size())
            add(Run{times[m], false, times[m + 1], false, ShownAt(s, visible, times[m], times[m + 1])});
    }
    std::erase_if(runs, [](const Run& r) { return r.shown.empty(); });
    return runs;
}

std::string Condition(const Run& r)
{
    const std::string from = pictures::Seconds(r.from);
    const std::string to = pictures::Seconds(r.to);
    if (r.fromIncluded && r.toIncluded)
        return "between(t," + from + "," + to + ")";
    return std::string(r.fromIncluded ? "gte" : "gt") + "(t," + from + ")*" + (r.toIncluded ? "lte" : "lt") + "(t," +
           to + ")";
}

} // namespace

int Even(int v)
{
    return v & ~1;
}

std::vector<Sheet> Build(const std::vector<Shown>& shown, int vw, int vh, int maxWidth)
{
    const QRect video(0, 0, std::max(vw, 0), std::max(vh, 0));
    QRect canvas;
    std::vector<bool> visible(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        const QRect r = QRect(Even(s.x), Even(s.y), s.picture.width(), s.picture.height()) & video;
        visible[i] = !s.picture.isNull() && s.startMs <= s.endMs && !r.isEmpty();
        if (visible[i])
            canvas |= r;
    }
    const std::vector<Run> runs = Runs(shown, visible);
    if (canvas.isEmpty() || runs.empty())
        return {};
    // One cell shown at canvas.x(): the others then lie at least a video
    // width's worth of the canvas away, outside the video on either side.
    int pitch = std::max(canvas.right() + 1, vw - canvas.left());
    pitch += pitch & 1;
    const int perSheet = std::max(1, maxWidth / pitch);

    // Each cell's runs, cells in the order they first show.
    std::map<std::vector<size_t>, size_t> cellOf;
    std::vector<std::vector<const Run*>> cellRuns;
    for (const Run& r : runs) {
        const auto [it, added] = cellOf.emplace(r.shown, cellRuns.size());
        if (added)
            cellRuns.emplace_back();
        cellRuns[it->second].push_back(&r);
    }
    // Cells packed onto sheets: at most perSheet cells and kMaxTerms runs a
    // sheet; a cell with more runs than that goes on several sheets.
    struct Slot {
        size_t cell;
        std::vector<const Run*> runs;
    };
    std::vector<std::vector<Slot>> packed(1);
    int terms = 0;
    for (size_t c = 0; c < cellRuns.size(); ++c)
        for (size_t done = 0; done < cellRuns[c].size();) {
            if (static_cast<int>(packed.back().size()) >= perSheet || terms >= kMaxTerms) {
                packed.emplace_back();
                terms = 0;
            }
            const size_t take = std::min(cellRuns[c].size() - done, static_cast<size_t>(kMaxTerms - terms));
            const auto from = cellRuns[c].begin() + static_cast<std::ptrdiff_t>(done);
            packed.back().push_back({c, std::vector<const Run*>(from, from + static_cast<std::ptrdiff_t>(take))});
            done += take;
            terms += static_cast<int>(take);
        }

    std::vector<Sheet> sheets;
    for (const std::vector<Slot>& group : packed) {
        const int count = static_cast<int>(group.size());
        Sheet sheet;
        sheet.y = canvas.y();
        sheet.picture =
            QImage((count - 1) * pitch + canvas.width(), canvas.height(), QImage::Format_ARGB32_Premultiplied);
        sheet.picture.fill(Qt::transparent);
        QPainter p(&sheet.picture);
        for (int k = 0; k < count; ++k) {
            const QRect cell(k * pitch, 0, canvas.width(), canvas.height());
            p.setClipRect(cell);
            for (size_t i : group[k].runs.front()->shown) {
                const Shown& s = shown[i];
                p.drawImage(cell.x() + Even(s.x) - canvas.x(), Even(s.y) - canvas.y(), s.picture);
            }
        }
        p.end();
        // Outside every span the sheet lies wholly left of the video.
        const int away = Even(-sheet.picture.width() - 2);
        std::string x = std::to_string(away);
        for (int k = 0; k < count; ++k)
            for (const Run* r : group[k].runs)
                x += "+" + Condition(*r) + "*" + std::to_string(canvas.x() - k * pitch - away);
        sheet.x = std::move(x);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace subtitle_sheet
