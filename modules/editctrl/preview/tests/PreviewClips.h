#pragma once
#include <QImage>

#include <string>

#include "MediaClips.h"

// Clips of the preview tests, made once per test program with the ffmpeg tool.
namespace pclips {

// 12 s, 64x48, 25 fps, key frames 250 apart, B-frames; each picture's
// brightness is 8 times its number (mod 256); a 1-kHz tone, 44100 Hz stereo.
std::string Numbered();
// 1.5 s, 64x48, 25 fps with a 1-kHz tone at a known level (peak 11585 in each channel).
std::string Tone();
// 10 s, 64x48, 25 fps: silence for 5 s, then the 1-kHz tone at the same level.
std::string LateTone();
// 2 s of pictures, no sound.
std::string Silent();
// The tone as a 16-bit WAV, 22050 Hz stereo, 12.7 s.
std::string ToneWav();
// Sound only, in an mp4.
std::string SoundOnly();
// A text file named .mp4.
std::string TextAsMp4();
// Brightness (0..255) of a picture's centre.
int Brightness(const QImage& image);

} // namespace pclips

#include <QApplication>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "WinTypes.h"
#include "sound/PulseCapture.h"
#include "tests/support/EventWait.h"
#include "tests/support/QtApp.h"

namespace pclips {

// The test program's application object (made on first use).
QApplication& App();

// Keeps every message that reaches it.
class Collector : public plat::MsgTarget {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        got.push_back({msg, wp, lp});
        return answer;
    }
    int Count(UINT msg, WPARAM wp) const;
    struct Msg {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Msg> got;
    LRESULT answer = 0;
};

// Counts loud frames (|first channel| > 3000) heard on the default sink's monitor.
class Monitor {
public:
    bool Open();
    long Loud() const { return loud_.load(); }
    // When the first loud sound after the last Reset was played; the epoch
    // while none was.
    std::chrono::steady_clock::time_point FirstLoud() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(firstLoud_.load()));
    }
    void Reset();
    // Waits until the count has stopped changing.
    long Settled();

private:
    plat::PulseCapture capture_;
    std::atomic<long> loud_{0};
    std::atomic<long> frames_{0};
    std::atomic<std::chrono::steady_clock::rep> firstLoud_{0};
};

// Loud frames of a file's sound as the ffmpeg tool decodes it (44100 Hz stereo).
long LoudFramesOf(const std::string& path);

} // namespace pclips
