#pragma once
#include <QString>

#include <ctime>
#include <functional>
#include <string>

// Installs the crash-report writer for the whole process: a crash writes a
// report named by the local time into the program folder.
void InstallCrashDump();
// The report of a crash of the previous run, or empty (told once).
QString TakePreviousCrashReport();

// Deletes the files (not folders) of the Temp folder last written at least
// 73 hours before now.
void ClearTempFiles();
void ClearTempFilesIn(const std::string& folder, std::time_t now);

// True when another process of the current user runs an executable of that
// name (file name, any letter case). With endOthers, each such process that
// runs the same executable file as this one is offered for ending: confirm()
// true ends it and the walk goes on, false stops the walk and answers true.
using ConfirmFn = std::function<bool()>;
bool CheckProcessRunning(QString name, bool endOthers, const ConfirmFn& confirm = {});

std::string CStringToAnsi(QString text);
int CStringToInt(QString text);
QString IntToCString(int value);
