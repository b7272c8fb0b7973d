#pragma once
#include <functional>
#include <string>

// Writes seconds of a moving picture and a tone through Writer_Frame, the way
// the recorder feeds it; 0 or the first failure. `growing`: written as it is
// made (Writer::SetGrowing); `beforeTrailer` runs while the file is still open.
int WriteClip(const std::string& path, int width, int height, double fps, int rate, double seconds,
              int* videoFrames = nullptr, int* audioFrames = nullptr, bool growing = false,
              const std::function<void()>& beforeTrailer = {});
