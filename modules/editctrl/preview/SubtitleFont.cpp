/*
 * Turns a LOGFONTW into a QFont whose pixel height follows sy, with a differing width scale
 * expressed as stretch.
 */
#include "SubtitleFont.h"

#include <algorithm>
#include <cstdlib>

QFont SubtitleFont(const LOGFONTW& lf, double sx, double sy)
{
    QFont font;
    int len = 0;
    while (len < 32 && lf.lfFaceName[len])
        ++len;
    if (len > 0)
        font.setFamily(QString::fromUtf16(lf.lfFaceName, len));
    const int h = lf.lfHeight != 0 ? std::abs(lf.lfHeight) : 16;
    font.setPixelSize(std::max(1, static_cast<int>(h * sy)));
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // The pixel size carries sy alone, so stretch holds the ratio: sx 0.5 and sy 1 give 50
    // percent.
    if (sy > 0 && sx > 0 && std::abs(sx - sy) > 0.01)
        font.setStretch(std::clamp(static_cast<int>(100 * sx / sy), 1, 4000));
    return font;
}
