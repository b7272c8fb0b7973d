#pragma once
#include <string>

#include "Writer.h"

// A Writer that copies the packets of another file without encoding them
// again: every picture and sound stream of the input, with its timestamps.
// An mp4 or mov output gets its index in front of the data, so that it plays
// while it is still being downloaded.
class Writer_Packet : public Writer {
public:
    // Opens `input`, writes the header, copies until the input ends and
    // writes the trailer. A cut-off end of the input (the last fragment of a
    // recording that was never finished) ends the copy there; damaged packets
    // are left out. 0, or the library's negative code; AVERROR_INVALIDDATA
    // when the input cannot be read or holds no packet at all. *seconds: the longest stream's
    // length copied.
    int CopyFrom(const std::string& input, double* seconds = nullptr);

    // Copies `input` into an ordinary file at `output` (which may be the
    // input itself): written under a hidden name beside the output and
    // renamed over it when complete, so a failure leaves both as they were.
    static int CopyToOrdinary(const std::string& input, const std::string& output, double* seconds = nullptr);
    // The hidden name CopyToOrdinary writes under: "dir/.NAME.finishing.EXT".
    static std::string FinishingPath(const std::string& output);
};
