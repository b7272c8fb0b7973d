#pragma once
#include <QString>

// Copies source to target through a unique hidden temporary beside the target,
// which then replaces the target in one step (rename). No other file is
// touched, and on failure the target is as it was. False when it failed.
bool CopyReplacing(const QString& source, const QString& target);
