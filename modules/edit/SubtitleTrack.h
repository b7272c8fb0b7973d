#pragma once
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

// The subtitles of a job as one picture track for a single overlay: a still
// picture ("cell") for each span of time in which the same subtitles show,
// drawn where they stand on the video, one after the other in time. The tool
// reads the cells as a sequence of stills (each with its duration), so it
// holds one cell at a time, and the job draws one cell at a time: the memory
// stays that of a few pictures however many subtitles there are.
namespace subtitle_track {

struct Shown {
    int x = 0; // top-left corner on the video
    int y = 0;
    QSize size;      // of its picture, drawn only when a cell needs it
    int startMs = 0; // shown from start to end, both included
    int endMs = 0;
};

// From fromUs (microseconds of the video) to the next step's time, these
// subtitles show (indexes into the list, in its order); none: nothing.
struct Step {
    long long fromUs = 0;
    std::vector<size_t> shown;
};

struct Track {
    QRect canvas;            // every cell's place on the video, its corner even
    std::vector<Step> steps; // the first at 0, the last shows nothing
};

// The overlay's place of a corner: rounded down to even (4:2:0 chroma).
int Even(int v);

// The steps of the subtitles inside a vw x vh video; at most maxTogether
// show at one time (the first ones in the list's order). No steps when
// nothing is ever shown inside the video.
Track Plan(const std::vector<Shown>& shown, int vw, int vh, size_t maxTogether);

// The cell of one step: the canvas's size, transparent but for the pictures
// (picture(i) draws subtitle i) at their places.
QImage Cell(const Track& track, const Step& step, const std::vector<Shown>& shown,
            const std::function<QImage(size_t)>& picture);

} // namespace subtitle_track
