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
