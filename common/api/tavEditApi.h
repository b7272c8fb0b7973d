/*
 * Defines the editing engine's call interface together with the plain records that its calls
 * carry. Most operations name a source and a destination file and return nothing, so the call
 * itself gives the caller no result to test; the codec check returns a code and the information
 * query writes into a caller's VideoInfo. Standard strings, vectors and these records cross the
 * module boundary as C++ objects, so both sides must be built with the same library ABI and the
 * same record layout. Two lists keep the exports that the loader binds apart from the one it
 * doesn't, and both are declared at the end.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ModuleExports.h"
#include "WinTypes.h"

// The editing engine's exports and the records that cross to its callers.
// Strings are UTF-8; strings and vectors are passed by value.

struct VideoInfo {
    // The same record serves in both directions: tavEdit_GetVideoInfo receives a pointer to one,
    // and tavEdit_VideoTranscode_2 takes one by value as its parameters. The zero defaults mean
    // that a fresh record handed to a query that does nothing still reads as zeros rather than as
    // leftover memory.
    double width = 0;
    double height = 0;
    double fps = 0;
    double frameCount = 0;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
};

// Marks are passed as a vector by value, so the caller's own items stay unchanged. The font has no
// initialiser here; create an item as WaterMarkItem{} to have it value-initialised when the caller
// doesn't fill it in.
struct WaterMarkItem {
    std::string image; // empty: a text mark rendered from text, font and colour
    std::string text;
    LOGFONTW font;
    // A COLORREF keeps red in the low byte: RGB(0x12, 0x34, 0x56) is 0x563412, not 0x123456.
    COLORREF colour = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Adds timing to the fields of a mark. Copying one into a plain WaterMarkItem drops the times and
// offsets, and a vector of these doesn't convert to a vector of marks, so the subtitle export has
// its own parameter type.
struct SubtitleItem : WaterMarkItem {
    // Milliseconds, like the cut points and the dubbing range, whereas tavEdit_VideoCover takes
    // its durations in seconds.
    std::int32_t startMs = 0;
    std::int32_t endMs = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

// The exports in the order the program binds them.
// CheckVideoCodec: 0 compatible (or not initialised), 1 video unreadable,
// 2 reference unreadable, -1 codec differs, -2 picture size or timing
// differs, -3 sound format differs.
#define TAV_EDIT_EXPORTS(X)                                                                                            \
    X(tavEdit_Init, void, (const char* token))                                                                         \
    X(tavEdit_SetMainHwnd, void, (HWND hwnd))                                                                          \
    X(tavEdit_SetCurHwnd, void, (HWND window))                                                                         \
    X(tavEdit_Release, void, ())                                                                                       \
    X(tavEdit_VideoScale, void, (std::string src, std::int32_t width, std::int32_t height, std::string dst))           \
    X(tavEdit_VideoCut, void, (std::string src, std::vector<std::int32_t> pointsMs, std::string outFolder))            \
    X(tavEdit_VideoMerge, void, (std::vector<std::string> inputs, std::string dst))                                    \
    X(tavEdit_VideoCover, void,                                                                                        \
      (std::string src, std::string headImage, std::int32_t headSeconds, std::string tailImage,                        \
       std::int32_t tailSeconds, std::string dst))                                                                     \
    X(tavEdit_VideoDelete, void, (std::string src, std::vector<std::int32_t> keepMs, std::string dst))                 \
    X(tavEdit_VideoDub, void,                                                                                          \
      (std::string video, std::string dubWav, std::int32_t startMs, std::int32_t endMs, std::string dst,               \
       std::string mixedWav))                                                                                          \
    X(tavEdit_VideoBgMusic, void,                                                                                      \
      (std::string video, std::string music, std::int32_t startMs, std::int32_t endMs, bool loop,                      \
       std::int32_t voicePercent, std::string dst, std::string mixedWav))                                              \
    X(tavEdit_VideoWaterMark, void, (std::string src, std::vector<WaterMarkItem> marks, std::string dst))              \
    X(tavEdit_VideoPreView, void, (std::string src, std::string dstImage))                                             \
    X(tavEdit_VideoSubtitle, void, (std::string src, std::vector<SubtitleItem> subtitles, std::string dst))            \
    X(tavEdit_VideoAudioZoom, void, (std::string src, std::int32_t percent, std::string dst))                          \
    X(tavEdit_VideoDenoise, void, (std::string src, std::int32_t passes, std::string dst))                             \
    X(tavEdit_VideoTranscode_2, void, (std::string src, std::string dst, VideoInfo params))                            \
    X(tavEdit_VideoExtractAudio, void, (std::string src, std::string dstWav))                                          \
    X(tavEdit_AudioZoom, void, (std::string src, std::int32_t percent, std::string dst))                               \
    X(tavEdit_Stop, void, ())                                                                                          \
    X(tavEdit_CheckVideoCodec, std::int32_t, (std::string video, std::string reference))                               \
    X(tavEdit_GetVideoInfo, void, (std::string path, VideoInfo * out))

// Exported but not bound by the program's loader.
#define TAV_EDIT_UNBOUND_EXPORTS(X) X(tavEdit_VideoTranscode, void, (std::string src, std::string dst))

// The export test joins both lists before comparing, so moving an entry from one to the other
// leaves that test unchanged but alters what the loader is expected to bind.
TAV_DECLARE_EXPORTS(TAV_EDIT_EXPORTS)
TAV_DECLARE_EXPORTS(TAV_EDIT_UNBOUND_EXPORTS)
