#pragma once
#include <QWidget>

// Lays out a form in rows: a right-aligned label at the left of each row,
// its field beside it.
class FormRows {
public:
    FormRows(QWidget* parent, int labelWidth, int fieldX) : parent_(parent), labelWidth_(labelWidth), fieldX_(fieldX) {}

    void Label(const char* text, int y) const;
    // A labelled field of the given size, its top at y.
    template <class Field> Field* Add(const char* label, int y, int width, int height) const
    {
        Label(label, y);
        auto* field = new Field(parent_);
        field->setGeometry(fieldX_, y, width, height);
        return field;
    }

private:
    QWidget* parent_;
    int labelWidth_;
    int fieldX_;
};
