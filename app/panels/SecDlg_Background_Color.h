#pragma once
#include <QWidget>

#include "WinTypes.h"

class ColorButton;
class PaletteButton;

// The plain-colour page of the background panel: ten swatches, never
// marked, and a palette; each click sends the colour.
class SecDlg_Background_Color : public QWidget {
    Q_OBJECT
public:
    explicit SecDlg_Background_Color(QWidget* parent = nullptr);

    static constexpr COLORREF kColors[10] = {0x000000, 0x505050, 0xA0A0A0, 0xFFFFFF, 0x32501E,
                                             0x1E3278, 0x781E32, 0x3C7896, 0x78781E, 0x1E5078};

    ColorButton* swatches[10] = {};
    PaletteButton* palette = nullptr;
};
