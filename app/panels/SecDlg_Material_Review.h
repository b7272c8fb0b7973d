#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>

class QScrollBar;

// The picture browser of the material panel: the pictures of one folder as
// cells of two columns and five visible rows, a scroll bar by rows. A click
// on a cell frames it until the next repaint and sends its path.
class SecDlg_Material_Review : public QWidget {
    Q_OBJECT
public:
    explicit SecDlg_Material_Review(QWidget* parent = nullptr);

    void Show(const QString& folder);
    // The first visible row, kept in 0 to maxScroll.
    void ScrollTo(int row);
    // The picture index under a point of the browser, or -1.
    int HitCell(QPoint p) const;
    // The rectangle a visible cell (0 to 9) is painted in.
    QRect CellRect(int cell) const;
    // Paints what the browser shows into a picture of its size.
    QImage Render();

    QStringList pictures;
    QString folder;
    int highlight = -1;
    static constexpr int columns = 2;
    static constexpr int rows = 5;
    int scrollPos = 0;
    int maxScroll = 0;
    QScrollBar* scrollBar = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // A picture decoded at the cell's size; a white cell when it does not load.
    QImage Thumbnail(const QString& path, QSize cell);

    struct Thumb {
        qint64 modified = 0;
        qint64 size = 0;
        QSize cell;
        QImage image;
    };
    std::map<QString, Thumb> thumbs_;
};
