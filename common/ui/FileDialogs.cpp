/*
 * Runs Qt's file dialogs modally with one shared setup, and writes rectangles of pictures or of
 * the screen to files. Opening and saving both go through RunDialog, which derives the filter line
 * and the default extension from the pattern text. A screen rectangle is grabbed as a picture
 * first and then takes the same way to the file as the others.
 */
#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include "PathUtil.h"

namespace {
// A static inside the function exists from the first call on, so the hook can be set at any time,
// even during static initialisation.
FileDialogHook& hook()
{
    static FileDialogHook fn;
    return fn;
}

QString RunDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& pattern, const QString& caption)
{
    QFileDialog dlg(nullptr, caption.isEmpty() ? title : caption);
    // No parent: keep it above the toolbar.
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint);
    dlg.setAcceptMode(mode);
    // The program's media folder, never whatever folder the program was started from.
    const QString media = GetExeDir() + QStringLiteral("media");
    QDir().mkpath(media);
    dlg.setDirectory(media);
    dlg.setNameFilter(FileDialogFilter(title, pattern));
    if (mode == QFileDialog::AcceptOpen) {
        // Accepts existing files only; if several are marked, the caller gets the first.
        dlg.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(DefaultSuffix(pattern));
    }
    // Runs after the whole setup, so the hook sees the final settings and may still change them.
    if (hook())
        hook()(&dlg);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
} // namespace

void SetFileDialogHook(FileDialogHook fn)
{
    hook() = std::move(fn);
}

QString FileDialogFilter(const QString& title, const QString& pattern)
{
    // Qt separates the patterns of a filter by spaces, so the semicolons go, along with blanks
    // around each pattern.
    QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = p.trimmed();
    return QStringLiteral("%1 (%2)").arg(title, parts.join(QLatin1Char(' ')));
}

QString DefaultSuffix(const QString& pattern)
{
    for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        // A wildcard is no extension, so "*.*;*.png" skips its first part and gives "png".
        if (t.startsWith(QLatin1String("*.")) && t.size() > 2 && !t.mid(2).contains(QLatin1Char('*')))
            return t.mid(2);
    }
    return {};
}

QString OpenFileDlg(QString title, QString pattern, QString caption)
{
    return RunDialog(QFileDialog::AcceptOpen, title, pattern, caption);
}

QString SaveFileDlg(QString title, QString pattern, QString caption)
{
    return RunDialog(QFileDialog::AcceptSave, title, pattern, caption);
}

bool SaveDCRectToFile(const QImage& source, QString path, int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: left 10 and right 30 copy 20 columns. Empty rectangles must
    // stop here, because QImage::copy takes a rectangle of zero width and height as the whole
    // picture.
    if (right <= left || bottom <= top)
        return false;
    // Parts outside the source come out black.
    const QImage out = source.copy(left, top, right - left, bottom - top).convertToFormat(QImage::Format_RGB888);
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!out.save(&file, format.isEmpty() ? nullptr : format.constData())) {
        // The data went to a temporary file up to here; cancelling discards it and leaves an
        // existing target as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveScreenRectToFile(QString path, int left, int top, int right, int bottom)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // The rectangle counts in pixels of this grab, from the top left corner of the primary screen.
    const QImage shot = screen->grabWindow(0).toImage();
    return SaveDCRectToFile(shot, std::move(path), left, top, right, bottom);
}
