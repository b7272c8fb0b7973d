#pragma once
#include <QString>

// The pen tablet service PadHost: installed means its program is in the
// program folder; running means a process of this user runs a program of
// that name. The toolbar starts it when installed and not running, and never
// stops it. There is no installer to offer on this system.
enum class PadHostStart { AlreadyRunning, NotInstalled, Started, Failed };

bool IsPadHostInstalled(const QString& exeDir);
bool IsPadHostRunning();
PadHostStart StartPadHostIn(const QString& exeDir);
