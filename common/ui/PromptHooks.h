#pragma once
#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>

class QDialog;
class QWidget;

// The message boxes, file choices, opened addresses and modal runs of one
// part of the program, so that tests answer them without a person: a set
// hook answers a box (its return is the pressed button) or a file choice
// (the chosen path, empty for a cancel), takes an address in place of the
// desktop, and sees a modal dialog just before it runs.
class PromptHooks {
public:
    using BoxHook = std::function<QMessageBox::StandardButton(const QString& text, const QString& caption)>;
    using FileHook = std::function<QString(bool save, const QString& first, const QString& second)>;
    using OpenerHook = std::function<void(const QUrl& url)>;
    using DialogHook = std::function<void(QDialog* dialog)>;

    // How the real boxes look: kept above other windows, text never read as markup.
    struct Look {
        bool onTop = false;
        bool plainText = false;
    };
    explicit PromptHooks(Look look) : look_(look) {}

    QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) const;
    // The address to the hook, or to the desktop; false when the desktop refused it.
    bool Open(const QUrl& url) const;
    int Run(QDialog* dialog) const;

    BoxHook box;
    FileHook file;
    OpenerHook opener;
    DialogHook dialog;

private:
    Look look_;
};
