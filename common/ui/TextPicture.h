#pragma once
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

#include "WinTypes.h"

// The one way texts of watermarks and subtitles become pictures: the engine
// burns these pictures in, the dialogs measure and show the same ones. All
// of it needs the process's QGuiApplication (also on a job thread).

// The font of a font description: the face through the installed families
// and the program's name mapping; a negative height is the character
// height, a positive one the cell height, 0 is 16 pixels; weight 0 is 400;
// italic, underline and strike-out. Width and escapement are not used.
QFont FontFromLogFont(const LOGFONTW& font);

// The text in the font and colour on a transparent picture of its measured
// size; a null picture when either side is below 1 pixel or no
// QGuiApplication exists.
QImage TextPicture(const QString& text, const LOGFONTW& font, COLORREF colour);
// The size TextPicture gives, without drawing; empty for a null picture.
QSize TextPictureSize(const QString& text, const LOGFONTW& font);

// Draws the UTF-8 text into a picture file whose format its extension names
// (an unknown one writes nothing). size, when given, receives width and
// height. 0 done, -1 text, font or path missing (or no QGuiApplication),
// -2 the text measures below 1 pixel on a side (nothing written).
int RenderTextToImage(const char* text, const LOGFONTW* font, COLORREF colour, const char* path, std::int32_t* size);
