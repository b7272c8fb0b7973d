#pragma once
#include <string>
#include <vector>

// The engine's log, "tavEdit.log" in the program folder, in the line format
// of the program's other logs.
namespace edit_log {

// Names the log file; called when the engine initialises.
void Open();
void Line(const std::string& text);
// One tool run: its arguments, its exit code and the last lines of what it printed.
void ToolRun(const std::vector<std::string>& argv, int exitCode, const std::string& outputTail);

} // namespace edit_log

// Inputs the engine reads must be regular files: a FIFO or a device would
// block the reader or the tool for ever.
bool IsRegularFile(const std::string& path);
