/*
 * Builds the shared colour and width controls and keeps their display in step with the choice.
 * Clicks and slider moves reach the derived panel's SelectColor and SelectWidth, which can call
 * MarkColor and ShowWidth to update the controls and Send to pass the choice on. The constructor
 * gives the controls only provisional places, so a derived panel calls LayoutColors to arrange
 * them.
 */
#include "ColorWidthPanel.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "ColorButton.h"
#include "PanelMessage.h"

ColorWidthPanel::ColorWidthPanel(QWidget* parent, const COLORREF (&fixed)[9], const QString& palettePicture,
                                 int minWidth, int maxWidth)
    : A_Dlg(parent)
{
    for (int j = 0; j < 10; ++j) {
        auto* c = new ColorButton(this);
        c->setGeometry(0, 0, 40, 55);
        c->SetColor(j < 9 ? fixed[j] : kCustomStart);
        // A click on the custom swatch re-applies whatever colour it shows.
        connect(c, &QAbstractButton::clicked, this, [this, c]() { SelectColor(c->Color()); });
        swatches[j] = c;
    }
    customSwatch = swatches[9];
    palette = new PaletteButton(this);
    palette->setGeometry(0, 0, 40, 55);
    if (!palettePicture.isEmpty())
        palette->SetImage(palettePicture);
    // The palette reports a click only after it picked a valid colour.
    connect(palette, &QAbstractButton::clicked, this, [this]() { SelectColor(palette->picked); });
    slider = new QSlider(Qt::Horizontal, this);
    slider->setGeometry(0, 0, 40, 55);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setFocusPolicy(Qt::TabFocus);
    // The range is set before the connection below: a minimum above 0 moves the slider's initial
    // value and emits valueChanged, which would otherwise reach the pure virtual SelectWidth
    // during construction.
    slider->setRange(minWidth, maxWidth);
    // Every position the slider reports, during a drag too.
    connect(slider, &QSlider::valueChanged, this, [this](int v) { SelectWidth(v); });
    widthText = new QLabel(this);
    widthText->setGeometry(0, 0, 40, 55);
}

void ColorWidthPanel::LayoutColors(int top, int labelHeight)
{
    // Five swatches to a row, 40 pixels apart: j = 7 lands in column 2, row 1, at (93, top + 40).
    for (int j = 0; j < 10; ++j)
        swatches[j]->setGeometry(13 + (j % 5) * 40, top + (j / 5) * 40, 30, 30);
    palette->setGeometry(13, top + 80, 190, 40);
    slider->setGeometry(13, top + 130, 170, 25);
    widthText->setGeometry(188, top + 133, 20, labelHeight);
}

bool ColorWidthPanel::MarkColor(COLORREF color)
{
    // Only a plain RGB value is a colour.
    if (color > 0xFFFFFF)
        return false;
    bool fixed = false;
    for (int j = 0; j < 9; ++j) {
        const bool match = swatches[j]->Color() == color;
        swatches[j]->SetSelected(match);
        fixed = fixed || match;
    }
    // Cleared first, so a fixed colour leaves the custom swatch unmarked but still showing its
    // last colour.
    customSwatch->SetSelected(false);
    if (!fixed) {
        customSwatch->SetColor(color);
        customSwatch->SetSelected(true);
    }
    return true;
}

int ColorWidthPanel::ShowWidth(int width)
{
    width = std::clamp(width, slider->minimum(), slider->maximum());
    {
        // Without the blocker, setValue would emit valueChanged and call SelectWidth again for the
        // same change.
        const QSignalBlocker block(slider);
        slider->setValue(width);
    }
    widthText->setText(QString::asprintf("%d", width));
    return width;
}

void ColorWidthPanel::Send(panel_code::Code code, std::intptr_t value)
{
    SendPanelChoice(this, code, value);
}
