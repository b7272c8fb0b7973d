// media_bench IN OUT: decodes IN with Reader_Frame and encodes it again with
// Writer_Frame (the input's size, frame rate and sound format; the fixed bit
// rates). Prints the elapsed seconds and the resident memory after the first
// quarter of the clip (once the encoder has filled its look-ahead) and at the
// end, in MiB.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Reader_Frame.h"
#include "Writer_Frame.h"

namespace {

double ResidentMiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: media_bench IN OUT\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const auto start = std::chrono::steady_clock::now();
    Reader_Frame reader;
    int r = reader.Open(argv[1]);
    if (r < 0) {
        std::fprintf(stderr, "cannot open %s (%d)\n", argv[1], r);
        return 1;
    }
    Writer_Frame writer;
    if ((r = writer.Open(argv[2])) < 0 || (r = writer.SetEncoders(reader.info)) < 0 ||
        (r = writer.WriteHeader(nullptr)) < 0) {
        std::fprintf(stderr, "cannot write %s (%d)\n", argv[2], r);
        return 1;
    }
    const int quarter = reader.info.frameCount > 0 ? reader.info.frameCount / 4 : 250;
    double early = 0;
    int frames = 0;
    AVFrame* f = nullptr;
    while (reader.ReadFrame(&f) == 1) {
        if ((r = writer.WriteFrame(f)) < 0) {
            std::fprintf(stderr, "encoding failed (%d)\n", r);
            return 1;
        }
        if (f->width > 0 && ++frames == quarter)
            early = ResidentMiB();
    }
    if ((r = writer.WriteTrailer()) < 0) {
        std::fprintf(stderr, "trailer failed (%d)\n", r);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %.1f %.1f %d\n", seconds, early, ResidentMiB(), frames);
    return 0;
}
