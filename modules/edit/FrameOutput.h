#pragma once
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "Reader.h"
#include "SoundQueue.h"
#include "Writer_Frame.h"

class VideoFrame;
class Reader_Frame;

// Turns decoded pictures of a planar 8-bit format by clockwise quarter
// turns into pictures of its own, so they are encoded upright.
class PictureTurner {
public:
    PictureTurner() = default;
    ~PictureTurner();
    PictureTurner(const PictureTurner&) = delete;
    PictureTurner& operator=(const PictureTurner&) = delete;
    // The turned picture (valid until the next call); the picture itself for
    // no turn; null on failure.
    AVFrame* Turn(AVFrame* picture, int quarters);

private:
    AVFrame* out_ = nullptr;
};

// MP4 files written from decoded frames with the encoders of a source's
// stream info: pictures are converted to the encoder's pixel format (odd
// sizes lose their last column or row: the encoder takes even sizes), a
// source without sound gives files without sound, and sound
// is handed to the encoder in frames of its own size, whatever the source's
// sample format and frame size; sound is held back until its pictures are
// written. Timestamps start at 0 in each file and follow each other. One
// picture encoder runs through all the files, in display order so that each
// picture's duration stands in the file; each file has its own sound
// encoder.
class FrameOutput {
public:
    FrameOutput();
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    // Opens the first file, the encoders and writes the header; false on
    // failure.
    bool Open(const std::string& path, const StreamInfo& info);
    // A decoded picture (positive width) or sound frame; false on failure.
    // A picture given its time in ms is placed by time on the slots of the
    // output's rate and lasts until the next picture's slot (shown as the
    // tool's fps filter would repeat it, encoded once), or is dropped when
    // its slot is taken, so a source of variable rate keeps its length.
    // Without a time it takes the next slot.
    bool Write(AVFrame* frame, int ms = INT_MIN);
    // The next picture goes right after the last one, whatever its time
    // (the pictures between were left out).
    void Resume() { runStartMs_ = INT_MIN; }
    // Goes on in a new file at path: the sound of the current one ends with
    // its last picture (as in Finish), the next picture is a key frame that
    // opens a closed group and the first of the new file. The current file
    // is complete once the encoder has given out its last picture. False on
    // failure.
    bool Next(const std::string& path);
    // Makes the sound end with the last picture (silence added or the last
    // samples dropped), drains the encoders and writes the trailers; false
    // on failure.
    bool Finish();

    // Pictures written into all the files.
    long long Pictures() const { return pictures_; }
    // The encoder's channel mask for a source's stream info.
    static int ChannelMask(const StreamInfo& info);

private:
    struct File {
        std::unique_ptr<Writer_Frame> writer;
        int64_t start = 0;    // its first picture's timestamp in the picture encoder
        bool started = false; // a packet was written
    };
    bool OpenFile(const std::string& path);
    // Ends the current file's sound with its last picture.
    bool EndSound();
    // Hands a picture (null: drains) to the encoder and writes what it gives.
    bool Encode(AVFrame* picture);
    // Writes the encoded picture into its file; the files before it are
    // then complete and closed.
    bool Route();
    bool CloseFront();
    // Encodes a picture into its slot; it lasts until the next picture's.
    bool EncodePicture(AVFrame* picture, long long slot);
    // Lets the last picture last over what its source time lasted, while
    // the sound goes on past the pictures.
    bool CoverSound();
    // Makes the last picture last to the end of the current file.
    void EndPictures();
    // Samples that belong to the pictures written so far into the current file.
    long long SoundLimit();
    bool WriteSound(long long limit);

    StreamInfo info_;
    bool soundless_ = false;
    Encoder video_;
    AVPacket* packet_ = nullptr;
    std::deque<File> files_; // the last one is current
    std::unique_ptr<SoundQueue> sound_;
    std::unique_ptr<VideoFrame> convert_;
    PictureTurner turn_;
    long long pictures_ = 0;
    bool keyNext_ = false;
    // The slots of the pictures in the encoder, each with how long it lasts.
    std::map<long long, long long> durations_;
    long long lastSlot_ = -1;
    // Placing by time: the run's first picture, its slot, the last picture.
    int runStartMs_ = INT_MIN;
    long long runStartSlot_ = 0;
    int lastMs_ = INT_MIN;
    int lastIntervalMs_ = 0;
    AVFrame* last_ = nullptr;
};

// Millisecond time of a decoded frame from its best-effort timestamp,
// truncated; previous when the frame has none.
int FrameTimeMs(const AVFrame* frame, AVRational timeBase, int previous);

// The progress of a job that goes once through a source's video frames:
// by the declared frame count, or by time when the container declares none.
class FrameProgress {
public:
    FrameProgress(const StreamInfo& info, double durationMs) : info_(info), durationMs_(durationMs) {}
    // The percentage after one more video frame at t ms, mapped on the
    // module's progress range; -1 when nothing is known to measure by.
    int Next(int t);

private:
    StreamInfo info_;
    double durationMs_;
    long long accumulator_ = 0;
};

// A reader whose picture, and sound when it has any, can be decoded.
bool CanEdit(Reader_Frame& reader);
// Whether the reader has a sound stream.
bool HasSound(const StreamInfo& info);
// The stream info with the picture size the encoders take: as shown
// (turned by the display matrix), even sides.
StreamInfo EvenSize(StreamInfo info);
// The picture size as shown: sides changed over for a quarter turn.
StreamInfo ShownSize(StreamInfo info);
// Whether the pictures come at the declared rate: the container's frame
// count matches the stream's length at that rate. Pictures of such a source
// fill one slot each and are encoded as the writer encodes; the others are
// encoded in display order (see Encoder::displayOrder).
bool EvenlyTimed(const StreamInfo& info);

// Takes a picture's odd last column or row off (in place, no copy), so it
// has the size EvenSize gives.
void CropToEven(AVFrame* picture);
