#pragma once
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>

#include "WinTypes.h"

class ColorButton;
class ImgButton;
class PaletteButton;
class QComboBox;

// The messages of the text settings bar to the board (in-process only).
constexpr UINT WM_TEXTFONT_CHANGED = 2025;  // wParam: the bar's LOGFONTW, valid during the call
constexpr UINT WM_TEXTCOLOR_CHANGED = 2026; // wParam: the picked COLORREF

// The text settings bar above a text being edited: face and size lists,
// bold, underline and italic, and a colour panel of ten swatches and a
// palette. Every change is sent to the board; the bar never takes the
// keyboard from the editor.
class CTextSetDlg : public QWidget {
    Q_OBJECT
public:
    // Control ids of the bar.
    enum {
        kFaceList = 1007,
        kSizeList = 1009,
        kBold = 10001,
        kUnderline = 10002,
        kItalic = 10003,
        kColourPanel = 10004,
        kFirstSwatch = 10005,
        kLastSwatch = 10014,
        kPalette = 10015,
    };
    static constexpr std::array<COLORREF, 10> kColours = {
        RGB(0, 0, 0),       RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 255),
        RGB(128, 128, 128), RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 129, 0)};

    // Where the controls lie, for a bar whose style buttons' picture is `button`.
    struct Layout {
        std::array<QRect, 10> swatches;
        QRect palette;
        QRect faceList;
        QRect sizeList;
        std::array<QRect, 4> buttons; // bold, underline, italic, colour panel
        bool panelShown = false;
    };
    static Layout LayoutFor(bool open, QSize button);

    // target: the window the messages go to.
    explicit CTextSetDlg(QWidget* parent, HWND target);

    void SetTarget(HWND target) { target_ = target; }
    // Shows the bar above (x, y) with the colour panel closed, or hides it.
    void ShowTextSettings(bool show, int x, int y);
    void LayoutTextSettings(bool open);
    // A click on a control of the bar by its id.
    void OnButton(int id);
    void OnFaceChosen(int index);
    void OnSizeChosen(int index);

    const LOGFONTW& CurrentFont() const { return font_; }
    COLORREF CurrentColour() const { return colour_; }
    bool PanelOpen() const { return panelOpen_; }
    QComboBox* FaceList() const { return faces_; }
    QComboBox* SizeList() const { return sizes_; }
    ImgButton* StyleButton(int i) const { return buttons_[i]; }
    ColorButton* Swatch(int i) const { return swatches_[i]; }
    PaletteButton* Palette() const { return palette_; }
    QSize ButtonSize() const;

private:
    void SendFont();
    void SendColour();

    HWND target_ = nullptr;
    QComboBox* faces_ = nullptr;
    QComboBox* sizes_ = nullptr;
    std::array<ImgButton*, 4> buttons_{};
    std::array<ColorButton*, 10> swatches_{};
    PaletteButton* palette_ = nullptr;
    std::array<COLORREF, 10> table_ = kColours;
    bool panelOpen_ = false;
    bool bold_ = false, underline_ = false, italic_ = false;
    LOGFONTW font_;
    COLORREF colour_ = RGB(0, 0, 0);
};
