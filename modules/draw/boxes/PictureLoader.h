#pragma once
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QMessageBox;

// A picture file as the board shows it: its own size from the header and a
// decoded copy no larger than the bound asked for (the reader scales while
// decoding where the format allows it). Nodes of one file share the copy.
struct LoadedPicture {
    QSize size; // the picture's own size
    std::shared_ptr<const QImage> image;
    QString error;  // why the file was refused; empty when it loaded
    QString notice; // loaded, but only in part (a JPEG cut short); else empty

    bool Ok() const { return image != nullptr; }
};

class PictureLoader {
public:
    // Largest picture taken, in any format: a reader that scales while
    // decoding still reads every pixel of some formats (PNG), which takes
    // tens of seconds for a picture of a few hundred megapixels.
    static constexpr qint64 kMaxPixels = 64LL * 1000 * 1000;

    // Reads the file, or takes the copy already decoded for it (same file,
    // unchanged, same bound). Refuses what is not a picture, is damaged, or
    // is over kMaxPixels (before decoding).
    static LoadedPicture Load(const QString& path, QSize bound);
    // The size to decode a picture of size `own` at within `bound`.
    static QSize DecodeSize(QSize own, QSize bound);
};

// Tells the teacher that a picture was refused: a box captioned "提示".
void ShowPictureRefusal(const QString& message);
// Called with the box in place of running it; tests answer the box here.
using PictureBoxHook = std::function<void(QMessageBox*)>;
void SetPictureBoxHook(PictureBoxHook hook);
