#pragma once
#include <string>

#include "tavEditApi.h"

// The engine's synchronous look at media files, through the media Reader.

// 0 compatible, 1 the video cannot be opened or has no picture, 2 the same
// for the reference, else the result of Reader::Compare.
int CheckCodec(const std::string& video, const std::string& reference, bool strict);

// Picture size, frame count and rate of the best video stream, channels and
// sample rate of the best sound stream; zeros for what the file lacks (all
// zeros when it cannot be opened). A container that declares no frame count
// gets the count its frame rate and length give.
VideoInfo ReadVideoInfo(const std::string& path);
// The same of a file already open.
class Reader;
VideoInfo ReadVideoInfo(Reader& file);
