#pragma once
#include "TitledDlg.h"

class QPushButton;
class QStackedWidget;
class UploadDlg;
class UploadFormDlg;
class UploadPubDlg;
class UploadShareDlg;

// A page of the upload wizard: told when it becomes active, asked before
// the wizard moves on.
class WizardPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void OnSetActive() {}
    virtual bool OnWizardNext() { return true; }
};

// The four-page upload wizard with its own title strip and close button;
// leaving it before the last page needs confirmation.
class UploadSheet : public TitledDlg {
    Q_OBJECT
public:
    UploadSheet();
    ~UploadSheet() override;

    void SetVideoPath(const QString& path);
    int ActiveIndex() const;
    void SetActivePage(int index);
    void Next();
    void Back();

    UploadDlg* Page1() const { return page1_; }
    UploadFormDlg* Page2() const { return page2_; }
    UploadPubDlg* Page3() const { return page3_; }
    UploadShareDlg* Page4() const { return page4_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The pages' rectangle: the client area less 10, 30, 10 and 60 pixels.
    QRect PageRect() const;

    void reject() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    UploadDlg* page1_;
    UploadFormDlg* page2_;
    UploadPubDlg* page3_;
    UploadShareDlg* page4_;
    QStackedWidget* stack_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* cancel_;
    bool shown_ = false;
};
