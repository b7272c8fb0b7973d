#pragma once
#include <QString>

#include "PathUtil.h"

// A skin picture of the editing dialogs, under the program folder.
inline QString EditSkinPath(const char* name)
{
    return GetExeDir() + QStringLiteral("res/tavEditCtrl/") + QString::fromLatin1(name);
}
