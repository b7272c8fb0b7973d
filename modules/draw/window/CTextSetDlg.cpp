/*
 * Builds the text settings bar and turns clicks on its controls into a font description and a
 * colour for the target window. The lists' handlers and OnButton() change font_ or colour_ first,
 * then SendFont() or SendColour() passes the result on as a message; without a target the new
 * state is just kept. LayoutFor() computes the positions from the state of the colour panel and
 * the size of the button picture, and LayoutTextSettings() applies them, so the picture must be
 * loaded before the first layout.
 */
#include "CTextSetDlg.h"

#include <QComboBox>

#include <algorithm>

#include "ColorButton.h"
#include "DrawSkin.h"
#include "FontFaces.h"
#include "ImgButton.h"
#include "TextFont.h"

namespace {
// Equals the shift of the lower row in LayoutFor(), 75 - 5, so that row stays put on screen when
// the panel opens.
constexpr int kPanelHeight = 70;
}

CTextSetDlg::Layout CTextSetDlg::LayoutFor(bool open, QSize button)
{
    Layout l;
    l.panelShown = open;
    for (int k = 0; k < 7; ++k)
        l.swatches[k] = QRect(5 + 35 * k, 5, 30, 30);
    for (int k = 0; k < 3; ++k)
        l.swatches[7 + k] = QRect(5 + 35 * k, 40, 30, 30);
    // The palette fills the rest of the second row: it starts in the fourth slot, 5 + 35 * 3 =
    // 110, and ends at 245 like the seventh swatch above.
    l.palette = QRect(110, 40, 135, 30);
    const int y = open ? 75 : 5;
    l.faceList = QRect(5, y, 105, 50);
    l.sizeList = QRect(115, y, 40, 50);
    const int w = button.width();
    for (int i = 0; i < 4; ++i)
        l.buttons[i] = QRect(155 + i * (w + 1), y, w, button.height());
    return l;
}

CTextSetDlg::CTextSetDlg(QWidget* parent, HWND target) : QWidget(parent), target_(target)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    faces_ = new QComboBox(this);
    faces_->setObjectName(QStringLiteral("1007"));
    sizes_ = new QComboBox(this);
    sizes_->setObjectName(QStringLiteral("1009"));
    for (QComboBox* c : {faces_, sizes_})
        c->setFocusPolicy(Qt::NoFocus);
    const char* pictures[4] = {"Bold.bmp", "UnderLine.bmp", "Italics.bmp", "color.bmp"};
    for (int i = 0; i < 4; ++i) {
        // Ids follow the order of the pictures, so i = 3 gives 10004, the colour panel button;
        // reordering either one breaks OnButton().
        buttons_[i] = new ImgButton(this, kBold + i);
        const QString path = DrawSkinPath(QString::fromLatin1(pictures[i]));
        buttons_[i]->SetImages(path, path, QString());
        connect(buttons_[i], &QAbstractButton::clicked, this, [this, i] { OnButton(kBold + i); });
    }
    for (int i = 0; i < 10; ++i) {
        swatches_[i] = new ColorButton(this);
        swatches_[i]->SetColor(table_[i]);
        swatches_[i]->setFocusPolicy(Qt::NoFocus);
        connect(swatches_[i], &QAbstractButton::clicked, this, [this, i] { OnButton(kFirstSwatch + i); });
    }
    palette_ = new PaletteButton(this);
    palette_->SetImage(DrawSkinPath(QStringLiteral("color1.bmp")));
    palette_->setFocusPolicy(Qt::NoFocus);
    connect(palette_, &QAbstractButton::clicked, this, [this] { OnButton(kPalette); });

    faces_->addItems(ChineseFaceNames());
    faces_->setCurrentIndex(faces_->count() > 0 ? 0 : -1);
    for (int s = 4; s <= 80; s += 4)
        sizes_->addItem(QString::number(s));
    // The fifth entry is 20 (4, 8, 12, 16, 20), the same height font_ gets below, so list and font
    // agree before the first choice.
    sizes_->setCurrentIndex(4);
    font_.lfHeight = 20;
    SetFaceName(font_, faces_->currentText());
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so filling
    // the lists sends nothing.
    connect(faces_, &QComboBox::activated, this, &CTextSetDlg::OnFaceChosen);
    connect(sizes_, &QComboBox::activated, this, &CTextSetDlg::OnSizeChosen);
    LayoutTextSettings(false);
    hide();
}

QSize CTextSetDlg::ButtonSize() const
{
    return buttons_[0]->Image().size();
}

void CTextSetDlg::LayoutTextSettings(bool open)
{
    const Layout l = LayoutFor(open, ButtonSize());
    for (int i = 0; i < 10; ++i) {
        swatches_[i]->setGeometry(l.swatches[i]);
        swatches_[i]->setVisible(open);
    }
    palette_->setGeometry(l.palette);
    palette_->setVisible(open);
    // A combo box is as tall as its face needs; the list drops below it.
    faces_->setGeometry(l.faceList.x(), l.faceList.y(), l.faceList.width(), faces_->sizeHint().height());
    sizes_->setGeometry(l.sizeList.x(), l.sizeList.y(), l.sizeList.width(), sizes_->sizeHint().height());
    for (int i = 0; i < 4; ++i)
        buttons_[i]->setGeometry(l.buttons[i]);
}

void CTextSetDlg::ShowTextSettings(bool show, int x, int y)
{
    if (!show) {
        hide();
        return;
    }
    panelOpen_ = false;
    LayoutTextSettings(false);
    // The lower edge normally ends 20 above y: with a button height of 24 and y = 100 the bar runs
    // from 46 to 80.
    const int h = ButtonSize().height();
    // Kept on the board when the box lies at its top.
    setGeometry(x, std::max(0, y - h - 30), 250, h + 10);
    QWidget::show();
    raise();
}

void CTextSetDlg::OnFaceChosen(int index)
{
    if (index < 0)
        return;
    SetFaceName(font_, faces_->itemText(index));
    SendFont();
}

void CTextSetDlg::OnSizeChosen(int index)
{
    if (index < 0)
        return;
    font_.lfHeight = sizes_->itemText(index).toInt();
    SendFont();
}

void CTextSetDlg::OnButton(int id)
{
    switch (id) {
    case kBold:
        bold_ = !bold_;
        font_.lfWeight = bold_ ? 700 : 400;
        SendFont();
        return;
    case kUnderline:
        underline_ = !underline_;
        font_.lfUnderline = underline_;
        SendFont();
        return;
    case kItalic:
        italic_ = !italic_;
        font_.lfItalic = italic_;
        SendFont();
        return;
    case kColourPanel: {
        panelOpen_ = !panelOpen_;
        LayoutTextSettings(panelOpen_);
        QRect g = geometry();
        // Only the top edge moves, so the bar grows upwards by 70 and its lower edge stays.
        g.setTop(g.top() + (panelOpen_ ? -kPanelHeight : kPanelHeight));
        setGeometry(g);
        return;
    }
    case kPalette:
        for (ColorButton* s : swatches_)
            s->SetSelected(false);
        // The picked colour replaces the tenth entry of table_, the bar's own copy of kColours, so
        // a later click on that swatch gives it again.
        table_[9] = palette_->picked;
        swatches_[9]->SetColor(table_[9]);
        swatches_[9]->SetSelected(true);
        colour_ = table_[9];
        SendColour();
        return;
    default:
        if (id >= kFirstSwatch && id <= kLastSwatch) {
            for (ColorButton* s : swatches_)
                s->SetSelected(false);
            swatches_[id - kFirstSwatch]->SetSelected(true);
            colour_ = table_[id - kFirstSwatch];
            SendColour();
        }
        return;
    }
}

void CTextSetDlg::SendFont()
{
    // The pointer leads to font_ itself, and the board compares that address with CurrentFont(),
    // so a copy sent instead would be ignored.
    if (target_)
        plat::SendMessage(target_, WM_TEXTFONT_CHANGED, reinterpret_cast<WPARAM>(&font_), 0);
}

void CTextSetDlg::SendColour()
{
    if (target_)
        plat::SendMessage(target_, WM_TEXTCOLOR_CHANGED, static_cast<WPARAM>(colour_), 0);
}
