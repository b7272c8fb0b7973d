#pragma once
#include <string>
#include <vector>

// Test clips made with the ffmpeg tool in a folder of the test's own.
namespace clips {

// A fresh folder under the test binary's folder, removed at exit.
const std::string& Dir();
// Runs a program with an argument vector; its exit code, output in *output.
int Run(const std::vector<std::string>& argv, std::string* output = nullptr);
// Full path of a program found on PATH.
std::string Tool(const std::string& name);
// Runs the ffmpeg tool (-y -nostdin -loglevel error, then args); true on success.
bool Ffmpeg(const std::vector<std::string>& args);
// ffprobe -v error -show_entries ENTRIES -of default=nw=1 [-select_streams S] path
std::string Probe(const std::string& path, const std::string& entries, const std::string& select = "");
// Makes (once per test program) a clip named name in Dir() from the lavfi
// sources and options given; returns its path, empty on failure.
std::string Make(const std::string& name, const std::vector<std::string>& args);

// A clip of a lavfi test picture and a tone, as MakeClip makes it.
struct Spec {
    int width = 160;
    int height = 120;
    int rate = 10;
    double seconds = 2;
    std::string vcodec = "libx264";
    std::string acodec = "aac"; // empty: no sound
    int channels = 2;
    int sampleRate = 22050;
    // Fields set by name; those above are also given in order.
    std::string picture = "testsrc"; // the lavfi source, with its own options ("color=c=0x808080")
    std::string pixFmt = "yuv420p";
    bool lossless = false;   // libx264 at quantiser 0
    double soundSeconds = 0; // 0: as long as the pictures
    int frequency = 440;     // of the tone
    std::string sound = {};  // another lavfi sound source with its options; empty: the tone
};
// Makes the clip at path (made anew each time); false on failure.
bool MakeClip(const std::string& path, const Spec& spec = {});

// Common clips.
std::string AvClip();        // 2 s, 160x120, 25 fps, H.264 + AAC 44100 stereo
std::string VideoOnlyClip(); // 1 s, 160x120, H.264, no sound
std::string AudioOnlyClip(); // 1 s, AAC 44100 mono
std::string MkvClip();       // 1 s, 176x144 MJPEG + PCM in MKV: no frame counts
std::string OddSizeClip();   // 1 s, 166x94 H.264 + AAC 22050 mono
std::string SubtitleClip();  // av clip with a third (text) stream between them
// Number of packets (or with frames true, decoded frames) of a stream ("v", "a").
int CountOf(const std::string& path, const std::string& stream, bool frames = false);

} // namespace clips
