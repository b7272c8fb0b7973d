/*
 * Writes the engine's log lines and checks that an input is a plain file. Line drops text while
 * the log name is empty; ToolRun passes through Line the quoted arguments, the exit code and the
 * tail of the tool's output.
 */
#include "EditLog.h"

#include <sys/stat.h>

#include "LogWriter.h"

namespace edit_log {

void Open()
{
    LogFileName = QStringLiteral("tavEdit.log");
}

void Line(const std::string& text)
{
    if (!LogFileName.isEmpty())
        WriteLog(text.c_str());
}

void ToolRun(const std::vector<std::string>& argv, int exitCode, const std::string& outputTail)
{
    std::string args;
    for (const std::string& a : argv)
        args += (args.empty() ? "" : " ") + ("\"" + a + "\"");
    Line("tool run: " + args);
    Line("tool exit code " + std::to_string(exitCode));
    // The last lines; the tool ends progress lines with '\r'.
    std::vector<std::string> lines;
    std::string line;
    for (char c : outputTail) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    // Keeps the last six non-empty lines: with ten, the loop starts at index 4; with six or fewer,
    // at 0.
    for (size_t i = lines.size() > 6 ? lines.size() - 6 : 0; i < lines.size(); ++i)
        Line("tool said: " + lines[i]);
}

} // namespace edit_log

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
