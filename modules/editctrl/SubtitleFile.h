#pragma once
#include <QString>

#include <string>
#include <vector>

#include "tavEditApi.h"

// The subtitle text file: one subtitle a line, "start-end:text" with start
// and end in milliseconds, lines ending in CR LF, written as UTF-8. Files are
// read as UTF-8 (with or without its mark) or, when they are not, as GBK
// (older files).
namespace subtitle_file {

// "<source up to its last dot>_字幕.txt".
QString ExportName(const QString& source);

// The file's bytes: every subtitle's line in order.
std::string Format(const std::vector<SubtitleItem>& items);
// Writes through a temporary file beside it and a rename; an empty text, or
// why it failed.
QString Write(const QString& path, const std::vector<SubtitleItem>& items);

// One line (without its line break) into start, end and text; false when
// it is not "digits-digits:text" with start below end.
bool ParseLine(const QString& line, int* start, int* end, QString* text);

// Reads the whole file into items, each a copy of model with its times and
// text, in the order of their start times; blank lines are skipped, CR LF,
// LF and a last line without a break are read, control characters dropped.
// Gives an empty text, or the box that refuses the file (then items is
// untouched): the first bad line with its number and its start, a text over
// the length a subtitle may hold, more subtitles at one time than may show
// together, an encoding that is neither UTF-8 nor GBK, a file over 1 MB or
// one that cannot be read.
QString Read(const QString& path, const SubtitleItem& model, std::vector<SubtitleItem>* items);

} // namespace subtitle_file
