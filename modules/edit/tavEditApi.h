/*
 * Declares the C-linkage exports of the editing engine, the records they take and a function type
 * for each export. A caller looks up tavEdit_Init, passes the token, sets a progress window and
 * then starts jobs, which run in the background and report to that window. The exports for
 * preview, sound extraction, sound conversion, codec check and video info do their work before
 * they return. Records and strings cross the module border as C++ objects, so both sides must be
 * built with the same standard library and the same version of these structs.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "WinTypes.h"

// The editing engine's exports and the records that cross to its callers.
// The module defines the exports; its callers bind them by name and use the
// *_t types below for their pointers, so both sides are checked against one
// list. Strings are UTF-8; strings and vectors are passed by value.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

// Serves in both directions. tavEdit_GetVideoInfo fills it with what a file has;
// tavEdit_VideoTranscode_2 reads it as a request, where 0 keeps the source's size or rate, 0
// channels means 2 and a sample rate of 0 means 22050. The request's frameCount is not used.
struct VideoInfo {
    double width = 0;
    double height = 0;
    double fps = 0;
    double frameCount = 0;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
};

// When both image and text are set the image wins, and font and colour are not used. A mark with
// neither is dropped by the watermark job.
struct WaterMarkItem {
    std::string image; // empty: a text mark rendered from text, font and colour
    std::string text;
    LOGFONTW font;
    COLORREF colour = 0;
    // Position of the mark's top left corner in pixels of the video.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // In the watermark job 0 or less keeps the picture's own width, and the same goes for height.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct SubtitleItem : WaterMarkItem {
    // Times are milliseconds from the start of the video: 0 and 1000 show the text during the
    // first second.
    std::int32_t startMs = 0;
    std::int32_t endMs = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

extern "C" {
// Must come first. It returns nothing, so a refused token shows only in the other exports doing
// nothing.
TAV_EXPORT void tavEdit_Init(const char* token);
TAV_EXPORT void tavEdit_Release();
TAV_EXPORT void tavEdit_Stop();
TAV_EXPORT void tavEdit_SetMainHwnd(HWND hwnd);
// Set this before starting a job. The closing report carries 0 for success and 1 for a failure or
// a stop.
TAV_EXPORT void tavEdit_SetCurHwnd(HWND window);
TAV_EXPORT void tavEdit_VideoScale(std::string src, std::int32_t width, std::int32_t height, std::string dst);
// Each point splits the video: the single point 1000 gives one piece of the first second and one
// of the rest, both written into outFolder.
TAV_EXPORT void tavEdit_VideoCut(std::string src, std::vector<std::int32_t> pointsMs, std::string outFolder);
TAV_EXPORT void tavEdit_VideoMerge(std::vector<std::string> inputs, std::string dst);
TAV_EXPORT void tavEdit_VideoCover(std::string src, std::string headImage, std::int32_t headSeconds,
                                   std::string tailImage, std::int32_t tailSeconds, std::string dst);
// keepMs holds start and end pairs of what stays: 0, 500, 1000, INT_MAX removes only the half
// second between 500 and 1000.
TAV_EXPORT void tavEdit_VideoDelete(std::string src, std::vector<std::int32_t> keepMs, std::string dst);
TAV_EXPORT void tavEdit_VideoDub(std::string video, std::string dubWav, std::int32_t startMs, std::int32_t endMs,
                                 std::string dst, std::string mixedWav);
TAV_EXPORT void tavEdit_VideoBgMusic(std::string video, std::string music, std::int32_t startMs, std::int32_t endMs,
                                     bool loop, std::int32_t voicePercent, std::string dst, std::string mixedWav);
TAV_EXPORT void tavEdit_VideoWaterMark(std::string src, std::vector<WaterMarkItem> marks, std::string dst);
TAV_EXPORT void tavEdit_VideoSubtitle(std::string src, std::vector<SubtitleItem> subtitles, std::string dst);
TAV_EXPORT void tavEdit_VideoAudioZoom(std::string src, std::int32_t percent, std::string dst);
TAV_EXPORT void tavEdit_VideoDenoise(std::string src, std::int32_t passes, std::string dst);
TAV_EXPORT void tavEdit_VideoTranscode(std::string src, std::string dst);
// C linkage allows no overloads, so the form with params needs a name of its own.
TAV_EXPORT void tavEdit_VideoTranscode_2(std::string src, std::string dst, VideoInfo params);
TAV_EXPORT void tavEdit_VideoPreView(std::string src, std::string dstImage);
TAV_EXPORT void tavEdit_VideoExtractAudio(std::string src, std::string dstWav);
TAV_EXPORT void tavEdit_AudioZoom(std::string src, std::int32_t percent, std::string dst);
// 0 compatible (or not initialised), 1 video unreadable, 2 reference unreadable,
// -1 codec differs, -2 picture size or timing differs, -3 sound format differs.
TAV_EXPORT std::int32_t tavEdit_CheckVideoCodec(std::string video, std::string reference);
// A null out is ignored.
TAV_EXPORT void tavEdit_GetVideoInfo(std::string path, VideoInfo* out);
}

using tavEdit_Init_t = decltype(tavEdit_Init);
using tavEdit_Release_t = decltype(tavEdit_Release);
using tavEdit_Stop_t = decltype(tavEdit_Stop);
using tavEdit_SetMainHwnd_t = decltype(tavEdit_SetMainHwnd);
using tavEdit_SetCurHwnd_t = decltype(tavEdit_SetCurHwnd);
using tavEdit_VideoScale_t = decltype(tavEdit_VideoScale);
using tavEdit_VideoCut_t = decltype(tavEdit_VideoCut);
using tavEdit_VideoMerge_t = decltype(tavEdit_VideoMerge);
using tavEdit_VideoCover_t = decltype(tavEdit_VideoCover);
using tavEdit_VideoDelete_t = decltype(tavEdit_VideoDelete);
using tavEdit_VideoDub_t = decltype(tavEdit_VideoDub);
using tavEdit_VideoBgMusic_t = decltype(tavEdit_VideoBgMusic);
using tavEdit_VideoWaterMark_t = decltype(tavEdit_VideoWaterMark);
using tavEdit_VideoSubtitle_t = decltype(tavEdit_VideoSubtitle);
using tavEdit_VideoAudioZoom_t = decltype(tavEdit_VideoAudioZoom);
using tavEdit_VideoDenoise_t = decltype(tavEdit_VideoDenoise);
using tavEdit_VideoTranscode_t = decltype(tavEdit_VideoTranscode);
using tavEdit_VideoTranscode_2_t = decltype(tavEdit_VideoTranscode_2);
using tavEdit_VideoPreView_t = decltype(tavEdit_VideoPreView);
using tavEdit_VideoExtractAudio_t = decltype(tavEdit_VideoExtractAudio);
using tavEdit_AudioZoom_t = decltype(tavEdit_AudioZoom);
using tavEdit_CheckVideoCodec_t = decltype(tavEdit_CheckVideoCodec);
using tavEdit_GetVideoInfo_t = decltype(tavEdit_GetVideoInfo);
