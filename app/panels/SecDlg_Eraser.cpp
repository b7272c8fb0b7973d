/*
 * Runs the eraser choice, with one size shared by the two eraser kinds. Button clicks go to
 * SelectKind and slider moves to SelectSize, which store the choice, update the controls and send
 * it. ShowAt repeats the stored choice before the panel appears.
 */
#include "SecDlg_Eraser.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "ColumnPanel.h"
#include "ImgButton.h"
#include "PanelMessage.h"

namespace {
constexpr int kPanelWidth = 140;
constexpr int kPanelHeight = 96;
} // namespace

SecDlg_Eraser::SecDlg_Eraser(QWidget* parent) : A_Dlg(parent)
{
    QString SecDlgSkin::*const pictures[3] = {&SecDlgSkin::Eraser_Point, &SecDlgSkin::Eraser_Area,
                                              &SecDlgSkin::Eraser_Clear};
    for (int k = 0; k < 3; ++k) {
        buttons[k] = MakeEntry(this, k + 1, PanelPicture(pictures[k]));
        connect(buttons[k], &QAbstractButton::clicked, this, [this, k]() { SelectKind(k + 1); });
    }
    slider = new QSlider(Qt::Horizontal, this);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setFocusPolicy(Qt::TabFocus);
    // Set before the connection below, because raising the minimum to 1 changes the slider's value
    // and would overwrite the initial size of 8 through SelectSize.
    slider->setRange(1, 100);
    // Every position the slider reports, during a drag too.
    connect(slider, &QSlider::valueChanged, this, [this](int v) { SelectSize(v); });
    sizeText = new QLabel(this);

    const QSize pic = EntrySize(buttons[0]);
    const int w = pic.width(), h = pic.height();
    // With pictures 30 wide, the buttons start at x = 5, 40 and 75.
    for (int k = 0; k < 3; ++k)
        buttons[k]->setGeometry(5 + k * (w + 5), 5, w, h);
    slider->setGeometry(5, h + 5, 105, 25);
    sizeText->setGeometry(115, h + 8, 20, 20);
}

void SecDlg_Eraser::ShowAt(int left, int top, int right, int bottom)
{
    // currentKind is only ever 1 or 2, so showing the panel does not clear the page.
    SelectKind(currentKind);
    anchor = RECT{left, top, right, bottom};
    Place();
    show();
}

void SecDlg_Eraser::Place()
{
    MoveOwner(PlaceRect(RECT{0, 0, kPanelWidth, kPanelHeight}, ScreenRect()));
}

void SecDlg_Eraser::SelectKind(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    // Kind 3 is an action: it is sent, but the mark, the size and currentKind stay with the eraser
    // in use.
    if (kind != 3) {
        ImgButton* kinds[2] = {buttons[0], buttons[1]};
        MarkEntry(kinds, kind);
        currentKind = kind;
        // The size goes out before the kind.
        SelectSize(size);
    }
    SendPanelChoice(this, panel_code::Eraser, panel_item::PointEraser + kind - 1);
}

void SecDlg_Eraser::SelectSize(int s)
{
    s = std::clamp(s, slider->minimum(), slider->maximum());
    {
        // Keeps setValue from calling SelectSize a second time and sending the size twice.
        const QSignalBlocker block(slider);
        slider->setValue(s);
    }
    sizeText->setText(QString::asprintf("%d", s));
    size = s;
    SendPanelChoice(this, panel_code::PenWidth, s);
}
