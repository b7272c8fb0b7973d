#pragma once
#include <array>

#include "Edit_Dlg.h"
#include "WinTypes.h"

class ColorButton;
class ImgButton;
class PaletteButton;
class QComboBox;
class QPushButton;

// The font and colour chooser of the watermark and subtitle tools: a face
// among the installed fonts with a Chinese name, a size of 4 to 80, bold,
// italic, underline, strike-out, and ten swatches or a colour picked from a
// palette. "保存" writes the caller's font and colour and ends with 1;
// "取消" writes nothing and ends with 2; the close button ends with 1
// without writing.
class CDialogFontSet : public Edit_Dlg {
    Q_OBJECT
public:
    explicit CDialogFontSet(QWidget* parent = nullptr);

    // Before each run: the caller's font and colour, written on "保存".
    void SetFont(LOGFONTW* font, COLORREF* colour);

    void CreateControls() override;
    void Centre() override;

    void OnStyle(int bit);
    void OnSwatch(int id);
    void OnPalette();
    void OnSave();

    int StyleFlags() const { return styles_; }
    int ColourChoice() const { return choice_; }
    QComboBox* FaceList() const { return faces_; }
    QComboBox* SizeList() const { return sizes_; }
    ImgButton* StyleButton(int i) const { return style_[i]; }
    // The swatches in member order (kSwatchBlack, kSwatchRed, kSwatchGreen,
    // kSwatchBlue, kSwatchBrown, ...).
    ColorButton* Swatch(int i) const { return swatches_[i]; }
    PaletteButton* Palette() const { return palette_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Row 0 is the custom colour, shared by every run in the process.
    struct ColourRow {
        int bit;
        int id;
        COLORREF colour;
    };
    static std::array<ColourRow, 11>& ColourTable();
    // The size entry of a font height: |height| / 4 - 1 for 4..80, else 4.
    static int SizeIndex(int height);
    // The colour choice of a colour: the bit of the first swatch of that
    // colour, else 0 (the custom colour).
    static int ChoiceOf(COLORREF colour);

    static constexpr int kTemplateId = 5025;

    // The controls of the dialog template, by id.
    enum Control : int {
        kFaceList = 5051,
        kBold = 5052,
        kItalic = 5053,
        kUnderline = 5054,
        kStrikeOut = 5055,
        kSwatchBlack = 5056,
        kSwatchRed = 5057,
        kSwatchGreen = 5058,
        kSwatchBrown = 5059,
        kSwatchBlue = 5060,
        kSwatchGray = 5061,
        kSwatchYellow = 5062,
        kSwatchCyan = 5063,
        kSwatchPurple = 5064,
        kSwatchOrange = 5065,
        kPalette = 5066,
        kSizeList = 5067,
        kCancel = 5068,
        kSave = 5069,
    };

private:
    void ShowStyles();
    void ShowSwatches();

    int styles_ = 0;
    int choice_ = 0;
    LOGFONTW* font_ = nullptr;
    COLORREF* colour_ = nullptr;
    QComboBox* faces_ = nullptr;
    QComboBox* sizes_ = nullptr;
    std::array<ImgButton*, 4> style_{};
    std::array<ColorButton*, 10> swatches_{};
    PaletteButton* palette_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
