#pragma once
#include <QWidget>

class QLineEdit;

// Two arrows beside an edit field that step the number in it within a range,
// writing the new number into the field; the arrow keys in the field do the
// same.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int lower, int upper, QWidget* parent);
    // Adds step to the field's number, kept in the range.
    void Step(int step);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* buddy_;
    int lower_;
    int upper_;
};
