#pragma once
#include <cstdint>
#include <string>

// What the engine reads of a media file's best video and best sound stream,
// opened with the FFmpeg libraries, local files only.
struct ProbedStream {
    bool present = false;
    int codecType = -1;
    int codecId = 0;
    int width = 0;
    int height = 0;
    int tbNum = 0; // time base
    int tbDen = 0;
    std::int64_t duration = 0; // in the time base; 0 when unknown
    std::int64_t frames = 0;   // declared frame count; 0 when unknown
    double avgFps = 0;
    int channels = 0;
    int sampleRate = 0;
};

struct ProbedFile {
    ProbedStream video;
    ProbedStream audio;
    std::int64_t durationUs = 0; // of the container; 0 when unknown
};

// 0, or a negative FFmpeg error code when the file cannot be opened.
int ProbeMedia(const std::string& path, ProbedFile* out);

// The codec check of a file against a reference: 0 compatible, -1 codec
// type or id of the picture or the sound differ (a sound track on one side
// only counts as a difference), -2 (strict) picture size or frame timing
// differ, -3 (strict) channels or sample rate differ.
int CompareMedia(const ProbedFile& file, const ProbedFile& reference, bool strict);

// The video information the engine reports: width, height, frame
// count, frame rate (frames per second from frame count and duration),
// channels and sample rate. Missing streams give zeros.
struct ProbedInfo {
    double width = 0;
    double height = 0;
    double fps = 0;
    double frameCount = 0;
    int channels = 0;
    int sampleRate = 0;
};
ProbedInfo InfoOf(const ProbedFile& file);
