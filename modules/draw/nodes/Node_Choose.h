#pragma once
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

#include "NodeBase.h"

// The area selection: a rectangle dragged over the page, shown with an olive
// frame. On release the board cuts the area into a picture: the area is
// saved as a JPEG in the Temp folder, then an area eraser and a picture of
// that file are laid over it. The selection itself never joins the page.
class Node_Choose : public NodeBase {
public:
    Node_Choose() { type = 25; }

    void Draw(QPainter& p, const DrawContext& ctx) override;
    QRect Bounds() const override;

    // The selected rectangle, normalised.
    QRect Area() const;
    // Saves the area of `page` and makes the eraser and the picture, eraser
    // first. Nothing when the area is empty or the file cannot be written;
    // then *error says why (empty for an empty area).
    std::vector<std::unique_ptr<NodeBase>> CutToPicture(const QImage& page, QString* error,
                                                        const DrawContext& ctx = DrawContext{});

    // Where cuts are written; empty means the program's Temp folder.
    static void SetCutFolder(QString folder);
    static QString CutFolder();
};
