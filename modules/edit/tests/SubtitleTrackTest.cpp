// The subtitle track: what its still shows at any time must be what one
// overlay per subtitle, shown in its own window, would show.
#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "StillTrack.h"
#include "SubtitleTrack.h"

namespace {

using subtitle_track::Even;
using subtitle_track::Shown;

constexpr int kW = 160;
constexpr int kH = 120;

struct Sub {
    Shown shown;
    QImage picture;
};

QImage Block(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    // A see-through stripe shows what lies below.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue(), 90));
    return img;
}

Sub At(int x, int y, const QImage& picture, int start, int end)
{
    return {{x, y, picture.size(), start, end}, picture};
}

QImage Blank()
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

std::vector<Shown> ShownOf(const std::vector<Sub>& subs)
{
    std::vector<Shown> s;
    for (const Sub& sub : subs)
        s.push_back(sub.shown);
    return s;
}

// What the overlay of the track lays on the video at a time in microseconds:
// the still of the last step at or before it.
QImage ThroughTrack(const std::vector<Sub>& subs, const subtitle_track::Track& track, long long us, int* drawn)
{
    QImage out = Blank();
    if (track.steps.empty())
        return out;
    EXPECT_EQ(track.steps.front().fromUs, 0);
    EXPECT_TRUE(track.steps.back().shown.empty());
    const subtitle_track::Step* step = &track.steps.front();
    for (const auto& s : track.steps)
        if (s.fromUs <= us)
            step = &s;
    const QImage cell = subtitle_track::Cell(track, *step, ShownOf(subs), [&](size_t i) {
        ++*drawn;
        return subs[i].picture;
    });
    EXPECT_EQ(cell.size(), track.canvas.size());
    QPainter p(&out);
    p.drawImage(track.canvas.topLeft(), cell);
    return out;
}

// One overlay per subtitle, each in its window (both ends included), at
// most `most` of them, the first in the list's order.
QImage OnePerSubtitle(const std::vector<Sub>& subs, long long us, size_t most)
{
    QImage out = Blank();
    QPainter p(&out);
    size_t n = 0;
    for (const Sub& s : subs) {
        if (s.shown.startMs * 1000LL <= us && us <= s.shown.endMs * 1000LL) {
            if (n++ >= most)
                break;
            p.drawImage(Even(s.shown.x), Even(s.shown.y), s.picture);
        }
    }
    return out;
}

} // namespace

TEST(SubtitleTrack, ShowsEachSubtitleInItsWindowAndPlace)
{
    const std::vector<Sub> subs = {
        At(11, 101, Block(40, 12, Qt::red), 1000, 2000),     // odd corner: the overlay's is even
        At(60, 90, Block(30, 20, Qt::green), 1500, 2500),    // overlaps the first
        At(-10, 100, Block(30, 10, Qt::blue), 2500, 3000),   // starts as the second ends; partly left of the video
        At(200, 50, Block(30, 10, Qt::yellow), 0, 5000),     // wholly outside the video
        At(11, 101, Block(40, 12, Qt::magenta), 4000, 4000), // a window of one instant
        At(100, 10, Block(20, 20, Qt::cyan), 6000, 5000),    // ends before it starts: never
        At(30, 30, Block(20, 20, Qt::gray), -500, 200),      // starts before the video
    };
    const long long times[] = {0,       200000,  200001,  999999,  1000000, 1499000, 1500000, 2000000, 2000001, 2499999,
                               2500000, 2500001, 3000000, 3000001, 3999999, 4000000, 4000001, 5500000, 9000000};
    const auto track = subtitle_track::Plan(ShownOf(subs), kW, kH, 8);
    ASSERT_FALSE(track.steps.empty());
    for (size_t k = 1; k < track.steps.size(); ++k)
        EXPECT_LT(track.steps[k - 1].fromUs, track.steps[k].fromUs);
    EXPECT_EQ(track.canvas.x() % 2 + track.canvas.y() % 2, 0);
    for (long long us : times) {
        int drawn = 0;
        const QImage got = ThroughTrack(subs, track, us, &drawn);
        EXPECT_TRUE(got == OnePerSubtitle(subs, us, 8)) << "at " << us << " us";
    }
}

TEST(SubtitleTrack, AtMostSoManyShowTogetherAndEachStillDrawsOnlyThose)
{
    // Twenty texts over one another, each a little later: only the first
    // three of those shown at any time are drawn.
    std::vector<Sub> subs;
    for (int i = 0; i < 20; ++i)
        subs.push_back(At(10 + i * 5, 40 + i * 3, Block(20, 10, QColor(i * 12, 255 - i * 12, 128)), i * 100, 5000));
    const auto track = subtitle_track::Plan(ShownOf(subs), kW, kH, 3);
    for (const auto& step : track.steps)
        EXPECT_LE(step.shown.size(), 3u);
    for (long long us : {0LL, 150000LL, 250000LL, 1950000LL, 4999999LL, 5000000LL, 5000001LL}) {
        int drawn = 0;
        EXPECT_TRUE(ThroughTrack(subs, track, us, &drawn) == OnePerSubtitle(subs, us, 3)) << "at " << us << " us";
        EXPECT_LE(drawn, 3);
    }
}

TEST(SubtitleTrack, NothingInsideTheVideoGivesNoSteps)
{
    const QImage b = Block(10, 10, Qt::red);
    EXPECT_TRUE(subtitle_track::Plan({}, kW, kH, 8).steps.empty());
    EXPECT_TRUE(subtitle_track::Plan({{kW, 0, b.size(), 0, 1000}}, kW, kH, 8).steps.empty());
    EXPECT_TRUE(subtitle_track::Plan({{0, -12, b.size(), 0, 1000}}, kW, kH, 8).steps.empty());
    EXPECT_TRUE(subtitle_track::Plan({{0, 0, QSize(), 0, 1000}}, kW, kH, 8).steps.empty());
    EXPECT_TRUE(subtitle_track::Plan({{0, 0, b.size(), 0, 1000}}, 0, 0, 8).steps.empty());
}

namespace {
struct Decoded {
    long long us = 0;
    QImage picture;
};

// The track as a reader of it sees it: each still's time and picture.
std::vector<Decoded> ReadTrack(const std::string& path)
{
    std::vector<Decoded> got;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, ("file:" + path).c_str(), av_find_input_format("nut"), nullptr) < 0)
        return got;
    const AVCodec* png = avcodec_find_decoder(AV_CODEC_ID_PNG);
    AVCodecContext* dec = avcodec_alloc_context3(png);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avformat_find_stream_info(in, nullptr) >= 0 && in->nb_streams == 1 &&
        avcodec_parameters_to_context(dec, in->streams[0]->codecpar) >= 0 && avcodec_open2(dec, png, nullptr) >= 0) {
        const AVRational tb = in->streams[0]->time_base;
        while (av_read_frame(in, packet) >= 0) {
            if (avcodec_send_packet(dec, packet) >= 0 && avcodec_receive_frame(dec, frame) >= 0) {
                EXPECT_EQ(frame->format, AV_PIX_FMT_RGBA);
                QImage rgba(frame->data[0], frame->width, frame->height, frame->linesize[0], QImage::Format_RGBA8888);
                got.push_back({av_rescale_q(packet->pts, tb, AVRational{1, 1000000}),
                               rgba.convertToFormat(QImage::Format_ARGB32_Premultiplied)});
            }
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&dec);
    avformat_close_input(&in);
    return got;
}
} // namespace

TEST(StillTrack, HoldsEachStillWithItsTimeAndItsSeeThroughPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("track 'x'.nut").toStdString();
    const QImage stills[] = {Blank(), Block(kW, kH, Qt::red), Block(kW, kH, QColor(0, 128, 255)), Blank()};
    const long long times[] = {0, 1, 1500000, 4250001};
    StillTrack track;
    ASSERT_TRUE(track.Open(path, QSize(kW, kH)));
    EXPECT_TRUE(track.Encode(Block(kW - 1, kH, Qt::red)).isEmpty()); // not the track's size
    for (size_t i = 0; i < std::size(stills); ++i)
        ASSERT_TRUE(track.Add(track.Encode(stills[i]), times[i])) << i;
    EXPECT_FALSE(track.Add(track.Encode(stills[0]), times[3])); // times only go forward
    ASSERT_TRUE(track.Close());

    const std::vector<Decoded> got = ReadTrack(path);
    ASSERT_EQ(got.size(), std::size(stills));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].us, times[i]) << i;
        EXPECT_TRUE(got[i].picture == stills[i]) << i;
    }
}

TEST(StillTrack, ATrackWithoutStillsOrSizeIsNoTrack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StillTrack empty;
    EXPECT_FALSE(empty.Open(dir.filePath("a.nut").toStdString(), QSize()));
    StillTrack none;
    ASSERT_TRUE(none.Open(dir.filePath("b.nut").toStdString(), QSize(4, 4)));
    EXPECT_FALSE(none.Close());
    StillTrack nowhere;
    EXPECT_FALSE(nowhere.Open(dir.filePath("no/such/folder/c.nut").toStdString(), QSize(4, 4)));
}
