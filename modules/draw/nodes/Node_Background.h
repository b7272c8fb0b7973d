#pragma once
#include <QDateTime>
#include <QImage>

#include <memory>

#include "NodeBase.h"

// Page background at index 0 of every page: a colour or a picture stretched
// to the screen, with an optional document-camera picture in the top left.
// Its Context tells the nodes of its page, the erasers among them, what the
// background is. A page off screen parks its picture: the decoded pixels
// are dropped while the picture file is unchanged, and kept compressed
// otherwise; the next Context brings them back.
class Node_Background : public NodeBase {
public:
    Node_Background() { type = 26; }

    void SetColor(COLORREF c) override;
    void SetString(QString path) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    virtual void SetOverlay(QString path);
    virtual QString GetOverlay() const { return overlayPath; }

    // What the page's nodes draw with on a screen of the given size; the
    // picture is scaled to the screen once and kept.
    DrawContext Context(QSize screen);
    // Frees the decoded pictures until the next Context.
    void Park();
    bool Parked() const { return parked_; }
    // Changes whenever what the background paints may have changed; unique
    // among all backgrounds.
    unsigned long long Look() const { return look_; }

    // Size of the overlay drawn on a screen of the given size.
    static QSize OverlaySize(QSize picture, QSize screen);

    std::shared_ptr<QImage> image;
    QString overlayPath;
    std::shared_ptr<QImage> overlayImage;

private:
    void Load();
    bool FileUnchanged() const;

    std::shared_ptr<const QImage> scaled_; // image at the size last asked for
    void NewLook();

    unsigned long long look_ = 0;
    bool parked_ = false;
    qint64 fileSize_ = -1;
    QDateTime fileTime_;
    QByteArray packed_; // the screen-sized picture, compressed, while parked
    QSize packedSize_;
    QImage::Format packedFormat_ = QImage::Format_Invalid;
    qsizetype packedLine_ = 0;
};
