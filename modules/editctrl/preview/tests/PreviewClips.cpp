#include "PreviewClips.h"

#include <QImage>

#include <fstream>

namespace pclips {

std::string Numbered()
{
    return clips::Make("numbered.mp4",
                       {"-f", "lavfi", "-i",
                        "color=black:size=64x48:rate=25:duration=12,format=yuv420p,geq=lum='mod(N*8\\,256)':cb=128:cr=128",
                        "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=12", "-ac", "2", "-c:v",
                        "libx264", "-g", "250", "-keyint_min", "250", "-sc_threshold", "0", "-bf", "2", "-crf", "10",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

std::string Tone()
{
    return clips::Make("tone.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1.5", "-f", "lavfi",
                                    "-i", "sine=frequency=1000:sample_rate=44100:duration=1.5", "-af", "volume=4",
                                    "-ac", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                                    "192k", "-shortest"});
}

std::string Silent()
{
    return clips::Make("silent.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=2", "-c:v",
                                      "libx264", "-pix_fmt", "yuv420p"});
}

std::string ToneWav()
{
    return clips::Make("tone.wav", {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=12.7",
                                    "-af", "volume=4", "-ac", "2", "-c:a", "pcm_s16le"});
}

std::string SoundOnly()
{
    return clips::Make("soundonly.mp4",
                       {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=2", "-c:a", "aac"});
}

std::string TextAsMp4()
{
    const std::string path = clips::Dir() + "/text.mp4";
    std::ofstream(path) << "this is not a video\n";
    return path;
}

int Brightness(const QImage& image)
{
    if (image.isNull())
        return -1;
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

} // namespace pclips
