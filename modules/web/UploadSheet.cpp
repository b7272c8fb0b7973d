/*
 * Holds the four upload pages in a stack and steers the wizard between them. SetActivePage is the
 * one place that switches: it adapts the buttons and then calls the page's OnSetActive, while Next
 * first asks the page's OnWizardNext for leave. The pages reach each other's data through the
 * sheet. Closing stops the upload on page 1 before the dialog goes away.
 */
#include "UploadSheet.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include "ImgButton.h"
#include "UploadDlg.h"
#include "UploadFormDlg.h"
#include "UploadPubDlg.h"
#include "UploadShareDlg.h"
#include "WebPrompt.h"
#include "process/TermSignal.h"

UploadSheet::UploadSheet() : TitledDlg(nullptr, QStringLiteral("上传"))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(600, 470);
    stack_ = new QStackedWidget(this);
    page1_ = new UploadDlg(this);
    page2_ = new UploadFormDlg(this);
    page3_ = new UploadPubDlg(this);
    page4_ = new UploadShareDlg(this);
    // The order of adding fixes the indexes 0 to 3 that SetActivePage, Next, Back and reject test
    // against.
    for (WizardPage* p : std::initializer_list<WizardPage*>{page1_, page2_, page3_, page4_})
        stack_->addWidget(p);
    back_ = new QPushButton(QStringLiteral("< 上一步(B)"), this);
    next_ = new QPushButton(QStringLiteral("下一步(N) >"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    back_->setAutoDefault(false);
    next_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(back_, &QPushButton::clicked, this, &UploadSheet::Back);
    connect(next_, &QPushButton::clicked, this, &UploadSheet::Next);
    connect(cancel_, &QPushButton::clicked, this, &UploadSheet::reject);
    MakeTitle(9999);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// The first page starts its work (details, a preset upload) when shown.
void UploadSheet::showEvent(QShowEvent*)
{
    // Qt can send a show event more than once; without the flag a later one would throw the user
    // back to page 1.
    if (!shown_) {
        shown_ = true;
        SetActivePage(0);
    }
}

UploadSheet::~UploadSheet()
{
    // The pages are child widgets and are deleted only later, in the base class, so the worker has
    // ended before that begins.
    page1_->StopUpload();
}

void UploadSheet::SetVideoPath(const QString& path)
{
    if (!path.isEmpty())
        page1_->SetVideoPath(path);
}

int UploadSheet::ActiveIndex() const
{
    return stack_->currentIndex();
}

QRect UploadSheet::PageRect() const
{
    // Leaves room for the title above and the buttons below: at 600x470 the pages get 580x380.
    return rect().adjusted(10, 30, -10, -60);
}

void UploadSheet::resizeEvent(QResizeEvent*)
{
    stack_->setGeometry(PageRect());
    // At a height of 470 the buttons stand at 425, below the pages, which end at 410. Their places
    // count from the right edge.
    const int y = height() - 45;
    back_->setGeometry(width() - 330, y, 100, 30);
    next_->setGeometry(width() - 225, y, 100, 30);
    cancel_->setGeometry(width() - 110, y, 100, 30);
    if (!PlaceClose())
        CloseButton()->setGeometry(width() - kTitleHeight, 0, kTitleHeight, kTitleHeight);
}

// Back shows on pages 0 to 2, greyed on page 0. The last page has neither Back nor Next, and its
// Cancel reads as close.
void UploadSheet::SetActivePage(int index)
{
    stack_->setCurrentIndex(index);
    back_->setVisible(index == 1 || index == 2);
    next_->setVisible(index < 3);
    back_->setEnabled(index > 0);
    next_->setText(index == 2 ? QStringLiteral("提交(N) >") : QStringLiteral("下一步(N) >"));
    cancel_->setText(index == 3 ? QStringLiteral("关闭") : QStringLiteral("取消"));
    back_->setVisible(index < 3);
    // Comes last, since OnSetActive may block on the service or open a box, and the right page
    // should be current by then. The cast holds because only WizardPage objects are put in the
    // stack.
    static_cast<WizardPage*>(stack_->currentWidget())->OnSetActive();
}

void UploadSheet::Next()
{
    const int i = ActiveIndex();
    // A page that returns false has shown its own message and stays. On page 2 this call is the
    // submit.
    if (i < 3 && static_cast<WizardPage*>(stack_->currentWidget())->OnWizardNext())
        SetActivePage(i + 1);
}

void UploadSheet::Back()
{
    // There is no way back from the last page, as the video is saved by then.
    if (ActiveIndex() > 0 && ActiveIndex() < 3)
        SetActivePage(ActiveIndex() - 1);
}

// Esc, Cancel and the close button end here; at the end of the session the
// upload is cancelled without a question nobody would answer.
void UploadSheet::reject()
{
    // The question comes last in the condition, so it is not asked on the final page or once the
    // session is ending.
    if (ActiveIndex() != 3 && !plat::TermSignalArrived() &&
        web_prompt::Box(this, QStringLiteral("确定要取消上传吗？"), QStringLiteral("温馨提示"),
                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning) != QMessageBox::Ok)
        return;
    // Waits for the worker to end, so the dialog may close with a short delay.
    page1_->StopUpload();
    QDialog::reject();
}

void UploadSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    PaintTitle(p);
    p.setPen(QColor(200, 200, 200));
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
    // shrunk by one to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
