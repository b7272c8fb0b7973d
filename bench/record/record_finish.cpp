// Finishes a recording into an ordinary MP4 the way the recorder does at a
// stop:   record_finish INPUT OUTPUT
// Prints the seconds it took.
#include <chrono>
#include <cstdio>

#include "Writer_Packet.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    const int r = Writer_Packet::CopyToOrdinary(argv[1], argv[2], &seconds);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r < 0) {
        std::fprintf(stderr, "finishing failed: %d\n", r);
        return 1;
    }
    std::printf("%.3f %.1f\n", took, seconds);
    return 0;
}
