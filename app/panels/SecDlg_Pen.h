#pragma once
#include "ColorWidthPanel.h"

class ImgButton;

// The pen panel: four pen kinds, ten colour swatches, a palette picture and
// a width slider. Each kind keeps its own colour and width; every choice is
// sent to the toolbar at once as WM_TOOL_PANEL.
class SecDlg_Pen : public ColorWidthPanel {
    Q_OBJECT
public:
    explicit SecDlg_Pen(QWidget* parent = nullptr);

    void ShowAt(int left, int top, int right, int bottom) override;
    void Place() override;
    void SelectKind(int kind);
    void SelectColor(COLORREF color) override;
    void SelectWidth(int width) override;

    // Chosen kind 1 to 4; colours and widths indexed by kind - 1.
    int currentKind = 1;
    COLORREF kindColors[4] = {0x000000, 0x00FFFF, 0x00FF00, 0x000000};
    int kindWidths[4] = {2, 18, 6, 6};

    static constexpr COLORREF kFixedColors[9] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF,
                                                 0x808080, 0x00FFFF, 0xFF00FF, 0xFFFF00};

    ImgButton* kindButtons[4] = {};
};
