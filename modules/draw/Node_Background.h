#pragma once
#include <QImage>

#include <memory>

#include "NodeBase.h"

// Page background at index 0 of every page: a colour or a picture stretched
// to the screen, with an optional document-camera picture in the top left.
// It also tells the erasers what the background is (BoardGlobals.h).
class Node_Background : public NodeBase {
public:
    Node_Background() { type = 26; }

    void SetColor(COLORREF c) override;
    void SetString(QString path) override;
    void Draw(QPainter& p) override;
    virtual void SetOverlay(QString path);
    virtual QString GetOverlay() const { return overlayPath; }

    // Size of the overlay drawn on a screen of the given size.
    static QSize OverlaySize(QSize picture, QSize screen);

    std::shared_ptr<QImage> image;
    QString overlayPath;
    std::shared_ptr<QImage> overlayImage;

private:
    QImage scaled_; // image at the size last drawn
};
