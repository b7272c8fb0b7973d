#pragma once
#include <QString>
#include <QStringList>

// What keeps the program from running in its folder: a missing res/ folder
// (the pictures), a folder it cannot write (log, settings, recordings) and a
// Temp that is not a folder. Each problem names the path; none when fine.
QStringList StartupProblems(const QString& programDir);
