#pragma once
#include "A_Dlg.h"

class ImgButton;
class QLabel;
class QSlider;

// The eraser panel: point eraser, area eraser, a button that clears the
// page, and one size slider (1 to 100) for both kinds. Showing the panel
// re-sends the size and the chosen kind.
class SecDlg_Eraser : public A_Dlg {
    Q_OBJECT
public:
    explicit SecDlg_Eraser(QWidget* parent = nullptr);

    void ShowAt(int left, int top, int right, int bottom) override;
    void Place() override;
    // 1 point eraser, 2 area eraser, 3 clear the page (not a kind).
    void SelectKind(int kind);
    void SelectSize(int size);

    int currentKind = 1;
    // Eraser size, 1 to 100, shared by both kinds.
    int size = 8;

    ImgButton* buttons[3] = {};
    QSlider* slider = nullptr;
    QLabel* sizeText = nullptr;
};
