#pragma once
#include <QString>

#include <string>
#include <vector>

// Folders and temporary names of the program. Every folder is derived from
// the running executable, also when asked from a module under bin/, so all
// deliverables share one Temp folder and one set.ini. Folder texts end in '/'.
// The narrow twins (ending in A) give UTF-8 text.
QString GetExeDir();
std::string GetExeDirA();
// The tool path, for an argument vector.
std::string FFmpegToolPath();
// GetExeDir + "Temp/"; the folder is created (mode 0700) whenever it is missing.
QString GetTempDir();
std::string GetTempDirA();
// A new random GUID as 35 upper-case characters: XXXXXXXX-XXXXXXXX-XXXXXXXX-XXXXXXXX.
QString NewGuidString();
std::string NewGuidStringA();

// Outputs never replace an earlier file. NumberedName gives "STEM (n).EXT"
// for n >= 2 and the path itself for n < 2; FreeSetNumber the first number
// (1 for the plain names, then 2, 3, ...) under which no name of the set is
// taken; FreeFileName the first free name of one path.
std::string NumberedName(const std::string& path, int n);
int FreeSetNumber(const std::vector<std::string>& paths);
std::string FreeFileNameA(const std::string& path);
QString FreeFileName(const QString& path);
