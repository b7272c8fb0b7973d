#pragma once
#include <QImage>
#include <QString>

#include <functional>

class QFileDialog;

// The open and save dialogs reduced to one call each: the chosen path, or an
// empty text when nothing was chosen. The pattern is a list like "*.jpg;*.png"
// and the title names it in the filter line; the dialog's caption is the
// caption given, else the title. They open in the program's media folder.
QString OpenFileDlg(QString title, QString pattern, QString caption = {});
QString SaveFileDlg(QString title, QString pattern, QString caption = {});

// The filter line of a dialog: title and its patterns ("图像 (*.jpg *.png)").
QString FileDialogFilter(const QString& title, const QString& pattern);
// The extension a typed name without one gets: the pattern's first one.
QString DefaultSuffix(const QString& pattern);

// Called with each dialog before it runs; tests answer the dialog from here.
using FileDialogHook = std::function<void(QFileDialog*)>;
void SetFileDialogHook(FileDialogHook hook);

// Writes the rectangle (left, top, right, bottom) of a picture into a 24-bit
// picture file whose format follows the extension. An existing file is
// replaced only when the new one was written completely. False on failure.
bool SaveDCRectToFile(const QImage& source, QString path, int left, int top, int right, int bottom);
// The same for a rectangle of the screen.
bool SaveScreenRectToFile(QString path, int left, int top, int right, int bottom);
