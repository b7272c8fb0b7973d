#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QRect>

// Owner-drawn picture button: one picture stretched over the button, a
// darker copy while hovered or marked selected, the picture shifted one pixel
// up and left while pressed, and an optional progress split.
class ImgButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImgButton(QWidget* parent = nullptr, int id = 0);

    void SetImages(QString path1, QString path2, QString path3);
    void SetImage(QString path);
    // Writes every colour byte of source times 0.8 into target (opaque); 0 when source is empty.
    static int MakeDarkerImage(const QImage& source, QImage& target);

    int Id() const { return id_; }
    const QString& Path(int i) const { return paths_[i]; }
    const QImage& Image() const { return image_; }
    const QImage& DarkerImage() const { return darker_; }
    bool Hover() const { return hover_; }

    int state = 0;
    bool progress = false;
    int percent = 0;
    bool selected = false;
    // Marks a style as switched on: the darker picture over the whole button.
    bool highlighted = false;

    // Source and target rows of the progress drawing.
    struct ProgressParts {
        QRect upperSource, upperTarget; // picture rows above the split
        QRect lowerSource, lowerTarget; // darker rows below it
    };
    static ProgressParts SplitProgress(QRect r, QSize image, int percent);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    int id_;
    QString paths_[3];
    QImage image_;
    QImage darker_;
    bool hover_ = false;
};
