#pragma once
#include <QFont>

#include "WinTypes.h"

// The font of a subtitle item, its height scaled by sy and its width by sx.
QFont SubtitleFont(const LOGFONTW& font, double sx, double sy);
