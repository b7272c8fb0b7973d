#pragma once
#include <cstdint>

#include "A_Dlg.h"
#include "PanelCodes.h"
#include "WinTypes.h"

class ColorButton;
class PaletteButton;
class QLabel;
class QSlider;

// The colour and width part of the pen and shape panels: ten swatches (nine
// fixed colours and a custom one), a palette picture and a width slider
// with its label. A swatch or palette click and every slider position go to
// SelectColor and SelectWidth of the panel.
class ColorWidthPanel : public A_Dlg {
    Q_OBJECT
public:
    ColorWidthPanel(QWidget* parent, const COLORREF (&fixed)[9], const QString& palettePicture, int minWidth,
                    int maxWidth);

    virtual void SelectColor(COLORREF color) = 0;
    virtual void SelectWidth(int width) = 0;

    static constexpr COLORREF kCustomStart = 0x0081FF;

    ColorButton* swatches[10] = {};
    ColorButton* customSwatch = nullptr;
    PaletteButton* palette = nullptr;
    QSlider* slider = nullptr;
    QLabel* widthText = nullptr;

protected:
    // Marks the fixed swatch of the colour and unmarks the others; a colour
    // none of them holds goes into the custom swatch, which is then marked.
    // False, and nothing changed, for a value that is no RGB colour.
    bool MarkColor(COLORREF color);
    // Puts a width, kept in the slider's range, on the slider and the label.
    int ShowWidth(int width);
    // Swatches in two rows of five from (13, top); the palette, the slider
    // and the label below them.
    void LayoutColors(int top, int labelHeight);
    void Send(panel_code::Code code, std::intptr_t value);
};
