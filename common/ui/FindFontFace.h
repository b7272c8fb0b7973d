#pragma once
#include "WinTypes.h"

// Completes a font description from the installed fonts: when a font family
// of the face name is installed (or the face name is a substitute name of an
// installed family), copies its width scaled to the requested height and its
// character set, precision, quality and pitch into *font and answers true.
// Height, face name, weight and style stay as they are. A call made while
// another search runs answers false. Needs a QGuiApplication.
bool FindFontFace(LOGFONTW* font);
