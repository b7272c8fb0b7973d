#pragma once
#include <QString>
#include <QWidget>

class ImgButton;
class QPushButton;

// The picture page of the background panel: ten built-in pictures, each
// button showing the small one and sending the full one's path, and
// "本地图片", which sends a picture file the teacher picks.
class SecDlg_Background_Img : public QWidget {
    Q_OBJECT
public:
    explicit SecDlg_Background_Img(QWidget* parent = nullptr);

    // Asks for a picture file; a cancelled dialog sends nothing.
    void OpenLocalPicture();

    ImgButton* pictures[10] = {};
    QString fullPaths[10];
    QPushButton* local = nullptr;
};
