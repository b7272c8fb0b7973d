#pragma once
#include <string>
#include <vector>

// One capture input as libavdevice opens it: the input format ("v4l2" or
// "lavfi"), the input text (a device node or a filter graph) and the name the
// user sees.
struct CameraInput {
    std::string format;
    std::string input;
    std::string name;
    bool operator==(const CameraInput&) const = default;
};

// The inputs of TAV_CAMERA_INPUTS: one "FORMAT:INPUT" per line, each named by
// its text. Blank lines are skipped; other formats and lines without a colon
// are left out, each with a text in refused.
std::vector<CameraInput> ParseCameraInputs(const std::string& text, std::vector<std::string>* refused);

// The cameras of this machine in device order: the TAV_CAMERA_INPUTS list when
// that variable is set, else the V4L2 nodes that capture video (a node of
// metadata only is skipped), in node order, named by their card. Nodes that
// cannot be opened are left out with a log line.
std::vector<CameraInput> ListCameraInputs();

// The V4L2 capture nodes under dir whose names start with "video".
std::vector<CameraInput> ListV4l2Nodes(const std::string& dir);
