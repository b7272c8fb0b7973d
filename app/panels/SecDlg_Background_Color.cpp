/*
 * Lays out ten swatches and a palette, and sends a BoardColor choice straight from each click
 * without keeping a current colour.
 */
#include "SecDlg_Background_Color.h"

#include "ColorButton.h"
#include "ColumnPanel.h"
#include "PanelMessage.h"

SecDlg_Background_Color::SecDlg_Background_Color(QWidget* parent) : QWidget(parent)
{
    for (int j = 0; j < 10; ++j) {
        auto* c = new ColorButton(this);
        c->SetColor(kColors[j]);
        // Two rows of five: j = 7 goes to column 2, row 1, at (90, 50).
        c->setGeometry(10 + (j % 5) * 40, 10 + (j / 5) * 40, 30, 30);
        // The colour is read from the button at the click, not when the connection is made.
        connect(c, &QAbstractButton::clicked, this,
                [this, c]() { SendPanelChoice(this, panel_code::BoardColor, c->Color()); });
        swatches[j] = c;
    }
    palette = new PaletteButton(this);
    palette->SetImage(PanelPicture(&SecDlgSkin::Background_Color));
    palette->setGeometry(10, 90, 190, 40);
    // The palette reports a click only after it picked a valid colour.
    connect(palette, &QAbstractButton::clicked, this,
            [this]() { SendPanelChoice(this, panel_code::BoardColor, palette->picked); });
}
