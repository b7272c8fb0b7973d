#pragma once
#include <functional>
#include <string>
#include <vector>

#include "MediaClips.h"
#include "WinTypes.h"
#include "module/Library.h"
#include "tavEditApi.h"
#include "tests/support/EventWait.h"

namespace edittest {

void EnsureApp();
// A fresh folder under the system's temporary folder, removed at exit.
std::string MakeTempDir();

// Runs the system tool with an argument vector; its exit status.
int Tool(const std::vector<std::string>& args, std::string* output = nullptr);

// Clips with a test picture and a tone, made by the tests' one clip maker.
using ClipSpec = clips::Spec;
using clips::MakeClip;
// What the tools say of a file is asked once per file as it stands (path,
// size and modification time) and kept for the next question.
// RMS of the file's sound as 16-bit mono samples; -1 when it has none.
double SoundRms(const std::string& path);
// Values of one stream's fields as ffprobe prints them ("codec_name=aac|...").
std::string Probe(const std::string& path, const std::string& selector, const std::string& entries);
// Every decoded picture of the first video stream, in decoding order, as
// 8-bit RGB; empty when it cannot be decoded.
struct Pictures {
    int width = 0;
    int height = 0;
    std::string rgb; // width * height * 3 bytes per picture
    long Count() const { return width > 0 && height > 0 ? static_cast<long>(rgb.size() / (3ul * width * height)) : 0; }
    // Picture n's bytes, or null when there is none.
    const char* At(long n) const
    {
        return n >= 0 && n < Count() ? rgb.data() + static_cast<size_t>(n) * 3 * width * height : nullptr;
    }
};
Pictures DecodedPictures(const std::string& path);

// A window that records the engine's reports.
class ProgressWindow : public plat::MsgTarget {
public:
    struct Report {
        WPARAM wp;
        LPARAM lp;
    };
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int Completions() const;
    // Runs the event loop until n completions arrived or the time is up.
    bool WaitCompletions(int n, int timeoutMs = 60000);
    std::vector<Report> reports;
};

// The engine module, loaded as the program loads it.
struct Engine {
    plat::Library lib;
    tavEdit_Init_t* Init = nullptr;
    tavEdit_Release_t* Release = nullptr;
    tavEdit_Stop_t* Stop = nullptr;
    tavEdit_SetMainHwnd_t* SetMainHwnd = nullptr;
    tavEdit_SetCurHwnd_t* SetCurHwnd = nullptr;
    tavEdit_VideoAudioZoom_t* VideoAudioZoom = nullptr;
    tavEdit_VideoCut_t* VideoCut = nullptr;
    tavEdit_VideoMerge_t* VideoMerge = nullptr;
    tavEdit_VideoTranscode_t* VideoTranscode = nullptr;
    tavEdit_VideoPreView_t* VideoPreView = nullptr;
    tavEdit_VideoExtractAudio_t* VideoExtractAudio = nullptr;
    tavEdit_AudioZoom_t* AudioZoom = nullptr;
    tavEdit_CheckVideoCodec_t* CheckVideoCodec = nullptr;
    tavEdit_GetVideoInfo_t* GetVideoInfo = nullptr;
    bool Load();
    // Points the reports at w, starts a job with start and waits for its
    // completion; the completion's lParam, -1 when none came.
    LPARAM RunJob(ProgressWindow& w, const std::function<void()>& start, int timeoutMs = 60000);
};

bool Exists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);
// Names in a folder (not recursive).
std::vector<std::string> ListDir(const std::string& dir);

} // namespace edittest
