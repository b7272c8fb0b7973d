#pragma once
#include <QImage>

#include "ApiClient.h"
#include "TitledDlg.h"

class QLineEdit;
class QPlainTextEdit;

// The feedback window: a slightly see-through tool window with its own
// title strip, sending a comment with a name and a contact.
class CFeedBackDlg : public TitledDlg {
    Q_OBJECT
public:
    explicit CFeedBackDlg(QWidget* parent = nullptr);

    QPlainTextEdit* FeedbackEdit() const { return feedback_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ContactEdit() const { return contact_; }
    void Submit();
    void Reset();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    ApiClient client_;
    QImage background_;
    QPlainTextEdit* feedback_;
    QLineEdit* name_;
    QLineEdit* contact_;
};
