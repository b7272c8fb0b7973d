#pragma once
#include <QString>

// The deliverable's event log in the program folder: one line
// "[hh:mm:ss:mmm] : text \r\n" per event. The first line of a run starts a
// new file, and a file over 1 MiB is started again.
extern QString LogFileName;

// 0 when the log is open at its end, -1 when it cannot be opened.
int OpenLogFile();
// Bytes written, or -1 when the log is not available.
int WriteLog(const char* text);
// Closes the log; the next line starts a new file, as a new run would.
void CloseLogFile();
