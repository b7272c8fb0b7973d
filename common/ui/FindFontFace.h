#pragma once
#include "WinTypes.h"

// Completes a font description from the installed fonts: when a font carries
// the face name (a family or full name in any language, or a substitute name
// of an installed family; exact case, see FontFaces.h), copies its width scaled to the requested height and its
// character set, precision, quality and pitch into *font and answers true.
// Height, face name, weight and style stay as they are. A call made while
// another search runs answers false. Needs a QGuiApplication.
bool FindFontFace(LOGFONTW* font);
