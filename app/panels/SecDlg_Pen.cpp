/*
 * Lets the user choose a pen kind, colour and width and sends each choice on. SelectKind is the
 * centre: it marks the kind and then replays that kind's stored colour and width through
 * SelectColor and SelectWidth, which store and send them. ShowAt runs the same path, so opening
 * the panel sends the current pen again.
 */
#include "SecDlg_Pen.h"

#include "ImgButton.h"
#include "ColumnPanel.h"
#include "Skin.h"

namespace {
constexpr int kPanelWidth = 216;
constexpr int kPanelHeight = 245;
} // namespace

SecDlg_Pen::SecDlg_Pen(QWidget* parent)
    : ColorWidthPanel(parent, kFixedColors, pSecDlgSkin ? pSecDlgSkin->Pen_Color : QString(), 2, 20)
{
    const QString pictures[4] = {
        pSecDlgSkin ? pSecDlgSkin->Pen_Pencil : QString(), pSecDlgSkin ? pSecDlgSkin->Pen_Mask : QString(),
        pSecDlgSkin ? pSecDlgSkin->Pen_Dash : QString(), pSecDlgSkin ? pSecDlgSkin->Pen_Brush : QString()};
    for (int k = 0; k < 4; ++k) {
        kindButtons[k] = MakeEntry(this, k + 1, pictures[k]);
        connect(kindButtons[k], &QAbstractButton::clicked, this, [this, k]() { SelectKind(k + 1); });
    }
    const QSize pic = EntrySize(kindButtons[0]);
    for (int k = 0; k < 4; ++k)
        kindButtons[k]->setGeometry(13 + k * (pic.width() + 10), 13, pic.width(), pic.height());
    LayoutColors(78, 20);
}

void SecDlg_Pen::ShowAt(int left, int top, int right, int bottom)
{
    anchor = RECT{left, top, right, bottom};
    Place();
    SelectKind(currentKind);
    show();
}

void SecDlg_Pen::Place()
{
    MoveOwner(PlaceRect(RECT{0, 0, kPanelWidth, kPanelHeight}, ScreenRect()));
}

void SecDlg_Pen::SelectKind(int kind)
{
    if (kind < 1 || kind > 4)
        return;
    MarkEntry(kindButtons, kind);
    // Must be set before the next two calls, which store into the slot of currentKind; otherwise
    // they would overwrite the previous kind's values.
    currentKind = kind;
    SelectColor(kindColors[kind - 1]);
    SelectWidth(kindWidths[kind - 1]);
    Send(panel_code::Pen, panel_item::Pencil + kind - 1);
}

void SecDlg_Pen::SelectColor(COLORREF color)
{
    // A colour that MarkColor refuses is neither stored nor sent.
    if (!MarkColor(color))
        return;
    kindColors[currentKind - 1] = color;
    Send(panel_code::PenColor, static_cast<std::intptr_t>(color));
}

void SecDlg_Pen::SelectWidth(int width)
{
    // The width returned by ShowWidth is the one stored and sent.
    width = ShowWidth(width);
    kindWidths[currentKind - 1] = width;
    Send(panel_code::PenWidth, width);
}
