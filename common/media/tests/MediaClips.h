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
