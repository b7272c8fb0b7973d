#pragma once
#include <QFont>
#include <QString>

#include "WinTypes.h"

// The text node's font description as a Qt font: the face by any of its
// names (FontFaces.h), the height as pixels, weight 600 and more bold.
QFont FontFromLogFont(const LOGFONTW& font);
QString FaceName(const LOGFONTW& font);
// Writes the face name, cut to 31 characters.
void SetFaceName(LOGFONTW& font, const QString& face);
