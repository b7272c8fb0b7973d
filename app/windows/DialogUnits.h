#pragma once
#include <QColor>
#include <QRect>
#include <QSize>

#include "WinTypes.h"

// Dialog templates are laid out in dialog units of an 8-point dialog font:
// 1.5 pixels per unit across and 1.625 down, rounded half away from zero.
namespace dlu {

// a * b / c rounded half away from zero; 0 divides to -1.
constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const long long n = p < 0 ? -p : p;
    const long long d = c < 0 ? -static_cast<long long>(c) : c;
    const long long q = (2 * n + d) / (2 * d);
    return static_cast<int>(negative ? -q : q);
}

constexpr int X(int units)
{
    return MulDiv(units, 6, 4);
}
constexpr int Y(int units)
{
    return MulDiv(units, 13, 8);
}
inline QSize Size(int w, int h)
{
    return QSize(X(w), Y(h));
}
// A control rectangle (left, top, width, height in units) in pixels.
inline QRect Rect(int x, int y, int w, int h)
{
    return QRect(X(x), Y(y), X(w), Y(h));
}

} // namespace dlu

// COLORREF is 0x00BBGGRR.
inline QColor ColorOf(COLORREF c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
