/*
 * Opens media files with a Reader to compare a video with a reference or to collect its basic
 * figures. The path form of ReadVideoInfo opens the file and hands it to the Reader form, which
 * serves callers that already have one open. The Reader stays the caller's.
 */
#include "VideoProbe.h"

#include <cmath>

#include "Reader.h"

int CheckCodec(const std::string& video, const std::string& reference, bool strict)
{
    Reader file;
    if (file.Open(video) != 0 || !file.videoStream)
        return 1;
    Reader ref;
    if (ref.Open(reference) != 0 || !ref.videoStream)
        return 2;
    return file.Compare(&ref, strict);
}

VideoInfo ReadVideoInfo(const std::string& path)
{
    Reader r;
    if (r.Open(path) != 0)
        return VideoInfo{};
    return ReadVideoInfo(r);
}

VideoInfo ReadVideoInfo(Reader& r)
{
    VideoInfo info;
    if (const AVStream* v = r.videoStream) {
        // The size as shown: a turned picture's sides change places.
        const bool turned = QuarterTurns(v) % 2 == 1;
        info.width = turned ? v->codecpar->height : v->codecpar->width;
        info.height = turned ? v->codecpar->width : v->codecpar->height;
        const double ms = std::floor(r.GetDuration(0)); // whole milliseconds
        const double avgFps = v->avg_frame_rate.den > 0 ? av_q2d(v->avg_frame_rate) : 0;
        // A declared count gives the average rate over the length: 250 frames in 10000 ms make 25
        // fps. Without one the count is derived and rounded half up: 12.5 fps over 1000 ms makes
        // 13.
        if (v->nb_frames > 0) {
            info.frameCount = static_cast<double>(v->nb_frames);
            info.fps = ms > 0 ? info.frameCount * 1000.0 / ms : avgFps;
        } else {
            info.fps = avgFps;
            info.frameCount = avgFps > 0 && ms > 0 ? std::floor(avgFps * ms / 1000.0 + 0.5) : 0;
        }
    }
    if (const AVStream* a = r.audioStream) {
        info.channels = a->codecpar->ch_layout.nb_channels;
        info.sampleRate = a->codecpar->sample_rate;
    }
    return info;
}
