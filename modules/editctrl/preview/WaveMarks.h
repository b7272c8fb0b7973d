#pragma once
#include <QString>

#include <functional>
#include <vector>

// The marks of the waveform strip and the rules of its three modes: 0 cut
// points, 1 one range, 2 regions (start and end pairs). Times are ms, one
// column is 100 ms. A refused mark is explained through the box callback.
class WaveMarks {
public:
    using BoxFn = std::function<void(const QString& text)>;

    // A negative column means the cursor (at the playing position).
    // The new number of marks, or -1 when refused.
    int AddMark(int column);
    // one false: all marks; otherwise by mode. The new number of marks.
    int RemoveMark(bool one);
    // Modes 1 and 2 leave out an open range; ascending; mode 2 becomes the
    // list of parts to keep, ending in INT_MAX.
    void GetMarks(std::vector<int>* out) const;

    int markMode = 0;
    int width = -1;   // columns of the loaded sound, -1 before
    int cursor = 0;   // column
    int position = 0; // ms
    std::vector<int> marks;
    BoxFn box;

private:
    bool CheckPointMark(int column);
    bool CheckRangeMark(int column);
    bool CheckRegionMark(int column);
    void NormaliseMarks();
    void Box(const QString& text);
};
