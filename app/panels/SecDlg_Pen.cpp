#include "SecDlg_Pen.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "ColorButton.h"
#include "ImgButton.h"
#include "Skin.h"
#include "SysMessages.h"
#include "messages/Messages.h"

namespace {
constexpr int kPanelWidth = 216;
constexpr int kPanelHeight = 245;
constexpr int kMinWidth = 2;
constexpr int kMaxWidth = 20;
} // namespace

SecDlg_Pen::SecDlg_Pen(QWidget* parent) : A_Dlg(parent)
{
    CreateControls();
}

void SecDlg_Pen::CreateControls()
{
    const QString pictures[4] = {
        pSecDlgSkin ? pSecDlgSkin->Pen_Pencil : QString(), pSecDlgSkin ? pSecDlgSkin->Pen_Mask : QString(),
        pSecDlgSkin ? pSecDlgSkin->Pen_Dash : QString(), pSecDlgSkin ? pSecDlgSkin->Pen_Brush : QString()};
    for (int k = 0; k < 4; ++k) {
        auto* b = new ImgButton(this, k + 1);
        b->setGeometry(0, 0, 40, 55);
        b->SetImages(pictures[k], QString(), QString());
        connect(b, &QAbstractButton::clicked, this, [this, k]() { SelectKind(k + 1); });
        kindButtons[k] = b;
    }
    for (int j = 0; j < 10; ++j) {
        auto* c = new ColorButton(this);
        c->setGeometry(0, 0, 40, 55);
        c->SetColor(j < 9 ? kFixedColors[j] : kCustomStart);
        connect(c, &QAbstractButton::clicked, this, [this, c]() { SelectColor(c->Color()); });
        swatches[j] = c;
    }
    customSwatch = swatches[9];
    palette = new PaletteButton(this);
    palette->setGeometry(0, 0, 40, 55);
    if (pSecDlgSkin)
        palette->SetImage(pSecDlgSkin->Pen_Color);
    // The palette reports a click only after it picked a valid colour.
    connect(palette, &QAbstractButton::clicked, this, [this]() { SelectColor(palette->picked); });
    slider = new QSlider(Qt::Horizontal, this);
    slider->setGeometry(0, 0, 40, 55);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setFocusPolicy(Qt::TabFocus);
    slider->setRange(kMinWidth, kMaxWidth);
    // Every position the slider reports, during a drag too.
    connect(slider, &QSlider::valueChanged, this, [this](int v) { SelectWidth(v); });
    widthText = new QLabel(this);
    widthText->setGeometry(0, 0, 40, 55);

    const QSize pic = kindButtons[0]->Image().isNull() ? QSize(0, 0) : kindButtons[0]->Image().size();
    const int w = pic.width(), h = pic.height();
    for (int k = 0; k < 4; ++k)
        kindButtons[k]->setGeometry(13 + k * (w + 10), 13, w, h);
    for (int j = 0; j < 10; ++j)
        swatches[j]->setGeometry(13 + (j % 5) * 40, j < 5 ? 78 : 118, 30, 30);
    palette->setGeometry(13, 158, 190, 40);
    slider->setGeometry(13, 208, 170, 25);
    widthText->setGeometry(188, 211, 20, 20);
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
    for (int k = 0; k < 4; ++k) {
        const bool mark = k == kind - 1;
        if (kindButtons[k]->selected != mark) {
            kindButtons[k]->selected = mark;
            kindButtons[k]->update();
        }
    }
    currentKind = kind;
    SelectColor(kindColors[kind - 1]);
    SelectWidth(kindWidths[kind - 1]);
    Send(4, kind - 1);
}

void SecDlg_Pen::SelectColor(COLORREF color)
{
    // Only a plain RGB value is a colour.
    if (color > 0xFFFFFF)
        return;
    bool fixed = false;
    for (int j = 0; j < 9; ++j) {
        const bool match = swatches[j]->Color() == color;
        swatches[j]->SetSelected(match);
        fixed = fixed || match;
    }
    customSwatch->SetSelected(false);
    if (!fixed) {
        customSwatch->SetColor(color);
        customSwatch->SetSelected(true);
    }
    kindColors[currentKind - 1] = color;
    Send(11, static_cast<std::intptr_t>(color));
}

void SecDlg_Pen::SelectWidth(int width)
{
    width = std::clamp(width, kMinWidth, kMaxWidth);
    {
        const QSignalBlocker block(slider);
        slider->setValue(width);
    }
    widthText->setText(QString::asprintf("%d", width));
    kindWidths[currentKind - 1] = width;
    Send(12, width);
}

void SecDlg_Pen::Send(int code, std::intptr_t value)
{
    // The toolbar, the application's main window, owns every panel.
    if (auto* owner = dynamic_cast<plat::MsgTarget*>(parentWidget()))
        plat::SendMessage(owner->Hwnd(), WM_TOOL_PANEL, static_cast<plat::WPARAM>(code), value);
}
