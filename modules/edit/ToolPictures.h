#pragma once
#include <optional>
#include <string>
#include <vector>

// What the scale, transcode, watermark and subtitle jobs share.
namespace pictures {

// A picture fitted into a W x H canvas keeping its proportions, centred on
// black. Odd canvas sides lose their lowest bit (the encoder takes even
// sizes only), and so do the scaled sides.
struct FitPad {
    int scaledWidth = 0;
    int scaledHeight = 0;
    int width = 0; // the canvas
    int height = 0;
    int padLeft = 0;
    int padTop = 0;
    // "scale=%d:%d,pad=%d:%d:%d:%d:black"
    std::string Filter() const;
};
// Nothing when a source side is not positive or a side would be below 2.
std::optional<FitPad> FitAndPad(double sourceWidth, double sourceHeight, int width, int height);

// The picture encoder of the system's standard form, as the engine's own
// writer sets it: libx264 at 600000 bit/s, its preset and key-frame interval;
// with the encoder's threads (see VideoThreads).
std::vector<std::string> StandardVideoCodec();

// Threads of a run that decodes a video, filters it and encodes it with
// libx264. The tool's defaults give the decoder one frame thread per core
// and the encoder one and a half per core: on top of the filters that is
// two to three times the cores, and the frames wait on each other rather than
// run (measured about 15 % slower at 960x540 and 1280x720). The encoder gets
// one thread per core (as the engine's own writer), the decoder a quarter of
// them.
struct VideoThreads {
    int decoder = 1;
    int encoder = 1;
};
VideoThreads ThreadsFor(unsigned cores);
// "-threads N" for the video input's decoder, then the input itself.
void AddVideoInput(std::vector<std::string>& args, const std::string& path);
// "-threads N" for the output's encoders.
std::vector<std::string> EncoderThreads();

// A still picture input: read by the image reader, its name never a pattern.
void AddPictureInput(std::vector<std::string>& args, const std::string& path);

// "-filter_complex GRAPH" for a graph of overlays of small pictures, run on
// the tool's own thread: slice threads would cost more in hand-offs per
// frame than the small blends save.
void AddOverlayGraph(std::vector<std::string>& args, const std::string& graph);
// The same graph read by the tool from a file: one argument may hold at most
// 128 KiB, which a graph of thousands of timed overlays exceeds.
void AddOverlayGraphFile(std::vector<std::string>& args, const std::string& graphFile);

// "%.3f" without the locale.
std::string Fixed3(double value);
// Milliseconds as seconds with three decimals ("1.500").
std::string Seconds(long long ms);

// Pictures (and other files) a job makes for the tool, in a folder of its own under Temp/
// that only this user can enter; the folder goes at Remove() or when the object does
// (a job removes it before it reports its end, which a caller may act on at once).
class TempPictures {
public:
    TempPictures() = default;
    TempPictures(const TempPictures&) = delete;
    TempPictures& operator=(const TempPictures&) = delete;
    ~TempPictures();
    // A new name (GUID + suffix) in the folder, made on first use; empty
    // when the folder cannot be made.
    std::string NewPath(const std::string& suffix = ".png");
    // Removes the folder and what is in it.
    void Remove();

private:
    std::string folder_;
};

} // namespace pictures
