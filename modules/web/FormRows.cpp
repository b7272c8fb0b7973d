/*
 * Creates each row's label as a child of the form's parent widget.
 */
#include "FormRows.h"

#include <QLabel>

void FormRows::Label(const char* text, int y) const
{
    auto* l = new QLabel(QString::fromUtf8(text), parent_);
    l->setGeometry(15, y, labelWidth_, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
