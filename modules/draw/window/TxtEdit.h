#pragma once
#include <QPlainTextEdit>

#include "WinTypes.h"

// The one editor shared by every text on the board: a child of the board
// laid over the text's box, with a see-through background, so the board
// shows behind the typed text. Input methods commit into it like keys.
class TxtEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TxtEdit(QWidget* parent = nullptr);

    // Shows the editor with the text, focused, caret at the end; or hides it.
    void ShowEditor(bool show, const QString& text);
    QString EditorText() const { return toPlainText(); }
    void SetEditorFont(const LOGFONTW& font, COLORREF color);
    COLORREF EditorColor() const { return color_; }

private:
    COLORREF color_ = 0;
};
