/*
 * Remembers a colour and a width for each shape and brings them back when the shape is chosen
 * again. SelectShape makes the shape current and replays its stored values through SelectColor and
 * SelectWidth, the same methods the base class calls for clicks and slider moves, so each change
 * lands in the current shape's slot.
 */
#include "SecDlg_Graph.h"

#include "ColumnPanel.h"
#include "ImgButton.h"

namespace {
constexpr int kPanelWidth = 216;
constexpr int kPanelHeight = 310;
} // namespace

SecDlg_Graph::SecDlg_Graph(QWidget* parent)
    : ColorWidthPanel(parent, kFixedColors, PanelPicture(&SecDlgSkin::Graph_Color), 1, 20)
{
    QString SecDlgSkin::*const pictures[8] = {&SecDlgSkin::Graph_Line,     &SecDlgSkin::Graph_Dashline,
                                              &SecDlgSkin::Graph_Circle,   &SecDlgSkin::Graph_Rect,
                                              &SecDlgSkin::Graph_Trigon,   &SecDlgSkin::Graph_Arrowhead,
                                              &SecDlgSkin::Graph_Cylinder, &SecDlgSkin::Graph_Cublic};
    for (int k = 0; k < 8; ++k) {
        shapeButtons[k] = MakeEntry(this, k + 1, PanelPicture(pictures[k]));
        connect(shapeButtons[k], &QAbstractButton::clicked, this, [this, k]() { SelectShape(k + 1); });
    }
    const QSize pic = EntrySize(shapeButtons[0]);
    // Two rows of four with gaps of 10: i = 5 is column 1, row 1, so 30 x 30 pictures put it at
    // (53, 53).
    for (int i = 0; i < 8; ++i)
        shapeButtons[i]->setGeometry(13 + (i % 4) * (pic.width() + 10), 13 + (i / 4) * (pic.height() + 10), pic.width(),
                                     pic.height());
    LayoutColors(143, 25);
}

void SecDlg_Graph::ShowAt(int left, int top, int right, int bottom)
{
    SelectShape(currentShape);
    anchor = RECT{left, top, right, bottom};
    Place();
    show();
}

void SecDlg_Graph::Place()
{
    MoveOwner(PlaceRect(RECT{0, 0, kPanelWidth, kPanelHeight}, ScreenRect()));
}

void SecDlg_Graph::SelectShape(int shape)
{
    if (shape < 1 || shape > 8)
        return;
    MarkEntry(shapeButtons, shape);
    // Must come before the two calls below, which write to the slot of currentShape; otherwise the
    // new shape's values would overwrite those of the previous one.
    currentShape = shape;
    SelectColor(shapeColor[shape - 1]);
    SelectWidth(shapeWidth[shape - 1]);
    // Shape 2 sends its stored colour and width first, then item 1, DashLine.
    Send(panel_code::Shape, panel_item::Line + shape - 1);
}

void SecDlg_Graph::SelectColor(COLORREF color)
{
    // A value that is no RGB colour is neither stored nor sent.
    if (!MarkColor(color))
        return;
    shapeColor[currentShape - 1] = color;
    Send(panel_code::PenColor, static_cast<std::intptr_t>(color));
}

void SecDlg_Graph::SelectWidth(int width)
{
    // The clamped width is what gets stored and sent: 25 becomes 20.
    width = ShowWidth(width);
    shapeWidth[currentShape - 1] = width;
    Send(panel_code::PenWidth, width);
}
