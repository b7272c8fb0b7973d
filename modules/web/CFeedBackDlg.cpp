/*
 * Builds the feedback form, checks that its three fields are filled and sends them through the API
 * client. Submit shows the outcome in a message box and closes the window only on success, so a
 * failed attempt keeps what was typed. Painting draws the background and border first and then the
 * title strip from the base class.
 */
#include "CFeedBackDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "FormRows.h"
#include "ImgButton.h"
#include "WebGlobals.h"
#include "WebPrompt.h"

CFeedBackDlg::CFeedBackDlg(QWidget* parent) : TitledDlg(parent, QStringLiteral("反馈"))
{
    // A tool window: no taskbar entry, but it still takes the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(252.0 / 255.0);
    resize(440, 330);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    background_.load(web_globals::SkinPath("ThiDlg/bg.bmp"));
    // This creates the close button, so it has to run before CloseButton is used and before the
    // first resize event, which reaches PlaceClose.
    MakeTitle(2041);
    CloseButton()->setGeometry(0, 0, 40, 55);

    // Labels start at 15 and are 110 wide, ending at 125, which leaves a gap of 5 before the
    // fields at 130.
    const FormRows rows(this, 110, 130);
    feedback_ = rows.Add<QPlainTextEdit>("意见反馈：", 35, 290, 110);
    name_ = rows.Add<QLineEdit>("您的姓名：", 155, 290, 26);
    contact_ = rows.Add<QLineEdit>("手机/QQ/邮箱：", 190, 290, 26);
    auto* submit = new QPushButton(QStringLiteral("提交"), this);
    submit->setGeometry(130, 230, 90, 30);
    auto* reset = new QPushButton(QStringLiteral("重置"), this);
    reset->setGeometry(240, 230, 90, 30);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit would
    // then press one.
    submit->setAutoDefault(false);
    reset->setAutoDefault(false);
    connect(submit, &QPushButton::clicked, this, &CFeedBackDlg::Submit);
    connect(reset, &QPushButton::clicked, this, &CFeedBackDlg::Reset);
    auto* note = new QLabel(QStringLiteral("欢迎加入用户交流群，与我们的客服和其他老师交流使用心得。"), this);
    note->setGeometry(15, 280, 410, 24);
}

void CFeedBackDlg::Reset()
{
    name_->clear();
    contact_->clear();
    feedback_->clear();
}

void CFeedBackDlg::Submit()
{
    const QString feedback = feedback_->toPlainText();
    const QString name = name_->text();
    const QString contact = contact_->text();
    // Only the first empty field, in the order of the form, is reported.
    const char* missing = feedback.isEmpty()  ? "请输入反馈信息"
                          : name.isEmpty()    ? "请输入用户姓名"
                          : contact.isEmpty() ? "请输入用户联系方式"
                                              : nullptr;
    if (missing) {
        web_prompt::Box(this, QString::fromUtf8(missing));
        return;
    }
    // The call blocks the window until the reply or a failure arrives.
    const ApiResult r = client_.Feedback(feedback, name, contact);
    if (r.code != 1) {
        web_prompt::Box(this, r.msg);
        return;
    }
    web_prompt::Box(this, QStringLiteral("意见提交成功！"));
    close();
}

void CFeedBackDlg::resizeEvent(QResizeEvent*)
{
    PlaceClose();
}

void CFeedBackDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!background_.isNull())
        p.drawImage(rect(), background_);
    else
        p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(QPen(QColor(200, 200, 200), 6));
    // The line runs down the left, along the bottom and up the right, leaving the top open. It is
    // centred on the window's edge, so about half of its 6 pixels shows.
    p.drawPolyline(QPolygon({QPoint(0, 0), QPoint(0, height()), QPoint(width(), height()), QPoint(width(), 0)}));
    PaintTitle(p);
}
