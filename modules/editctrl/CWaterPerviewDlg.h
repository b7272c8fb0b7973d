#pragma once
#include <QDialog>
#include <QImage>

#include <functional>
#include <vector>

#include "tavEditApi.h"

class QMenu;

// A frame of a source with the watermarks on it, scaled into the window:
// a mark is selected by a click, moved by dragging or with the arrow keys and
// resized by its edges and corners (keeping the picture's proportions when
// chosen in the right-click menu). On closing the teacher is asked whether to
// keep the positions; if so they go to the keep function.
class CWaterPerviewDlg : public QDialog {
    Q_OBJECT
public:
    using KeepFunction = std::function<void(std::vector<WaterMarkItem>)>;
    CWaterPerviewDlg(QWidget* owner, KeepFunction keep);

    // Loads the frame, makes the text marks' pictures and sizes every mark
    // to its picture, then runs the dialog; the modal result.
    int Run(const QString& framePath, std::vector<WaterMarkItem> marks);
    // Everything Run does but the modal run.
    void Prepare(const QString& framePath, std::vector<WaterMarkItem> marks);

    // Hit-test codes: -1 nothing, 0 inside, 1 top, 2 bottom, 3 left, 4 right,
    // 5 top left, 6 top right, 7 bottom left, 8 bottom right. Marks are
    // tried from the last; *index gets the hit mark or -1.
    static int HitTest(const std::vector<WaterMarkItem>& marks, int px, int py, bool proportional, int* index);
    // The mark after a drag of kind by (dx, dy); natural size for keeping
    // proportions (0: not kept).
    static void Drag(WaterMarkItem& mark, int kind, int dx, int dy, bool proportional, int naturalW, int naturalH);
    // The client size: the largest with the frame's proportions inside the
    // work area less the window's border, and not much above the frame's own.
    static QSize ClientSize(QSize frame, QSize border, QSize work);

    const std::vector<WaterMarkItem>& Marks() const { return marks_; }
    int Selected() const { return selected_; }
    bool Proportional() const { return proportional_; }
    void SetProportional(bool on);
    QSize FrameSize() const { return frame_.size(); }
    QMenu* Menu() const { return menu_; }
    // The composed picture (frame and marks) at the frame's size.
    QImage Compose() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPoint ToFrame(QPoint p) const;
    void UpdateTitle();

    KeepFunction keep_;
    QImage frame_;
    std::vector<WaterMarkItem> marks_;
    std::vector<QImage> pictures_;
    int selected_ = -1;
    QPoint last_;
    int dragKind_ = -1;
    bool proportional_ = false;
    int naturalW_ = 0;
    int naturalH_ = 0;
    bool sized_ = false;
    QMenu* menu_ = nullptr;
};
