/*
 * Prepares a bare, see-through text editor that stays hidden until ShowEditor() gives it a text
 * and the focus; SetEditorFont() sets its look apart from that.
 */
#include "TxtEdit.h"

#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>

#include "NodeBase.h"
#include "TextFont.h"

TxtEdit::TxtEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // No background of its own: the board shows through.
    setAutoFillBackground(false);
    // The text is painted on the viewport, a widget of its own, so it needs the setting too.
    viewport()->setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    setPalette(pal);
    document()->setDocumentMargin(0);
    hide();
}

void TxtEdit::ShowEditor(bool show, const QString& text)
{
    if (!show) {
        hide();
        return;
    }
    setPlainText(text);
    QWidget::show();
    raise();
    moveCursor(QTextCursor::End);
    setFocus(Qt::OtherFocusReason);
}

void TxtEdit::SetEditorFont(const LOGFONTW& font, COLORREF color)
{
    color_ = color;
    setFont(FontFromLogFont(font));
    // Starts from the current palette, which keeps the transparent background roles set in the
    // constructor.
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(color));
    setPalette(pal);
}
