/*
 * Puts the colour page and the picture page on two tabs of a fixed-size panel, leaving a one-pixel
 * margin around them.
 */
#include "SecDlg_Background.h"

#include <QTabWidget>

#include "SecDlg_Background_Color.h"
#include "SecDlg_Background_Img.h"

namespace {
constexpr int kPanelWidth = 217;
constexpr int kPanelHeight = 167;
} // namespace

SecDlg_Background::SecDlg_Background(QWidget* parent) : A_Dlg(parent)
{
    tabs = new QTabWidget(this);
    tabs->setGeometry(1, 1, kPanelWidth - 2, kPanelHeight - 2);
    // The pages start without a parent; addTab takes them over, which also links them into the
    // parent chain that SendPanelChoice climbs.
    colorPage = new SecDlg_Background_Color;
    imagePage = new SecDlg_Background_Img;
    tabs->addTab(colorPage, QStringLiteral("纯色背景"));
    tabs->addTab(imagePage, QStringLiteral("图片背景"));
    tabs->setCurrentIndex(0);
}

void SecDlg_Background::Place()
{
    MoveOwner(PlaceRect(RECT{0, 0, kPanelWidth, kPanelHeight}, ScreenRect()));
}
