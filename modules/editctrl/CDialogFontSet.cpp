/*
 * A dialog that edits a caller's LOGFONTW and colour in place. SetFont keeps the two pointers and
 * turns their values into a set of style bits and a colour choice, the controls change only those,
 * and OnSave writes everything back. Either pointer may be null, and that part is then skipped.
 * SetFont may come before or after CreateControls, as each fills the lists from the font when it
 * can. The colour table is shared by all dialogs of this class, and its first row holds the free
 * colour.
 */
#include "CDialogFontSet.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

#include "ColorButton.h"
#include "EditSkins.h"
#include "FontFaces.h"
#include "FontMapping.h"
#include "ImgButton.h"

namespace {
// The name field holds 32 units and may be full with no terminator, so the length is counted up to
// that bound.
QString Face(const LOGFONTW& f)
{
    int len = 0;
    while (len < 32 && f.lfFaceName[len])
        ++len;
    return QString::fromUtf16(f.lfFaceName, len);
}

// The entry of the face list for a caller's face. A face the list leaves out
// but an installed font answers to (a Windows name the program maps, such as
// "仿宋") is added at the end, so that saving keeps it; otherwise the first
// entry, or none when the list is empty.
int FaceEntry(QComboBox* faces, const QString& face)
{
    int i = faces->findText(face, Qt::MatchExactly);
    if (i < 0 && !face.isEmpty() && !InstalledFamilyOf(face).isEmpty()) {
        faces->addItem(face);
        i = faces->count() - 1;
    }
    return i >= 0 ? i : (faces->count() > 0 ? 0 : -1);
}
} // namespace

// A row is a choice bit, a control id and a colour. COLORREF keeps red in the low byte, so
// 0x0000FF is red. Row 0 has no bit: it is the free colour, written by SetFont and OnPalette, and
// the change outlasts the dialog because the table is static.
std::array<CDialogFontSet::ColourRow, 11>& CDialogFontSet::ColourTable()
{
    static std::array<ColourRow, 11> table = {{{0, kPalette, 0xFFFFFF},
                                               {1, kSwatchBlack, 0x000000},
                                               {2, kSwatchRed, 0x0000FF},
                                               {4, kSwatchGreen, 0x00FF00},
                                               {8, kSwatchBlue, 0xFF0000},
                                               {16, kSwatchBrown, 0x33405C},
                                               {32, kSwatchGray, 0x808080},
                                               {64, kSwatchYellow, 0x00FFFF},
                                               {128, kSwatchCyan, 0xFF00FF},
                                               {256, kSwatchPurple, 0xFFFF00},
                                               {512, kSwatchOrange, 0x0081FF}}};
    return table;
}

// Entries run from 4 to 80 in steps of 4, so 20 is entry 4. A height between two sizes goes down,
// 22 to entry 4 as well, and one outside the range falls back to size 20. The sign is dropped
// because a LOGFONT height may be negative.
int CDialogFontSet::SizeIndex(int height)
{
    const int a = std::abs(height);
    return a >= 4 && a <= 80 ? a / 4 - 1 : 4;
}

// Returns the bit of the swatch with exactly this colour, or 0, which means the free colour in row
// 0.
int CDialogFontSet::ChoiceOf(COLORREF colour)
{
    for (int r = 1; r <= 10; ++r)
        if (ColourTable()[r].colour == colour)
            return ColourTable()[r].bit;
    return 0;
}

CDialogFontSet::CDialogFontSet(QWidget* parent) : Edit_Dlg(kTemplateId, parent, QStringLiteral("字体设置"))
{
    resizable = false;
    setObjectName(QStringLiteral("CDialogFontSet"));
}

// Both pointers are kept, not copied, so the caller's font and colour must live until the dialog
// is done.
void CDialogFontSet::SetFont(LOGFONTW* font, COLORREF* colour)
{
    font_ = font;
    colour_ = colour;
    styles_ = 0;
    if (font) {
        // One bit for each style button, in button order: bold 1, italic 2, underline 4, strikeout
        // 8. Any weight above 400 counts as bold and is saved as 700.
        styles_ |= font->lfWeight > 400 ? 1 : 0;
        styles_ |= font->lfItalic ? 2 : 0;
        styles_ |= font->lfUnderline ? 4 : 0;
        styles_ |= font->lfStrikeOut ? 8 : 0;
    }
    choice_ = colour ? ChoiceOf(*colour) : 1;
    // A colour without a swatch goes to row 0, where ShowSwatches and OnSave look for it when the
    // choice is 0.
    if (colour && choice_ == 0)
        ColourTable()[0].colour = *colour;
    if (faces_ && font) {
        // A dialog run again shows the new values.
        faces_->setCurrentIndex(FaceEntry(faces_, Face(*font)));
        sizes_->setCurrentIndex(SizeIndex(font->lfHeight));
        ShowStyles();
        ShowSwatches();
    }
}

void CDialogFontSet::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->availableGeometry() : QRect(0, 0, 220, 260);
    setGeometry(r.x() + (r.width() - 220) / 2, r.y() + (r.height() - 260) / 2, 220, 260);
    Layout();
}

void CDialogFontSet::CreateControls()
{
    Edit_Dlg::CreateControls();
    faces_ = new QComboBox(this);
    faces_->setObjectName(QStringLiteral("c%1").arg(kFaceList));
    faces_->setGeometry(15, 30, 140, 20);
    faces_->addItems(LocalFontNames());
    faces_->setCurrentIndex(faces_->count() > 0 ? 0 : -1);
    sizes_ = new QComboBox(this);
    sizes_->setObjectName(QStringLiteral("c%1").arg(kSizeList));
    sizes_->setGeometry(160, 30, 45, 20);
    for (int s = 4; s <= 80; s += 4)
        sizes_->addItem(QString::number(s));
    sizes_->setCurrentIndex(4);

    const char* images[] = {"Bold.bmp", "Italics.bmp", "Underline.bmp", "Midline.bmp"};
    // The ids of the four style buttons must follow one another from kBold, and the index i is
    // also the bit number OnStyle flips.
    for (int i = 0; i < 4; ++i) {
        style_[i] = new ImgButton(this, kBold + i);
        style_[i]->setObjectName(QStringLiteral("c%1").arg(kBold + i));
        style_[i]->SetImages(EditSkinPath(images[i]), {}, {});
        connect(style_[i], &QAbstractButton::clicked, this, [this, i] { OnStyle(i); });
    }
    // The size of the first image sets the size of all style buttons and swatches.
    const QSize b = style_[0]->Image().size();
    for (int i = 0; i < 4; ++i)
        style_[i]->setGeometry(15 + i * (b.width() + 21), 60, b.width(), b.height());
    for (int i = 0; i < 10; ++i) {
        const ColourRow& row = ColourTable()[i + 1];
        swatches_[i] = new ColorButton(this);
        swatches_[i]->setObjectName(QStringLiteral("c%1").arg(row.id));
        // Two rows of five: swatch 7 stands in column 2 of the second row.
        swatches_[i]->setGeometry(15 + (i % 5) * (b.width() + 7), 100 + (i / 5) * (b.height() + 7), b.width(),
                                  b.height());
        swatches_[i]->SetColor(row.colour);
        const int id = row.id;
        connect(swatches_[i], &QAbstractButton::clicked, this, [this, id] { OnSwatch(id); });
    }
    palette_ = new PaletteButton(this);
    palette_->setObjectName(QStringLiteral("c%1").arg(kPalette));
    palette_->SetImage(EditSkinPath("Color.bmp"));
    palette_->setGeometry(15, 180, 190, 40);
    connect(palette_, &QAbstractButton::clicked, this, [this] { OnPalette(); });
    save_ = new QPushButton(QStringLiteral("保存"), this);
    save_->setObjectName(QStringLiteral("c%1").arg(kSave));
    save_->setGeometry(15, 230, 70, 20);
    // Without this, Enter in the dialog could press the button.
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("c%1").arg(kCancel));
    cancel_->setGeometry(135, 230, 70, 20);
    cancel_->setAutoDefault(false);
    // Result 2 tells cancel from save, which gives 1; the caller's font and colour stay untouched.
    connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });

    // SetFont could not fill the lists if it ran before they existed, so its font is shown here.
    if (font_) {
        faces_->setCurrentIndex(FaceEntry(faces_, Face(*font_)));
        sizes_->setCurrentIndex(SizeIndex(font_->lfHeight));
    }
    ShowSwatches();
    ShowStyles();
}

void CDialogFontSet::ShowStyles()
{
    for (int i = 0; i < 4; ++i) {
        const bool on = (styles_ >> i) & 1;
        // Only a button whose state changed is repainted.
        if (style_[i] && style_[i]->highlighted != on) {
            style_[i]->highlighted = on;
            style_[i]->update();
        }
    }
}

void CDialogFontSet::ShowSwatches()
{
    for (int i = 0; i < 9; ++i)
        if (swatches_[i])
            swatches_[i]->SetSelected((choice_ & ColourTable()[i + 1].bit) != 0);
    // The last swatch has two roles: with choice 0 it shows the free colour and is selected,
    // otherwise it shows its own colour from row 10.
    if (ColorButton* last = swatches_[9]) {
        last->SetSelected((choice_ & 512) != 0 || choice_ == 0);
        last->SetColor(choice_ != 0 ? ColourTable()[10].colour : ColourTable()[0].colour);
    }
}

// The argument is a bit number, not a mask: 2 flips the value 4, underline.
void CDialogFontSet::OnStyle(int bit)
{
    styles_ ^= 1 << bit;
    ShowStyles();
}

void CDialogFontSet::OnSwatch(int id)
{
    // The choice is replaced, not added to, so one swatch at most is selected.
    for (int r = 1; r <= 10; ++r)
        if (ColourTable()[r].id == id)
            choice_ = ColourTable()[r].bit;
    ShowSwatches();
}

void CDialogFontSet::OnPalette()
{
    choice_ = 0;
    ColourTable()[0].colour = palette_->picked;
    ShowSwatches();
}

void CDialogFontSet::OnSave()
{
    if (font_) {
        // The reverse of SizeIndex: entry 4 gives 4 * 4 + 4 = 20.
        font_->lfHeight = 4 * sizes_->currentIndex() + 4;
        // The whole field is cleared first and at most 31 units are copied, so the name always
        // ends in a zero.
        std::fill(std::begin(font_->lfFaceName), std::end(font_->lfFaceName), u'\0');
        const std::u16string face = faces_->currentText().toStdU16String();
        std::copy_n(face.begin(), std::min<size_t>(face.size(), 31), font_->lfFaceName);
        font_->lfWeight = (styles_ & 1) ? 700 : 400;
        font_->lfItalic = (styles_ & 2) ? 1 : 0;
        font_->lfUnderline = (styles_ & 4) ? 1 : 0;
        font_->lfStrikeOut = (styles_ & 8) ? 1 : 0;
    }
    if (colour_) {
        // The free colour is the default. For a choice of 4 the loop stops at the row with bit 4
        // and takes 0x00FF00; row 0 can never match, its bit being 0.
        COLORREF c = ColourTable()[0].colour;
        if (choice_ != 0)
            for (const ColourRow& row : ColourTable())
                if (row.bit & choice_) {
                    c = row.colour;
                    break;
                }
        *colour_ = c;
    }
    done(1);
}
