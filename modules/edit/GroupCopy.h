#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CodeBase.h"
#include "Reader.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

class FrameProgress;
class JobReporter;
class CopyOutput;
class GroupJoin;

// A still picture shown for a number of frames with silence (a cover's head
// or tail), in the encoder's pixel format at the source's size.
struct StillRun {
    const AVFrame* picture = nullptr;
    long long frames = 0;
};

// Writes outputs from one source whose pictures the writer's encoder could
// have made (H.264, its profile, size and pixel format, closed groups at a
// constant rate): a group of pictures that goes whole into one output is
// copied as it is; only a group cut by a range edge is decoded and its kept
// pictures encoded again, the first of them a key frame. The sound is
// decoded, each picture taking the source's sound of its own time; where
// the source's sound has the output encoder's parameters its packets go
// out as they are, each run of sound shifted by less than half a sound
// frame so they fall on the output's frames, and only the frames around a
// seam are encoded (SoundChunks).
// Parameter sets that differ from the source's go into the stream before
// every key frame (and the track is marked for them), so each output plays
// from its first picture.
class GroupCopy {
public:
    GroupCopy(JobReporter* reporter, const std::atomic<bool>* stop1, const std::atomic<bool>* stop2);
    ~GroupCopy();
    GroupCopy(const GroupCopy&) = delete;
    GroupCopy& operator=(const GroupCopy&) = delete;

    // Reads the source's packets once; false when its pictures cannot be
    // copied (then the caller encodes in full).
    bool Plan(const std::string& src);
    // The pictures' times in ms, in display order (after Plan).
    const std::vector<int>& Times() const { return times_; }
    const StreamInfo& Info() const { return info_; }

    // Writes the pictures with route[i] >= 0 (display order) into output
    // route[i] (numbered from 0 in the order they first appear), at
    // pathOf(k); head and tail stills go around the source in output 0.
    // False on failure or a stop (Stopped()).
    bool Run(const std::vector<int>& route, const std::function<std::string(int)>& pathOf, StillRun head = {},
             StillRun tail = {});
    bool Stopped() const { return stopped_; }

private:
    friend class GroupJoin;
    struct Group {
        std::size_t first = 0; // display index of its first picture
        std::size_t count = 0;
    };
    struct Span {
        int output = 0;   // -1: a left-out picture
        int64_t from = 0; // source samples
        int64_t to = 0;
        int64_t outAt = 0;    // the output's sample where its picture starts
        bool started = false; // its first samples have gone out
        int64_t align = 0;    // output sample minus source sample
    };
    // Work for the sound thread, in order: a sound packet (null: the end)
    // or a picture's span.
    struct SoundItem {
        bool span = false;
        AVPacket* packet = nullptr;
        Span what;
    };
    bool StopWanted() const;
    bool Compatible(const AVCodecParameters* par);
    // Reads the source once into the outputs (opened as they are first
    // needed), each made to end its sound with its pictures.
    bool Pass(const std::vector<int>& route);
    bool TakeGroup(std::vector<AVPacket*>& packets, std::size_t g, const std::vector<int>& route);
    bool Copy(std::vector<AVPacket*>& packets, std::size_t g, int o);
    bool DecodeGroup(std::vector<AVPacket*>& packets, std::size_t g, const std::vector<int>& route);
    bool Picture(AVFrame* frame, std::size_t i, int o);
    void Progress(std::size_t i);
    CopyOutput* Output(int o);
    void AddSpan(int o, std::size_t i, long long outPicture);
    void Offer(CopyOutput* out, int64_t at, int64_t n);
    bool AddSilence(CopyOutput* out, int n);
    void Trim();
    bool Sound(const AVFrame* frame);
    bool PumpSound();
    bool TakeSpan(const Span& span);
    void Post(SoundItem item);
    void SoundLoop();

    JobReporter* reporter_;
    const std::atomic<bool>* stops_[2];
    std::string src_;
    StreamInfo info_;
    double durationMs_ = 0;
    AVRational tb_{0, 1};
    int64_t firstPts_ = 0;
    int64_t step_ = 0; // one picture in the stream's time base
    std::vector<Group> groups_;
    std::vector<int> times_;
    std::vector<uint8_t> params_;  // the source's parameter sets, length-prefixed
    std::vector<uint8_t> encoded_; // the encoder's
    bool inBand_ = false;
    int delay_ = 0; // pictures the decoding order runs ahead of display
    AVCodecParameters* par_ = nullptr;

    std::function<std::string(int)> pathOf_;
    std::vector<std::shared_ptr<CopyOutput>> outputs_;
    std::unique_ptr<FrameProgress> progress_;
    GroupJoin* join_ = nullptr; // counts the pictures when set
    int lastOutput_ = -1;
    Decoder video_;
    Decoder audio_;

    // The source's sound, by sample, waiting for the spans of the pictures
    // that take it.
    AVAudioFifo* fifo_ = nullptr;
    int64_t fifoStart_ = 0; // source sample of the fifo's first
    int64_t readPos_ = 0;   // the next source sample to go out
    // The run of sound going out without a break: its output, its source
    // samples so far, and output sample minus source sample.
    int runOutput_ = -1;
    int64_t runFrom_ = 0;
    int64_t runTo_ = 0;
    int64_t runAlign_ = 0;
    // The source's sound packets (timestamps in samples) while their sound
    // may still go out.
    std::deque<AVPacket*> soundPackets_;
    const AVCodecParameters* soundPar_ = nullptr;
    int64_t nextSample_ = 0;
    int64_t horizon_ = 0; // sound before it belongs to pictures already taken
    AVRational soundTimeBase_{1, 1};
    AVFrame* soundFrame_ = nullptr;
    std::deque<Span> spans_;
    bool stopped_ = false;

    // The sound is decoded and encoded on a thread of its own, beside the
    // pictures.
    std::thread soundThread_;
    std::mutex itemsMutex_;
    std::condition_variable itemsCv_;
    std::condition_variable roomCv_;
    static constexpr std::size_t kMaxItems = 512;
    std::deque<SoundItem> items_;
    std::atomic<bool> soundOk_{true};
};

// Joins sources whose pictures the writer's encoder could have made, all of
// the first one's size, rate and profile, into one output by copying every
// group of pictures as it is; sources whose parameter sets differ from the
// first one's carry theirs before each key frame. The sound of every source
// goes into the one track as in GroupCopy (encoded around each join), cut
// or padded with silence to end with its source's pictures, so each source
// starts in step and nothing clicks at a join.
class GroupJoin {
public:
    GroupJoin(JobReporter* reporter, const std::atomic<bool>* stop1, const std::atomic<bool>* stop2);
    virtual ~GroupJoin();
    GroupJoin(const GroupJoin&) = delete;
    GroupJoin& operator=(const GroupJoin&) = delete;

    // Reads every source's packets; false when one cannot be copied or does
    // not match the first (then the caller encodes in full).
    bool Plan(const std::vector<std::string>& inputs);
    // Writes the planned sources into path; false on failure or a stop.
    bool Run(const std::string& path);
    bool Stopped() const { return stopped_; }

protected:
    // After each picture written (written so far, over all the sources);
    // reports the progress.
    virtual void PictureWritten(long long written);

private:
    friend class GroupCopy;
    void Picture();

    JobReporter* reporter_;
    const std::atomic<bool>* stops_[2];
    std::vector<std::unique_ptr<GroupCopy>> sources_;
    StreamInfo info_; // the output's: the first source's, its sound from the first that has any
    bool inBand_ = false;
    int delay_ = 0;
    std::unique_ptr<FrameProgress> progress_;
    long long written_ = 0;
    bool stopped_ = false;
};
