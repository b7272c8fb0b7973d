#pragma once
#include <QImage>

#include "DragStripDlg.h"

class ImgButton;

// The frame of the settings, help and timer windows: a borderless tool
// window of a dialog template's size, centred on the primary screen, with a
// painted background, a 22-pixel title strip with the title, a close button
// at its right end and dragging by the strip. Closing only hides it. The
// title is also the window's X11 name.
class ThiDlg_Frame : public DragStripDlg {
    Q_OBJECT
public:
    // Template size in dialog units; without a background picture the
    // window's own colour fills it.
    ThiDlg_Frame(QWidget* parent, QString title, int templateWidth, int templateHeight, bool backgroundPicture,
                 bool noActivate);

    static constexpr int kCloseId = 99999;
    static constexpr int kTitleHeight = 22;
    static constexpr double kOpacity = 252.0 / 255.0;

    ImgButton* CloseButton() const { return close_; }
    const QString& Title() const { return title_; }
    // The part of the title strip that starts a drag, in client pixels.
    QRect DragArea() const;
    // Centres the window on the primary screen.
    void CentreOnScreen();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool InDragStrip(QPoint pt) const override { return DragArea().contains(pt); }

private:
    void PlaceCloseButton();

    QString title_;
    QImage background_;
    QImage titleStrip_;
    ImgButton* close_ = nullptr;
};
