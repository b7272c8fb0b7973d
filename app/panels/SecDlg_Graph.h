#pragma once
#include "ColorWidthPanel.h"

class ImgButton;

// The shape panel: eight shapes (line, dashed line, ellipse, rectangle,
// polygon, arrow, cylinder, cube), each with its own colour and width, ten
// swatches, a palette and a width slider. Showing the panel re-sends the
// chosen shape; a shape choice sends colour, width, then shape.
class SecDlg_Graph : public ColorWidthPanel {
    Q_OBJECT
public:
    explicit SecDlg_Graph(QWidget* parent = nullptr);

    void ShowAt(int left, int top, int right, int bottom) override;
    void Place() override;
    void SelectShape(int shape);
    void SelectColor(COLORREF color) override;
    void SelectWidth(int width) override;

    // The chosen shape (1 to 8) and each shape's colour and width, indexed by shape - 1.
    int currentShape = 1;
    COLORREF shapeColor[8] = {0x0000FF, 0x000000, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    int shapeWidth[8] = {3, 3, 3, 3, 3, 3, 3, 3};

    // Yellow, cyan, magenta: the shape panel's own order.
    static constexpr COLORREF kFixedColors[9] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF,
                                                 0x808080, 0x00FFFF, 0xFFFF00, 0xFF00FF};

    ImgButton* shapeButtons[8] = {};
};
