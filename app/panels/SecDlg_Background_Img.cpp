/*
 * Offers ten skin pictures and a file dialog as sources for the board image. Both ways end in
 * SendPath, which passes the address of a path string, so that string must outlive the synchronous
 * send.
 */
#include "SecDlg_Background_Img.h"

#include <QPushButton>

#include "ColumnPanel.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "PanelMessage.h"

namespace {
void SendPath(QWidget* page, const QString& path)
{
    // The address is valid while the toolbar handles the send.
    SendPanelChoice(page, panel_code::BoardImage, reinterpret_cast<std::intptr_t>(&path));
}
} // namespace

SecDlg_Background_Img::SecDlg_Background_Img(QWidget* parent) : QWidget(parent)
{
    for (int j = 0; j < 10; ++j) {
        // Without skins, or with a null slot in them, both the thumbnail and the full path stay
        // empty, and the button is still made.
        const QString thumb = pSecDlgSkin && pSecDlgSkin->bgThumbs[j] ? *pSecDlgSkin->bgThumbs[j] : QString();
        fullPaths[j] = pSecDlgSkin && pSecDlgSkin->bgPictures[j] ? *pSecDlgSkin->bgPictures[j] : QString();
        pictures[j] = MakeEntry(this, j + 1, thumb);
        pictures[j]->setGeometry(10 + (j % 5) * 40, 10 + (j / 5) * 40, 30, 30);
        // Captures the index, so the path is read from fullPaths at the click; the member string
        // stays alive throughout the send.
        connect(pictures[j], &QAbstractButton::clicked, this, [this, j]() { SendPath(this, fullPaths[j]); });
    }
    local = new QPushButton(QStringLiteral("本地图片"), this);
    local->setGeometry(10, 90, 190, 40);
    connect(local, &QPushButton::clicked, this, &SecDlg_Background_Img::OpenLocalPicture);
}

void SecDlg_Background_Img::OpenLocalPicture()
{
    const QString path = OpenFileDlg(QStringLiteral("图像:bmp/jpg/png"), QStringLiteral("*.bmp;*.jpg;*.png"));
    if (!path.isEmpty())
        SendPath(this, path);
}
