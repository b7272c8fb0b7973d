#pragma once
#include <QWidget>

#include "WinTypes.h"

// A white box with a black outline, a picture stretched over it and an
// optional centred caption. Owners set the members and call update().
class CImgStatic : public QWidget {
    Q_OBJECT
public:
    explicit CImgStatic(QWidget* parent = nullptr);
    void SetImage(QString path);

    QString caption;
    QString imagePath;
    COLORREF textColor = 0xC8C8C8;

protected:
    void paintEvent(QPaintEvent*) override;
};
