#pragma once
#include <QDialog>
#include <QImage>

#include "ApiClient.h"
#include "MoveDlg.h"

class ImgButton;
class QLineEdit;
class QPlainTextEdit;

// The feedback window: a slightly see-through tool window with its own
// title strip, sending a comment with a name and a contact.
class CFeedBackDlg : public QDialog, public MoveDlg {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 22;
    explicit CFeedBackDlg(QWidget* parent = nullptr);

    QPlainTextEdit* FeedbackEdit() const { return feedback_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ContactEdit() const { return contact_; }
    void Submit();
    void Reset();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    ApiClient client_;
    QImage background_, title_;
    ImgButton* close_;
    QPlainTextEdit* feedback_;
    QLineEdit* name_;
    QLineEdit* contact_;
};
