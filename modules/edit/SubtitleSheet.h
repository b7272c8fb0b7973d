#pragma once
#include <QImage>

#include <string>
#include <vector>

#include "tavEditApi.h"

// All subtitle pictures of a job on a few still pictures ("sheets"), each
// laid on the video by one overlay whose x follows the time: the filter
// graph stays one overlay per sheet however many texts there are, and a
// still input costs the tool nothing per frame.
//
// The pictures shown together at some time form one cell of a sheet, drawn
// where they stand on the video (the overlay's even-rounded place), clipped
// to the video. Cells sit side by side, one pitch apart; the pitch keeps
// every other cell outside the video while one is shown, and outside its
// time the sheet lies left of the video.
namespace subtitle_sheet {

struct Shown {
    int x = 0; // top-left corner on the video
    int y = 0;
    QImage picture;
    int startMs = 0; // shown from start to end, both included
    int endMs = 0;
};

struct Sheet {
    QImage picture;
    std::string x; // the overlay's x expression of t
    int y = 0;
};

// The overlay's place of a corner: rounded down to even (4:2:0 chroma).
int Even(int v);

// Sheets no wider than maxWidth pixels (a cell wider than that gets a sheet
// of its own), each shown in at most 64 spans of time, so that the tool can
// read its x; none when nothing is ever shown inside the video.
std::vector<Sheet> Build(const std::vector<Shown>& shown, int videoWidth, int videoHeight, int maxWidth = 32768);

} // namespace subtitle_sheet
