/*
 * Builds a small fixed-size box that stays on top, with an icon, a line of text and a default
 * button that closes it.
 */
#include "CAboutDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 tav"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* icon = new QLabel(this);
    // Without an application icon the style's computer icon fills the place.
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("tav，1.0 版"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(text, 0, 1);
    grid->addWidget(ok, 1, 1, Qt::AlignRight);
    // Measured after the grid is filled, so larger fonts widen the box beyond 255 by 100.
    setFixedSize(sizeHint().expandedTo(QSize(255, 100)));
}
