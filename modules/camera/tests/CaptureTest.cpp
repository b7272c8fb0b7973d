/*
 * Checks the camera path from its text input to a finished picture: input lines are parsed, a
 * source is opened and read frame by frame, and a converter turns those frames into images. Most
 * of the sources are synthetic lavfi graphs, so sizes, colours and frame counts are known in
 * advance and no camera is needed. A source has to be opened before it is read, and a read may
 * return without a frame, so the tests read in a loop.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CameraTestKit.h"
#include "CaptureSource.h"
#include "FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

using camera_test::Corners;
using camera_test::Quadrants;

TEST(CameraInputs, ParsesOneFormatAndInputPerLine)
{
    std::vector<std::string> refused;
    // The first input contains colons of its own, so the format has to end at the first colon and
    // the rest stay whole. The blank line counts neither as an input nor as a refusal.
    const auto inputs = ParseCameraInputs("lavfi:testsrc2=size=1280x720:rate=30\n\n  v4l2:/dev/video4  \r\n"
                                          "dshow:video=Cam\nnothing\nlavfi:\n",
                                          &refused);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0],
              (CameraInput{"lavfi", "testsrc2=size=1280x720:rate=30", "lavfi:testsrc2=size=1280x720:rate=30"}));
    // Spaces and the carriage return around the line are gone from the third field as well.
    EXPECT_EQ(inputs[1], (CameraInput{"v4l2", "/dev/video4", "v4l2:/dev/video4"}));
    // Refused for three different reasons: a format that is not accepted, no colon at all, and
    // nothing after the colon.
    EXPECT_EQ(refused, (std::vector<std::string>{"dshow:video=Cam", "nothing", "lavfi:"}));
}

TEST(CameraInputs, NodesThatAreNoCaptureDevicesAreLeftOut)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tav-camera-nodes";
    // Clears what an interrupted earlier run may have left in the shared temporary directory.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // These are ordinary one-byte files, so even the well-formed name video0 must be dropped for
    // not being a device.
    for (const char* name : {"video0", "video1", "videox", "media0"})
        std::ofstream(dir / name) << "x";
    EXPECT_TRUE(ListV4l2Nodes(dir.string()).empty());
    EXPECT_TRUE(ListV4l2Nodes((dir / "missing").string()).empty());
    std::filesystem::remove_all(dir);
}

TEST(CaptureSource, ReadsALavfiGraphAtItsOwnRate)
{
    CaptureSource source;
    std::string error;
    ASSERT_TRUE(source.Open({"lavfi", Quadrants(), "q"}, 640, 480, &error)) << error;
    EXPECT_EQ(source.Width(), 320); // the size delivered, not the one asked
    EXPECT_EQ(source.Height(), 240);
    AVFrame* frame = av_frame_alloc();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    // A read that yields neither a frame nor the end is simply tried again.
    while (frames < 10) {
        const auto r = source.ReadFrame(frame, &error);
        ASSERT_NE(r, CaptureSource::Read::Ended) << error;
        if (r == CaptureSource::Read::Frame)
            ++frames;
    }
    // Ten frames at 30 per second span 9/30 s: paced, not read at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    // An empty size keeps the frame's own size, so this looks at the 320x240 picture unscaled.
    EXPECT_EQ(Corners(FrameConverter().Convert(frame, QSize(), 0)), "rgbw");
    av_frame_free(&frame);
}

TEST(CaptureSource, AnInputThatEndsSaysSo)
{
    CaptureSource source;
    std::string error;
    // 0.2 s at 30 frames per second gives 0.2 * 30 = 6 frames, the count expected below.
    ASSERT_TRUE(source.Open({"lavfi", "color=c=blue:size=64x48:rate=30:duration=0.2", "short"}, 0, 0, &error));
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    CaptureSource::Read r;
    while ((r = source.ReadFrame(frame, &error)) != CaptureSource::Read::Ended)
        frames += r == CaptureSource::Read::Frame;
    EXPECT_EQ(frames, 6);
    av_frame_free(&frame);
}

TEST(CaptureSource, InputsThatCannotBeOpenedAreRefused)
{
    const CameraInput cases[] = {
        {"lavfi", "nosuchfilter=x", "bad graph"},
        {"v4l2", "/dev/null-camera", "missing node"},
        {"dshow", "video=x", "other format"},
    };
    for (const CameraInput& in : cases) {
        CaptureSource source;
        // Declared inside the loop so that a message from the previous case cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_FALSE(source.Open(in, 640, 480, &error)) << in.name;
        EXPECT_FALSE(error.empty()) << in.name;
        EXPECT_FALSE(source.IsOpen());
    }
}

namespace {

// A w x h frame of format filled with one grey level.
AVFrame* Frame(int w, int h, AVPixelFormat format, int level)
{
    // The caller owns the frame and releases it with av_frame_free. Size and format must be set
    // before av_frame_get_buffer, which works out the planes from them.
    AVFrame* f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = format;
    av_frame_get_buffer(f, 0);
    // Grey frames have one plane, so the loop stops at the first null pointer.
    for (int p = 0; p < 4 && f->data[p]; ++p) {
        // In 4:2:0 the chroma planes have half the rows: a 64x48 frame has 48 luma rows but 24 in
        // planes 1 and 2, and filling 48 there would run past the plane. Chroma 128 is neutral, so
        // the level of plane 0 alone sets the grey.
        const int rows = (p == 0 || format == AV_PIX_FMT_YUV444P) ? h : h / 2;
        for (int y = 0; y < rows; ++y)
            memset(f->data[p] + y * f->linesize[p], p == 0 ? level : 128, f->linesize[p]);
    }
    return f;
}

} // namespace

TEST(FrameConverter, TurnsQuarterTurnsClockwiseAtTheShownSize)
{
    CaptureSource source;
    std::string error;
    ASSERT_TRUE(source.Open({"lavfi", Quadrants(), "q"}, 0, 0, &error));
    AVFrame* frame = av_frame_alloc();
    while (source.ReadFrame(frame, &error) != CaptureSource::Read::Frame) {
    }
    FrameConverter c;
    // Corners are named top left, top right, bottom left, bottom right. One clockwise turn of
    // "rgbw" brings bottom left b to top left and r to top right, with w and g below: "brwg". Four
    // turns equal none, and an empty size means the frame's own 320x240.
    const struct {
        int rotation;
        QSize shown;
        const char* corners;
    } cases[] = {
        {0, {200, 100}, "rgbw"}, {1, {100, 200}, "brwg"}, {2, {200, 100}, "wbgr"},
        {3, {100, 200}, "gwrb"}, {4, {320, 240}, "rgbw"}, {0, {}, "rgbw"},
    };
    for (const auto& k : cases) {
        const QImage image = c.Convert(frame, k.shown, k.rotation);
        EXPECT_EQ(image.size(), k.shown.isEmpty() ? QSize(320, 240) : k.shown) << k.rotation;
        EXPECT_EQ(Corners(image), k.corners) << k.rotation;
    }
    av_frame_free(&frame);
}

TEST(FrameConverter, FramesChangingSizeOrFormatAreConvertedAnew)
{
    // One converter serves the whole sequence, so anything it keeps from one frame must not leak
    // into the next. Every step changes both size and format, and the last returns to the first
    // frame's layout.
    FrameConverter c;
    AVFrame* a = Frame(64, 48, AV_PIX_FMT_YUV420P, 235);
    AVFrame* b = Frame(128, 96, AV_PIX_FMT_YUV444P, 16);
    AVFrame* g = Frame(32, 32, AV_PIX_FMT_GRAY8, 235);
    for (AVFrame* f : {a, b, g, a}) {
        const QImage image = c.Convert(f, QSize(50, 40), 0);
        ASSERT_EQ(image.size(), QSize(50, 40));
        EXPECT_EQ(camera_test::ColourAt(image, 25, 20), f == b ? 'k' : 'w');
    }
    // A frame without a buffer and a null pointer both have to give a null image.
    AVFrame* empty = av_frame_alloc();
    EXPECT_TRUE(c.Convert(empty, QSize(50, 40), 0).isNull());
    EXPECT_TRUE(c.Convert(nullptr, QSize(50, 40), 0).isNull());
    for (AVFrame* f : {a, b, g, empty})
        av_frame_free(&f);
}
