#pragma once
#include <QAbstractButton>
#include <QImage>

#include <optional>

#include "WinTypes.h"

// A colour swatch: filled with its colour, outlined light grey, or black with
// a white inner line while selected. Nothing is filled before SetColor.
class ColorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    void SetColor(COLORREF color);
    void SetSelected(bool selected);
    COLORREF Color() const { return color_; }
    bool HasColor() const { return hasColor_; }
    bool IsSelected() const { return selected_; }
    int PaintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    COLORREF color_ = 0;
    bool hasColor_ = false;
    bool selected_ = false;
    int paints_ = 0;
};

// A palette picture drawn stretched over the button; a click takes the colour
// of the picture under the cursor into `picked` before the click is reported.
// A click that finds no colour is dropped: `picked` keeps its value and no
// click is reported, so owners never apply an invalid colour.
class PaletteButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaletteButton(QWidget* parent = nullptr);

    bool SetImage(QString path);
    bool IsValid() const { return valid_; }

    // The colour of the picture at a point of a control of that size: the
    // point is scaled by the stretch ratio. None outside the control or picture.
    static std::optional<COLORREF> PickAt(const QImage& picture, QSize control, QPoint point);

    COLORREF picked = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool valid_ = false;
    QImage picture_;
};
