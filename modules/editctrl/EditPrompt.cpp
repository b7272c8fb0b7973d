#include "EditPrompt.h"

#include <QDesktopServices>

#include "FileDialogs.h"

namespace edit_prompt {
namespace {
BoxHook& boxHook()
{
    static BoxHook h;
    return h;
}
FileHook& fileHook()
{
    static FileHook h;
    return h;
}
OpenerHook& openerHook()
{
    static OpenerHook h;
    return h;
}
} // namespace

void SetBoxHook(BoxHook hook)
{
    boxHook() = std::move(hook);
}
void SetFileHook(FileHook hook)
{
    fileHook() = std::move(hook);
}
void SetOpenerHook(OpenerHook hook)
{
    openerHook() = std::move(hook);
}

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons)
{
    if (boxHook())
        return boxHook()(text, caption);
    QMessageBox box(buttons == QMessageBox::Ok ? QMessageBox::Information : QMessageBox::Question, caption, text,
                    buttons, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString ChooseFile(bool save, const QString& description, const QString& pattern)
{
    if (fileHook())
        return fileHook()(save, description, pattern);
    return save ? SaveFileDlg(description, pattern) : OpenFileDlg(description, pattern);
}

void OpenFolder(const QString& folder)
{
    const QUrl url = QUrl::fromLocalFile(folder);
    if (openerHook())
        openerHook()(url);
    else
        QDesktopServices::openUrl(url);
}
} // namespace edit_prompt
