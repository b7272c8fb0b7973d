/*
 * Keeps the marks of a waveform strip with the two ends of a pair side by side, which modes 1 and
 * 2 rely on: an odd count means the last mark is still waiting for its partner. AddMark snaps a
 * position, lets the check for the current mode accept or refuse it, then puts a completed pair in
 * order. RemoveMark works on the same pairing, and GetMarks sorts only a copy, so the stored pairs
 * stay intact.
 */
#include "WaveMarks.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
const char* const kTooClose = "当前点 与 标记点 隔得太近";
const char* const kInRegion = "当前点 与 在标记区域内";
const char* const kAcross = "结束点 与 起始点 之间有标记区域";
constexpr int kNear = 5; // columns
} // namespace

void WaveMarks::Box(const QString& text)
{
    if (box)
        box(text);
}

int WaveMarks::AddMark(int column)
{
    // Before a sound is loaded width is -1, so even column 50 becomes -1 here and means the
    // cursor.
    const int c = std::min(column, width);
    int col = 0;
    int p = 0;
    if (c < 0) {
        col = cursor;
        p = position;
    } else {
        col = c;
        p = 100 * c;
    }
    // Column and time both round up to an even column: column 7 gives 8 and 800 ms.
    col += col % 2;
    const int ms = p + p % 200;
    bool ok = false;
    switch (markMode) {
    case 0:
        ok = CheckPointMark(col);
        break;
    case 1:
        ok = CheckRangeMark(col);
        break;
    case 2:
        ok = CheckRegionMark(col);
        break;
    default:
        return -1;
    }
    if (!ok)
        return -1;
    marks.push_back(ms);
    NormaliseMarks();
    return static_cast<int>(marks.size());
}

bool WaveMarks::CheckPointMark(int col)
{
    for (int m : marks) {
        if (std::abs(col - m / 100) <= kNear) {
            Box(QString::fromUtf8(kTooClose));
            break;
        }
    }
    return true; // a warning only
}

bool WaveMarks::CheckRangeMark(int col)
{
    if (!marks.empty() && std::abs(col - marks[0] / 100) <= kNear) {
        Box(QString::fromUtf8(kTooClose));
        return false;
    }
    return true;
}

bool WaveMarks::CheckRegionMark(int col)
{
    // AddMark stores even columns, so with a mark at column 20, column 24 is refused and 26 is
    // accepted.
    for (int m : marks) {
        if (std::abs(col - m / 100) <= kNear) {
            Box(QString::fromUtf8(kTooClose));
            return false;
        }
    }
    for (std::size_t i = 0; i + 1 < marks.size(); i += 2) {
        if (marks[i] / 100 < col && col < marks[i + 1] / 100) {
            Box(QString::fromUtf8(kInRegion));
            return false;
        }
    }
    if (marks.size() % 2 == 1) {
        const int start = marks.back() / 100;
        const int lo = std::min(start, col);
        const int hi = std::max(start, col);
        // Stops before the last mark, which is the open start itself. A mark strictly between
        // start and end would put regions inside each other.
        for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
            const int m = marks[i] / 100;
            if (lo < m && m < hi) {
                Box(QString::fromUtf8(kAcross));
                return false;
            }
        }
    }
    return true;
}

void WaveMarks::NormaliseMarks()
{
    const std::size_t n = marks.size();
    if (n == 0 || n % 2 != 0)
        return;
    if (markMode == 1) {
        if (marks[0] > marks[1])
            std::swap(marks[0], marks[1]);
        if ((marks[1] - marks[0]) % 200 != 0)
            marks[1] -= 100;
    } else if (markMode == 2) {
        if (marks[n - 2] > marks[n - 1])
            std::swap(marks[n - 2], marks[n - 1]);
    }
}

int WaveMarks::RemoveMark(bool one)
{
    if (marks.empty())
        return 0;
    if (!one) {
        marks.clear();
        return 0;
    }
    switch (markMode) {
    case 0:
        marks.pop_back();
        break;
    case 1:
        marks.clear();
        break;
    case 2: {
        bool removed = false;
        for (std::size_t i = 0; i + 1 < marks.size(); i += 2) {
            if (marks[i] / 100 < cursor && cursor < marks[i + 1] / 100) {
                marks.erase(marks.begin() + static_cast<long>(i), marks.begin() + static_cast<long>(i) + 2);
                removed = true;
                break;
            }
        }
        // With the cursor outside the closed regions, only an open start is dropped.
        if (!removed && marks.size() % 2 == 1)
            marks.pop_back();
        break;
    }
    default:
        break;
    }
    return static_cast<int>(marks.size());
}

void WaveMarks::GetMarks(std::vector<int>* out) const
{
    if (!out)
        return;
    *out = marks;
    // Must come before the sort, while the open mark is still last; afterwards the largest time
    // would go instead.
    if ((markMode == 1 || markMode == 2) && out->size() % 2 == 1)
        out->pop_back();
    std::sort(out->begin(), out->end());
    if (markMode == 2) {
        // Marked regions are turned into the parts around them: 2000, 4000 becomes 0, 2000, 4000,
        // INT_MAX, while 0, 4000 becomes 4000, INT_MAX.
        if (out->empty() || out->front() != 0)
            out->insert(out->begin(), 0);
        else
            out->erase(out->begin());
        out->push_back(INT_MAX);
    }
}
